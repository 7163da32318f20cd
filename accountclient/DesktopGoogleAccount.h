#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "accountclient/BrowserLauncher.h"
#include "accountclient/GoogleAccount.h"
#include "accountclient/LoopbackRedirect.h"
#include "accountclient/OAuthProvider.h"
#include "accountclient/SessionFile.h"
#include "engine/net/HttpClient.h"

namespace vex {

// Google sign-in on a desktop, the way RFC 8252 asks native apps to do it: the system browser
// opens the provider's authorization page for an authorization-code request with PKCE (S256),
// a random state and the account service's nonce, and redirects to a listener on 127.0.0.1;
// the code is traded at the token endpoint, with the verifier, for the ID token the account
// service checks. The session lives in a 0600 file in the user data directory.
//
// SignIn prepares everything and opens the browser on the calling thread (so a browser that
// cannot start is reported at once), then waits for the redirect and trades the code on a
// worker thread of its own, which ends with exactly one callback: Success(idToken) or
// Failure(Polish text). A new SignIn, SignOut or the destructor ends a waiting sign-in
// without a callback.
class DesktopGoogleAccount final : public GoogleAccount {
public:
    struct Settings {
        OAuthProvider provider;
        std::string browser = "xdg-open";  // run with the address as its one argument
        std::filesystem::path sessionFile = SessionFile::DefaultPath();
        double signInSeconds = 300;  // the player's time to choose an account in the browser
        double exchangeSeconds = 20;
        HttpClientOptions http;
        // Diagnostics, stderr when unset; also called from the sign-in's worker thread.
        std::function<void(const std::string&)> warn;
    };

    explicit DesktopGoogleAccount(Settings settings);
    ~DesktopGoogleAccount() override;

    // The settings of this build and environment: the provider for this game server,
    // VEX_BROWSER, the session file in the user data directory.
    static Settings FromEnvironment(std::string_view gameServerUrl, const char* (*getenv)(const char*));

    bool SignIn(const std::string& clientId, const std::string& nonce,
                std::shared_ptr<GoogleAccountCallback> callback) override;
    bool Store(const std::string& session) override;
    std::optional<std::string> Load() override;
    void SignOut() override;

    // The authorization address of the last sign-in (for tests and the log; holds no secret).
    const std::string& LastAuthorizationUrl() const { return lastUrl_; }
    bool Waiting() const { return flow_ != nullptr && !flow_->done; }

private:
    struct Flow {
        oauth::LoopbackRedirect redirect;
        std::string clientId;
        std::string verifier;
        std::string state;
        std::shared_ptr<GoogleAccountCallback> callback;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> done{false};
        std::thread thread;
    };

    void Run(Flow& flow);
    // The ID token for the code, or nothing with a text for the player in failure.
    std::optional<std::string> Exchange(Flow& flow, const std::string& code, std::string& failure);
    void EndFlow();
    void Warn(const std::string& text) const;

    Settings settings_;
    BrowserLauncher browser_;
    SessionFile session_;
    std::unique_ptr<Flow> flow_;
    std::string lastUrl_;
};

}  // namespace vex
