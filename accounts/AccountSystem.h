#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountClock.h"
#include "accounts/AccountService.h"
#include "accounts/AccountSettings.h"
#include "accounts/AccountStore.h"
#include "accounts/AccountTickets.h"
#include "accounts/DevLogin.h"
#include "accounts/IdToken.h"
#include "accounts/KeySource.h"
#include "server/HttpEndpoint.h"

namespace vex {

// Everything the game server needs of accounts, built from its settings: the store, Google's
// keys, the development sign-in when switched on, the service and the ticket check.
//
//   auto accounts = AccountSystem::Open(settings.accounts, settings.dataDir, settings.Loopback(), error);
//   for (HttpRoute& r : accounts->Routes()) ...       // "/account/" and, with dev-login, "/dev-login/"
//   WebSocketServer server(settings, accounts->Tickets());
//   accounts->Service().RecordMatch(record);          // when an online match ends
class AccountSystem {
public:
    using Log = std::function<void(const std::string&)>;

    // loopbackOnly: the server listens on this machine only; the development sign-in is refused
    // otherwise. Nothing (and why) when the database cannot be opened or a Google key file
    // cannot be read (a key address is fetched when first needed).
    static std::unique_ptr<AccountSystem> Open(const AccountSettings& settings, const std::string& dataDir,
                                               bool loopbackOnly, std::string& error, Log log = nullptr,
                                               AccountClock clock = nullptr);

    std::vector<HttpRoute> Routes();
    AccountService& Service() { return *service_; }
    AccountTickets& Tickets() { return *tickets_; }
    AccountStore& Store() { return *store_; }

private:
    AccountSystem() = default;

    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<KeySource> googleKeys_;
    std::unique_ptr<DevLogin> devLogin_;
    std::unique_ptr<IdTokenVerifier> verifier_;
    std::unique_ptr<AccountService> service_;
    std::unique_ptr<AccountTickets> tickets_;
};

// The issuers of Google's ID tokens.
inline const std::vector<std::string>& GoogleIssuers() {
    static const std::vector<std::string> issuers = {"accounts.google.com", "https://accounts.google.com"};
    return issuers;
}

// The OAuth client id of the development sign-in (its tokens' audience), apart from Google's so
// neither can stand in for the other.
inline constexpr const char* kDevClientId = "vexmora-dev-client";

}  // namespace vex
