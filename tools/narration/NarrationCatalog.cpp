/*
 * Pairs each speech key with its clip name, keeping the order of the lines.
 */
#include "tools/narration/NarrationCatalog.h"

namespace vex::narration {

Catalog CatalogOf(const std::vector<SpeechLine>& lines) {
    Catalog catalog;
    catalog.entries.reserve(lines.size());
    for (const auto& line : lines) catalog.entries.push_back({line.key, line.clip});
    return catalog;
}

}  // namespace vex::narration
