/*
 * Answers the front end's questions about the player's collection through a CollectionSync built
 * for the current account component. TickCollectionSync has to run every frame: it follows the
 * component first, then notices a sign-out, then lets the sync do its timed work. Without an
 * account there is no sync, so the actions do nothing and lookups give null or an empty line,
 * while the collection still counts as visible. The hangar's pictures need no account; their
 * studio is made on the first request and kept until CloseStudio.
 */
#include "game/GameCollection.h"

#include "accountclient/VexAccount.h"
#include "accounts/CollectionRecords.h"
#include "cosmetics/CollectionSync.h"
#include "cosmetics/VexHangarPreview.h"
#include "engine/json/JsonWriter.h"
#include "play/MatchSession.h"
#include "play/OnlineMirror.h"

namespace vex {

GameCollection::GameCollection(Scene& scene, Camera* gameCamera, Hooks hooks)
    : scene_(scene), gameCamera_(gameCamera), hooks_(std::move(hooks)) {}

GameCollection::~GameCollection() = default;

void GameCollection::SetAccount(VexAccount* account) {
    // The tick calls this every frame, so the same component must return early; otherwise the sync
    // and its state would be rebuilt each time.
    if (account == account_) return;
    account_ = account;
    sync_ = account ? std::make_unique<CollectionSync>(*account) : nullptr;
    // Starting from false means that a change of component does not itself raise signedOut.
    wasSignedIn_ = false;
}

double GameCollection::Now() const { return hooks_.now ? hooks_.now() : 0; }

bool GameCollection::LessonPending() { return hooks_.lessonPending && hooks_.lessonPending(); }

const VexCollectionProfile* GameCollection::Collection() const { return sync_ ? sync_->Collection() : nullptr; }

bool GameCollection::CollectionVisible() const { return !sync_ || sync_->CollectionVisible(); }

const VexCosmeticLoadout* GameCollection::OwnCosmetics() const { return sync_ ? sync_->OwnCosmetics() : nullptr; }

void GameCollection::Buy(const VexCollectionItem& item) {
    if (sync_) sync_->Buy(item);
}

void GameCollection::Equip(const VexCollectionItem& item) {
    if (sync_) sync_->Equip(item);
}

void GameCollection::ClaimQuest(const std::string& questId) {
    if (sync_) sync_->ClaimQuest(questId);
}

void GameCollection::ClaimTraining() {
    if (sync_) sync_->ClaimTraining(LessonPending());
}

void GameCollection::EquipCommander(int commander) {
    if (sync_) sync_->EquipCommander(commander);
}

void GameCollection::RefreshAccount() {
    if (account_) account_->Refresh();
}

void GameCollection::TickCollectionSync() {
    SetAccount(VexAccount::Instance());
    const bool signedIn = account_ && account_->SignedIn();
    // Only the step from signed in to signed out raises the hook. The flag is overwritten right
    // after, so it is raised once for each sign-out.
    if (wasSignedIn_ && !signedIn && hooks_.signedOut) hooks_.signedOut();  // nothing of his stays open
    wasSignedIn_ = signedIn;
    if (sync_) sync_->TickCollectionSync(Now(), LessonPending());
}

void GameCollection::MatchDone() {
    if (sync_) sync_->MatchDone(Now());
}

bool GameCollection::OnlineMatchDone() const {
    // The session is asked for anew on each call and not kept, since matches come and go. No
    // session, or one without a mirror, counts as not done.
    const MatchSession* s = hooks_.session ? hooks_.session() : nullptr;
    const OnlineMirror* mirror = s ? s->Mirror() : nullptr;
    return mirror && mirror->OnlineDone();
}

void GameCollection::RefreshCollectionReward() {
    if (sync_) sync_->RefreshCollectionReward(Now(), OnlineMatchDone());
}

std::string GameCollection::CollectionResult() {
    if (!sync_ || !Collection() || !OnlineMatchDone()) return {};
    return sync_->RewardLine();
}

GuiTexture GameCollection::HangarPicture(std::string_view kind, int style) {
    if (!studio_) studio_ = std::make_unique<VexHangarPreview>(scene_, gameCamera_);
    const VexHangarPreview::Picture* p = studio_->Get(kind, style);
    // With no picture to give, the caller gets an empty GuiTexture.
    return p ? p->gui : GuiTexture{};
}

void GameCollection::CloseStudio() { studio_.reset(); }

void GameCollection::Dump(JsonWriter& w) const {
    w.Key("collection");
    w.BeginObject();
    const VexCollectionProfile* c = Collection();
    w.Field("visible", CollectionVisible());
    // This follows whether the sync returns a collection, not account_->SignedIn().
    w.Field("signedIn", c != nullptr);
    if (c) {
        w.Field("enabled", c->enabled);
        w.Field("level", c->level);
        w.Field("medals", c->medals);
        w.Field("tutorialClaimed", c->tutorialClaimed);
        w.Field("frame", std::string_view(c->equipped.frame));
        w.Field("fleet", std::string_view(c->equipped.fleet));
        w.Field("mother", std::string_view(c->equipped.mother));
        w.Field("title", std::string_view(c->equipped.title));
    }
    w.Field("studioPictures", studio_ ? int64_t(studio_->Rendered()) : int64_t(0));
    w.EndObject();
}

}  // namespace vex
