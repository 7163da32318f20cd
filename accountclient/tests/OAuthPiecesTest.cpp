// The pieces of the desktop sign-in that carry no state: PKCE, base64url, form coding, the
// account service's address from the game server's, and which provider the build talks to.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "accountclient/AccountServerUrl.h"
#include "accountclient/CallbackQueue.h"
#include "accountclient/FormCoding.h"
#include "accountclient/OAuthProvider.h"
#include "accountclient/Pkce.h"

namespace vex::test {
namespace {

TEST(Pkce, MatchesTheRfcExampleAndMakesFreshVerifiers) {
    // RFC 7636, appendix B.
    EXPECT_EQ(oauth::PkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const auto p = oauth::MakePkce();
        ASSERT_TRUE(p);
        // 43 characters is what 32 bytes make in base64url without padding, and the shortest
        // verifier RFC 7636 allows.
        EXPECT_EQ(p->verifier.size(), 43u);
        EXPECT_EQ(p->verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        EXPECT_EQ(p->challenge, oauth::PkceChallenge(p->verifier));
        // insert reports false for a value already in the set, so a repeated verifier fails here.
        EXPECT_TRUE(seen.insert(p->verifier).second);
    }
}

TEST(Base64Url, UsesTheUrlAlphabetWithoutPadding) {
    // One and two bytes give two and three characters where plain base64 would add "=". The last
    // case splits into the values 62, 63, 62, 63, the two places where the alphabets differ: "-"
    // and "_" instead of "+" and "/".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff\xbf", "-_-_"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(oauth::Base64UrlEncode(bytes), text) << text;
}

TEST(FormCoding, RoundTripsAndRefusesBrokenEscapes) {
    // Picked for what could break the coding: a letter of two UTF-8 bytes (C5 81), the separators
    // "&" and "=" inside a value, a space, and a field with no value, which must not get lost.
    const oauth::FormFields fields = {{"redirect_uri", "http://127.0.0.1:5/callback"}, {"scope", "openid profile"},
                                      {"name", "Łucja & Ola=1"}, {"empty", ""}};
    const std::string text = oauth::EncodeForm(fields);
    EXPECT_EQ(text, "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback&scope=openid%20profile&name=%C5%81ucja%20%26%20Ola%3D1&empty=");
    const auto back = oauth::DecodeForm(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, fields);
    // The encoder writes a space as "%20", but "+" is read as one too, as HTML forms send it.
    EXPECT_EQ(oauth::FormValue(*oauth::DecodeForm("a=1&a=2&b=x+y"), "b"), "x y");
    // Of fields with the same name the first one counts.
    EXPECT_EQ(oauth::FormValue(*oauth::DecodeForm("a=1&a=2"), "a"), "1");
    // An escape cut short, one that is not hexadecimal, one in the name and a lone "%": the whole
    // text is refused, not just the field.
    for (const char* bad : {"a=%4", "a=%zz", "%=1", "a=%"}) EXPECT_FALSE(oauth::DecodeForm(bad)) << bad;
}

TEST(AccountServerUrl, FollowsTheGameServersAddress) {
    // wss becomes https and ws becomes http; path and query give way to "/account/". A port stays
    // unless it is the scheme's default, as 80 is for http, and an IPv6 host keeps its brackets.
    // Other schemes give nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"wss://vexmora.pl/vex-ws", "https://vexmora.pl/account/"},
        {"ws://127.0.0.1:8765/vex-ws", "http://127.0.0.1:8765/account/"},
        {"wss://host.example:9443/vex-ws?x=1", "https://host.example:9443/account/"},
        {"ws://[::1]:80/vex-ws", "http://[::1]/account/"},
        {"https://vexmora.pl/vex-ws", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& [server, account] : cases) EXPECT_EQ(AccountBaseUrl(server), account) << server;
}

// Global because the lookup is handed over as a plain function, which cannot capture a map.
std::map<std::string, std::string> gEnv;
// A missing name gives null and an empty value gives "", so tests can tell the two apart. The
// pointer is good until gEnv changes.
const char* FakeEnv(const char* name) {
    const auto it = gEnv.find(name);
    return it == gEnv.end() ? nullptr : it->second.c_str();
}

TEST(OAuthProvider, GoogleByDefaultTheDevelopmentSignInOnLoopbackAndTheEnvironmentOverAll) {
    gEnv.clear();
    const OAuthProvider google = ResolveOAuthProvider("wss://vexmora.pl/vex-ws", &FakeEnv);
    EXPECT_EQ(google.authorizationUrl, kGoogleAuthorizationUrl);
    EXPECT_EQ(google.tokenUrl, kGoogleTokenUrl);
    EXPECT_FALSE(google.development);
    EXPECT_EQ(google.clientSecret, "");

    const OAuthProvider dev = ResolveOAuthProvider("ws://127.0.0.1:8765/vex-ws", &FakeEnv);
    EXPECT_EQ(dev.authorizationUrl, "http://127.0.0.1:8765/dev-login/authorize");
    EXPECT_EQ(dev.tokenUrl, "http://127.0.0.1:8765/dev-login/token");
    EXPECT_EQ(dev.clientId, kDevLoginClientId);
    EXPECT_TRUE(dev.development);
    // A server elsewhere in plain text is not "local play".
    EXPECT_FALSE(ResolveOAuthProvider("ws://192.0.2.7:8765/vex-ws", &FakeEnv).development);

    gEnv = {{"VEX_OAUTH_AUTH_URL", "https://id.example/auth"},
            {"VEX_OAUTH_TOKEN_URL", "https://id.example/token"},
            {"VEX_OAUTH_CLIENT_ID", "abc"},
            {"VEX_OAUTH_CLIENT_SECRET", "s3"}};
    // The environment wins on both sides, over Google for the public server and over the
    // development sign-in on loopback.
    for (const char* server : {"wss://vexmora.pl/vex-ws", "ws://127.0.0.1:1/vex-ws"}) {
        const OAuthProvider p = ResolveOAuthProvider(server, &FakeEnv);
        EXPECT_EQ(p.authorizationUrl, "https://id.example/auth") << server;
        EXPECT_EQ(p.tokenUrl, "https://id.example/token");
        EXPECT_EQ(p.clientId, "abc");
        EXPECT_EQ(p.clientSecret, "s3");
    }
    gEnv = {{"VEX_SERVER_URL", "ws://127.0.0.1:9/vex-ws"}};
    EXPECT_EQ(GameServerUrl("wss://vexmora.pl/vex-ws", &FakeEnv), "ws://127.0.0.1:9/vex-ws");
    // A variable that is set but empty counts as not set.
    gEnv = {{"VEX_SERVER_URL", ""}};
    EXPECT_EQ(GameServerUrl("wss://vexmora.pl/vex-ws", &FakeEnv), "wss://vexmora.pl/vex-ws");
    gEnv.clear();
}

TEST(CallbackQueue, RunsWhatOtherThreadsPushInTheirOrderOnlyWhenAsked) {
    CallbackQueue queue;
    // Needs no lock although four threads capture it: they just push the actions, and the writes
    // happen in Run, on this thread.
    std::vector<int> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&queue, &ran, t] {
            // The value names both thread and step: 2017 is step 17 of thread 2.
            for (int i = 0; i < 100; ++i) queue.Push([&ran, t, i] { ran.push_back(t * 1000 + i); });
        });
    // Joined before Run, so all 400 actions are in the queue when it is counted.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.Run(), 400);
    ASSERT_EQ(ran.size(), 400u);
    // Each thread's actions keep their order.
    std::map<int, int> last;
    for (int v : ran) {
        const int t = v / 1000, i = v % 1000;
        // A thread's first value has nothing before it to be compared with.
        if (last.count(t)) {
            EXPECT_GT(i, last[t]);
        }
        last[t] = i;
    }
    // An action that pushes another leaves it for the next frame.
    queue.Push([&] { queue.Push([&] { ran.push_back(-1); }); });
    // Returns 1, not 2: the inner action is queued but not run in this pass. Pushing from inside
    // an action must not deadlock either.
    EXPECT_EQ(queue.Run(), 1);
    EXPECT_EQ(ran.size(), 400u);
    EXPECT_EQ(queue.Run(), 1);
    EXPECT_EQ(ran.back(), -1);
}

}  // namespace
}  // namespace vex::test
