#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "accounts/CollectionRecords.h"

namespace vex {

// One quest of the week as the account has it: how far it got and whether its medals were taken.
struct StoredQuest {
    std::string id;
    int64_t value = 0;
    bool claimed = false;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("value", value);
        v("claimed", claimed);
    }
};

// What the service keeps of an account's collection, as JSON in one row. Only what cannot be
// worked out again is here: the level, the week's names and goals and what is left of today's
// bot allowance are derived from it (CollectionRules) each time the profile is shown.
struct CollectionState {
    int64_t version = 0;  // moved on by every change
    int64_t xp = 0;
    int64_t medals = 0;
    bool tutorialClaimed = false;
    std::vector<std::string> owned;
    VexCosmeticLoadout equipped;
    VexCollectionProgress progress;
    std::vector<std::string> wonModes;  // the modes won in, for progress.winningModes
    std::string weekKey;                // the Monday the quests below belong to
    std::vector<StoredQuest> quests;
    std::string botDay;  // the day the two allowances below were used on
    int64_t botXp = 0;
    int64_t botMedals = 0;
    std::optional<VexCollectionReward> lastReward;
    std::vector<std::string> lastUnlocks;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("xp", xp);
        v("medals", medals);
        v("tutorialClaimed", tutorialClaimed);
        v("owned", owned);
        v("equipped", equipped);
        v("progress", progress);
        v("wonModes", wonModes);
        v("weekKey", weekKey);
        v("quests", quests);
        v("botDay", botDay);
        v("botXp", botXp);
        v("botMedals", botMedals);
        v("lastReward", lastReward);
        v("lastUnlocks", lastUnlocks);
    }
};

}  // namespace vex
