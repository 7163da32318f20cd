#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountRecords.h"
#include "accounts/CollectionState.h"
#include "collection/CollectionCatalog.h"

namespace vex {

// One quest of the weekly operation: a progress counter to raise by `goal` within the week.
struct QuestRule {
    std::string id;
    std::string name;
    std::string counter;  // one of kCollectionCounters
    int64_t goal = 0;
    int64_t medals = 0;
};

// The numbers of the collection. The experience figures are the ones the hangar prints; the
// medals are ours: a match pays a little, a level and a quest noticeably more, so a cosmetic
// for medals takes a week or two of regular play.
struct CollectionNumbers {
    int64_t minSeconds = 60;  // a shorter match gives nothing
    int64_t matchXp = 40;
    int64_t winXp = 65;
    int64_t matchMedals = 5;
    int64_t winMedals = 10;
    int64_t levelSpan = 120;   // experience per level
    int64_t levelMedals = 20;  // for every level reached
    int64_t trainingXp = 120;
    int64_t trainingMedals = 20;
    int64_t botDailyXp = 200;  // matches with no human opponent, per day (UTC)
    int64_t botDailyMedals = 30;
    std::vector<QuestRule> quests = DefaultQuests();

    static std::vector<QuestRule> DefaultQuests();
};

// Why a collection action was refused.
enum class CollectionRefusal {
    None,
    UnknownItem,
    AlreadyOwned,
    TooFewMedals,
    LevelTooLow,
    AchievementMissing,
    NotOwned,
    UnknownQuest,
    QuestNotDone,
    QuestClaimed,
    TrainingClaimed,
    UnknownAction,
};
const char* CollectionRefusalName(CollectionRefusal refusal);

// How one finished match looks to the collection of one of its commanders.
struct MatchForCollection {
    const MatchEntry& entry;
    bool publicRoom = false;  // found by quick search, not a private room
    bool motherHeld = false;  // his mother planet was still his at the end
};

// The collection's rules over a stored state: experience, levels, medals, the daily allowance
// of bot matches, the weekly operation, unlocking and equipping. Pure: the time comes in, the
// store keeps the state, nothing here does I/O.
class CollectionRules {
public:
    explicit CollectionRules(const CollectionCatalog& catalog, CollectionNumbers numbers = {});

    const CollectionNumbers& Numbers() const { return numbers_; }
    const CollectionCatalog& Catalog() const { return catalog_; }

    // The collection of a new account: the starting loadout equipped, every free item owned.
    CollectionState NewState() const;
    // Reads a stored state; an empty text is an account from before the collection and gets the
    // new state. False when the text no longer reads: it is left in the store untouched.
    bool Read(const std::string& text, CollectionState& out) const;

    // Brings a state to the moment: free items added since are owned, a new week starts with
    // fresh quests, a new day gives the bots' allowance back.
    void Roll(CollectionState& state, int64_t nowMs) const;

    // The collection as the profile shows it at nowMs.
    VexCollectionProfile Present(const CollectionState& state, int64_t nowMs) const;

    // "buy", "equip", "quest" or "training". On a refusal the state is as it was.
    CollectionRefusal Act(CollectionState& state, std::string_view action, const std::string& id,
                          int64_t nowMs) const;

    // A finished online match. False when it does not count (private room, under a minute,
    // abandoned, or today's bot allowance spent) and the state is unchanged.
    bool RewardMatch(CollectionState& state, const MatchForCollection& match, int64_t nowMs) const;

    int64_t LevelOf(int64_t xp) const { return 1 + xp / numbers_.levelSpan; }
    std::string RulesText() const;

    // "2025-06-16": the Monday (UTC) of the week nowMs falls in; and the day itself.
    static std::string WeekKey(int64_t nowMs);
    static std::string DayKey(int64_t nowMs);

private:
    CollectionRefusal Buy(CollectionState& state, const std::string& id) const;
    CollectionRefusal Equip(CollectionState& state, const std::string& id) const;
    CollectionRefusal ClaimQuest(CollectionState& state, const std::string& id, int64_t nowMs) const;
    CollectionRefusal ClaimTraining(CollectionState& state, int64_t nowMs) const;
    // Adds experience and medals as one reward: the medals of every level reached, the items
    // that level or the counters now allow, lastReward and lastUnlocks.
    void Grant(CollectionState& state, std::string id, std::string reason, int64_t xp, int64_t medals,
               int64_t nowMs) const;
    std::vector<std::string> StartingIds() const;
    const QuestRule* Quest(const std::string& id) const;

    const CollectionCatalog& catalog_;
    CollectionNumbers numbers_;
};

// The counter `name` of the progress ("matches" for an unknown name).
int64_t ProgressValue(const VexCollectionProgress& progress, std::string_view name);

}  // namespace vex
