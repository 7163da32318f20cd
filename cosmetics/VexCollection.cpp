/*
 * Holds one catalog for the whole process and answers lookups by id, with neutral values for ids
 * it does not know. Lookups go through Catalog(), which fills the shared slot on first use; Use
 * and Reset replace what the slot holds, so item pointers and names taken earlier must not be kept
 * across them. The requirement texts and the two free functions work from the item or the profile
 * they are given and leave the slot alone.
 */
#include "cosmetics/VexCollection.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "accounts/CollectionRecords.h"
#include "engine/resources/Resources.h"

namespace vex {
namespace {

// These two live as long as the program because Name and Equipped return references, which a local
// string could not back.
const std::string kFallbackName = "Kadet";
const std::string kNone;

// The flag is separate because an empty catalog is a valid result: without it a missing file would
// be looked for again at every lookup.
struct CatalogSlot {
    bool loaded = false;
    CollectionCatalog catalog;
};

CatalogSlot& Slot() {
    static CatalogSlot slot;
    return slot;
}

CollectionCatalog ReadAssets() {
    const Resources assets(Resources::DefaultRoot());
    const auto text = assets.LoadText(kCollectionCatalogResource);
    if (!text) return {};  // no catalog shipped: every lookup falls back
    std::string error;
    auto parsed = CollectionCatalog::Parse(text.value, &error);
    // An unreadable catalog ends like a missing one, as an empty list, but leaves a message on
    // stderr.
    if (!parsed) {
        std::fprintf(stderr, "Collection: the catalog is unreadable: %s\n", error.c_str());
        return {};
    }
    return std::move(*parsed);
}

}  // namespace

const CollectionCatalog& VexCollection::Catalog() {
    CatalogSlot& s = Slot();
    if (!s.loaded) {
        s.catalog = ReadAssets();
        s.loaded = true;
    }
    return s.catalog;
}

void VexCollection::Use(CollectionCatalog catalog) {
    Slot().catalog = std::move(catalog);
    Slot().loaded = true;
}

void VexCollection::Reset() {
    Slot().catalog = {};
    Slot().loaded = false;
}

const std::vector<VexCollectionItem>& VexCollection::Items() { return Catalog().Items(); }

const VexCollectionItem* VexCollection::Find(std::string_view id) { return Catalog().Find(id); }

int VexCollection::Style(std::string_view id) {
    const VexCollectionItem* item = Find(id);
    return item ? item->style : 0;
}

const std::string& VexCollection::Name(std::string_view id) {
    const VexCollectionItem* item = Find(id);
    return item && !item->name.empty() ? item->name : kFallbackName;
}

const std::string& VexCollection::Equipped(const VexCosmeticLoadout* loadout, std::string_view kind) {
    if (!loadout) return kNone;
    if (kind == "frame") return loadout->frame;
    if (kind == "fleet") return loadout->fleet;
    if (kind == "mother") return loadout->mother;
    if (kind == "portrait") return loadout->portrait;
    return loadout->title;
}

void VexCollection::Fighter(Material& material, int style) {
    material.SetFloat("_SkinAmount", style > 0 ? 1.0f : 0.0f);
    // Style 1 has colours of its own; any other style takes the second pair. Style 0 therefore
    // sets them too, with _SkinAmount at 0.
    material.SetColor("_HullColor", style == 1 ? Color{0.055f, 0.075f, 0.105f, 1} : Color{0.08f, 0.09f, 0.115f, 1});
    material.SetColor("_TrimColor", style == 1 ? Color{0.62f, 0.70f, 0.80f, 1} : Color{0.85f, 0.58f, 0.23f, 1});
}

std::string VexCollection::Requirement(const VexCollectionItem& item, const VexCollectionProfile* collection) {
    std::string out;
    AppendRequirement(out, item, collection);
    return out;
}

void VexCollection::AppendRequirement(std::string& out, const VexCollectionItem& item,
                                      const VexCollectionProfile* collection) {
    auto number = [&out](int64_t n) {
        char digits[24];
        // 24 bytes are enough for any 64-bit number: 19 digits, a sign and the closing zero make
        // 21.
        const int len = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
        out.append(digits, size_t(len > 0 ? len : 0));
    };
    // The order decides the text: an item with both a cost and a level shows its cost.
    if (item.cost > 0) {
        number(item.cost);
        out += " medali";
    } else if (item.level > 0) {
        out += "Poziom ";
        number(item.level);
    } else if (UnlockOf(item) == CollectionUnlock::Starting) {
        // What every commander starts with asks nothing (a guest looking at it has just not begun).
        out += "Od początku";
    } else {
        const int64_t progress = collection ? ProgressValue(*collection, item.achievement) : 0;
        // Progress past the goal is cut to it, so 14 towards a goal of 10 reads "10 / 10 ·
        // osiągnięcie".
        number(std::min<int64_t>(progress, item.goal));
        out += " / ";
        number(item.goal);
        out += " · osiągnięcie";
    }
}

bool Owns(const VexCollectionProfile& collection, std::string_view id) {
    return std::find(collection.owned.begin(), collection.owned.end(), id) != collection.owned.end();
}

int64_t ProgressValue(const VexCollectionProfile& c, std::string_view counter) {
    const VexCollectionProgress& p = c.progress;
    if (counter == "wins") return p.wins;
    if (counter == "captures") return p.captures;
    if (counter == "motherDefenses") return p.motherDefenses;
    if (counter == "invasionWins") return p.invasionWins;
    if (counter == "winningModes") return p.winningModes;
    return p.matches;
}

}  // namespace vex
