/*
 * Carries an account's collection within its profile: counters, the week's quests, the latest
 * reward and the totals around them. Each record passes its members with their names to a visitor
 * through Fields, which takes them by reference, so one listing can serve reading as well as
 * writing. CollectionRules::Present fills the profile from a stored state; the progress and reward
 * records are also part of that state, so renaming their fields affects stored text too.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/VexCosmeticLoadout.h"

namespace vex {

// The collection part of an account profile. The service carries it whole in every profile;
// until the collection is kept by the service it stays at its defaults, not enabled.

struct VexCollectionProgress {
    int64_t matches = 0;
    int64_t wins = 0;
    int64_t captures = 0;
    int64_t motherDefenses = 0;
    int64_t invasionWins = 0;
    // Counts different modes, not wins: a second victory in the same mode leaves it as it was.
    int64_t winningModes = 0;

    template <class V>
    void Fields(V& v) {
        v("matches", matches);
        v("wins", wins);
        v("captures", captures);
        v("motherDefenses", motherDefenses);
        v("invasionWins", invasionWins);
        v("winningModes", winningModes);
    }
};

struct VexCollectionQuest {
    std::string id;
    std::string name;
    // Goes on counting past the goal; RewardMatch does not cap it.
    int64_t value = 0;
    int64_t goal = 0;
    int64_t medals = 0;
    bool claimed = false;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("value", value);
        v("goal", goal);
        v("medals", medals);
        v("claimed", claimed);
    }
};

struct VexCollectionWeek {
    std::string key;
    std::vector<VexCollectionQuest> quests;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("quests", quests);
    }
};

struct VexCollectionReward {
    std::string id;
    std::string reason;
    std::string at;
    int64_t xp = 0;
    // Includes the medals for levels reached by this reward.
    int64_t medals = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("reason", reason);
        v("at", at);
        v("xp", xp);
        v("medals", medals);
    }
};

struct VexCollectionProfile {
    bool enabled = false;
    bool tutorialClaimed = false;
    int64_t version = 0;
    int64_t xp = 0;
    int64_t medals = 0;
    int64_t level = 0;
    int64_t levelXp = 0;
    // A total, not a remainder: with 120 per level, 250 xp is level 3, levelXp 10 and nextLevelXp
    // 360.
    int64_t nextLevelXp = 0;
    int64_t botXpRemaining = 0;
    std::vector<std::string> owned;
    std::vector<std::string> lastUnlocks;
    VexCosmeticLoadout equipped;
    VexCollectionProgress progress;
    VexCollectionWeek week;
    // Empty until the first reward is granted.
    std::optional<VexCollectionReward> lastReward;
    std::string rules;

    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("tutorialClaimed", tutorialClaimed);
        v("version", version);
        v("xp", xp);
        v("medals", medals);
        v("level", level);
        v("levelXp", levelXp);
        v("nextLevelXp", nextLevelXp);
        v("botXpRemaining", botXpRemaining);
        v("owned", owned);
        v("lastUnlocks", lastUnlocks);
        v("equipped", equipped);
        v("progress", progress);
        v("week", week);
        v("lastReward", lastReward);
        v("rules", rules);
    }
};

}  // namespace vex
