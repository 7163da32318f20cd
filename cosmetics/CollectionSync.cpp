/*
 * Turns the hangar's presses and the match's end into requests to the account, after testing them
 * against the profile the account holds at that moment. An action reads the collection through
 * Collection(), refuses or passes on an action name and an id, and returns at once; its effect
 * shows later, when the account's profile has changed. The training claim also runs from a frame
 * tick with its own retry time. MatchDone arms one profile refresh, RefreshCollectionReward fires
 * it, and RewardLine tells a new reward from an old one by its id.
 */
#include "cosmetics/CollectionSync.h"

#include <algorithm>

#include "accountclient/VexAccount.h"
#include "accounts/CollectionRecords.h"
#include "cosmetics/VexCollection.h"
#include "match/Commanders.h"

namespace vex {
namespace {

constexpr double kTrainingRetrySeconds = 60;
constexpr double kRewardDelaySeconds = 1;

// The result points into the profile's own quest list, so it must not be kept once the profile may
// have changed.
const VexCollectionQuest* FindQuest(const VexCollectionProfile& c, std::string_view id) {
    for (const VexCollectionQuest& q : c.week.quests)
        if (q.id == id) return &q;
    return nullptr;
}

// Empty stands for no collection as well as no reward yet, so a commander's very first reward
// differs from it and counts as new.
std::string CurrentReward(const VexCollectionProfile* c) {
    return c && c->lastReward ? c->lastReward->id : std::string();
}

}  // namespace

const VexCollectionProfile* CollectionSync::Collection() const {
    return account_.SignedIn() ? &account_.Profile()->collection : nullptr;
}

bool CollectionSync::CollectionVisible() const {
    if (!account_.SignedIn()) return true;
    return Collection()->enabled;
}

const VexCosmeticLoadout* CollectionSync::OwnCosmetics() const {
    const VexCollectionProfile* c = Collection();
    return c ? &c->equipped : nullptr;
}

bool CollectionSync::CanAct() const { return account_.SignedIn() && !account_.Busy(); }

bool CollectionSync::Buy(const VexCollectionItem& item) {
    const VexCollectionProfile* c = Collection();
    if (!CanAct() || !c || !c->enabled || Owns(*c, item.id)) return false;
    // Items of a level or an achievement come by themselves; only medals buy.
    if (item.cost < 1 || c->medals < item.cost) return false;
    account_.CollectionAction("buy", item.id);
    return true;
}

bool CollectionSync::Equip(const VexCollectionItem& item) {
    const VexCollectionProfile* c = Collection();
    if (!CanAct() || !c || !c->enabled || !Owns(*c, item.id)) return false;
    if (VexCollection::Equipped(&c->equipped, item.kind) == item.id) return false;
    account_.CollectionAction("equip", item.id);
    return true;
}

bool CollectionSync::EquipCommander(int commander) {
    const VexCollectionProfile* c = Collection();
    const std::string id = "portrait_" + std::to_string(VexCommanders::Clamp(commander));
    if (!CanAct() || !c || !c->enabled || !Owns(*c, id) || c->equipped.portrait == id) return false;
    account_.CollectionAction("equip", id);
    return true;
}

bool CollectionSync::ClaimQuest(std::string_view questId) {
    const VexCollectionProfile* c = Collection();
    if (!CanAct() || !c || !c->enabled) return false;
    const VexCollectionQuest* q = FindQuest(*c, questId);
    // The counter may run past its goal: 4 of 3 can be claimed, 5 of 12 cannot.
    if (!q || q->claimed || q->value < q->goal) return false;
    account_.CollectionAction("quest", q->id);
    return true;
}

bool CollectionSync::TrainingRewardDue(bool lessonPending) const {
    const VexCollectionProfile* c = Collection();
    return c && c->enabled && !c->tutorialClaimed && !lessonPending;
}

bool CollectionSync::ClaimTraining(bool lessonPending) {
    // A claim made here neither waits for trainingRetryAt_ nor moves it.
    if (!CanAct() || !TrainingRewardDue(lessonPending)) return false;
    account_.CollectionAction("training", "");
    return true;
}

void CollectionSync::TickCollectionSync(double now, bool lessonPending) {
    if (!CanAct() || !TrainingRewardDue(lessonPending)) return;
    if (now < trainingRetryAt_) return;
    // Booked before sending, so a claim that fails waits too: sent at 11, it goes out again at 71
    // at the earliest. The tests above come first, so a busy account or a pending lesson does not
    // use up the minute.
    trainingRetryAt_ = now + kTrainingRetrySeconds;
    account_.CollectionAction("training", "");
}

void CollectionSync::MatchDone(double now) {
    if (!account_.SignedIn()) return;
    // The flag starts out true, which keeps RefreshCollectionReward idle until a match has ended.
    refreshed_ = false;
    refreshAt_ = now + kRewardDelaySeconds;
    // Until the refresh the match's reward is not known: whatever the profile holds now is old.
    previousReward_ = CurrentReward(Collection());
}

void CollectionSync::RefreshCollectionReward(double now, bool onlineMatchDone) {
    if (!onlineMatchDone || !account_.SignedIn() || refreshed_) return;
    // Being early or busy only postpones the refresh: refreshed_ stays false and a later call
    // tries again.
    if (now < refreshAt_ || account_.Busy()) return;
    previousReward_ = CurrentReward(Collection());
    account_.Refresh();
    // Set once the request is made, whatever its answer, so a failed refresh is not repeated.
    refreshed_ = true;
}

std::string CollectionSync::RewardLine() const {
    if (account_.Busy()) return "Wczytywanie nagród…";
    const VexCollectionProfile* c = Collection();
    if (c && c->lastReward && c->lastReward->id != previousReward_) {
        const VexCollectionReward& r = *c->lastReward;
        return r.reason + "  ·  +" + std::to_string(r.xp) + " PD  ·  +" + std::to_string(r.medals) + " MEDALI";
    }
    return "Nagrody: publiczne ukończone mecze od 60 s.";
}

}  // namespace vex
