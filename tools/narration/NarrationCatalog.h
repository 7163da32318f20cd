#pragma once
#include <string>
#include <vector>

#include "tools/narration/SpeechKeys.h"

namespace vex::narration {

// The resource "Audio/Training/catalog" the training voice reads: each speech key with the
// clip ("Audio/Training/" + clip) that speaks it.
struct Catalog {
    struct Entry {
        std::string text;
        std::string clip;
        template <class V>
        void Fields(V& v) {
            v("text", text);
            v("clip", clip);
        }
    };
    std::vector<Entry> entries;
    template <class V>
    void Fields(V& v) {
        v("entries", entries);
    }
};

inline constexpr const char* kCatalogFile = "catalog.json";

Catalog CatalogOf(const std::vector<SpeechLine>& lines);

}  // namespace vex::narration
