// The collection's rules on their own, over a small catalog of the test's: the calendar of the
// week and the day, and what unlocks an item.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "accounts/CollectionRules.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

constexpr int64_t kDay = 24LL * 60 * 60 * 1000;

// Unix milliseconds of a UTC date and time.
int64_t At(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
    using namespace std::chrono;
    const sys_days date = year{y} / month{m} / std::chrono::day{d};
    // The day count is whole days since 1970-01-01 and negative before it. At(1970, 1, 2, 1) is
    // 1440 + 60 = 1500 minutes, or 90000000 ms. The 24LL makes the sum 64-bit before it is scaled
    // to milliseconds, which would overflow an int.
    return (date.time_since_epoch().count() * 24LL * 60 + hour * 60 + minute) * 60 * 1000;
}

// A week is named by the date of its Monday and a day by its own date. Sunday 2025-06-15 goes back
// six days to the 9th, while one minute later both keys are the 16th. The last row needs division
// that rounds down: -1 ms belongs to day -1, 1969-12-31, where rounding toward zero would give
// 1970-01-01.
TEST(CollectionRules, AWeekStartsOnMondayAtMidnightUtc) {
    struct Case {
        int64_t at;
        const char* week;
        const char* day;
    };
    const Case cases[] = {
        {At(2025, 6, 15, 23, 59), "2025-06-09", "2025-06-15"},  // Sunday night
        {At(2025, 6, 16), "2025-06-16", "2025-06-16"},          // Monday, the first minute
        {At(2025, 6, 18, 12), "2025-06-16", "2025-06-18"},
        {At(2024, 12, 31, 8), "2024-12-30", "2024-12-31"},      // across the new year
        {At(2025, 1, 5, 23, 59), "2024-12-30", "2025-01-05"},
        {At(2024, 3, 1), "2024-02-26", "2024-03-01"},           // a leap year's February
        {0, "1969-12-29", "1970-01-01"},                         // the epoch was a Thursday
        {-1, "1969-12-29", "1969-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectionRules::WeekKey(c.at), c.week) << c.at;
        EXPECT_EQ(CollectionRules::DayKey(c.at), c.day) << c.at;
    }
}

// The defaults stand for no requirement: no cost, no level and no achievement. The tests below
// expect an item left that way to be owned from the start.
VexCollectionItem Item(std::string id, std::string kind, int cost = 0, int level = 0, std::string achievement = "",
                       int goal = 0) {
    VexCollectionItem item;
    item.id = std::move(id);
    item.kind = std::move(kind);
    item.name = "Nazwa";
    item.description = "Opis.";
    item.cost = cost;
    item.level = level;
    item.achievement = std::move(achievement);
    item.goal = goal;
    return item;
}

CollectionCatalog TestCatalog() {
    VexCollectionCatalogFile file{{
        Item("frame_recruit", "frame"), Item("fleet_standard", "fleet"), Item("mother_standard", "mother"),
        Item("title_cadet", "title"), Item("portrait_0", "portrait"), Item("portrait_1", "portrait"),
        Item("portrait_2", "portrait"), Item("portrait_3", "portrait"), Item("frame_bought", "frame", 50),
        Item("fleet_level", "fleet", 0, 4), Item("title_wins", "title", 0, 0, "wins", 3),
        Item("mother_defended", "mother", 0, 0, "motherDefenses", 2),
    }};
    // These indexes count from the top of the list above: 5, 6 and 7 are portrait_1 to portrait_3,
    // and portrait_0 keeps the default style. An item inserted before them shifts the styles onto
    // the wrong entries.
    file.items[5].style = 1;
    file.items[6].style = 2;
    file.items[7].style = 3;
    std::string error;
    // The catalog is written as JSON and parsed back, so the tests work with one that has passed
    // through Parse. A failed parse is reported and gives an empty catalog instead of a
    // dereferenced empty result.
    auto catalog = CollectionCatalog::Parse(ToJson(file), &error);
    EXPECT_TRUE(catalog) << error;
    return catalog ? *catalog : CollectionCatalog();
}

TEST(CollectionRules, BuyingFollowsTheItemsOwnRequirement) {
    const CollectionCatalog catalog = TestCatalog();
    const CollectionRules rules(catalog);
    const int64_t now = At(2025, 6, 18, 12);
    // A commander at level 3 (240..359 PD) with 49 medals, two wins and two defended mothers.
    CollectionState base = rules.NewState();
    // 300 / 120 + 1 is level 3, with level 4 starting at 360. The medals and wins are likewise one
    // below what the catalog asks (50 and 3), so a row below can cross a limit by changing a
    // single field. The defended mothers already meet their goal of 2.
    base.xp = 300;
    base.medals = 49;
    base.progress.wins = 2;
    base.progress.motherDefenses = 2;
    struct Case {
        const char* what;
        const char* id;
        std::function<void(CollectionState&)> change;
        CollectionRefusal expected;
    };
    // A null change uses the base as it stands. mother_defended can still be bought there because
    // its counter was set by hand: no reward has run that would have unlocked the item. It costs 0
    // medals, as do the level and win items.
    const Case cases[] = {
        {"one medal short", "frame_bought", nullptr, CollectionRefusal::TooFewMedals},
        {"enough medals", "frame_bought", [](CollectionState& s) { s.medals = 50; }, CollectionRefusal::None},
        {"one level short", "fleet_level", nullptr, CollectionRefusal::LevelTooLow},
        {"the level reached", "fleet_level", [](CollectionState& s) { s.xp = 360; }, CollectionRefusal::None},
        {"one win short", "title_wins", nullptr, CollectionRefusal::AchievementMissing},
        {"the wins reached", "title_wins", [](CollectionState& s) { s.progress.wins = 3; }, CollectionRefusal::None},
        {"the defences reached", "mother_defended", nullptr, CollectionRefusal::None},
        {"owned already", "mother_defended", [](CollectionState& s) { s.owned.push_back("mother_defended"); },
         CollectionRefusal::AlreadyOwned},
        {"a starting item", "portrait_3", nullptr, CollectionRefusal::AlreadyOwned},
        {"not in the catalog", "frame_gold", nullptr, CollectionRefusal::UnknownItem},
    };
    for (const Case& c : cases) {
        CollectionState state = base;
        if (c.change) c.change(state);
        // Copied after the row's change, so the comparison shows what Act did and not what the row
        // set up. A refusal must leave the serialized state identical, version included.
        const CollectionState before = state;
        EXPECT_EQ(rules.Act(state, "buy", c.id, now), c.expected) << c.what;
        if (c.expected != CollectionRefusal::None) {
            EXPECT_EQ(ToJson(state), ToJson(before)) << c.what;
            continue;
        }
        EXPECT_TRUE(std::find(state.owned.begin(), state.owned.end(), c.id) != state.owned.end()) << c.what;
        // For frame_bought this is 50 - 50 = 0; for items won by level or achievement the cost is
        // 0 and the medals stay. Find cannot come back empty here, because an id missing from the
        // catalog has been refused above.
        EXPECT_EQ(state.medals, before.medals - catalog.Find(c.id)->cost) << c.what;
        EXPECT_EQ(state.version, before.version + 1) << c.what;
    }
}

TEST(CollectionRules, EquippingGoesByTheItemsKind) {
    const CollectionCatalog catalog = TestCatalog();
    const CollectionRules rules(catalog);
    CollectionState state = rules.NewState();
    // Ownership is written straight into the state, although its level and counters do not meet
    // these items' requirements. Equipping must ask whether the item is owned and not check the
    // requirement again.
    state.owned.insert(state.owned.end(), {"frame_bought", "fleet_level", "title_wins", "mother_defended"});
    for (const char* id : {"frame_bought", "fleet_level", "title_wins", "mother_defended", "portrait_3"})
        ASSERT_EQ(rules.Act(state, "equip", id, 0), CollectionRefusal::None) << id;
    EXPECT_EQ(state.equipped.frame, "frame_bought");
    EXPECT_EQ(state.equipped.fleet, "fleet_level");
    EXPECT_EQ(state.equipped.title, "title_wins");
    EXPECT_EQ(state.equipped.mother, "mother_defended");
    EXPECT_EQ(state.equipped.portrait, "portrait_3");
    CollectionState fresh = rules.NewState();
    // The item is in the catalog but not owned, which is a different refusal from an unknown id.
    EXPECT_EQ(rules.Act(fresh, "equip", "frame_bought", 0), CollectionRefusal::NotOwned);
    EXPECT_EQ(rules.Act(fresh, "dance", "", 0), CollectionRefusal::UnknownAction);
}

TEST(CollectionRules, ARewardUnlocksWhatItsLevelAndCountersAllow) {
    const CollectionCatalog catalog = TestCatalog();
    const CollectionRules rules(catalog);
    CollectionState state = rules.NewState();
    // The loss below adds 40, and 350 + 40 = 390 passes the 360 where level 4 starts, which is
    // what fleet_level asks for.
    state.xp = 350;  // level 3, 10 PD short of the next
    // The match must count one more defended mother even though it is lost: 1 + 1 reaches the goal
    // of 2.
    state.progress.motherDefenses = 1;
    MatchEntry entry;
    entry.id = "m";
    entry.mode = "ffa";
    entry.result = "loss";
    entry.seconds = 100;
    entry.humanOpponent = true;
    ASSERT_TRUE(rules.RewardMatch(state, {entry, true, true}, At(2025, 6, 18)));
    EXPECT_EQ(rules.LevelOf(state.xp), 4);
    // The comparison depends on order, and the expected order is the catalog's. title_wins is
    // absent because a loss leaves the wins at 0.
    EXPECT_EQ(state.lastUnlocks, (std::vector<std::string>{"fleet_level", "mother_defended"}));
    ASSERT_TRUE(state.lastReward);
    // 5 medals for a lost match and 20 for the new level, added up in one reward.
    EXPECT_EQ(state.lastReward->medals, 5 + 20);
}

TEST(CollectionRules, AStoredStateFromBeforeTheCollectionIsANewOne) {
    const CollectionCatalog catalog = TestCatalog();
    const CollectionRules rules(catalog);
    CollectionState state;
    // An empty text is what the store holds for an account whose collection was never written, so
    // it has to read as a valid new state and not as an error.
    ASSERT_TRUE(rules.Read("", state));
    EXPECT_EQ(ToJson(state), ToJson(rules.NewState()));
    // A number where a list belongs makes the read fail. The state passed in must not be left half
    // filled, since a caller could go on to save it.
    EXPECT_FALSE(rules.Read("{\"owned\": 3}", state));
    EXPECT_EQ(ToJson(state), ToJson(rules.NewState()));  // untouched by the failed read
}

}  // namespace
}  // namespace vex
