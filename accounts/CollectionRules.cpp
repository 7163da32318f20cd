/*
 * Turns matches and hangar actions into experience, medals, owned items and quest progress on a
 * stored collection state. Act and RewardMatch copy the state, bring the copy up to date with
 * Roll, change it and assign it back only on success, so a refusal leaves the caller's state
 * whole. Paid rewards go through Grant, which settles levels, unlocks and the latest reward in one
 * place. Present rolls a copy of its own and adds what is derived from the rules. The object keeps
 * a reference to the catalog, which must outlive it.
 */
#include "accounts/CollectionRules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "accounts/IsoTime.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Rounds down before 1970 as well: -1 ms is day -1, where plain division would give day 0.
int64_t DayNumber(int64_t ms) { return ms >= 0 ? ms / kDayMs : (ms - kDayMs + 1) / kDayMs; }

std::string DateOf(int64_t day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Points into the given loadout, so writing through the result equips the item. Null for an
// unknown kind, which Equip refuses.
std::string* Slot(VexCosmeticLoadout& loadout, const std::string& kind) {
    if (kind == "frame") return &loadout.frame;
    if (kind == "fleet") return &loadout.fleet;
    if (kind == "mother") return &loadout.mother;
    if (kind == "title") return &loadout.title;
    if (kind == "portrait") return &loadout.portrait;
    return nullptr;
}

}  // namespace

// Each row is id, shown name, counter, goal and medals. Accounts store quests by id, so changing
// an id in mid-week drops what was counted under the old one.
std::vector<QuestRule> CollectionNumbers::DefaultQuests() {
    return {
        {"matches", "Rozegraj 5 publicznych bitew", "matches", 5, 30},
        {"wins", "Wygraj 3 bitwy", "wins", 3, 40},
        {"captures", "Zdobądź 20 planet", "captures", 20, 30},
    };
}

const char* CollectionRefusalName(CollectionRefusal refusal) {
    switch (refusal) {
        case CollectionRefusal::None: return "none";
        case CollectionRefusal::UnknownItem: return "unknown item";
        case CollectionRefusal::AlreadyOwned: return "already owned";
        case CollectionRefusal::TooFewMedals: return "too few medals";
        case CollectionRefusal::LevelTooLow: return "level too low";
        case CollectionRefusal::AchievementMissing: return "achievement not reached";
        case CollectionRefusal::NotOwned: return "not owned";
        case CollectionRefusal::UnknownQuest: return "unknown quest";
        case CollectionRefusal::QuestNotDone: return "quest not done";
        case CollectionRefusal::QuestClaimed: return "quest claimed";
        case CollectionRefusal::TrainingClaimed: return "training claimed";
        case CollectionRefusal::UnknownAction: return "unknown action";
    }
    return "?";
}

// Quests and achievements both name their counter as text and read it here.
int64_t ProgressValue(const VexCollectionProgress& p, std::string_view name) {
    if (name == "wins") return p.wins;
    if (name == "captures") return p.captures;
    if (name == "motherDefenses") return p.motherDefenses;
    if (name == "invasionWins") return p.invasionWins;
    if (name == "winningModes") return p.winningModes;
    return p.matches;
}

CollectionRules::CollectionRules(const CollectionCatalog& catalog, CollectionNumbers numbers)
    : catalog_(catalog), numbers_(std::move(numbers)) {
    // LevelOf and Present divide by the span, so zero must not get through, and a negative one
    // would make levels fall as experience grows.
    if (numbers_.levelSpan <= 0) numbers_.levelSpan = 120;
}

// Steps back from today to Monday. Sunday 1970-01-04 is day 3: (3 + 3) % 7 = 6 days back gives day
// -3, 1969-12-29. The second modulo keeps the offset within 0 to 6 for days before 1970.
std::string CollectionRules::WeekKey(int64_t nowMs) {
    const int64_t day = DayNumber(nowMs);
    // 1970-01-01 was a Thursday: three days after a Monday.
    const int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    return DateOf(day - sinceMonday);
}

std::string CollectionRules::DayKey(int64_t nowMs) { return DateOf(DayNumber(nowMs)); }

std::vector<std::string> CollectionRules::StartingIds() const {
    // The loadout and the commanders' portraits even when the catalog could not be read: a new
    // commander must always wear something the game can draw with its fallbacks.
    const VexCosmeticLoadout start;
    std::vector<std::string> ids = {start.frame, start.fleet, start.mother, start.title};
    // The bound is inclusive: the highest portrait style is owned too.
    for (int c = 0; c <= MaxCollectionStyle("portrait"); ++c) ids.push_back("portrait_" + std::to_string(c));
    for (const std::string& id : catalog_.StartingIds())
        if (!Contains(ids, id)) ids.push_back(id);
    return ids;
}

CollectionState CollectionRules::NewState() const {
    CollectionState state;
    state.owned = StartingIds();
    return state;
}

bool CollectionRules::Read(const std::string& text, CollectionState& out) const {
    if (text.empty()) {
        out = NewState();
        return true;
    }
    return FromJson(text, out);
}

// Safe to repeat: a second call at the same moment changes nothing. It leaves the version alone,
// because the callers that store a change count it themselves.
void CollectionRules::Roll(CollectionState& state, int64_t nowMs) const {
    for (const std::string& id : StartingIds())
        if (!Contains(state.owned, id)) state.owned.push_back(id);
    const std::string week = WeekKey(nowMs);
    // Must come before the quests are rebuilt below, or last week's values would be carried into
    // the new week.
    if (state.weekKey != week) {
        state.weekKey = week;
        state.quests.clear();
    }
    // The quests of the rules in force, keeping what this week already counted.
    std::vector<StoredQuest> quests;
    // Walking the rules and not the stored list drops quests the rules no longer have, starts new
    // ones at zero and puts them in the order of the rules.
    for (const QuestRule& rule : numbers_.quests) {
        StoredQuest q{rule.id, 0, false};
        for (const StoredQuest& old : state.quests)
            if (old.id == rule.id) q = old;
        quests.push_back(q);
    }
    state.quests = std::move(quests);
    const std::string day = DayKey(nowMs);
    // Only the allowance used up is reset; experience and medals already earned stay.
    if (state.botDay != day) {
        state.botDay = day;
        state.botXp = 0;
        state.botMedals = 0;
    }
}

// Rolls a copy, so looking at a profile changes nothing in the caller's state. An account last
// touched a week ago still shows fresh quests and a full bot allowance.
VexCollectionProfile CollectionRules::Present(const CollectionState& stored, int64_t nowMs) const {
    CollectionState state = stored;
    Roll(state, nowMs);
    VexCollectionProfile p;
    p.enabled = true;
    p.tutorialClaimed = state.tutorialClaimed;
    p.version = state.version;
    p.xp = state.xp;
    p.medals = state.medals;
    p.level = LevelOf(state.xp);
    p.levelXp = state.xp % numbers_.levelSpan;
    p.nextLevelXp = p.level * numbers_.levelSpan;
    // Held at zero in case the daily limit is set below what was already used today.
    p.botXpRemaining = std::max<int64_t>(0, numbers_.botDailyXp - state.botXp);
    p.owned = state.owned;
    p.lastUnlocks = state.lastUnlocks;
    p.equipped = state.equipped;
    p.progress = state.progress;
    p.week.key = state.weekKey;
    // Names, goals and medals come from the rules in force; the state supplies only value and
    // claimed, matched by id.
    for (const QuestRule& rule : numbers_.quests) {
        VexCollectionQuest q;
        q.id = rule.id;
        q.name = rule.name;
        q.goal = rule.goal;
        q.medals = rule.medals;
        for (const StoredQuest& s : state.quests)
            if (s.id == rule.id) q.value = s.value, q.claimed = s.claimed;
        p.week.quests.push_back(std::move(q));
    }
    p.lastReward = state.lastReward;
    p.rules = RulesText();
    return p;
}

// Built from the same numbers the rules pay by, so the text follows when they change.
std::string CollectionRules::RulesText() const {
    const CollectionNumbers& n = numbers_;
    auto s = [](int64_t v) { return std::to_string(v); };
    return "Publiczna bitwa od " + s(n.minSeconds) + " s: " + s(n.matchXp) + " PD i " + s(n.matchMedals) +
           " medali · zwycięstwo: " + s(n.winXp) + " PD i " + s(n.winMedals) + " medali. Poziom co " +
           s(n.levelSpan) + " PD: +" + s(n.levelMedals) + " medali. Samouczek: jednorazowo " + s(n.trainingXp) +
           " PD i " + s(n.trainingMedals) + " medali. Boty: limit " + s(n.botDailyXp) + " PD i " +
           s(n.botDailyMedals) + " medali na dzień; po wyczerpaniu bez postępu zadań.";
}

// The pointer leads into numbers_ and holds as long as these rules do.
const QuestRule* CollectionRules::Quest(const std::string& id) const {
    for (const QuestRule& rule : numbers_.quests)
        if (rule.id == id) return &rule;
    return nullptr;
}

CollectionRefusal CollectionRules::Act(CollectionState& state, std::string_view action, const std::string& id,
                                       int64_t nowMs) const {
    CollectionState next = state;
    Roll(next, nowMs);
    // Stays in place when no action name matches, so an unknown action is refused like the rest.
    CollectionRefusal refusal = CollectionRefusal::UnknownAction;
    if (action == "buy") refusal = Buy(next, id);
    if (action == "equip") refusal = Equip(next, id);
    if (action == "quest") refusal = ClaimQuest(next, id, nowMs);
    if (action == "training") refusal = ClaimTraining(next, nowMs);
    if (refusal != CollectionRefusal::None) return refusal;
    // Counted once for an accepted action, even when equipping what was worn already. What Roll
    // changed in the copy is kept along with it.
    ++next.version;
    state = std::move(next);
    return CollectionRefusal::None;
}

// Checks the item's own way of unlocking and takes medals only for the kind that costs them. Level
// and achievement items usually arrive through Grant; here they can be taken when the catalog
// gained them after the last reward.
CollectionRefusal CollectionRules::Buy(CollectionState& state, const std::string& id) const {
    const VexCollectionItem* item = catalog_.Find(id);
    if (!item) return CollectionRefusal::UnknownItem;
    if (Contains(state.owned, id)) return CollectionRefusal::AlreadyOwned;
    switch (UnlockOf(*item)) {
        case CollectionUnlock::Starting: break;  // owned by everyone; Roll has added it already
        case CollectionUnlock::Cost:
            // Tested before the subtraction, so the balance cannot fall below zero: 50 medals
            // against a cost of 60 is refused with the 50 intact.
            if (state.medals < item->cost) return CollectionRefusal::TooFewMedals;
            state.medals -= item->cost;
            break;
        case CollectionUnlock::Level:
            if (LevelOf(state.xp) < item->level) return CollectionRefusal::LevelTooLow;
            break;
        case CollectionUnlock::Achievement:
            if (ProgressValue(state.progress, item->achievement) < item->goal)
                return CollectionRefusal::AchievementMissing;
            break;
    }
    state.owned.push_back(id);
    return CollectionRefusal::None;
}

CollectionRefusal CollectionRules::Equip(CollectionState& state, const std::string& id) const {
    // The catalog is asked before ownership: an owned item that has left the catalog can no longer
    // be put on.
    const VexCollectionItem* item = catalog_.Find(id);
    if (!item) return CollectionRefusal::UnknownItem;
    std::string* slot = Slot(state.equipped, item->kind);
    if (!slot) return CollectionRefusal::UnknownItem;
    if (!Contains(state.owned, id)) return CollectionRefusal::NotOwned;
    *slot = id;  // equipping what is worn already is no fault: the commander panel does it
    return CollectionRefusal::None;
}

// Expects a rolled state, so that the quests belong to the current week; Act sees to that.
CollectionRefusal CollectionRules::ClaimQuest(CollectionState& state, const std::string& id, int64_t nowMs) const {
    const QuestRule* rule = Quest(id);
    if (!rule) return CollectionRefusal::UnknownQuest;
    for (StoredQuest& q : state.quests) {
        if (q.id != id) continue;
        // Tested before the goal, so a repeated claim is told it was claimed, whatever the goal is
        // now.
        if (q.claimed) return CollectionRefusal::QuestClaimed;
        if (q.value < rule->goal) return CollectionRefusal::QuestNotDone;
        q.claimed = true;
        // No experience, so a quest alone raises no level. The week in the reward id keeps the
        // same quest apart from one week to the next, as in "quest:2025-06-16:wins".
        Grant(state, "quest:" + state.weekKey + ":" + id, "Operacja tygodniowa: " + rule->name, 0, rule->medals,
              nowMs);
        return CollectionRefusal::None;
    }
    return CollectionRefusal::UnknownQuest;  // Roll lists every quest of the rules
}

// Pays once per account. With the default numbers a new account gets 120 xp, which reaches level
// 2, so the 20 medals become 40.
CollectionRefusal CollectionRules::ClaimTraining(CollectionState& state, int64_t nowMs) const {
    if (state.tutorialClaimed) return CollectionRefusal::TrainingClaimed;
    state.tutorialClaimed = true;
    Grant(state, "training", "Nagroda za szkolenie", numbers_.trainingXp, numbers_.trainingMedals, nowMs);
    return CollectionRefusal::None;
}

void CollectionRules::Grant(CollectionState& state, std::string id, std::string reason, int64_t xp, int64_t medals,
                            int64_t nowMs) const {
    const int64_t before = LevelOf(state.xp);
    state.xp += xp;
    const int64_t after = LevelOf(state.xp);
    if (after > before) {
        // One payment for each level crossed. With the defaults, a win at 100 xp ends at 165,
        // going from level 1 to 2, and its 10 medals become 30.
        medals += (after - before) * numbers_.levelMedals;
        reason += " · awans na poziom " + std::to_string(after);
    }
    state.medals += medals;

    // Items for a level or an achievement come by themselves once earned: the hangar offers
    // only the ones for medals.
    state.lastUnlocks.clear();
    for (const VexCollectionItem& item : catalog_.Items()) {
        if (Contains(state.owned, item.id)) continue;
        const CollectionUnlock way = UnlockOf(item);
        // Reads the counters as they stand in the state, so a caller must raise them before it
        // calls Grant.
        const bool earned = (way == CollectionUnlock::Level && after >= item.level) ||
                            (way == CollectionUnlock::Achievement &&
                             ProgressValue(state.progress, item.achievement) >= item.goal);
        if (!earned) continue;
        state.owned.push_back(item.id);
        state.lastUnlocks.push_back(item.id);
    }
    // Records the medals with the level payment included, which is the amount the balance really
    // rose by.
    state.lastReward = VexCollectionReward{std::move(id), std::move(reason), IsoRoundTrip(nowMs), xp, medals};
}

bool CollectionRules::RewardMatch(CollectionState& state, const MatchForCollection& match, int64_t nowMs) const {
    const MatchEntry& e = match.entry;
    // A match of exactly minSeconds counts.
    if (!match.publicRoom || e.result == "abandoned" || e.seconds < numbers_.minSeconds) return false;
    CollectionState next = state;
    Roll(next, nowMs);
    // Other results that got past the check above are paid at the plain match rate.
    const bool won = e.result == "win";
    int64_t xp = won ? numbers_.winXp : numbers_.matchXp;
    int64_t medals = won ? numbers_.winMedals : numbers_.matchMedals;
    std::string reason = won ? "Zwycięstwo w bitwie publicznej" : "Bitwa publiczna";
    // With no human against him a commander could farm bots all day: such matches count up to
    // a daily allowance, and once it is spent not at all.
    if (!e.humanOpponent) {
        // With 180 of 200 xp used today, a win worth 65 pays 20. Experience and medals are capped
        // apart from each other.
        const int64_t xpLeft = std::max<int64_t>(0, numbers_.botDailyXp - next.botXp);
        const int64_t medalsLeft = std::max<int64_t>(0, numbers_.botDailyMedals - next.botMedals);
        // Experience alone decides whether the match counts: with medals spent but experience
        // left, it still moves quests and counters.
        if (xpLeft == 0) return false;
        // Compared before the cut below, since afterwards the amounts would always fit.
        if (xp > xpLeft || medals > medalsLeft) reason += " · dzienny limit z botami";
        xp = std::min(xp, xpLeft);
        medals = std::min(medals, medalsLeft);
        // Only the match's own pay uses the allowance; medals for levels are added later in Grant
        // and stay outside it.
        next.botXp += xp;
        next.botMedals += medals;
    }

    VexCollectionProgress& p = next.progress;
    // Kept so the quests can be raised by the difference this match makes.
    const VexCollectionProgress old = p;
    ++p.matches;
    if (won) ++p.wins;
    p.captures += e.captures;
    if (match.motherHeld) ++p.motherDefenses;
    if (won && e.mode == "invasion") ++p.invasionWins;
    // A mode enters the list once, so its size is the number of different modes won in.
    if (won && !Contains(next.wonModes, e.mode)) next.wonModes.push_back(e.mode);
    p.winningModes = static_cast<int64_t>(next.wonModes.size());
    for (StoredQuest& q : next.quests) {
        const QuestRule* rule = Quest(q.id);
        // Seven captures take the counter from 40 to 47 and a quest from 12 to 19. A quest on
        // winningModes moves only with a first win in a mode.
        if (rule) q.value += ProgressValue(p, rule->counter) - ProgressValue(old, rule->counter);
    }

    // Comes after the counters, so an achievement completed by this match unlocks its items now.
    Grant(next, "match:" + e.id, std::move(reason), xp, medals, nowMs);
    ++next.version;
    state = std::move(next);
    return true;
}

}  // namespace vex
