/*
 * Builds the account objects in dependency order and hands out their HTTP routes. Conflicting
 * settings are refused before the store is opened. The store comes first, then the token verifier
 * with its key sources, then the service that refers to both, and last the ticket check on top of
 * the service. A failure on the way returns null with the partly built system destroyed.
 */
#include "accounts/AccountSystem.h"

#include <algorithm>
#include <cstdio>

#include "accounts/JwksUrlSource.h"
#include "accounts/OpenAccountStore.h"

namespace vex {
namespace {

void LogToStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// rfind from position 0 can match only at the start, which makes this a prefix test; other text is
// taken as a file path.
bool IsAddress(const std::string& keys) { return keys.rfind("https://", 0) == 0 || keys.rfind("http://", 0) == 0; }

}  // namespace

std::unique_ptr<AccountSystem> AccountSystem::Open(const AccountSettings& settings, const std::string& dataDir,
                                                   bool loopbackOnly, std::string& error, Log log,
                                                   AccountClock clock) {
    // Calling an empty std::function throws, so both defaults are filled in before anything uses
    // or copies them.
    if (!log) log = &LogToStderr;
    if (!clock) clock = &SystemMilliseconds;
    if (settings.devLogin && !loopbackOnly)
        return error = "dev-login is for a server that listens on this machine only", nullptr;
    if (settings.questGoal > 0 && !settings.devLogin)
        return error = "collection-quest-goal shortens the weekly quests for development: it needs dev-login", nullptr;
    std::unique_ptr<AccountSystem> system(new AccountSystem());
    system->store_ = OpenAccountStore(settings.database, dataDir, settings.databaseConnections, log, error);
    if (!system->store_) return nullptr;

    int devTrust = -1;
    // With neither sign-in configured the verifier stays null, and the service gets that null
    // pointer.
    if (!settings.oauthClientId.empty() || settings.devLogin) system->verifier_ = std::make_unique<IdTokenVerifier>();
    if (!settings.oauthClientId.empty()) {
        if (IsAddress(settings.googleKeys)) {
            system->googleKeys_ = std::make_unique<JwksUrlSource>(
                settings.googleKeys, [](const std::string& url) { return FetchKeySet(url, {}); }, log);
        } else {
            system->googleKeys_ = std::make_unique<JwksFileSource>(settings.googleKeys, log);
            // A key file that cannot be read now is a setting to fix before anyone signs in.
            if (system->googleKeys_->Find("", clock()).unavailable)
                return error = "google-keys: no usable key set in " + settings.googleKeys, nullptr;
        }
        system->verifier_->Trust(*system->googleKeys_, GoogleIssuers(), settings.oauthClientId);
    }
    if (settings.devLogin) {
        // The stand-in has a client id of its own, whatever Google's is.
        system->devLogin_ = DevLogin::Create(kDevClientId, clock, error);
        if (!system->devLogin_) return nullptr;
        // The index comes from Trust itself, so it holds whether or not Google's keys were added
        // before.
        devTrust = system->verifier_->Trust(system->devLogin_->Keys(), {DevLogin::kIssuer}, kDevClientId);
    }
    AccountServiceOptions options;
    options.challengePerMinute = settings.challengePerMinute;
    options.googlePerMinute = settings.googlePerMinute;
    options.ticketPerMinute = settings.ticketPerMinute;
    // The setting only lowers goals: with 2, a goal of 5 becomes 2 and a goal of 1 stays 1. Zero
    // must skip the loop, or every positive goal would drop to 0.
    if (settings.questGoal > 0)
        for (QuestRule& quest : options.collection.quests)
            quest.goal = std::min<int64_t>(quest.goal, settings.questGoal);
    // The service keeps a reference to the store and a raw pointer to the verifier, so both must
    // outlive it.
    system->service_ = std::make_unique<AccountService>(*system->store_, system->verifier_.get(), devTrust, options,
                                                        clock, log);
    system->tickets_ = std::make_unique<AccountTickets>(*system->service_);
    return system;
}

std::vector<HttpRoute> AccountSystem::Routes() {
    std::vector<HttpRoute> routes{service_->Route()};
    // devLogin_ is set only when the development sign-in is on; otherwise its route does not
    // exist.
    if (devLogin_) routes.push_back(devLogin_->Route());
    return routes;
}

}  // namespace vex
