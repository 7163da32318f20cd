// The small pieces under the service: encodings, nicknames, web forms, limits, settings.
#include <gtest/gtest.h>

#include "accounts/AccountService.h"
#include "accounts/AccountSettings.h"
#include "accounts/Base64Url.h"
#include "accounts/DevLogin.h"
#include "accounts/IsoTime.h"
#include "accounts/MatchRecord.h"
#include "accounts/Nickname.h"
#include "accounts/OpenAccountStore.h"
#include "accounts/ProfileCache.h"
#include "accounts/RateLimiter.h"
#include "accounts/SecretToken.h"
#include "accounts/SqliteConnection.h"
#include "accounts/WebForm.h"

namespace vex::test {
namespace {

TEST(Base64UrlTest, RoundTripsAndRefusesStrangers) {
    for (const std::string& text :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\xff\xfe\x00\x01", 4)}) {
        const std::string encoded = Base64UrlEncode(text);
        EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << encoded;
        EXPECT_EQ(Base64UrlDecode(encoded), text);
    }
    EXPECT_EQ(Base64UrlEncode("\xfb\xff"), "-_8");
    EXPECT_EQ(Base64UrlDecode("-_8"), "\xfb\xff");
    for (const char* bad : {"Zm9v=", "Zm9v+", "Zm9/", "Z", "Zm9vY", "Zm 9v", "Zm9v\n"}) EXPECT_FALSE(Base64UrlDecode(bad)) << bad;
}

TEST(NicknameTest, TrimsAndCountsCharacters) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Ala", "Ala"},
        {"  Ala ma kota\t", "Ala ma kota"},
        {"\xc2\xa0\xe3\x80\x80" "Ala\xe2\x80\x83", "Ala"},  // no-break, ideographic and em spaces
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), std::nullopt},
        {"Łódź Żółć Gęś", "Łódź Żółć Gęś"},
        {"指挥官", "指挥官"},
        {"A\x01", std::nullopt},
        {"A\x1b[31m", std::nullopt},
        {"A\xe2\x80\xa8" "B", std::nullopt},
        {"A\xe2\x81\xa6" "B", std::nullopt},
        {"\xc0\xaf", std::nullopt},  // overlong
        {"", std::nullopt},
        {"\t\n", std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeNickname(in), out) << in;
}

TEST(SecretTokenTest, TokensAreRandomHexAndBearerIsStrict) {
    const std::string a = NewSecretToken();
    const std::string b = NewSecretToken();
    EXPECT_TRUE(LooksLikeSecretToken(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(TokenHash(a).size(), 64u);
    EXPECT_NE(TokenHash(a), a);
    EXPECT_EQ(BearerToken("Bearer " + a), a);
    EXPECT_EQ(BearerToken("bearer  " + a + " "), a);
    for (const std::string& bad : std::vector<std::string>{"", "Bearer", "Bearer ", "Basic " + a, "Bearer " + a + "0",
                                  "Bearer " + a.substr(1), "Bearer " + std::string(64, 'G'), "Token " + a})
        EXPECT_FALSE(BearerToken(bad)) << bad;
    std::string upper = a;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    if (upper != a) {
        EXPECT_FALSE(BearerToken("Bearer " + upper));
    }
}

TEST(WebFormTest, DecodesEscapesAndRefusesAmbiguity) {
    const auto f = DecodeForm("a=1&b=two+words&c=%C5%BC%26&empty=&flag");
    ASSERT_TRUE(f);
    EXPECT_EQ(FormValue(*f, "a"), "1");
    EXPECT_EQ(FormValue(*f, "b"), "two words");
    EXPECT_EQ(FormValue(*f, "c"), "ż&");
    EXPECT_EQ(FormValue(*f, "empty"), "");
    EXPECT_EQ(FormValue(*f, "flag"), "");
    EXPECT_EQ(FormValue(*f, "missing"), "");
    for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2", "a=%ff"}) EXPECT_FALSE(DecodeForm(bad)) << bad;
    EXPECT_EQ(UrlEncode("a b&c=ż~"), "a%20b%26c%3D%C5%BC~");
    EXPECT_EQ(HtmlEscape("<a href=\"x\" title='y'>&</a>"), "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
}

TEST(DevLoginCheckTest, LoopbackRedirectsAndPkce) {
    for (const char* good : {"http://127.0.0.1:1/", "http://127.0.0.1:65535", "http://localhost:8080/cb?x=1&y=2",
                             "http://127.0.0.1:5555/a/b.c-d_e~"})
        EXPECT_TRUE(IsLoopbackRedirect(good)) << good;
    for (const char* bad : {"http://127.0.0.1:0/", "http://127.0.0.1:65536/", "http://127.0.0.1:/", "http://127.0.0.2:80/",
                            "http://localhost.evil:80/", "http://127.0.0.1:80@evil/", "HTTP://127.0.0.1:80/",
                            "http://127.0.0.1:80/a b", "http://127.0.0.1:80/\"", "http://127.0.0.1:80x/",
                            "http://127.0.0.1:123456/"})
        EXPECT_FALSE(IsLoopbackRedirect(bad)) << bad;
    EXPECT_TRUE(PkceMatches("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_FALSE(PkceMatches("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXK", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_FALSE(PkceMatches("short", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_FALSE(PkceMatches(std::string(43, '%'), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(RateLimiterTest, ABurstThenOneAtATimePerClient) {
    RateLimiter limit(6);  // one every 10 s
    int retry = 0;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limit.Allow("192.0.2.1", 0, retry)) << i;
    EXPECT_FALSE(limit.Allow("192.0.2.1", 0, retry));
    EXPECT_EQ(retry, 10);
    EXPECT_FALSE(limit.Allow("192.0.2.1", 5000, retry));
    EXPECT_EQ(retry, 5);
    EXPECT_TRUE(limit.Allow("192.0.2.1", 10000, retry));
    EXPECT_FALSE(limit.Allow("192.0.2.1", 10000, retry));
    EXPECT_TRUE(limit.Allow("192.0.2.2", 10000, retry));
    // The same client written as an IPv4-mapped address.
    EXPECT_FALSE(limit.Allow("::ffff:192.0.2.1", 10000, retry));
    // IPv6 counts per /64.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limit.Allow("2001:db8:1:2::" + std::to_string(i + 1), 0, retry));
    EXPECT_FALSE(limit.Allow("2001:db8:1:2:ffff::9", 0, retry));
    EXPECT_TRUE(limit.Allow("2001:db8:1:3::1", 0, retry));
    RateLimiter off(0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("192.0.2.1", 0, retry));
}

TEST(RateLimiterTest, TheTableIsBounded) {
    RateLimiter limit(2, 3);
    int retry = 0;
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) EXPECT_TRUE(limit.Allow(a, 0, retry));
    // Full of clients still paying off: a fourth waits.
    EXPECT_FALSE(limit.Allow("10.0.0.4", 0, retry));
    EXPECT_GT(retry, 0);
    // Once the others are whole again they make room.
    EXPECT_TRUE(limit.Allow("10.0.0.4", 60000, retry));
    EXPECT_EQ(RateLimitKey("2001:db8::1"), "2001:db8::/64");
    EXPECT_EQ(RateLimitKey("::ffff:10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(RateLimitKey("10.1.2.3"), "10.1.2.3");
}

TEST(ProfileCacheTest, KeepsTheNewestVersionWithinItsBound) {
    ProfileCache cache(4);
    auto text = [](const char* s) { return std::make_shared<const std::string>(s); };
    cache.Put("a", 2, text("a2"));
    EXPECT_EQ(*cache.Find("a", 2), "a2");
    EXPECT_FALSE(cache.Find("a", 1));
    EXPECT_FALSE(cache.Find("a", 3));
    // A slower request with an older copy does not put it back.
    cache.Put("a", 1, text("a1"));
    EXPECT_EQ(*cache.Find("a", 2), "a2");
    cache.Put("a", 3, text("a3"));
    EXPECT_EQ(*cache.Find("a", 3), "a3");
    // Full: the least recently used go, the one just used stays.
    for (const char* k : {"b", "c", "d"}) cache.Put(k, 1, text(k));
    EXPECT_TRUE(cache.Find("a", 3));
    cache.Put("e", 1, text("e"));
    EXPECT_TRUE(cache.Find("a", 3));
    EXPECT_TRUE(cache.Find("e", 1));
    int kept = 0;
    for (const char* k : {"b", "c", "d"}) kept += cache.Find(k, 1) ? 1 : 0;
    EXPECT_LT(kept, 3);
    ProfileCache off(0);
    off.Put("a", 1, text("a"));
    EXPECT_FALSE(off.Find("a", 1));
}

TEST(IsoTimeTest, RoundTripForm) {
    EXPECT_EQ(IsoRoundTrip(0), "1970-01-01T00:00:00.0000000Z");
    EXPECT_EQ(IsoRoundTrip(1750000000123), "2025-06-15T15:06:40.1230000Z");
    EXPECT_EQ(IsoRoundTrip(-1), "1969-12-31T23:59:59.9990000Z");
}

TEST(MatchRecordTest, EachSeatSeesItsOwnSide) {
    MatchRecord m;
    m.id = "m";
    m.endedMs = 1;
    m.mode = "2v2";
    m.seats = {{"A", 1, false, "a", "win"}, {"B", 1, false, "b", "win"}, {"Bot", 2, true, "", "loss"},
               {"Bot", 2, true, "", "loss"}};
    struct Case {
        const char* what;
        std::string mode;
        std::vector<int32_t> teams;  // of the four seats
        std::vector<bool> bots;
        bool humanOpponent;
        bool cooperative;
    };
    const std::vector<Case> cases = {
        {"a human teammate against bots", "2v2", {1, 1, 2, 2}, {false, false, true, true}, false, true},
        {"humans on both sides", "2v2", {1, 2, 1, 2}, {false, false, true, true}, true, false},
        {"free for all with a human", "ffa", {0, 0, 0, 0}, {false, false, true, true}, true, false},
        {"alone against bots", "ffa", {0, 0, 0, 0}, {false, true, true, true}, false, false},
        {"an invasion", "invasion", {0, 0, 0, 0}, {false, false, true, true}, false, true},
    };
    for (const Case& c : cases) {
        m.mode = c.mode;
        for (size_t i = 0; i < 4; ++i) m.seats[i].team = c.teams[i], m.seats[i].bot = c.bots[i];
        m.seats[1].account = c.bots[1] ? "" : "b";
        const MatchEntry e = EntryForSeat(m, 0);
        EXPECT_EQ(e.humanOpponent, c.humanOpponent) << c.what;
        EXPECT_EQ(e.cooperative, c.cooperative) << c.what;
        EXPECT_EQ(e.humans + e.bots, 4) << c.what;
        EXPECT_TRUE(e.roster[0].self) << c.what;
        EXPECT_EQ(CheckMatchRecord(m), "") << c.what;
    }
    EXPECT_EQ(EntryForSeat(m, 0).at, "1970-01-01T00:00:00.0010000Z");
}

TEST(AccountSettingsTest, NamesValuesAndVariables) {
    AccountSettings s;
    std::string error;
    EXPECT_TRUE(ApplyAccountSetting(s, "oauth-client-id", " 123.apps.googleusercontent.com ", error));
    EXPECT_EQ(s.oauthClientId, "123.apps.googleusercontent.com");
    EXPECT_TRUE(ApplyAccountSetting(s, "google-keys", "/etc/vexmora/google.jwks", error));
    EXPECT_TRUE(ApplyAccountSetting(s, "database", "postgresql://vex@db/vexmora", error));
    EXPECT_TRUE(ApplyAccountSetting(s, "dev-login", "on", error));
    EXPECT_TRUE(s.devLogin);
    EXPECT_TRUE(ApplyAccountSetting(s, "dev-login", "off", error));
    EXPECT_FALSE(s.devLogin);
    EXPECT_TRUE(ApplyAccountSetting(s, "rate-google", "0", error));
    EXPECT_EQ(s.googlePerMinute, 0u);
    EXPECT_TRUE(ApplyAccountSetting(s, "database-connections", "8", error));
    EXPECT_TRUE(ApplyAccountSetting(s, "collection-quest-goal", "1", error));
    EXPECT_EQ(s.questGoal, 1u);
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, const char*>>{{"dev-login", "maybe"}, {"rate-ticket", "-1"},
                                                          {"rate-challenge", "lots"}, {"database-connections", "0"},
                                                          {"google-keys", ""}, {"colour", "red"},
                                                          {"collection-quest-goal", "-3"}}) {
        EXPECT_FALSE(ApplyAccountSetting(s, name, value, error)) << name;
        EXPECT_FALSE(error.empty());
    }
    for (const auto& [variable, name] : AccountSettingVariables()) {
        EXPECT_TRUE(IsAccountSetting(name)) << variable;
        EXPECT_EQ(std::string(variable).rfind("VEX_SERVER_", 0), 0u);
    }
    EXPECT_FALSE(IsAccountSetting("listen"));
}

TEST(DatabaseUrlTest, PasswordsAreNeverShown) {
    EXPECT_EQ(RedactDatabaseUrl("postgresql://vex:s3cret@db:5432/vexmora"), "postgresql://vex:***@db:5432/vexmora");
    EXPECT_EQ(RedactDatabaseUrl("postgres://vex@db/vexmora"), "postgres://vex@db/vexmora");
    EXPECT_EQ(RedactDatabaseUrl("sqlite:/var/lib/vex.db"), "sqlite:/var/lib/vex.db");
    std::string error;
    EXPECT_FALSE(OpenAccountStore("mysql://x", "/tmp", 1, nullptr, error));
    EXPECT_FALSE(OpenAccountStore("postgresql://vex:s3cret@127.0.0.1:1/none?connect_timeout=2", "/tmp", 1, nullptr, error));
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_EQ(SqliteParameters("a = $1 AND b = $12 OR c = '$'"), "a = ?1 AND b = ?12 OR c = '$'");
    EXPECT_EQ(PlatformName("Android"), "android");
    EXPECT_EQ(PlatformName("desktop-linux"), "desktop-linux");
    EXPECT_EQ(PlatformName("<script>"), "unknown");
    EXPECT_EQ(PlatformName(""), "unknown");
}

}  // namespace
}  // namespace vex::test
