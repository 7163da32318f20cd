/*
 * Stands in for a sign-in provider on the local machine, using the authorization code flow with
 * PKCE. Page shows a form that carries the request's fields along, Submit turns the posted form
 * into a one-time code and redirects back with it, and Token exchanges that code for a signed
 * identity token. Between the last two steps a grant waits in grants_, which is guarded by mutex_
 * and keyed by the code's hash. The signing key is generated in Create, so it lasts as long as the
 * object.
 */
#include "accounts/DevLogin.h"

#include <algorithm>
#include <cctype>

#include "accounts/Base64Url.h"
#include "accounts/IdToken.h"
#include "accounts/JwkSet.h"
#include "accounts/Nickname.h"
#include "accounts/SecretToken.h"
#include "accounts/WebForm.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/crypto/RandomId.h"
#include "engine/crypto/Sha256.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

// The fields the sign-in page carries from the authorization request to its form.
constexpr const char* kCarried[] = {"response_type", "client_id", "redirect_uri", "state",
                                    "nonce",         "code_challenge", "code_challenge_method"};

// Serves both outcomes: Token fills the first three fields on success, TokenError the last two on
// failure.
struct DevTokenReply {
    std::optional<std::string> id_token;
    std::optional<std::string> token_type;
    std::optional<int64_t> expires_in;
    std::optional<std::string> error;
    std::optional<std::string> error_description;

    template <class V>
    void Fields(V& v) {
        v("id_token", id_token);
        v("token_type", token_type);
        v("expires_in", expires_in);
        v("error", error);
        v("error_description", error_description);
    }
};

// The characters PKCE allows in a code verifier.
bool IsUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Compares only the beginning, so a charset after the type is accepted. The header is lowered but
// `type` is not, so pass it in lower case.
bool HasContentType(const ServiceRequest& r, std::string_view type) {
    std::string lower = r.Header("content-type").substr(0, type.size());
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == type;
}

HttpReply Html(int status, const std::string& body) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = body;
    // Nothing runs on the page and nothing may frame it.
    reply.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    reply.headers.emplace_back("X-Frame-Options", "DENY");
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Puts `inner` into the page as it stands; callers escape whatever came from a request.
std::string PageShell(const std::string& inner) {
    return "<!doctype html><html lang=\"pl\"><head><meta charset=\"utf-8\">"
           "<title>Vexmora · logowanie deweloperskie</title>"
           "<style>body{font-family:sans-serif;max-width:28em;margin:4em auto}</style></head><body>"
           "<h1>Logowanie deweloperskie</h1>" +
           inner + "</body></html>";
}

HttpReply ErrorPage(int status, const std::string& why) {
    return Html(status, PageShell("<p>Nie można zalogować: " + HtmlEscape(why) + "</p>"));
}

HttpReply TokenError(int status, const std::string& error, const std::string& description) {
    DevTokenReply r;
    r.error = error;
    r.error_description = description;
    HttpReply reply;
    reply.status = status;
    reply.body = ToJson(r);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

}  // namespace

// Accepts plain http to this machine with an explicit port, followed by nothing, a path or a
// query.
bool IsLoopbackRedirect(std::string_view uri) {
    constexpr std::string_view scheme = "http://";
    if (uri.size() > 2048 || uri.substr(0, scheme.size()) != scheme) return false;
    std::string_view rest = uri.substr(scheme.size());
    std::string_view host;
    // The colon belongs to the match, so a longer host name that merely begins with localhost
    // fails, and so does an address without a port.
    for (std::string_view h : {std::string_view("127.0.0.1:"), std::string_view("localhost:")})
        if (rest.substr(0, h.size()) == h) host = h;
    if (host.empty()) return false;
    rest.remove_prefix(host.size());
    size_t digits = 0;
    uint32_t port = 0;
    // Five digits at most keep the number far from overflow; 99999 is the largest that can reach
    // the range check.
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) && digits < 5)
        port = port * 10 + static_cast<uint32_t>(rest[digits++] - '0');
    if (digits == 0 || port == 0 || port > 65535) return false;
    rest.remove_prefix(digits);
    // Also refuses a sixth digit, which the loop above left unread.
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?') return false;
    for (char c : rest) {
        const auto u = static_cast<unsigned char>(c);
        // The address ends up in a Location header, where a line break must not appear, and after
        // a '#' the appended code would land in the fragment and not reach the server.
        if (u <= 0x20 || u >= 0x7f || c == '#' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '@')
            return false;
    }
    return true;
}

// Hashes the verifier and compares the encoded digest with the challenge. The 32-byte digest
// becomes 43 characters, the length CheckAuthorization demands of a challenge.
bool PkceMatches(std::string_view verifier, std::string_view challenge) {
    if (verifier.size() < 43 || verifier.size() > 128) return false;
    if (!std::all_of(verifier.begin(), verifier.end(), IsUnreserved)) return false;
    const Sha256Digest digest = Sha256Of(verifier);
    const std::string expected = Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    return ConstantTimeEquals(expected, challenge);
}

std::unique_ptr<DevLogin> DevLogin::Create(std::string clientId, AccountClock clock, std::string& error) {
    // The comma sets the error first and then returns null.
    if (clientId.empty()) return error = "dev-login: no client id", nullptr;
    auto key = RsaKey::Generate();
    if (!key) return error = "dev-login: cannot make a signing key", nullptr;
    return std::unique_ptr<DevLogin>(new DevLogin(std::move(clientId), std::move(clock), std::move(*key)));
}

DevLogin::DevLogin(std::string clientId, AccountClock clock, RsaKey key)
    : clientId_(std::move(clientId)),
      clock_(clock ? std::move(clock) : AccountClock(&SystemMilliseconds)),
      key_(std::move(key)),
      kid_("dev-" + RandomHex(8)) {
    // Verifiers that use this source find the signing key under the same kid_ that Token puts on
    // its tokens.
    keys_ = std::make_unique<FixedKeySource>(JwkKeys{{kid_, std::make_shared<const RsaKey>(key_)}});
}

HttpRoute DevLogin::Route() {
    // The handler holds `this`, so the object must outlive the route.
    return {kPrefix, [this](const ServiceRequest& r) { return Handle(r); }};
}

HttpReply DevLogin::Handle(const ServiceRequest& request) {
    // A stand-in identity is only ever this machine's business.
    if (!request.loopback) return ErrorPage(403, "tylko z tego komputera");
    const std::string path = request.Path();
    // Path and method are matched together, so a known path with another method gets the 404 as
    // well.
    if (path == "/dev-login/authorize" && request.method == "GET") return Page(request);
    if (path == "/dev-login/authorize" && request.method == "POST") return Submit(request);
    if (path == "/dev-login/token" && request.method == "POST") return Token(request);
    return ErrorPage(404, "nie ma takiej strony");
}

// Returns the reason for a refusal, or an empty text when the request is in order. Page and Submit
// both call it, because the hidden fields come back from the browser and may differ from what was
// sent.
std::string DevLogin::CheckAuthorization(const FormFields& f) const {
    if (FormValue(f, "response_type") != "code") return "response_type musi być code";
    if (FormValue(f, "client_id") != clientId_) return "nieznany client_id";
    // A failure is shown on a page and not sent to the redirect address, which may be the very
    // field that is wrong.
    if (!IsLoopbackRedirect(FormValue(f, "redirect_uri")))
        return "redirect_uri musi być http://127.0.0.1:PORT/… lub http://localhost:PORT/…";
    if (FormValue(f, "code_challenge_method") != "S256") return "code_challenge_method musi być S256";
    const std::string challenge = FormValue(f, "code_challenge");
    // 32 bytes of SHA-256 make 43 characters without padding; decoding them confirms the alphabet.
    if (challenge.size() != 43 || !Base64UrlDecode(challenge)) return "code_challenge musi być SHA-256 w base64url";
    const std::string nonce = FormValue(f, "nonce");
    if (nonce.empty() || nonce.size() > 256) return "brak nonce";
    // An empty state is allowed and is returned empty.
    if (FormValue(f, "state").size() > 512) return "state jest za długi";
    return {};
}

HttpReply DevLogin::Page(const ServiceRequest& request) {
    const size_t q = request.target.find('?');
    // Without a query the form is empty and is refused like one that lacks its fields.
    const auto fields = DecodeForm(q == std::string::npos ? std::string_view() : std::string_view(request.target).substr(q + 1));
    if (!fields) return ErrorPage(400, "nieczytelne parametry");
    const std::string why = CheckAuthorization(*fields);
    if (!why.empty()) return ErrorPage(400, why);
    std::string form = "<p>Zastępuje logowanie Google na tym komputerze.</p>"
                       "<form method=\"post\" action=\"/dev-login/authorize\">";
    // The values come from the request and sit inside quoted attributes, so they are escaped.
    for (const char* name : kCarried)
        form += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
                HtmlEscape(FormValue(*fields, name)) + "\">";
    form += "<p><label>Nazwa <input name=\"name\" maxlength=\"24\" required autofocus></label></p>"
            "<p><button type=\"submit\">Zaloguj</button></p></form>";
    return Html(200, PageShell(form));
}

HttpReply DevLogin::Submit(const ServiceRequest& request) {
    if (!HasContentType(request, "application/x-www-form-urlencoded")) return ErrorPage(415, "oczekiwano formularza");
    const auto fields = DecodeForm(request.body);
    if (!fields) return ErrorPage(400, "nieczytelny formularz");
    const std::string why = CheckAuthorization(*fields);
    if (!why.empty()) return ErrorPage(400, why);
    // Checked here because the form's maxlength binds only the browser.
    const auto name = NormalizeNickname(FormValue(*fields, "name"));
    if (!name) return ErrorPage(400, "nazwa musi mieć od 1 do 24 znaków");
    const std::string code = NewSecretToken();
    if (code.empty()) return ErrorPage(500, "brak losowości");
    const int64_t now = clock_();
    Grant grant{FormValue(*fields, "redirect_uri"), FormValue(*fields, "code_challenge"), FormValue(*fields, "nonce"),
                *name, now + kCodeLifeMs};
    {
        std::lock_guard lock(mutex_);
        // Expired grants go before the count is taken; otherwise abandoned sign-ins would fill the
        // limit and block new ones.
        std::erase_if(grants_, [&](const auto& g) { return g.second.expiresMs <= now; });
        if (grants_.size() >= kMaxPendingCodes) return ErrorPage(503, "za dużo otwartych logowań");
        // Stored as a copy, since the redirect below still needs the grant. The map holds the
        // hash, while the code itself goes to the browser.
        grants_[TokenHash(code)] = grant;
    }
    std::string location = grant.redirectUri;
    // An address that has a query already is extended: /cb?x=1 becomes /cb?x=1&code=…
    location += location.find('?') == std::string::npos ? '?' : '&';
    // The form was decoded on arrival, so state is encoded again to reach the client unchanged.
    location += "code=" + code + "&state=" + UrlEncode(FormValue(*fields, "state"));
    // After a 303 the browser follows with GET and does not post the form again.
    HttpReply reply = Html(303, PageShell("<p>Przekierowanie…</p>"));
    reply.headers.emplace_back("Location", location);
    return reply;
}

HttpReply DevLogin::Token(const ServiceRequest& request) {
    if (!HasContentType(request, "application/x-www-form-urlencoded"))
        return TokenError(400, "invalid_request", "expected a form body");
    const auto fields = DecodeForm(request.body);
    if (!fields) return TokenError(400, "invalid_request", "unreadable form");
    if (FormValue(*fields, "grant_type") != "authorization_code")
        return TokenError(400, "unsupported_grant_type", "only authorization_code");
    const std::string code = FormValue(*fields, "code");
    // Sorts out malformed codes before hashing and locking.
    if (!LooksLikeSecretToken(code)) return TokenError(400, "invalid_grant", "unknown code");
    Grant grant;
    {
        // A code is spent by its first use, good or bad: a guessed verifier gets one try.
        std::lock_guard lock(mutex_);
        auto it = grants_.find(TokenHash(code));
        if (it == grants_.end()) return TokenError(400, "invalid_grant", "unknown or used code");
        // Moved out under the lock, so two requests with the same code cannot both get the grant;
        // the checks below run without it.
        grant = std::move(it->second);
        grants_.erase(it);
    }
    const int64_t now = clock_();
    // The code is dead at the very millisecond of expiresMs, the same bound Submit sweeps by.
    if (grant.expiresMs <= now) return TokenError(400, "invalid_grant", "code expired");
    if (FormValue(*fields, "client_id") != clientId_) return TokenError(400, "invalid_client", "unknown client_id");
    // Compared as text, so the client must repeat the address exactly as it first sent it.
    if (FormValue(*fields, "redirect_uri") != grant.redirectUri)
        return TokenError(400, "invalid_grant", "redirect_uri differs from the authorization");
    if (!PkceMatches(FormValue(*fields, "code_verifier"), grant.challenge))
        return TokenError(400, "invalid_grant", "code_verifier does not match");

    IdTokenClaims claims;
    claims.iss = kIssuer;
    // Derived from the name alone, so the same nickname is the same identity at each sign-in, even
    // after a restart.
    claims.sub = "dev-" + Sha256Hex(grant.name).substr(0, 32);
    claims.aud = clientId_;
    // Token times are in whole seconds and the clock is in milliseconds: 1500999 becomes 1500.
    claims.iat = now / 1000;
    claims.exp = claims.iat + kTokenLifeSeconds;
    // Returned as received, so the client can tie the token to the sign-in it began.
    claims.nonce = grant.nonce;
    claims.name = grant.name;
    const auto token = SignIdToken(key_, kid_, claims);
    if (!token) return TokenError(500, "server_error", "cannot sign");
    DevTokenReply r;
    r.id_token = *token;
    r.token_type = "Bearer";
    r.expires_in = kTokenLifeSeconds;
    HttpReply reply;
    reply.body = ToJson(r);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

}  // namespace vex
