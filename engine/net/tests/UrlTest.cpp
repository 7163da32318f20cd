/*
 * Checks URL parsing, the resolving of redirect locations and the validation of header fields,
 * without any client or server. Tables pair an input with its expected result, and the loops print
 * the input on failure because a row has no other label. The loops over valid input assert that a
 * URL came back before they look inside it.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpHeaders.h"
#include "engine/net/Url.h"

namespace vex {
namespace {

// The expected parts are the normalised ones: scheme and host in lower case, an IPv6 host without
// brackets, the scheme's default port when none is given, and a target that starts with a slash
// and has lost its fragment.
struct ParseCase {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
};

TEST(Url, ParsesWhatRequestsNeed) {
    // In the last row the space becomes %20, and the two UTF-8 bytes of ł are escaped one by one
    // as %C5%82.
    const ParseCase cases[] = {
        {"http://127.0.0.1:8080/a/b?x=1", "http", "127.0.0.1", 8080, "/a/b?x=1"},
        {"https://Example.COM", "https", "example.com", 443, "/"},
        {"HTTP://host/", "http", "host", 80, "/"},
        {"ws://localhost:9000/vex-ws?room=AB12", "ws", "localhost", 9000, "/vex-ws?room=AB12"},
        {"wss://game.example/vex-ws", "wss", "game.example", 443, "/vex-ws"},
        {"http://host?q=1", "http", "host", 80, "/?q=1"},
        {"http://host/page#part", "http", "host", 80, "/page"},
        {"http://[::1]:81/x", "http", "::1", 81, "/x"},
        {"https://[::1]/", "https", "::1", 443, "/"},
        {"http://host/a b/\xc5\x82", "http", "host", 80, "/a%20b/%C5%82"},
    };
    for (const ParseCase& c : cases) {
        std::string error;
        const auto url = ParseUrl(c.text, &error);
        ASSERT_TRUE(url.has_value()) << c.text << ": " << error;
        EXPECT_EQ(url->scheme, c.scheme) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->target, c.target) << c.text;
    }
}

TEST(Url, RefusesMalformedAddresses) {
    const char* bad[] = {
        "",           "127.0.0.1:80/x", "ftp://host/",       "http://",        "http:///path",
        "http://host:/", "http://host:0/", "http://host:65536/", "http://host:80x/", "http://us:pw@host/",
        "http://ho st/", "http://[::1/",   "http://[::1]x/",    "http://host/a\r\nX: y", "http://[zz]/",
        "http://[127.0.0.1]/",
    };
    for (const char* text : bad) {
        // A fresh string for each row, so a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(ParseUrl(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// The port is left out when it is the scheme's default, 80 for http and 443 for https. An IPv6
// host gets back the brackets that parsing removed.
TEST(Url, HostHeaderAndOrigin) {
    EXPECT_EQ(ParseUrl("http://h:80/")->HostHeader(), "h");
    EXPECT_EQ(ParseUrl("https://h:8443/")->HostHeader(), "h:8443");
    EXPECT_EQ(ParseUrl("http://[::1]:8080/")->HostHeader(), "[::1]:8080");
    EXPECT_EQ(ParseUrl("https://H:443/x?y")->Origin(), "https://h");
    EXPECT_EQ(ParseUrl("http://h:81/x?y")->ToString(), "http://h:81/x?y");
    EXPECT_TRUE(ParseUrl("http://127.0.0.1/")->HostIsIpLiteral());
    EXPECT_TRUE(ParseUrl("http://[::1]/")->HostIsIpLiteral());
    EXPECT_FALSE(ParseUrl("http://localhost/")->HostIsIpLiteral());
}

struct ResolveCase {
    const char* reference;
    const char* expected;
};

TEST(Url, ResolvesRedirectLocations) {
    const auto base = ParseUrl("https://a.test:8443/dir/sub/page?old=1");
    ASSERT_TRUE(base.has_value());
    // Relative paths start from /dir/sub/, so ../up gives /dir/up, and surplus steps stop at the
    // root, which gives /top. A lone query replaces the old one and an empty reference keeps it.
    // Dots after the question mark are data and stay as they are.
    const ResolveCase cases[] = {
        {"http://b.test/x", "http://b.test/x"},
        {"//c.test/y", "https://c.test/y"},
        {"/root?q", "https://a.test:8443/root?q"},
        {"next", "https://a.test:8443/dir/sub/next"},
        {"./next", "https://a.test:8443/dir/sub/next"},
        {"../up", "https://a.test:8443/dir/up"},
        {"../../../../top", "https://a.test:8443/top"},
        {"..", "https://a.test:8443/dir/"},
        {"?new=2", "https://a.test:8443/dir/sub/page?new=2"},
        {"", "https://a.test:8443/dir/sub/page?old=1"},
        {"/a/./b/../c#frag", "https://a.test:8443/a/c"},
        {"q/?x=/../y", "https://a.test:8443/dir/sub/q/?x=/../y"},
    };
    for (const ResolveCase& c : cases) {
        std::string error;
        const auto url = ResolveUrl(*base, c.reference, &error);
        ASSERT_TRUE(url.has_value()) << c.reference << ": " << error;
        EXPECT_EQ(url->ToString(), c.expected) << c.reference;
    }
    EXPECT_FALSE(ResolveUrl(*base, "ftp://x/").has_value());
    EXPECT_FALSE(ResolveUrl(*base, "/a\nb").has_value());
}

TEST(HttpHeaders, RefusesFieldsThatWouldSplitTheRequest) {
    EXPECT_TRUE(ValidHeaderField("Authorization", "Bearer abc.def"));
    EXPECT_TRUE(ValidHeaderField("X-Vex-Platform", "android"));
    EXPECT_TRUE(ValidHeaderField("X-Empty", ""));
    EXPECT_TRUE(ValidHeaderField("X-Tab", "a\tb"));
    std::string error;
    EXPECT_FALSE(ValidHeaderField("", "x", &error));
    EXPECT_FALSE(ValidHeaderField("Bad Name", "x", &error));
    EXPECT_FALSE(ValidHeaderField("Bad:Name", "x", &error));
    EXPECT_FALSE(ValidHeaderField("X-Inject", "a\r\nHost: evil", &error));
    // The string is shared by the calls around it, so this check has to follow the X-Inject one
    // directly.
    EXPECT_NE(error.find("X-Inject"), std::string::npos);
    // The length is given because the plain constructor would stop at the zero byte and test only
    // "a".
    EXPECT_FALSE(ValidHeaderField("X-Nul", std::string("a\0b", 3), &error));
    EXPECT_TRUE(HeaderNameEquals("content-type", "Content-Type"));
    EXPECT_FALSE(HeaderNameEquals("content-type", "Content-Typo"));
    // Names match without regard to case and the first match wins, so the lower-case b before B
    // gives 2 and not 3.
    EXPECT_EQ(FindHeader({{"A", "1"}, {"b", "2"}, {"B", "3"}}, "B"), "2");
    EXPECT_EQ(FindHeader({}, "B"), "");
}

}  // namespace
}  // namespace vex
