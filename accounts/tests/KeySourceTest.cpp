// Where the signing keys come from: a file that changes, an address that rotates them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "accounts/JwksUrlSource.h"
#include "accounts/KeyFetch.h"
#include "accounts/KeySource.h"
#include "accounts/tests/AccountTestSupport.h"

namespace vex::test {
namespace {

std::string TwoKeys() {
    const std::string a = JwksText("a", TestKey());
    const std::string b = JwksText("b", OtherKey());
    // {"keys":[A]} + {"keys":[B]} → {"keys":[A,B]}
    return a.substr(0, a.size() - 2) + "," + b.substr(9);
}

TEST(JwksFileSourceTest, ReadsTheFileAgainWhenItChanges) {
    TempDir dir;
    const std::string path = dir.Path() + "/keys.json";
    std::vector<std::string> log;
    JwksFileSource source(path, [&](const std::string& line) { log.push_back(line); });
    // No file yet: nothing can be checked.
    EXPECT_TRUE(source.Find("a", 0).unavailable);

    WriteFile(path, JwksText("a", TestKey()));
    EXPECT_TRUE(source.Find("a", 0).key);
    EXPECT_FALSE(source.Find("b", 0).key);
    EXPECT_FALSE(source.Find("b", 0).unavailable);

    // Rotated: the new key is there, the old one gone.
    WriteFile(path, JwksText("b", OtherKey()));
    EXPECT_TRUE(source.Find("b", 0).key);
    EXPECT_FALSE(source.Find("a", 0).key);

    // A broken file keeps the keys that were good, and says why.
    const size_t logged = log.size();
    WriteFile(path, "{\"keys\": [");
    EXPECT_TRUE(source.Find("b", 0).key);
    EXPECT_GT(log.size(), logged);

    WriteFile(path, TwoKeys());
    EXPECT_TRUE(source.Find("a", 0).key);
    EXPECT_TRUE(source.Find("b", 0).key);
}

TEST(JwksUrlSourceTest, FetchesWhenDueAndOnNewKeysAtMostOnceAMinute) {
    int fetches = 0;
    KeyFetchResult answer{true, 200, JwksText("a", TestKey()), "public, max-age=3600, must-revalidate", ""};
    JwksUrlSource source(
        "https://keys.example/certs",
        [&](const std::string& url) {
            EXPECT_EQ(url, "https://keys.example/certs");
            ++fetches;
            return answer;
        },
        nullptr);
    const int64_t t = 1000000;
    EXPECT_TRUE(source.Find("a", t).key);
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(source.Find("a", t + 1000).key);
    EXPECT_EQ(fetches, 1);  // fresh: no fetch per request

    // Google rotates: a token with a new key id fetches again...
    answer.body = JwksText("b", OtherKey());
    EXPECT_FALSE(source.Find("b", t + 30000).key);  // ...but not within a minute of the last fetch
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(source.Find("b", t + 60000).key);
    EXPECT_EQ(fetches, 2);
    EXPECT_FALSE(source.Find("c", t + 61000).key);  // made-up ids cost nothing more
    EXPECT_EQ(fetches, 2);

    // Expired by its max-age: fetched again; a failure keeps the good keys.
    answer = KeyFetchResult{false, 503, "", "", "status 503"};
    EXPECT_TRUE(source.Find("b", t + 60000 + 3600 * 1000).key);
    EXPECT_EQ(fetches, 3);
    EXPECT_TRUE(source.Find("b", t + 60000 + 3600 * 1000 + 30000).key);
    EXPECT_EQ(fetches, 3);  // and retries after a pause, not at every request
}

TEST(JwksUrlSourceTest, NoKeysYetIsUnavailable) {
    JwksUrlSource source(
        "https://keys.example/certs", [](const std::string&) { return KeyFetchResult{false, 0, "", "", "offline"}; },
        nullptr);
    EXPECT_TRUE(source.Find("a", 0).unavailable);
}

TEST(CacheControlTest, MaxAge) {
    EXPECT_EQ(CacheMaxAgeMs("public, max-age=19830, must-revalidate, no-transform"), 19830000);
    EXPECT_EQ(CacheMaxAgeMs("Max-Age=5"), 5000);
    EXPECT_EQ(CacheMaxAgeMs("no-cache"), -1);
    EXPECT_EQ(CacheMaxAgeMs("max-age=x"), -1);
    EXPECT_EQ(CacheMaxAgeMs("max-age=99999999999999999999"), JwksUrlSource::kLongestLifeMs);
}

// A one-connection-at-a-time HTTP server on loopback that answers every request with `reply`.
class TinyServer {
public:
    explicit TinyServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(fd_, 4);
        thread_ = std::thread([this] {
            for (;;) {
                const int c = accept(fd_, nullptr, nullptr);
                if (c < 0 || stop_) {
                    if (c >= 0) close(c);
                    return;
                }
                std::string request;
                char buf[4096];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = recv(c, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    request.append(buf, static_cast<size_t>(n));
                }
                lastRequest_ = request;
                send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
                close(c);
            }
        });
    }
    ~TinyServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string lastRequest_;

private:
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string HttpAnswer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nCache-Control: max-age=600\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(KeyFetchTest, FetchesAKeySetFromAnAddress) {
    const std::string body = JwksText("a", TestKey());
    TinyServer server(HttpAnswer("200 OK", body));
    const KeyFetchResult got = FetchKeySet(server.Url("/oauth2/v3/certs"), {});
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.cacheControl, "max-age=600");
    EXPECT_NE(server.lastRequest_.find("GET /oauth2/v3/certs HTTP/1.1"), std::string::npos);

    // Through the source, end to end.
    JwksUrlSource source(server.Url("/oauth2/v3/certs"), [](const std::string& url) { return FetchKeySet(url, {}); },
                         nullptr);
    EXPECT_TRUE(source.Find("a", 0).key);
}

TEST(KeyFetchTest, RefusesWhatCannotBeTrusted) {
    TinyServer notFound(HttpAnswer("404 Not Found", "{}"));
    EXPECT_FALSE(FetchKeySet(notFound.Url("/x"), {}).ok);
    TinyServer huge(HttpAnswer("200 OK", std::string(4096, ' ')));
    KeyFetchOptions small;
    small.maxBytes = 1024;
    EXPECT_FALSE(FetchKeySet(huge.Url("/x"), small).ok);
    // Plain http is for this machine only; anything else needs https.
    const KeyFetchResult remote = FetchKeySet("http://www.googleapis.com/oauth2/v3/certs", {});
    EXPECT_FALSE(remote.ok);
    EXPECT_NE(remote.error.find("https"), std::string::npos) << remote.error;
    EXPECT_FALSE(FetchKeySet("ftp://keys.example/certs", {}).ok);
    EXPECT_FALSE(FetchKeySet("https://user@keys.example/certs", {}).ok);
    // A plain server spoken to with TLS fails the handshake.
    TinyServer plain(HttpAnswer("200 OK", "{}"));
    const std::string tlsUrl = "https" + plain.Url("/x").substr(4);
    KeyFetchOptions quick;
    quick.timeoutMs = 3000;
    EXPECT_FALSE(FetchKeySet(tlsUrl, quick).ok);
}

}  // namespace
}  // namespace vex::test
