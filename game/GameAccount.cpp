/*
 * Joins the desktop sign-in helper and the account component it owns into one account, passing
 * Start and Update straight through. Profile changes travel the other way, from the component's
 * Changed to the changed callback. account_ is borrowed from desktop_, so it must not be used
 * after the helper is gone.
 */
#include "game/GameAccount.h"

#include "engine/json/JsonWriter.h"

namespace vex {

GameAccount::GameAccount(const std::string& builtInServerUrl)
    : desktop_(MakeDesktopAccount(builtInServerUrl)), account_(desktop_.account.get()) {
    account_->Changed = [this](const std::optional<AccountProfile>& p) {
        // A profile with an empty id is passed on as null, just like no profile.
        if (changed) changed(p && !p->id.empty() ? &*p : nullptr);
    };
}

GameAccount::~GameAccount() = default;

void GameAccount::Start() { account_->Start(); }

void GameAccount::Update() { account_->Update(); }

const AccountProfile* GameAccount::Profile() const {
    // SignedIn() guards the dereference, which needs a profile to be there.
    return account_->SignedIn() ? &*account_->Profile() : nullptr;
}

void GameAccount::Dump(JsonWriter& w) const {
    w.Key("account");
    w.BeginObject();
    w.Field("signedIn", SignedIn());
    w.Field("busy", Busy());
    w.Field("ready", AccountReady());
    w.Field("needsNick", NeedsNick());
    w.Field("status", std::string_view(Status()));
    w.Field("nick", std::string_view(ProfileNick()));
    if (const AccountProfile* p = Profile()) {
        w.Field("played", p->played);
        w.Field("wins", p->wins);
        w.Field("history", int64_t(p->history.size()));
    }
    w.EndObject();
}

}  // namespace vex
