#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "collection/CollectionCatalog.h"
#include "engine/render/Material.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

struct VexCollectionProfile;

// The game's view of the collection catalog: the authored list of cosmetics read once from the
// assets ("Collection/catalog") and kept for the whole run, and the looks it implies. Without
// the file the catalog is empty: names read "Kadet", styles 0, and everything still draws.
class VexCollection {
public:
    // The catalog items, in catalog order (read on first use).
    static const std::vector<VexCollectionItem>& Items();
    static const VexCollectionItem* Find(std::string_view id);
    // The item's style, 0 when the catalog does not know it.
    static int Style(std::string_view id);
    // The item's name, "Kadet" when the catalog does not know it or it has none.
    static const std::string& Name(std::string_view id);
    // The loadout's id for "frame", "fleet", "mother" or "portrait", its title for any other
    // kind; empty without a loadout.
    static const std::string& Equipped(const VexCosmeticLoadout* loadout, std::string_view kind);
    // Dresses a fighter material in a fleet skin: "_SkinAmount", "_HullColor", "_TrimColor".
    static void Fighter(Material& material, int style);

    // What an item still asks before it can be had: "<cost> medali", "Poziom <level>", or the
    // achievement's "<progress> / <goal> · osiągnięcie" (progress capped at the goal, 0 without
    // a collection); a starting item "Od początku".
    static std::string Requirement(const VexCollectionItem& item, const VexCollectionProfile* collection);
    // The same appended to `out` (screens drawn every frame reuse one text).
    static void AppendRequirement(std::string& out, const VexCollectionItem& item, const VexCollectionProfile* collection);

    // Tests and tools: the catalog to use from now on instead of the assets' one, or (Reset)
    // back to reading the assets on next use.
    static void Use(CollectionCatalog catalog);
    static void Reset();

private:
    static const CollectionCatalog& Catalog();
};

// The owned-item test of a collection, and a progress counter by name ("matches" for any name
// it does not know).
bool Owns(const VexCollectionProfile& collection, std::string_view id);
int64_t ProgressValue(const VexCollectionProfile& collection, std::string_view counter);

}  // namespace vex
