#pragma once
#include <string>
#include <string_view>

#include "collection/CollectionCatalog.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

class VexAccount;
struct VexCollectionProfile;

// The collection as the game keeps it in step with the account service: what the signed-in
// commander owns and wears, the hangar's actions (each refused here, with nothing sent, when the
// screen's own rules would not allow it), the one-time training reward claimed by itself once
// every lesson is done, and the reward of a finished online match fetched a second after its
// final snapshot. It keeps no copy of the collection: the account's profile is the one truth.
class CollectionSync {
public:
    explicit CollectionSync(VexAccount& account) : account_(account) {}

    // The signed-in profile's collection, or null.
    const VexCollectionProfile* Collection() const;
    // A guest may look (the hangar is a preview); a signed-in commander only when the service
    // keeps his collection.
    bool CollectionVisible() const;
    // What the commander wears: the collection's loadout, or null without one.
    const VexCosmeticLoadout* OwnCosmetics() const;
    // Signed in and no request running: the hangar's buttons may act.
    bool CanAct() const;

    // ---- the hangar's actions; true when the request went out ----
    // An item not owned that costs medals the commander has ("buy").
    bool Buy(const VexCollectionItem& item);
    // An owned item not yet worn ("equip").
    bool Equip(const VexCollectionItem& item);
    // A commander's portrait goes with choosing him ("equip" "portrait_<c>"); only when the
    // commander owns it and does not wear it yet.
    bool EquipCommander(int commander);
    // A completed quest of this week not yet claimed ("quest").
    bool ClaimQuest(std::string_view questId);
    // The one-time reward for finished training ("training").
    bool ClaimTraining(bool lessonPending);
    // The training reward is there to claim: a collection, not yet claimed, every lesson done.
    bool TrainingRewardDue(bool lessonPending) const;

    // ---- every frame ----
    // Claims the training reward when it is due, at most once a minute (real seconds).
    void TickCollectionSync(double now, bool lessonPending);
    // An online match's snapshot first reported the match done: the reward is fetched a second
    // later (signed-in commanders only).
    void MatchDone(double now);
    // On the results screen of a finished online match: the profile is refreshed once.
    void RefreshCollectionReward(double now, bool onlineMatchDone);
    bool Refreshed() const { return refreshed_; }
    // The results screen's reward line: "Wczytywanie nagród…" while the account is busy, the
    // new reward ("<reason>  ·  +<xp> PD  ·  +<medals> MEDALI") once it came, else the rule of
    // rewards.
    std::string RewardLine() const;

private:
    VexAccount& account_;
    double trainingRetryAt_ = 0;
    bool refreshed_ = true;
    double refreshAt_ = 0;
    std::string previousReward_;
};

}  // namespace vex
