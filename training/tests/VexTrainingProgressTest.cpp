// The progress store over a plain map of stored integers: the one-time migration of the older
// format, the queries, and completing lessons.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "training/VexTrainingProgress.h"

namespace vex::test {
namespace {

// A map behind the three callbacks a store is built from, with a counter for saves. The callbacks
// hold a pointer to this object, so it must stay in place and outlive every store it hands out.
struct Storage {
    std::map<std::string, int> values;
    int saves = 0;
    int writes = 0;
    // Each call makes a separate store over the same map, which is how a test imitates a later
    // start of the game.
    VexTrainingProgress Store() {
        return VexTrainingProgress(
            [this](const std::string& k) {
                // Looks the key up without inserting it, so that reading leaves the map unchanged;
                // a missing key reads as 0.
                auto it = values.find(k);
                return it == values.end() ? 0 : it->second;
            },
            [this](const std::string& k, int v) {
                values[k] = v;
                ++writes;
            },
            [this] { ++saves; });
    }
};

// Asks for one lesson at a time, so the result is ascending and shows gaps that a first pending
// index would hide.
std::vector<int> CompletedLessons(VexTrainingProgress& store) {
    std::vector<int> done;
    for (int i = 0; i < VexTrainingProgress::LessonCount; ++i)
        if (store.Completed(i)) done.push_back(i);
    return done;
}

TEST(VexTrainingProgress, KeysAreTheLessonIdentifiersUnderOnePrefix) {
    EXPECT_EQ(VexTrainingProgress::Key("conquest-v1"), "VexTrainingLesson_conquest-v1");
    EXPECT_STREQ(VexTrainingProgress::LessonIds[11], "interceptions-v1");
    // The older identifiers must be the start of the current list, index by index, because the
    // migration carries lessons over by position.
    for (size_t i = 0; i < VexTrainingProgress::LegacyIds.size(); ++i)
        EXPECT_STREQ(VexTrainingProgress::LegacyIds[i], VexTrainingProgress::LessonIds[i]);
}

// An older mission number N stands for lessons 0 to N-1 done, so 3 gives {0, 1, 2}. It counts only
// together with the started flag and gives at most five lessons; the sixth needs the completed
// flag, which overrules the mission number. Once the migrated marker is set, the older keys are
// ignored.
TEST(VexTrainingProgress, TheOlderFormatIsCarriedOverOnce) {
    struct Case {
        const char* name;
        std::map<std::string, int> before;
        std::vector<int> completed;
        int firstPending;
    } cases[] = {
        {"a fresh installation", {}, {}, 0},
        {"older lesson 3 reached", {{"VexTrainingStartedV1", 1}, {"VexTrainingMissionV1", 3}}, {0, 1, 2}, 3},
        {"older lesson 1 reached", {{"VexTrainingStartedV1", 1}, {"VexTrainingMissionV1", 1}}, {0}, 1},
        {"beyond the older course: at most five", {{"VexTrainingStartedV1", 1}, {"VexTrainingMissionV1", 9}}, {0, 1, 2, 3, 4}, 5},
        {"started at lesson 0", {{"VexTrainingStartedV1", 1}, {"VexTrainingMissionV1", 0}}, {}, 0},
        {"a negative mission", {{"VexTrainingStartedV1", 1}, {"VexTrainingMissionV1", -4}}, {}, 0},
        {"a mission but never started", {{"VexTrainingMissionV1", 4}}, {}, 0},
        {"the older course finished", {{"VexTrainingCompletedV1", 1}, {"VexTrainingMissionV1", 2}}, {0, 1, 2, 3, 4, 5}, 6},
        {"already migrated", {{"VexTrainingLedgerMigratedV2", 1}, {"VexTrainingCompletedV1", 1}}, {}, 0},
        {"new lessons are kept by their own keys",
         {{"VexTrainingLedgerMigratedV2", 1}, {"VexTrainingLesson_conquest-v1", 1}, {"VexTrainingLesson_interceptions-v1", 1}},
         {0, 11},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own storage, so a marker written by one cannot suppress the
        // migration of the next.
        Storage storage;
        storage.values = c.before;
        VexTrainingProgress store = storage.Store();
        EXPECT_EQ(CompletedLessons(store), c.completed);
        EXPECT_EQ(store.FirstPending(), c.firstPending);
        // With lessons 0 to 2 done, for example, 12 - 3 leaves 9 pending.
        EXPECT_EQ(store.PendingCount(), VexTrainingProgress::LessonCount - static_cast<int>(c.completed.size()));
        EXPECT_TRUE(store.HasPending());
        // The index operator creates a missing key as 0, so a marker that was not written fails
        // here.
        EXPECT_EQ(storage.values["VexTrainingLedgerMigratedV2"], 1);
        EXPECT_LE(storage.saves, 1) << "the migration saves once, the queries never";
    }
}

// The first query has to settle the migration, because the older keys are changed right after it.
TEST(VexTrainingProgress, AfterTheMigrationTheOlderKeysNoLongerMatter) {
    Storage storage;
    storage.values = {{"VexTrainingStartedV1", 1}, {"VexTrainingMissionV1", 2}};
    VexTrainingProgress store = storage.Store();
    EXPECT_EQ(store.FirstPending(), 2);
    // Read again, these values would mean a finished older course and move the first pending
    // lesson to 6.
    storage.values["VexTrainingCompletedV1"] = 1;
    storage.values["VexTrainingMissionV1"] = 5;
    EXPECT_EQ(store.FirstPending(), 2);
    // The second store finds the marker in the shared map.
    EXPECT_EQ(storage.Store().FirstPending(), 2) << "nor for a store made later";
}

// The first pending lesson is the lowest gap, not the one after the latest completion.
TEST(VexTrainingProgress, CompletingALessonOutOfOrderLeavesTheEarlierOnePending) {
    Storage storage;
    storage.values = {{"VexTrainingCompletedV1", 1}};  // lessons 0 to 5 done
    VexTrainingProgress store = storage.Store();
    EXPECT_TRUE(store.Complete(6));
    // Seven lessons are done at this point, so this is 5, and completing lesson 11 brings it to 4.
    const int pending = store.PendingCount();
    EXPECT_EQ(storage.values["VexTrainingLesson_production-links-v1"], 1);
    // Taken after the first completion, so that only the save made by the next one is counted.
    const int saves = storage.saves;
    EXPECT_TRUE(store.Complete(11));
    EXPECT_EQ(storage.saves, saves + 1);
    EXPECT_EQ(store.FirstPending(), 7);
    EXPECT_EQ(store.PendingCount(), pending - 1);

    Storage fresh;
    VexTrainingProgress other = fresh.Store();
    for (int i : {0, 1, 2, 3}) other.Complete(i);
    other.Complete(11);
    EXPECT_EQ(other.FirstPending(), 4);
    // Lessons 0 to 3 and 11 are done, which leaves 4 to 10.
    EXPECT_EQ(other.PendingCount(), 7);
}

TEST(VexTrainingProgress, EveryLessonCompletedLeavesNothingPending) {
    Storage storage;
    VexTrainingProgress store = storage.Store();
    for (int i = 0; i < VexTrainingProgress::LessonCount; ++i) EXPECT_TRUE(store.Complete(i));
    // With no lesson left, the index is -1 rather than the lesson count.
    EXPECT_EQ(store.FirstPending(), -1);
    EXPECT_EQ(store.PendingCount(), 0);
    EXPECT_FALSE(store.HasPending());
}

TEST(VexTrainingProgress, ALessonOutsideTheListIsNeitherCompletedNorCompletable) {
    Storage storage;
    VexTrainingProgress store = storage.Store();
    std::vector<std::string> logged;
    store.SetLog([&](const std::string& line) { logged.push_back(line); });
    // Migrates before the snapshot, so that the marker and any lessons carried over are already in
    // the map and cannot pass for writes made by the calls below.
    store.Migrate();
    const std::map<std::string, int> before = storage.values;
    const int saves = storage.saves;
    // The index just before the list, the one just past it and one far beyond.
    for (int index : {-1, 12, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(store.Completed(index));
        EXPECT_FALSE(store.Complete(index));
    }
    EXPECT_EQ(storage.values, before) << "nothing written";
    EXPECT_EQ(storage.saves, saves);
    // Two calls for each of the three indices give three lines, so only one call of each pair
    // logs.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("-1"), std::string::npos) << logged[0];
    EXPECT_EQ(store.PendingCount(), 12);
}

// With a list of its own the store counts and checks indices against that list, not against the
// twelve built-in lessons. The key prefix stays the same.
TEST(VexTrainingProgress, AStoreOverItsOwnLessonList) {
    Storage storage;
    VexTrainingProgress store(
        [&](const std::string& k) { return storage.values.count(k) ? storage.values[k] : 0; },
        [&](const std::string& k, int v) { storage.values[k] = v; }, [] {}, {"alpha", "beta"});
    EXPECT_EQ(store.PendingCount(), 2);
    EXPECT_TRUE(store.Complete(0));
    EXPECT_EQ(storage.values["VexTrainingLesson_alpha"], 1);
    EXPECT_EQ(store.FirstPending(), 1);
    EXPECT_FALSE(store.Complete(2)) << "index 2 is outside this list";
}

TEST(VexTrainingProgress, AStoreWithoutStorageAnswersButRecordsNothing) {
    // All three callbacks are null: reads count as 0, so every lesson is pending, and a completion
    // has nowhere to go.
    VexTrainingProgress store(nullptr, nullptr, nullptr);
    std::vector<std::string> logged;
    store.SetLog([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(store.FirstPending(), 0);
    EXPECT_FALSE(store.Complete(0)) << "a completion that goes nowhere is not reported as done";
    // The line comes from the refused completion or the query before it; together they may log
    // only once.
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(store.FirstPending(), 0);
}

}  // namespace
}  // namespace vex::test
