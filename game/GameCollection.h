#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frontend/CollectionHost.h"

namespace vex {

class Camera;
class CollectionSync;
class JsonWriter;
class MatchSession;
class Scene;
class VexAccount;
class VexHangarPreview;

// The game's collection: the front end's CollectionHost over the account (the signed-in
// commander's collection, the hangar's actions, the reward of an online match), the hangar's
// studio while it is open, and the training reward claimed by itself. Without an account
// component the game is a guest's: the collection can be previewed and nothing is owned.
class GameCollection : public CollectionHost {
public:
    struct Hooks {
        std::function<double()> now;             // real seconds
        std::function<bool()> lessonPending;     // a training lesson is still to do
        std::function<MatchSession*()> session;  // the running match, or null
        std::function<void()> signedOut;         // the signed-in commander signed out (or expired)
    };

    GameCollection(Scene& scene, Camera* gameCamera, Hooks hooks);
    ~GameCollection() override;
    GameCollection(const GameCollection&) = delete;
    GameCollection& operator=(const GameCollection&) = delete;

    // The account component, once there is one (null: back to a guest's preview). The frame
    // follows the one account component of the game by itself (VexAccount::Instance).
    void SetAccount(VexAccount* account);

    // ---- the game's moments ----
    // Every frame: the account component followed, a sign-out noticed, the training reward
    // claimed when it is due.
    void TickCollectionSync();
    // An online match's snapshot first said the match is over.
    void MatchDone();
    // "collection": the account's collection as the game reads it, and the studio's pictures.
    void Dump(JsonWriter& w) const;

    // ---- CollectionHost ----
    const VexCollectionProfile* Collection() const override;
    bool CollectionVisible() const override;
    const VexCosmeticLoadout* OwnCosmetics() const override;
    bool LessonPending() override;
    void Buy(const VexCollectionItem& item) override;
    void Equip(const VexCollectionItem& item) override;
    void ClaimQuest(const std::string& questId) override;
    void ClaimTraining() override;
    void EquipCommander(int commander) override;
    void RefreshAccount() override;
    GuiTexture HangarPicture(std::string_view kind, int style) override;
    void CloseStudio() override;
    void RefreshCollectionReward() override;
    std::string CollectionResult() override;

    VexHangarPreview* Studio() const { return studio_.get(); }

private:
    // A finished online match is showing its results.
    bool OnlineMatchDone() const;
    double Now() const;

    Scene& scene_;
    Camera* gameCamera_;
    Hooks hooks_;
    VexAccount* account_ = nullptr;
    bool wasSignedIn_ = false;
    std::unique_ptr<CollectionSync> sync_;
    std::unique_ptr<VexHangarPreview> studio_;
};

}  // namespace vex
