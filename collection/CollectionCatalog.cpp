/*
 * Turns catalog text into a checked, read-only list of cosmetic items and answers lookups on it.
 * Parse reads the JSON into a plain struct, hands the items to Validate and builds a catalog only
 * when no fault comes back. Validate runs CheckItem on each item alone, then the checks that need
 * the whole list: repeated ids and the starting set. BuiltIn parses the compiled-in text once and
 * shares the result, while Find and StartingIds scan the items in catalog order.
 */
#include "collection/CollectionCatalog.h"

#include <algorithm>
#include <set>
#include <span>

#include "engine/json/JsonCodec.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

namespace {

bool Known(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IdCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// "portrait_2" -> 2; none for anything that is not "portrait_" and digits.
std::optional<int> PortraitIndex(std::string_view id) {
    constexpr std::string_view prefix = "portrait_";
    // An id that is only the prefix is refused here, so the digit loop always has at least one
    // character to read.
    if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view digits = id.substr(prefix.size());
    // Three digits at most keep value within 999, so the sum below cannot overflow.
    if (digits.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The faults of one item, without its place in the list.
void CheckItem(const VexCollectionItem& item, std::vector<std::string>& faults) {
    // Faults are collected instead of stopping at the first, so one pass reports all that is wrong
    // with the item.
    auto fault = [&](std::string text) { faults.push_back(std::move(text)); };
    if (item.id.empty()) fault("id is empty");
    // all_of is true for an empty range, so an empty id does not get this fault on top of the one
    // above.
    if (!std::all_of(item.id.begin(), item.id.end(), IdCharacter)) {
        fault("id may hold only small letters, digits and '_'");
    }
    // The checks in the else branch depend on the kind. For an unknown one MaxCollectionStyle
    // gives -1, and the style message would speak of a range 0..-1.
    if (!Known(item.kind, kCollectionKinds)) {
        fault("kind \"" + item.kind + "\" is not one of frame, fleet, mother, title, portrait");
    } else {
        // rfind from position 0 can match only at the start, which makes it a prefix test. The
        // size test refuses the bare prefix: "frame_" has 6 characters, the 5 of the kind plus 1.
        if (item.id.rfind(item.kind + "_", 0) != 0 || item.id.size() == item.kind.size() + 1) {
            fault("id must be \"" + item.kind + "_\" followed by a name");
        }
        int maxStyle = MaxCollectionStyle(item.kind);
        if (item.style < 0 || item.style > maxStyle) {
            fault("style " + std::to_string(item.style) + " is outside 0.." + std::to_string(maxStyle) +
                  " for a " + item.kind);
        }
        if (item.kind == "portrait") {
            // The index itself has no upper limit here: "portrait_7" with style 7 passes this pair
            // of checks and is caught by the style range 0..3 above.
            auto index = PortraitIndex(item.id);
            if (!index) {
                fault("a portrait's id is \"portrait_\" followed by its commander's index");
            } else if (*index != item.style) {
                fault("a portrait's style must be its commander's index " + std::to_string(*index));
            }
        }
    }
    if (item.name.empty()) fault("name is empty");
    if (item.description.empty()) fault("description is empty");
    if (item.cost < 0) fault("cost must not be negative");
    if (item.level < 0) fault("level must not be negative");
    if (item.goal < 0) fault("goal must not be negative");

    // Each test counts as 0 or 1, so cost 60 with level 3 gives 2 and is a fault. A count of 0 is
    // allowed and means a starting item.
    int ways = (item.cost > 0) + (item.level > 0) + !item.achievement.empty();
    if (ways > 1) fault("an item is unlocked by one of cost, level or achievement, not several");
    // Achievement and goal must come together: the counter needs a number to reach, and a number
    // alone has nothing to count.
    if (!item.achievement.empty()) {
        if (!Known(item.achievement, kCollectionCounters)) {
            fault("achievement \"" + item.achievement +
                  "\" is not one of matches, wins, captures, motherDefenses, invasionWins, winningModes");
        }
        if (item.goal <= 0) fault("an achievement needs a goal above 0");
    } else if (item.goal != 0) {
        fault("a goal without an achievement");
    }
}

std::string Place(size_t index, const VexCollectionItem& item) {
    std::string text = "items[" + std::to_string(index) + "]";
    if (!item.id.empty()) text += " (" + item.id + ")";
    return text;
}

}  // namespace

// A new kind must be added here as well as to kCollectionKinds. One that is only listed there gets
// -1, and then no style passes CheckItem.
int MaxCollectionStyle(std::string_view kind) {
    if (kind == "frame") return 5;
    if (kind == "fleet") return 2;
    if (kind == "mother") return 1;
    if (kind == "title") return 0;
    if (kind == "portrait") return 3;
    return -1;
}

CollectionUnlock UnlockOf(const VexCollectionItem& item) {
    // The order decides only for an item with several requirements, which Validate refuses; items
    // from a parsed catalog have at most one.
    if (item.cost > 0) return CollectionUnlock::Cost;
    if (item.level > 0) return CollectionUnlock::Level;
    if (!item.achievement.empty()) return CollectionUnlock::Achievement;
    return CollectionUnlock::Starting;
}

std::vector<std::string> CollectionCatalog::Validate(const std::vector<VexCollectionItem>& items) {
    std::vector<std::string> faults;
    if (items.empty()) faults.push_back("items: the catalog has no items");
    std::set<std::string> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<std::string> own;
        CheckItem(items[i], own);
        // insert reports false for an id already in the set, so the fault falls on the later item.
        // Empty ids are left out, or two of them would also count as duplicates.
        if (!items[i].id.empty() && !seen.insert(items[i].id).second) own.push_back("id appears twice");
        for (auto& text : own) faults.push_back(Place(i, items[i]) + ": " + text);
    }

    // A new account owns the starting loadout and every commander's portrait; each must exist
    // and be free, or the service would hand out ids the game cannot draw.
    auto requireStarting = [&](const std::string& id, std::string_view kind) {
        auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
        if (it == items.end()) {
            faults.push_back("items: the starting item \"" + id + "\" is missing");
        } else if (it->kind != kind || UnlockOf(*it) != CollectionUnlock::Starting) {
            faults.push_back("items: the starting item \"" + id + "\" must be a " + std::string(kind) +
                             " with no cost, level or achievement");
        }
    };
    // The starting ids come from the defaults of this struct, so changing a default there changes
    // what the catalog must contain.
    VexCosmeticLoadout start;
    requireStarting(start.frame, "frame");
    requireStarting(start.fleet, "fleet");
    requireStarting(start.mother, "mother");
    requireStarting(start.title, "title");
    // The highest style is itself valid, hence <=: 3 asks for portrait_0 to portrait_3.
    for (int c = 0; c <= MaxCollectionStyle("portrait"); ++c) {
        requireStarting("portrait_" + std::to_string(c), "portrait");
    }
    return faults;
}

std::optional<CollectionCatalog> CollectionCatalog::Parse(std::string_view text, std::string* error) {
    VexCollectionCatalogFile file;
    std::string readError;
    if (!FromJson(text, file, &readError)) {
        if (error) *error = "catalog: " + readError;
        return std::nullopt;
    }
    auto faults = Validate(file.items);
    if (!faults.empty()) {
        if (error) {
            // The caller's string may hold older text, so it is emptied before the faults are
            // joined.
            error->clear();
            for (const auto& f : faults) {
                if (!error->empty()) *error += '\n';
                *error += f;
            }
        }
        return std::nullopt;
    }
    if (error) error->clear();
    return CollectionCatalog(std::move(file.items));
}

const CollectionCatalog& CollectionCatalog::BuiltIn() {
    // The built-in text is checked by the build's tests; a broken one leaves the catalog empty
    // rather than stopping the program, and the service then refuses every purchase.
    static const CollectionCatalog catalog = [] {
        // A function-local static is initialised once, on the first call, even when several
        // threads arrive together.
        auto parsed = Parse(BuiltInCollectionCatalogText());
        return parsed ? std::move(*parsed) : CollectionCatalog();
    }();
    return catalog;
}

// The pointer leads into items_, so it must not be kept longer than the catalog it came from.
const VexCollectionItem* CollectionCatalog::Find(std::string_view id) const {
    for (const auto& item : items_) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

std::vector<std::string> CollectionCatalog::StartingIds() const {
    std::vector<std::string> ids;
    for (const auto& item : items_) {
        if (UnlockOf(item) == CollectionUnlock::Starting) ids.push_back(item.id);
    }
    return ids;
}

}  // namespace vex
