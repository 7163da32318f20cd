#pragma once
#include <functional>
#include <string>

#include "accountclient/DesktopAccount.h"
#include "frontend/FrontEndHost.h"

namespace vex {

class JsonWriter;
class MatchTickets;

// The player's account as the game holds it: the desktop sign-in helper and the account
// component on the game server's host (VEX_SERVER_URL, else the build's address), read by the
// front end as its AccountView and by the network client for its match tickets. Frame thread
// only; the helper's and the service's answers are taken in Update.
class GameAccount final : public AccountView {
public:
    explicit GameAccount(const std::string& builtInServerUrl);
    ~GameAccount() override;
    GameAccount(const GameAccount&) = delete;
    GameAccount& operator=(const GameAccount&) = delete;

    // Raised with the new profile after every successful answer, with null after a sign-out.
    std::function<void(const AccountProfile*)> changed;

    // Once, at start: the session kept on this device is checked with the service.
    void Start();
    // Once a frame: answers and sign-in results, in order.
    void Update();

    void SignIn() { account_->SignIn(); }
    void SignOut() { account_->SignOut(); }
    void SaveNick(const std::string& nick) { account_->SaveNick(nick); }
    void Refresh() { account_->Refresh(); }
    MatchTickets& Tickets() { return *account_; }

    bool AccountReady() const override { return account_->Ready(); }
    bool Busy() const override { return account_->Busy(); }
    bool SignedIn() const override { return account_->SignedIn(); }
    const std::string& Status() const override { return account_->StatusLine(); }
    bool NeedsNick() const override { return account_->NeedsNick(); }
    const std::string& ProfileNick() const override { return account_->ProfileNick(); }
    const AccountProfile* Profile() const override;

    // "account": signed in, busy, ready, the status line, the nick and what the profile holds.
    void Dump(JsonWriter& w) const;

private:
    DesktopAccount desktop_;  // the helper first: it outlives the component that calls it
    VexAccount* account_;
};

}  // namespace vex
