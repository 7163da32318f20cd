#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "accountclient/AccountTransport.h"
#include "accountclient/CallbackQueue.h"
#include "accountclient/GoogleAccount.h"
#include "accounts/AccountRecords.h"
#include "online/MatchTickets.h"

namespace vex {

// The client of the account service: Google sign-in, the session kept on the device, the
// commander profile (nickname, avatar, statistics, history, collection), collection actions,
// one-use match tickets and signing out. Every request is a POST of the six-field RequestBody
// to <base>/account/<operation>; answers and the sign-in helper's results are applied on the
// frame thread, in Update.
//
// Busy is set while a request that changes the account runs; SignIn, SaveNick, Refresh,
// SaveAvatar, CollectionAction and SignOut are ignored while it is. Each step of a sign-in and
// each request carries the generation it started in; a sign-in start or a sign-out bumps it,
// so whatever an older attempt still delivers lands nowhere.
//
//   VexAccount account(options, std::make_unique<HttpAccountTransport>(), &helper);
//   account.Changed = [&](const std::optional<AccountProfile>& p) { ... };
//   account.Start();                 // once: restores the stored session
//   every frame: account.Update();   // answers and helper results, in order
class VexAccount final : public MatchTickets {
public:
    struct Options {
        // "http(s)://host:port/account/" (AccountBaseUrl of the game server's address).
        std::string baseUrl;
        // The OAuth client the ID token is issued for, handed to the helper's sign-in.
        std::string clientId;
        // "X-Vex-Platform": what kind of device holds the session.
        std::string platform = DefaultPlatform();
        double timeoutSeconds = 20;
        // Diagnostics for the log; stderr when unset.
        std::function<void(const std::string&)> warn;
    };

    // helper may be null: sign-in then fails to open and no session is kept.
    VexAccount(Options options, std::unique_ptr<AccountTransport> transport, GoogleAccount* helper);
    ~VexAccount() override;
    VexAccount(const VexAccount&) = delete;
    VexAccount& operator=(const VexAccount&) = delete;

    // The one account component while it exists (the network client may look it up here).
    static VexAccount* Instance();

    // Raised with the new profile after every successful profile answer, with none after a
    // sign-out (asked for, or the session expired).
    std::function<void(const std::optional<AccountProfile>&)> Changed;

    // Restore: the helper's stored session, checked with "me". Call once, at start.
    void Start();
    // Once a frame: answers that have arrived, then the helper's queued results.
    void Update();

    void SignIn();
    void SaveNick(const std::string& nick);
    void Refresh();
    void SaveAvatar(int32_t avatar);
    void CollectionAction(const std::string& action, const std::string& id);
    // Signs out with the service. While a sign-in only waits for the player in the browser it
    // is called off instead (nothing is held yet that the service would have to end).
    void SignOut();

    // MatchTickets: done gets a ticket, "" for a guest, or nothing on failure.
    bool SignedIn() const override;
    void Ticket(std::function<void(std::optional<std::string>)> done) override;
    std::string Status() const override { return status_; }

    const std::optional<AccountProfile>& Profile() const { return profile_; }
    bool Busy() const { return busy_; }
    // The status line without a copy, for screens that draw it every frame.
    const std::string& StatusLine() const { return status_; }
    bool NeedsNick() const { return SignedIn() && profile_->needsNick; }
    const std::string& ProfileNick() const;
    // Not busy, and not a signed-in commander who still has to save a nickname.
    bool Ready() const { return !busy_ && !NeedsNick(); }
    // A sign-in is waiting for the helper (the player is choosing an account).
    bool AwaitingGoogle() const { return awaitingGoogle_; }
    bool HasSession() const { return !session_.empty(); }
    uint64_t Generation() const { return generation_; }

    static std::string DefaultPlatform();

private:
    class SignInCallback;
    using Answer = std::function<void(const AccountResponse&, int status)>;

    void Post(std::string_view operation, const RequestBody& body, Answer onAnswer);
    void ProfileFetch();
    void ApplyProfile(const AccountProfile& profile);
    void LocalSignOut();
    void StoreSession();
    void OnChallenge(uint64_t attempt, const AccountResponse& response);
    void OnGoogleSuccess(uint64_t attempt, const std::string& token);
    void OnGoogleFailure(uint64_t attempt, const std::string& message);
    void OnSignedOut(int status);
    // The profile of an answer, when the answer is a success and names an account.
    static const AccountProfile* ProfileOf(const AccountResponse& response, int status);
    void RaiseChanged();
    void SetStatus(std::string_view text) { status_ = text; }
    void Warn(const std::string& text) const;

    Options options_;
    std::unique_ptr<AccountTransport> transport_;
    GoogleAccount* helper_;
    std::shared_ptr<CallbackQueue> callbacks_ = std::make_shared<CallbackQueue>();

    std::optional<AccountProfile> profile_;
    bool busy_ = false;
    bool awaitingGoogle_ = false;
    std::string status_;
    std::string session_;
    std::string nonce_;
    uint64_t generation_ = 0;
};

}  // namespace vex
