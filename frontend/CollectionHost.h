#pragma once
#include <string>
#include <string_view>

#include "collection/CollectionCatalog.h"
#include "engine/gui/GuiTexture.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

struct VexCollectionProfile;

// The collection as the front end sees it: the signed-in commander's collection, what he
// wears, the hangar's actions, the studio's pictures and the reward after an online match. The
// account itself (busy, signed in, status) is the host's AccountView. A host without one shows a
// guest's preview: nothing owned, every action disabled.
class CollectionHost {
public:
    virtual ~CollectionHost() = default;
    // The signed-in profile's collection, or null (a guest, or signed out).
    virtual const VexCollectionProfile* Collection() const = 0;
    // The collection may be shown: always to a guest, to a signed-in commander when enabled.
    virtual bool CollectionVisible() const = 0;
    // What the commander wears, or null without a collection.
    virtual const VexCosmeticLoadout* OwnCosmetics() const = 0;
    // A training lesson is still to do (the training reward waits for every lesson).
    virtual bool LessonPending() = 0;

    // ---- the hangar's actions (the account then says how it went in its status line) ----
    virtual void Buy(const VexCollectionItem& item) = 0;
    virtual void Equip(const VexCollectionItem& item) = 0;
    virtual void ClaimQuest(const std::string& questId) = 0;
    virtual void ClaimTraining() = 0;
    // A commander was chosen: his portrait goes on the loadout.
    virtual void EquipCommander(int commander) = 0;
    // The hangar opened: the profile is fetched again.
    virtual void RefreshAccount() = 0;

    // ---- the studio ----
    // The picture of a fleet or mother look (rendered once per opening); invalid when none.
    virtual GuiTexture HangarPicture(std::string_view kind, int style) = 0;
    // The hangar closed: the studio and its pictures go.
    virtual void CloseStudio() = 0;

    // ---- the results of an online match ----
    // Each frame the results are drawn: the reward of a finished match is fetched once.
    virtual void RefreshCollectionReward() = 0;
    // The reward line, empty when the results show none (offline, not finished, no collection).
    virtual std::string CollectionResult() = 0;
};

}  // namespace vex
