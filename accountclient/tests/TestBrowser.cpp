// account-test-browser URL: plays the player's browser for the desktop sign-in tests. It opens
// the authorization address it is given, fills in the development sign-in's form as a player
// would, and follows the redirect back to the game's loopback listener. VEX_TEST_BROWSER_MODE
// picks a misbehaving browser instead:
//   "" / "dev"     the whole development sign-in (name from VEX_TEST_BROWSER_NAME, else "Tester")
//   "wrong-state"  goes straight to the redirect address with a code and a state of its own
//   "deny"         comes back with error=access_denied, as when the player refuses
//   "stray"        knocks on another path first, then does "dev"
//   "idle"         does nothing at all
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "accountclient/FormCoding.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"

namespace {

using vex::HttpClient;
using vex::HttpRequest;
using vex::HttpResponse;
namespace oauth = vex::oauth;

std::optional<HttpResponse> Fetch(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> answer;
    request.timeoutSeconds = 20;
    client.Send(std::move(request), [&answer](HttpResponse&& r) { answer = std::move(r); });
    while (!answer) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return answer;
}

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
    return s;
}

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "account-test-browser: %s\n", why.c_str());
    return 1;
}

// The redirect address of the authorization request, as the game gave it.
std::string RedirectOf(const std::string& url) {
    const size_t q = url.find('?');
    const auto fields = oauth::DecodeForm(q == std::string::npos ? "" : url.substr(q + 1));
    return fields ? oauth::FormValue(*fields, "redirect_uri") : std::string();
}

int DevSignIn(HttpClient& client, const std::string& url) {
    HttpRequest get;
    get.url = url;
    const auto page = Fetch(client, get);
    if (!page->ok || page->status != 200) return Fail("the sign-in page answered " + std::to_string(page->status));
    // The form carries the authorization request in hidden fields.
    oauth::FormFields form;
    const std::regex hidden("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">");
    for (std::sregex_iterator it(page->body.begin(), page->body.end(), hidden), end; it != end; ++it)
        form.emplace_back(Unescape((*it)[1]), Unescape((*it)[2]));
    if (form.empty()) return Fail("no form on the sign-in page");
    form.emplace_back("name", Env("VEX_TEST_BROWSER_NAME", "Tester"));
    const auto base = vex::ParseUrl(url);
    HttpRequest post;
    post.method = "POST";
    post.url = base->Origin() + "/dev-login/authorize";
    post.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    post.body = oauth::EncodeForm(form);
    post.redirectLimit = 1;  // the 303 back to the game's listener, followed as a GET
    const auto back = Fetch(client, post);
    if (!back->ok || back->status != 200) return Fail("the redirect ended with " + std::to_string(back->status) + " " + back->errorText);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("expected exactly one argument, the address");
    const std::string url = argv[1];
    const std::string mode = Env("VEX_TEST_BROWSER_MODE", "dev");
    HttpClient client;
    const std::string redirect = RedirectOf(url);
    if (mode == "idle") return 0;
    if (mode == "wrong-state" || mode == "deny") {
        HttpRequest get;
        get.url = redirect + (mode == "deny" ? "?error=access_denied&state=" : "?code=made-up&state=") + "not-the-state";
        if (mode == "deny") {
            // A refusal carries the request's own state back.
            const size_t q = url.find('?');
            const auto fields = oauth::DecodeForm(url.substr(q + 1));
            get.url = redirect + "?error=access_denied&state=" + oauth::PercentEncode(oauth::FormValue(*fields, "state"));
        }
        const auto r = Fetch(client, get);
        return r->ok ? 0 : Fail(r->errorText);
    }
    if (mode == "stray") {
        const auto origin = vex::ParseUrl(redirect);
        HttpRequest get;
        get.url = origin->Origin() + "/favicon.ico";
        const auto r = Fetch(client, get);
        if (!r->ok || r->status != 404) return Fail("the listener answered a stray request with " + std::to_string(r->status));
    }
    return DevSignIn(client, url);
}
