#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// One entry of the collection catalog: a cosmetic the account can own. It is unlocked by
// exactly one of medals (`cost`), the account level (`level`) or an achievement (`achievement`
// counter reaching `goal`); an item with none of them is given to every new account.
struct VexCollectionItem {
    std::string id;
    std::string kind;
    std::string name;
    std::string description;
    std::string achievement;
    int32_t style = 0;
    int32_t level = 0;
    int32_t cost = 0;
    int32_t goal = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("kind", kind);
        v("name", name);
        v("description", description);
        v("achievement", achievement);
        v("style", style);
        v("level", level);
        v("cost", cost);
        v("goal", goal);
    }
};

// The catalog file: one object with the single key "items".
struct VexCollectionCatalogFile {
    std::vector<VexCollectionItem> items;

    template <class V>
    void Fields(V& v) {
        v("items", items);
    }
};

// The item kinds, in the order of the hangar's tabs, and the progress counters an achievement
// may name.
inline constexpr std::array<std::string_view, 5> kCollectionKinds = {"frame", "fleet", "mother", "title",
                                                                     "portrait"};
inline constexpr std::array<std::string_view, 6> kCollectionCounters = {
    "matches", "wins", "captures", "motherDefenses", "invasionWins", "winningModes"};

// The resource name the game loads the catalog by.
inline constexpr std::string_view kCollectionCatalogResource = "Collection/catalog";

// The highest style each kind's drawing knows (frames 0..5, fleets 0..2, mothers 0..1, titles
// have no look of their own; a portrait's style is its commander 0..3); -1 for an unknown kind.
int MaxCollectionStyle(std::string_view kind);

enum class CollectionUnlock { Starting, Cost, Level, Achievement };

// How an item is unlocked, in the order its requirement is shown: cost, then level, then
// achievement; none of them means it comes with every new account.
CollectionUnlock UnlockOf(const VexCollectionItem& item);

// The checked, read-only catalog. Both the game and the account service read the same file, so
// an id the service hands out always has an entry the game can draw.
class CollectionCatalog {
public:
    CollectionCatalog() = default;  // empty: every lookup finds nothing

    // Reads and checks catalog text. On any fault gives none and, when asked, a message naming
    // the item and field ("items[3] (frame_pilot): cost must not be negative"); every fault found
    // is listed, one per line.
    static std::optional<CollectionCatalog> Parse(std::string_view text, std::string* error = nullptr);

    // Every fault of a list of items (empty when it is a sound catalog): ids unique and of the
    // form "<kind>_<name>", known kinds, Polish name and description present, styles within what
    // the kind draws, exactly one way to unlock, achievements over known counters with a goal,
    // and the starting loadout and the four commander portraits present and free.
    static std::vector<std::string> Validate(const std::vector<VexCollectionItem>& items);

    // The catalog compiled into the program from the same file the game's assets carry.
    static const CollectionCatalog& BuiltIn();

    const std::vector<VexCollectionItem>& Items() const { return items_; }
    const VexCollectionItem* Find(std::string_view id) const;
    bool Empty() const { return items_.empty(); }

    // The ids a new account owns: every item with no requirement, in catalog order.
    std::vector<std::string> StartingIds() const;

private:
    explicit CollectionCatalog(std::vector<VexCollectionItem> items) : items_(std::move(items)) {}
    std::vector<VexCollectionItem> items_;
};

// The text of the catalog file as it was when the program was built.
std::string_view BuiltInCollectionCatalogText();

}  // namespace vex
