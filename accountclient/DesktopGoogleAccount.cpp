/*
 * Runs a browser sign-in from request to ID token. SignIn checks its input, opens the loopback
 * listener, starts the browser and hands a Flow to a worker thread; there Run waits for the
 * redirect, checks it and lets Exchange trade the code. The two threads share the Flow, whose
 * atomic flags carry cancellation one way and completion the other. EndFlow joins the worker
 * before the Flow is freed, and it comes first in each new sign-in. Keeping the session is
 * separate and goes straight to the session file.
 */
#include "accountclient/DesktopGoogleAccount.h"

#include <chrono>
#include <cstdio>

#include "accountclient/FormCoding.h"
#include "accountclient/Pkce.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/Url.h"

namespace vex {
namespace {

using Clock = std::chrono::steady_clock;

// What the player reads when the browser part of a sign-in goes wrong, and the pages the
// browser shows when it comes back.
namespace Texts {
constexpr const char* TimedOut = "Logowanie Google trwało zbyt długo. Spróbuj ponownie.";
constexpr const char* Denied = "Logowanie Google zostało przerwane.";
constexpr const char* NotConfirmed = "Google nie potwierdził logowania. Spróbuj ponownie.";
constexpr const char* Mismatch = "Odpowiedź logowania nie pasuje do tej próby. Spróbuj ponownie.";
constexpr const char* Broken = "Logowanie Google nie powiodło się. Spróbuj ponownie.";
constexpr const char* NoConnection = "Nie można połączyć się z Google. Spróbuj ponownie.";
constexpr const char* PageTitle = "Vexmora · logowanie";
constexpr const char* PageDone = "Zalogowano. Możesz zamknąć tę kartę i wrócić do gry Vexmora.";
constexpr const char* PageFailed = "Logowanie nie powiodło się. Wróć do gry Vexmora i spróbuj ponownie.";
}  // namespace Texts

// The fields read from the token endpoint's JSON: a success carries id_token, a refusal carries
// error.
struct TokenReply {
    std::string idToken;
    std::string error;

    template <class V>
    void Fields(V& v) {
        v("id_token", idToken);
        v("error", error);
    }
};

// The text goes into the HTML unescaped, so pass only fixed strings, never anything taken from the
// request.
std::string Page(const char* text) {
    return std::string("<!doctype html><html lang=\"pl\"><head><meta charset=\"utf-8\"><title>") + Texts::PageTitle +
           "</title><style>body{font-family:sans-serif;max-width:30em;margin:4em auto}</style></head><body><p>" + text +
           "</p></body></html>";
}

// FormValue gives an empty string both for a missing field and for an empty one, so HasField is
// asked first and a redirect without a state never matches.
bool StateMatches(const oauth::FormFields& query, const std::string& state) {
    return oauth::HasField(query, "state") && ConstantTimeEquals(oauth::FormValue(query, "state"), state);
}

}  // namespace

// browser_ and session_ read from settings_, which works because settings_ is declared before them
// and so is initialised first.
DesktopGoogleAccount::DesktopGoogleAccount(Settings settings)
    : settings_(std::move(settings)), browser_(settings_.browser), session_(settings_.sessionFile) {}

DesktopGoogleAccount::~DesktopGoogleAccount() { EndFlow(); }

DesktopGoogleAccount::Settings DesktopGoogleAccount::FromEnvironment(std::string_view gameServerUrl,
                                                                     const char* (*getenv)(const char*)) {
    Settings s;
    s.provider = ResolveOAuthProvider(gameServerUrl, getenv);
    s.browser = BrowserLauncher::ProgramFromEnvironment(getenv);
    return s;
}

// The worker thread calls this too, so a warn function has to cope with calls from a thread other
// than the frame's.
void DesktopGoogleAccount::Warn(const std::string& text) const {
    if (settings_.warn)
        settings_.warn(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Raises the flag, then wakes the worker if it is waiting for the redirect; a worker inside
// Exchange sees the flag in its poll loop. The join must come before the reset, since Run holds a
// reference to the Flow. It must not be called from the worker, and so not from inside a sign-in
// callback, because a thread cannot join itself.
void DesktopGoogleAccount::EndFlow() {
    if (!flow_) return;
    flow_->cancelled = true;
    flow_->redirect.Cancel();
    if (flow_->thread.joinable()) flow_->thread.join();
    flow_.reset();
    browser_.Reap();
}

bool DesktopGoogleAccount::SignIn(const std::string& clientId, const std::string& nonce,
                                  std::shared_ptr<GoogleAccountCallback> callback) {
    // Comes before the checks, so even a SignIn that returns false has ended the attempt before
    // it.
    EndFlow();
    const OAuthProvider& provider = settings_.provider;
    if (clientId.empty() || nonce.empty() || !callback) {
        Warn("Google sign-in: no OAuth client id or nonce");
        return false;
    }
    const auto authorization = ParseUrl(provider.authorizationUrl);
    if (!authorization || (authorization->scheme != "https" && authorization->scheme != "http") ||
        !ParseUrl(provider.tokenUrl)) {
        Warn("Google sign-in: bad provider address");
        return false;
    }
    auto flow = std::make_unique<Flow>();
    const std::optional<oauth::Pkce> pkce = oauth::MakePkce();
    flow->state = oauth::RandomUrlToken();
    if (!pkce || flow->state.empty()) {
        Warn("Google sign-in: no random bytes for PKCE and state");
        return false;
    }
    std::string error;
    // The listener opens before the address is built, because the redirect URI needs the port the
    // system picked, and before the browser starts, so that a quick redirect finds it listening.
    if (!flow->redirect.Open(error)) {
        Warn("Google sign-in: " + error);
        return false;
    }
    flow->clientId = clientId;
    flow->verifier = pkce->verifier;
    flow->callback = std::move(callback);
    // Only the challenge goes through the browser; the verifier stays in the Flow until Exchange
    // sends it to the token endpoint.
    const oauth::FormFields query = {{"response_type", "code"},
                                     {"client_id", clientId},
                                     {"redirect_uri", flow->redirect.RedirectUri()},
                                     {"scope", "openid"},
                                     {"state", flow->state},
                                     {"nonce", nonce},
                                     {"code_challenge", pkce->challenge},
                                     {"code_challenge_method", "S256"}};
    const bool hasQuery = provider.authorizationUrl.find('?') != std::string::npos;
    lastUrl_ = provider.authorizationUrl + (hasQuery ? "&" : "?") + oauth::EncodeForm(query);
    // On failure the local Flow is destroyed on return, which closes the listener; no thread has
    // been started yet.
    if (!browser_.Open(lastUrl_, error)) {
        Warn("Google sign-in: " + error);
        return false;
    }
    // The worker gets a plain reference and never reads flow_. The Flow sits on the heap, so its
    // address stays the same when ownership moves to flow_.
    Flow* raw = flow.get();
    flow_ = std::move(flow);
    flow_->thread = std::thread([this, raw] { Run(*raw); });
    return true;
}

void DesktopGoogleAccount::Run(Flow& flow) {
    // Going through a double keeps fractions of a second: 0.5 becomes 500 ms.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.signInSeconds));
    oauth::FormFields query;
    std::string error;
    // Receive calls this while the browser is still connected, before the code is traded, so the
    // page reflects only the state and the presence of a code.
    const auto page = [&flow](const oauth::FormFields& q) {
        const bool good = StateMatches(q, flow.state) && !oauth::FormValue(q, "code").empty();
        return Page(good ? Texts::PageDone : Texts::PageFailed);
    };
    const auto outcome = flow.redirect.Receive(deadline, page, query, error);
    // done is set before the callback, so Waiting() is already false when the callback runs.
    const auto finish = [&flow](bool ok, const std::string& text) {
        flow.done = true;
        if (flow.cancelled) return;
        if (ok)
            flow.callback->Success(text);
        else
            flow.callback->Failure(text);
    };
    switch (outcome) {
        case oauth::LoopbackRedirect::Outcome::Cancelled: flow.done = true; return;
        case oauth::LoopbackRedirect::Outcome::TimedOut: return finish(false, Texts::TimedOut);
        case oauth::LoopbackRedirect::Outcome::Failed:
            Warn("Google sign-in: " + error);
            return finish(false, Texts::Broken);
        case oauth::LoopbackRedirect::Outcome::Arrived: break;
    }
    // The state proves the redirect answers this very request, not one a page elsewhere made.
    if (!StateMatches(query, flow.state)) return finish(false, Texts::Mismatch);
    const std::string providerError = oauth::FormValue(query, "error");
    // A refusal by the player gets its own text and no warning; other provider errors, or a
    // redirect with no code, are logged and shown as not confirmed.
    if (providerError == "access_denied") return finish(false, Texts::Denied);
    const std::string code = oauth::FormValue(query, "code");
    if (!providerError.empty() || code.empty()) {
        Warn("Google sign-in: the provider answered " + (providerError.empty() ? std::string("no code") : providerError));
        return finish(false, Texts::NotConfirmed);
    }
    std::string failure;
    const std::optional<std::string> token = Exchange(flow, code, failure);
    // A cancelled exchange leaves no token and perhaps no failure text, so it ends here without
    // reporting.
    if (flow.cancelled) {
        flow.done = true;
        return;
    }
    finish(token.has_value(), token ? *token : failure);
}

std::optional<std::string> DesktopGoogleAccount::Exchange(Flow& flow, const std::string& code, std::string& failure) {
    // The token endpoint compares redirect_uri with the one in the authorization request.
    // RedirectUri still gives the same text here, since closing the listener does not clear the
    // port.
    oauth::FormFields form = {{"grant_type", "authorization_code"},
                              {"code", code},
                              {"redirect_uri", flow.redirect.RedirectUri()},
                              {"client_id", flow.clientId},
                              {"code_verifier", flow.verifier}};
    // The secret is sent only when the provider has one; without it the verifier alone ties the
    // trade to this sign-in.
    if (!settings_.provider.clientSecret.empty()) form.emplace_back("client_secret", settings_.provider.clientSecret);
    HttpRequest request;
    request.method = "POST";
    request.url = settings_.provider.tokenUrl;
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.headers.emplace_back("Accept", "application/json");
    request.body = oauth::EncodeForm(form);
    request.timeoutSeconds = settings_.exchangeSeconds;
    request.redirectLimit = 0;  // the code and the verifier go to the token endpoint and nowhere else

    // This thread's own client: its callback runs in the Poll below, on this thread.
    HttpClient client(settings_.http);
    std::optional<HttpResponse> answer;
    client.Send(std::move(request), [&answer](HttpResponse&& r) { answer = std::move(r); });
    // The short sleep bounds how late an answer or a cancel is noticed, about 10 ms.
    while (!answer && !flow.cancelled) {
        client.Poll();
        if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!answer) return std::nullopt;
    if (!answer->ok) {
        Warn("Google sign-in: token request failed: " + answer->errorText);
        failure = Texts::NoConnection;
        return std::nullopt;
    }
    TokenReply reply;
    // The body is parsed before the status is looked at, so that an error answer with a JSON body
    // still leaves its error name for the warning.
    if (!FromJson(answer->body, reply) || !answer->Succeeded() || reply.idToken.empty()) {
        Warn("Google sign-in: the token endpoint answered " + std::to_string(answer->status) +
             (reply.error.empty() ? std::string() : " " + reply.error));
        failure = Texts::NotConfirmed;
        return std::nullopt;
    }
    return reply.idToken;
}

bool DesktopGoogleAccount::Store(const std::string& session) {
    const IoStatus stored = session_.Store(session);
    if (!stored) Warn("Account session: " + stored.error);
    return stored.Ok();
}

std::optional<std::string> DesktopGoogleAccount::Load() {
    std::string problem;
    // Having no session is not by itself logged; only a problem text is.
    std::optional<std::string> session = session_.Load(&problem);
    if (!problem.empty()) Warn("Account session: " + problem);
    return session;
}

// Ends a waiting sign-in and leaves the session file alone; clearing that is a separate Store with
// an empty text.
void DesktopGoogleAccount::SignOut() { EndFlow(); }

}  // namespace vex
