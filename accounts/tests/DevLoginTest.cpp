// The development sign-in, end to end over the handlers: the page, the form, the redirect, the
// code exchange with PKCE, and the account service signing in with the token it gave.
#include <gtest/gtest.h>

#include <regex>

#include "accounts/AccountSystem.h"
#include "accounts/Base64Url.h"
#include "accounts/SecretToken.h"
#include "accounts/WebForm.h"
#include "accounts/tests/AccountTestSupport.h"
#include "engine/crypto/Sha256.h"
#include "engine/json/JsonCodec.h"

namespace vex::test {
namespace {

const std::string kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";  // RFC 7636's example
const std::string kChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
const std::string kRedirect = "http://127.0.0.1:5555/callback";

struct TokenReply {
    std::string id_token;
    std::string error;
    template <class V>
    void Fields(V& v) {
        v("id_token", id_token);
        v("error", error);
    }
};

class DevLoginTest : public testing::Test {
protected:
    void SetUp() override {
        AccountSettings settings;
        settings.devLogin = true;
        std::string error;
        system_ = AccountSystem::Open(settings, dir_.Path(), true, error, [](const std::string&) {}, clock_.Fn());
        ASSERT_TRUE(system_) << error;
    }

    HttpReply Call(const std::string& method, const std::string& target, const std::string& type,
                   const std::string& body, bool loopback = true) {
        ServiceRequest r;
        r.method = method;
        r.target = target;
        if (!type.empty()) r.headers.emplace_back("content-type", type);
        r.body = body;
        r.clientAddress = loopback ? "127.0.0.1" : "203.0.113.5";
        r.loopback = loopback;
        for (HttpRoute& route : system_->Routes())
            if (target.rfind(route.prefix, 0) == 0) return route.handler(r);
        HttpReply none;
        none.status = 404;
        return none;
    }

    FormFields Authorization(const std::string& nonce) const {
        return {{"response_type", "code"},      {"client_id", kDevClientId},  {"redirect_uri", kRedirect},
                {"state", "st-1"},              {"nonce", nonce},              {"code_challenge", kChallenge},
                {"code_challenge_method", "S256"}};
    }
    static std::string Encode(const FormFields& fields) {
        std::string out;
        for (const auto& [k, v] : fields) out += (out.empty() ? "" : "&") + UrlEncode(k) + "=" + UrlEncode(v);
        return out;
    }
    static std::string Location(const HttpReply& reply) {
        for (const auto& [k, v] : reply.headers)
            if (k == "Location") return v;
        return {};
    }
    std::string Nonce() {
        AccountResponse r;
        EXPECT_TRUE(FromJson(Call("POST", "/account/challenge", "application/json", "{}").body, r));
        return r.nonce;
    }
    // The page, the form as the page filled it in, and the code from the redirect.
    std::string CodeFor(const std::string& name, const std::string& nonce) {
        const HttpReply page = Call("GET", "/dev-login/authorize?" + Encode(Authorization(nonce)), "", "");
        EXPECT_EQ(page.status, 200) << page.body;
        EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
        FormFields form;
        static const std::regex hidden(R"re(<input type="hidden" name="([a-z_]+)" value="([^"]*)">)re");
        for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), hidden); it != std::sregex_iterator(); ++it)
            form.emplace_back((*it)[1], (*it)[2]);
        EXPECT_EQ(form.size(), 7u);
        EXPECT_NE(page.body.find("name=\"name\""), std::string::npos);
        EXPECT_NE(page.body.find("<button"), std::string::npos);
        form.emplace_back("name", name);
        const HttpReply redirect = Call("POST", "/dev-login/authorize", "application/x-www-form-urlencoded", Encode(form));
        EXPECT_EQ(redirect.status, 303) << redirect.body;
        const std::string location = Location(redirect);
        const std::regex back("^" + kRedirect + R"(\?code=([0-9a-f]{64})&state=st-1$)");
        std::smatch m;
        EXPECT_TRUE(std::regex_match(location, m, back)) << location;
        return m.size() > 1 ? m[1].str() : "";
    }
    HttpReply Exchange(const std::string& code, const std::string& verifier = kVerifier,
                       const std::string& redirect = kRedirect) {
        return Call("POST", "/dev-login/token", "application/x-www-form-urlencoded",
                    Encode({{"grant_type", "authorization_code"},
                            {"code", code},
                            {"redirect_uri", redirect},
                            {"client_id", kDevClientId},
                            {"code_verifier", verifier}}));
    }
    AccountResponse Google(const std::string& token, const std::string& nonce, bool loopback = true) {
        RequestBody b;
        b.credential = token;
        b.nonce = nonce;
        AccountResponse r;
        const HttpReply reply = Call("POST", "/account/google", "application/json", ToJson(b), loopback);
        EXPECT_TRUE(FromJson(reply.body, r)) << reply.body;
        return r;
    }
    std::string SignInAs(const std::string& name) {
        const std::string nonce = Nonce();
        TokenReply t;
        EXPECT_TRUE(FromJson(Exchange(CodeFor(name, nonce)).body, t));
        const AccountResponse r = Google(t.id_token, nonce);
        EXPECT_EQ(r.status, 200) << r.error;
        return r.profile ? r.profile->id : "";
    }

    TempDir dir_;
    TestClock clock_;
    std::unique_ptr<AccountSystem> system_;
};

TEST_F(DevLoginTest, SignsInEndToEnd) {
    const std::string nonce = Nonce();
    const std::string code = CodeFor("Tester", nonce);
    const HttpReply exchanged = Exchange(code);
    ASSERT_EQ(exchanged.status, 200) << exchanged.body;
    TokenReply t;
    ASSERT_TRUE(FromJson(exchanged.body, t));
    EXPECT_EQ(t.error, "");
    // The token: RS256, our issuer and audience, the nonce of the authorization.
    const std::string payload = *Base64UrlDecode(t.id_token.substr(t.id_token.find('.') + 1,
                                                                   t.id_token.rfind('.') - t.id_token.find('.') - 1));
    IdTokenClaims claims;
    ASSERT_TRUE(FromJson(payload, claims));
    EXPECT_EQ(claims.iss, DevLogin::kIssuer);
    EXPECT_EQ(claims.aud, kDevClientId);
    EXPECT_EQ(claims.nonce, nonce);
    EXPECT_EQ(claims.name, "Tester");
    EXPECT_EQ(claims.iat, clock_.Seconds());
    EXPECT_GT(claims.exp, claims.iat);

    const AccountResponse signedIn = Google(t.id_token, nonce);
    EXPECT_EQ(signedIn.status, 200) << signedIn.error;
    EXPECT_TRUE(LooksLikeSecretToken(signedIn.session));
    ASSERT_TRUE(signedIn.profile);
    EXPECT_TRUE(signedIn.profile->needsNick);

    // The same name is the same identity; another name another.
    const std::string again = SignInAs("Tester");
    EXPECT_EQ(again, signedIn.profile->id);
    EXPECT_NE(SignInAs("Someone else"), again);
}

TEST_F(DevLoginTest, ItsTokensAreTakenFromThisMachineOnly) {
    const std::string nonce = Nonce();
    TokenReply t;
    ASSERT_TRUE(FromJson(Exchange(CodeFor("Tester", nonce)).body, t));
    StoreCounts before;
    ASSERT_EQ(system_->Store().Counts(before), StoreStatus::Ok);
    EXPECT_EQ(Google(t.id_token, nonce, false).status, 403);
    StoreCounts after;
    ASSERT_EQ(system_->Store().Counts(after), StoreStatus::Ok);
    EXPECT_EQ(after, before);
    // The pages themselves answer no one else.
    EXPECT_EQ(Call("GET", "/dev-login/authorize?" + Encode(Authorization(nonce)), "", "", false).status, 403);
    EXPECT_EQ(Exchange("x").status, 400);
}

TEST_F(DevLoginTest, TheAuthorizationIsCheckedBeforeAnythingIsShown) {
    struct Case {
        const char* what;
        const char* field;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"https redirect", "redirect_uri", "https://127.0.0.1:5555/cb"},
        {"another host", "redirect_uri", "http://evil.example:5555/cb"},
        {"a host that starts like ours", "redirect_uri", "http://127.0.0.1.evil.example:5555/cb"},
        {"a user part", "redirect_uri", "http://127.0.0.1:5555@evil.example/cb"},
        {"no port", "redirect_uri", "http://localhost/cb"},
        {"port out of range", "redirect_uri", "http://127.0.0.1:99999/cb"},
        {"a fragment", "redirect_uri", "http://127.0.0.1:5555/cb#x"},
        {"a header break", "redirect_uri", "http://127.0.0.1:5555/cb\r\nSet-Cookie: a=b"},
        {"IPv6 loopback", "redirect_uri", "http://[::1]:5555/cb"},
        {"another client", "client_id", "someone-else"},
        {"implicit flow", "response_type", "token"},
        {"plain PKCE", "code_challenge_method", "plain"},
        {"short challenge", "code_challenge", "abc"},
        {"no nonce", "nonce", ""},
        {"huge state", "state", std::string(600, 's')},
    };
    for (const Case& c : cases) {
        FormFields fields = Authorization("n-1");
        for (auto& [k, v] : fields)
            if (k == c.field) v = c.value;
        const HttpReply page = Call("GET", "/dev-login/authorize?" + Encode(fields), "", "");
        EXPECT_EQ(page.status, 400) << c.what;
        EXPECT_EQ(page.body.find("<form"), std::string::npos) << c.what;
        fields.emplace_back("name", "Tester");
        const HttpReply submit = Call("POST", "/dev-login/authorize", "application/x-www-form-urlencoded", Encode(fields));
        EXPECT_EQ(submit.status, 400) << c.what;
        EXPECT_EQ(Location(submit), "") << c.what;
    }
    // Accepted: localhost, a query of the caller's own (the code is added to it).
    FormFields fields = Authorization("n-1");
    fields[2].second = "http://localhost:4000/cb?from=game";
    fields.emplace_back("name", "Tester");
    const HttpReply ok = Call("POST", "/dev-login/authorize", "application/x-www-form-urlencoded", Encode(fields));
    EXPECT_EQ(ok.status, 303);
    EXPECT_EQ(Location(ok).rfind("http://localhost:4000/cb?from=game&code=", 0), 0u) << Location(ok);
}

TEST_F(DevLoginTest, EchoedTextsAreEscaped) {
    FormFields fields = Authorization("\"><script>alert(1)</script>");
    fields[3].second = "'><img src=x onerror=alert(2)>";
    const HttpReply page = Call("GET", "/dev-login/authorize?" + Encode(fields), "", "");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_EQ(page.body.find("<img"), std::string::npos);
    EXPECT_NE(page.body.find("&quot;&gt;&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("&#39;&gt;&lt;img"), std::string::npos);
    // And they come back exact in the redirect, URL-encoded.
    fields.emplace_back("name", "Tester");
    const HttpReply submit = Call("POST", "/dev-login/authorize", "application/x-www-form-urlencoded", Encode(fields));
    EXPECT_NE(Location(submit).find("&state=%27%3E%3Cimg%20src%3Dx%20onerror%3Dalert%282%29%3E"), std::string::npos)
        << Location(submit);
    // A name that is no nickname is refused on the page.
    fields.back().second = std::string(25, 'n');
    EXPECT_EQ(Call("POST", "/dev-login/authorize", "application/x-www-form-urlencoded", Encode(fields)).status, 400);
}

TEST_F(DevLoginTest, ACodeIsOneUseShortLivedAndBoundToItsVerifier) {
    const std::string nonce = Nonce();
    auto error = [](const HttpReply& r) {
        TokenReply t;
        EXPECT_TRUE(FromJson(r.body, t)) << r.body;
        EXPECT_EQ(t.id_token, "");
        return t.error;
    };
    // A wrong verifier spends the code: guessing gets one try.
    const std::string guessed = CodeFor("Tester", nonce);
    EXPECT_EQ(error(Exchange(guessed, std::string(43, 'a'))), "invalid_grant");
    EXPECT_EQ(error(Exchange(guessed)), "invalid_grant");
    // Used once.
    const std::string used = CodeFor("Tester", nonce);
    EXPECT_EQ(Exchange(used).status, 200);
    EXPECT_EQ(error(Exchange(used)), "invalid_grant");
    // Expired.
    const std::string late = CodeFor("Tester", nonce);
    clock_.Advance(DevLogin::kCodeLifeMs);
    EXPECT_EQ(error(Exchange(late)), "invalid_grant");
    // Another redirect than the one authorized.
    EXPECT_EQ(error(Exchange(CodeFor("Tester", nonce), kVerifier, "http://127.0.0.1:5556/callback")), "invalid_grant");
    // Other grants, and bodies that are not forms.
    EXPECT_EQ(error(Call("POST", "/dev-login/token", "application/x-www-form-urlencoded",
                         "grant_type=password&username=a&password=b")),
              "unsupported_grant_type");
    EXPECT_EQ(error(Call("POST", "/dev-login/token", "application/json", "{}")), "invalid_request");
    EXPECT_EQ(Call("GET", "/dev-login/token", "", "").status, 404);
}

TEST(DevLoginSwitchTest, NothingOfItExistsUnlessSwitchedOnAndLocal) {
    TempDir dir;
    AccountSettings settings;
    std::string error;
    auto off = AccountSystem::Open(settings, dir.Path(), true, error, [](const std::string&) {});
    ASSERT_TRUE(off) << error;
    ASSERT_EQ(off->Routes().size(), 1u);
    EXPECT_EQ(off->Routes()[0].prefix, "/account/");
    off.reset();
    settings.devLogin = true;
    EXPECT_FALSE(AccountSystem::Open(settings, dir.Path(), false, error, [](const std::string&) {}));
    EXPECT_NE(error.find("dev-login"), std::string::npos);
    auto on = AccountSystem::Open(settings, dir.Path(), true, error, [](const std::string&) {});
    ASSERT_TRUE(on) << error;
    ASSERT_EQ(on->Routes().size(), 2u);
    EXPECT_EQ(on->Routes()[1].prefix, "/dev-login/");
}

TEST(AccountSystemTest, ShortQuestsAreForDevelopmentOnly) {
    TempDir dir;
    AccountSettings settings;
    settings.questGoal = 1;
    std::string error;
    EXPECT_FALSE(AccountSystem::Open(settings, dir.Path(), true, error, [](const std::string&) {}));
    EXPECT_NE(error.find("collection-quest-goal"), std::string::npos) << error;
    settings.devLogin = true;
    auto dev = AccountSystem::Open(settings, dir.Path(), true, error, [](const std::string&) {});
    ASSERT_TRUE(dev) << error;
    for (const QuestRule& quest : dev->Service().Collection().Numbers().quests) EXPECT_EQ(quest.goal, 1) << quest.id;
}

TEST(AccountSystemTest, GoogleKeysFromAFileAreCheckedAtStart) {
    TempDir dir;
    AccountSettings settings;
    settings.oauthClientId = kClientId;
    settings.googleKeys = dir.Path() + "/missing.jwks";
    std::string error;
    EXPECT_FALSE(AccountSystem::Open(settings, dir.Path(), true, error, [](const std::string&) {}));
    EXPECT_NE(error.find("google-keys"), std::string::npos) << error;

    settings.googleKeys = dir.Path() + "/google.jwks";
    WriteFile(settings.googleKeys, JwksText(kTestKid, TestKey()));
    TestClock clock;
    auto system = AccountSystem::Open(settings, dir.Path(), false, error, [](const std::string&) {}, clock.Fn());
    ASSERT_TRUE(system) << error;
    // Signed in with Google through the whole system, the ticket redeemed by its check.
    auto post = [&](const std::string& op, const std::string& body, const std::string& session) {
        ServiceRequest r;
        r.method = "POST";
        r.target = "/account/" + op;
        r.headers.emplace_back("content-type", "application/json");
        if (!session.empty()) r.headers.emplace_back("authorization", "Bearer " + session);
        r.body = body;
        r.clientAddress = "203.0.113.5";
        AccountResponse response;
        EXPECT_TRUE(FromJson(system->Routes()[0].handler(r).body, response));
        return response;
    };
    const std::string nonce = post("challenge", "", "").nonce;
    RequestBody b;
    b.credential = Mint(GoogleClaims(nonce, clock.Seconds()));
    b.nonce = nonce;
    const AccountResponse signedIn = post("google", ToJson(b), "");
    ASSERT_EQ(signedIn.status, 200) << signedIn.error;
    EXPECT_EQ(post("nick", R"({"nick":"Ala"})", signedIn.session).status, 200);
    const std::string ticket = post("ticket", "", signedIn.session).ticket;
    std::string account;
    EXPECT_TRUE(system->Tickets().Redeem(ticket, account));
    EXPECT_EQ(account, signedIn.profile->id);
    EXPECT_FALSE(system->Tickets().Redeem(ticket, account));

    // With Google configured as well, the stand-in keeps its own client id.
    system.reset();
    settings.devLogin = true;
    system = AccountSystem::Open(settings, dir.Path(), true, error, [](const std::string&) {}, clock.Fn());
    ASSERT_TRUE(system) << error;
    ASSERT_EQ(system->Routes().size(), 2u);
    ServiceRequest page;
    page.method = "GET";
    page.loopback = true;
    page.target = std::string("/dev-login/authorize?response_type=code&client_id=") + kDevClientId +
                  "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5555%2Fcb&nonce=n&code_challenge=" +
                  "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256";
    EXPECT_EQ(system->Routes()[1].handler(page).status, 200);
}

}  // namespace
}  // namespace vex::test
