/*
 * Exercises the HTTP client end to end against test servers that run on threads of this same
 * process. A test sends a request and then polls the client until the callback has stored a
 * response, mostly through the blocking helper Fetch; cases that need the request handle spell the
 * loop out. The servers and the certificate authority are created once and shared, so request
 * counters are compared before and after a step and not with fixed numbers. One fixture repeats
 * its cases over plain HTTP and TLS, the other holds cases that choose their own scheme, server or
 * client.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/crypto/Sha256.h"
#include "engine/files/tests/TempDir.h"
#include "engine/net/HttpClient.h"
#include "engine/net/tests/support/NetTestUtil.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "engine/net/tests/support/TestServer.h"

namespace vex {
namespace {

using test::TestServer;
using test::WaitUntil;

// The servers are never destroyed (their worker threads run until the process ends), but the
// certificate folder is: it goes at exit with this static, not left behind with every run.
test::TestCertificates& Certificates() {
    static test::TestCertificates pki;
    return pki;
}

// Members are initialised in declaration order, so pki has to stay above the TLS servers, whose
// initialisers read certificate and key paths from it.
struct Servers {
    test::TestCertificates& pki = Certificates();
    TestServer plain;
    TestServer plainOther;  // a second origin for cross-origin redirects
    TestServer tls{{pki.LocalCert(), pki.LocalKey(), ""}};
    TestServer wrongName{{pki.OtherCert(), pki.OtherKey(), ""}};
};

Servers& Shared() {
    static Servers* servers = new Servers;  // lives for the whole test run
    return *servers;
}

// Turns the callback interface into a blocking call. When WaitUntil gives up, the failure is
// recorded without ending the test and a default HttpResponse comes back, so callers still check
// ok or error themselves. The request is taken by value, which lets a test change its own copy and
// send it again.
HttpResponse Fetch(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> result;
    client.Send(std::move(request), [&](HttpResponse&& r) { result = std::move(r); });
    EXPECT_TRUE(WaitUntil([&] {
        client.Poll();
        return result.has_value();
    })) << "no answer";
    return result ? std::move(*result) : HttpResponse{};
}

// The method is left at its default, which the echo case shows to be GET. Cases about timeouts
// overwrite the 15 seconds.
HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = 15;
    return r;
}

// Every case runs over plain HTTP and over TLS (with our own CA given to the client).
class HttpClientTest : public ::testing::TestWithParam<bool> {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so missing certificates or a
    // missing folder show up as such and not as puzzling connection errors.
    void SetUp() override {
        ASSERT_TRUE(Shared().pki.Ok()) << Shared().pki.Error();
        ASSERT_TRUE(dir.Ok()) << dir.Error();
    }
    // The parameter picks the server: false is plain HTTP, true is TLS. Url builds on it, so a
    // case that uses Url needs no scheme of its own.
    TestServer& Server() { return GetParam() ? Shared().tls : Shared().plain; }
    std::string Url(const std::string& path) { return Server().HttpBase() + path; }

    // GoogleTest builds a new fixture object for each test, so no client state carries over.
    // Member initialisers run before SetUp, which means the CA path is read here before Ok() has
    // been asserted.
    HttpClient client{HttpClientOptions{Shared().pki.CaFile()}};
    test::TempDir dir{"vex-net"};
};

// The echo answer lists what the server received, so one comparison of the body covers the method,
// the target with its query, the headers and the payload.
TEST_P(HttpClientTest, PostCarriesHeadersAndBodyBothWays) {
    HttpRequest r = Get(Url("/echo?x=1"));
    r.method = "POST";
    // The letters ż, ó and ł take two bytes each in UTF-8, so a length counted in characters would
    // cut this body short.
    r.body = "{\"nick\":\"Kelda żółw\"}";
    r.headers = {{"Content-Type", "application/json"}, {"X-Vex-Test", "abc 123"}, {"Authorization", "Bearer s3"}};
    const HttpResponse res = Fetch(client, r);
    ASSERT_TRUE(res.ok) << res.errorText;
    EXPECT_TRUE(res.Succeeded());
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body,
              "method=POST\ntarget=/echo?x=1\nx-vex-test=abc 123\nauthorization=Bearer s3\n"
              "content-type=application/json\nbody={\"nick\":\"Kelda żółw\"}");
    EXPECT_EQ(FindHeader(res.headers, "x-echo"), "yes");
    EXPECT_EQ(res.url, Url("/echo?x=1"));
    EXPECT_EQ(res.error, HttpError::None);

    const HttpResponse get = Fetch(client, Get(Url("/echo")));
    ASSERT_TRUE(get.ok) << get.errorText;
    EXPECT_NE(get.body.find("method=GET\n"), std::string::npos);
    EXPECT_NE(get.body.find("\nbody="), std::string::npos);
    // The body line comes last in the echo, so an answer that ends in these five characters shows
    // that the GET carried no payload.
    EXPECT_EQ(get.body.substr(get.body.size() - 5), "body=");
}

// An HTTP status is not a client error: ok says that an answer arrived, Succeeded that it was also
// a good one. For 404 the first is true and the second false.
TEST_P(HttpClientTest, EveryStatusIsAnAnswer) {
    for (int status : {200, 201, 204, 400, 401, 404, 429, 500, 503}) {
        const HttpResponse res = Fetch(client, Get(Url("/status/" + std::to_string(status))));
        ASSERT_TRUE(res.ok) << status << ": " << res.errorText;
        EXPECT_EQ(res.status, status);
        EXPECT_EQ(res.Succeeded(), status < 300) << status;
        // HTTP allows no body with 204, so that row alone expects none.
        EXPECT_EQ(res.body, status == 204 ? "" : "status " + std::to_string(status));
    }
}

// One request and its expected outcome. Rows that expect an error never have status or bodyStart
// compared, because the loop moves on before that.
struct RedirectCase {
    const char* path;
    const char* method;
    int limit;
    HttpError error;    // None: an answer is expected
    int status;
    const char* bodyStart;  // start of the answer's body
};

// The number in the path falls by one with each hop until 0 is answered, so it is the count of
// redirects needed. /redirect/3 passes with a limit of 3 and fails with 2, and a limit of 0
// refuses even the first hop.
TEST_P(HttpClientTest, RedirectsWithinAndBeyondTheLimit) {
    // The final target /redirect/0?code=302 shows that a path without a code is redirected with
    // 302 and that the code travels along from hop to hop.
    const RedirectCase cases[] = {
        {"/redirect/3", "GET", 3, HttpError::None, 200, "method=GET\ntarget=/redirect/0?code=302\n"},
        {"/redirect/3", "GET", 10, HttpError::None, 200, "method=GET\ntarget=/redirect/0?code=302\n"},
        {"/redirect/3", "GET", 2, HttpError::Redirect, 0, ""},
        {"/redirect/1", "GET", 0, HttpError::Redirect, 0, ""},
        {"/relative/2", "GET", 5, HttpError::None, 200, "method=GET\ntarget=/relative/0\n"},
        // 303 asks for a GET; 301/302 turn POST into GET; 307/308 repeat the POST with its body.
        {"/redirect/1?code=303", "POST", 1, HttpError::None, 200, "method=GET\n"},
        {"/redirect/1?code=301", "POST", 1, HttpError::None, 200, "method=GET\n"},
        {"/redirect/1?code=302", "POST", 1, HttpError::None, 200, "method=GET\n"},
        {"/redirect/1?code=307", "POST", 1, HttpError::None, 200, "method=POST\n"},
        {"/redirect/2?code=308", "POST", 2, HttpError::None, 200, "method=POST\n"},
        // A redirect without a Location is handed over as it is.
        {"/nolocation", "GET", 5, HttpError::None, 302, "nowhere"},
    };
    for (const RedirectCase& c : cases) {
        HttpRequest r = Get(Url(c.path));
        r.method = c.method;
        r.redirectLimit = c.limit;
        // Only POST rows send a payload and a Content-Type, so the checks below can tell whether a
        // redirect repeated them or dropped them.
        if (r.method == "POST") {
            r.body = "payload";
            r.headers = {{"Content-Type", "text/plain"}};
        }
        const HttpResponse res = Fetch(client, r);
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " limit " + std::to_string(c.limit));
        EXPECT_EQ(res.error, c.error) << res.errorText;
        if (c.error != HttpError::None) {
            EXPECT_FALSE(res.ok);
            EXPECT_NE(res.errorText.find("redirect"), std::string::npos) << res.errorText;
            continue;
        }
        ASSERT_TRUE(res.ok) << res.errorText;
        EXPECT_EQ(res.status, c.status);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(res.body.rfind(c.bodyStart, 0), 0u) << res.body;
        // Whether the payload should have survived is read from the expected method: method=POST
        // means it was repeated with its Content-Type, method=GET means both are gone or were
        // never sent.
        const bool kept = std::string(c.bodyStart).find("POST") != std::string::npos;
        // The /nolocation row ends with status 302 and a body that is no echo, so it is left out
        // of the search.
        if (c.status == 200) {
            EXPECT_EQ(res.body.find("body=payload") != std::string::npos, kept) << res.body;
            EXPECT_EQ(res.body.find("content-type=text/plain") != std::string::npos, kept) << res.body;
        }
    }
}

TEST_P(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    HttpRequest r = Get(Url("/hang"));
    // Replaces the 15 seconds from Get so that the case ends quickly. The limit has to cover
    // waiting for the answer, not just connecting, since the server does take the connection.
    r.timeoutSeconds = 0.4;
    const HttpResponse res = Fetch(client, r);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error, HttpError::Timeout) << res.errorText;
    EXPECT_NE(res.errorText.find("timed out"), std::string::npos);
}

TEST_P(HttpClientTest, RefusedConnectionIsAnError) {
    const std::string scheme = GetParam() ? "https" : "http";
    // The address is built by hand because Url points at a server that is running. The connection
    // fails before any TLS starts, so https reports Connect as well, not Tls.
    const HttpResponse res = Fetch(client, Get(scheme + "://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x"));
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.error, HttpError::Connect) << res.errorText;
    EXPECT_NE(res.errorText.find("refused"), std::string::npos) << res.errorText;
}

TEST_P(HttpClientTest, DownloadLandsWholeWithProgress) {
    // With a length the client knows the total from the start. A chunked answer announces none, so
    // the total stays -1 and the progress 0.0 even after the last byte, while the received count
    // is right both ways.
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with length");
        const size_t size = 300001;
        HttpRequest r = Get(Url("/download?size=" + std::to_string(size) + (chunked ? "&chunked=1" : "")));
        r.downloadPath = dir.File(chunked ? "chunked.bin" : "package.bin");
        std::optional<HttpResponse> result;
        HttpRequestHandle handle = client.Send(r, [&](HttpResponse&& res) { result = std::move(res); });
        ASSERT_TRUE(WaitUntil([&] {
            client.Poll();
            return result.has_value();
        }));
        ASSERT_TRUE(result->Succeeded()) << result->errorText;
        // The content went to the file, so the in-memory body has to stay empty.
        EXPECT_TRUE(result->body.empty());
        EXPECT_EQ(result->bytesReceived, size);
        EXPECT_TRUE(handle.Finished());
        EXPECT_EQ(handle.BytesReceived(), size);
        EXPECT_EQ(handle.TotalBytes(), chunked ? -1 : static_cast<int64_t>(size));
        EXPECT_DOUBLE_EQ(handle.Progress(), chunked ? 0.0 : 1.0);
        ASSERT_TRUE(std::filesystem::exists(r.downloadPath));
        EXPECT_EQ(std::filesystem::file_size(r.downloadPath), size);
        // The expected bytes are generated again from the size alone. A file that cannot be hashed
        // becomes an ordinary mismatch through value_or.
        EXPECT_EQ(Sha256FileHex(r.downloadPath).value_or(""), Sha256Hex(test::TestContent(size)));
        // Data gathers under this name while it arrives, as the abort case below observes, and
        // once the download is complete only the target may remain.
        EXPECT_FALSE(std::filesystem::exists(r.downloadPath + ".tmp"));
    }
}

// A download that was there before is replaced only by a complete new one.
TEST_P(HttpClientTest, FailedDownloadLeavesNothingBehind) {
    // A maxBytes of 0 sets no limit: the first row asks for 400000 bytes with 0 and must fail
    // because the connection breaks, not as TooLarge.
    struct Case {
        std::string query;
        uint64_t maxBytes;
        HttpError error;
    };
    // The last two rows differ in what can be known early. With a length the 5000 bytes are
    // announced up front; chunked, the excess over 1000 shows only by counting what arrives.
    const Case cases[] = {
        {"size=400000&drop=100000", 0, HttpError::Connect},
        {"size=5000", 1000, HttpError::TooLarge},
        {"size=5000&chunked=1", 1000, HttpError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        HttpRequest r = Get(Url("/download?" + c.query));
        r.downloadPath = dir.File("update.apk.part");
        r.maxDownloadBytes = c.maxBytes;
        const HttpResponse res = Fetch(client, r);
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.error, c.error) << res.errorText;
        EXPECT_FALSE(std::filesystem::exists(r.downloadPath));
        EXPECT_FALSE(std::filesystem::exists(r.downloadPath + ".tmp"));
    }
    // An error page is an answer, but never the downloaded file.
    HttpRequest notFound = Get(Url("/status/404"));
    // The download path applies to a successful answer only. The text of the 404 is delivered in
    // body, where the caller can read it.
    notFound.downloadPath = dir.File("missing.bin");
    const HttpResponse res = Fetch(client, notFound);
    ASSERT_TRUE(res.ok) << res.errorText;
    EXPECT_EQ(res.status, 404);
    EXPECT_EQ(res.body, "status 404");
    EXPECT_FALSE(std::filesystem::exists(notFound.downloadPath));

    HttpRequest nowhere = Get(Url("/download?size=10"));
    // The client does not create missing folders. The failure is a File error whose text contains
    // the path, so the user can see which folder was meant.
    nowhere.downloadPath = dir.File("no-such-folder/file.bin");
    const HttpResponse unwritable = Fetch(client, nowhere);
    EXPECT_EQ(unwritable.error, HttpError::File) << unwritable.errorText;
    EXPECT_NE(unwritable.errorText.find("no-such-folder"), std::string::npos);
}

TEST_P(HttpClientTest, AbortMidDownloadRemovesThePartAndReportsNothing) {
    // The server pauses after 200000 of 1000000 bytes, which holds the download at a known point:
    // the progress is 200000 / 1000000 = 0.2 however slowly the test runs.
    HttpRequest r = Get(Url("/download?size=1000000&stall=200000"));
    r.downloadPath = dir.File("update.apk.part");
    bool called = false;
    HttpRequestHandle handle = client.Send(r, [&](HttpResponse&&) { called = true; });
    ASSERT_TRUE(WaitUntil([&] {
        client.Poll();
        return handle.BytesReceived() >= 200000;
    }));
    EXPECT_EQ(handle.TotalBytes(), 1000000);
    EXPECT_NEAR(handle.Progress(), 0.2, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(r.downloadPath + ".tmp"));
    handle.Abort();
    // There is no Poll in this wait: an aborted request has to finish without help from the frame
    // loop.
    ASSERT_TRUE(WaitUntil([&] { return handle.Finished(); }));
    // Polling goes on for a moment so that a callback delivered by mistake would have the chance
    // to show up before called is checked.
    test::KeepPolling([&] { client.Poll(); }, 0.1);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.Pending(), 0);
    EXPECT_FALSE(std::filesystem::exists(r.downloadPath));
    EXPECT_FALSE(std::filesystem::exists(r.downloadPath + ".tmp"));
}

// The limit is inclusive: a body of 5000 bytes fails at 4999 and arrives whole at 5000.
TEST_P(HttpClientTest, MemoryBodyHasALimit) {
    HttpRequest r = Get(Url("/download?size=5000"));
    r.maxBodyBytes = 4999;
    EXPECT_EQ(Fetch(client, r).error, HttpError::TooLarge);
    r.maxBodyBytes = 5000;
    const HttpResponse res = Fetch(client, r);
    ASSERT_TRUE(res.ok) << res.errorText;
    EXPECT_EQ(res.body, test::TestContent(5000));
}

// The generator replaces the numeric suffixes, so test names end in /Plain or /Tls.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, HttpClientTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

// For cases that fix the scheme themselves and would gain nothing from running twice.
class HttpClientSingleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Shared().pki.Ok()) << Shared().pki.Error(); }
    HttpClient client{HttpClientOptions{Shared().pki.CaFile()}};
};

TEST_F(HttpClientSingleTest, CredentialsStayWithTheirOrigin) {
    // The two plain servers share a host and differ only in the port, which is enough to make them
    // different origins. Authorization must be dropped on the way over, while the ordinary header
    // goes along.
    HttpRequest r = Get(Shared().plain.HttpBase() + "/goto?url=" + Shared().plainOther.HttpBase() + "/echo");
    r.headers = {{"Authorization", "Bearer secret"}, {"X-Vex-Test", "kept"}};
    const HttpResponse away = Fetch(client, r);
    ASSERT_TRUE(away.ok) << away.errorText;
    EXPECT_NE(away.body.find("x-vex-test=kept\nauthorization=\n"), std::string::npos) << away.body;
    EXPECT_EQ(away.url, Shared().plainOther.HttpBase() + "/echo");

    // The same headers are sent again, but this redirect stays on one server, so Authorization has
    // to survive it.
    r.url = Shared().plain.HttpBase() + "/redirect/1";
    const HttpResponse home = Fetch(client, r);
    ASSERT_TRUE(home.ok) << home.errorText;
    EXPECT_NE(home.body.find("authorization=Bearer secret\n"), std::string::npos) << home.body;
}

TEST_F(HttpClientSingleTest, HttpsNeverRedirectsToPlainHttp) {
    // The counter shows that the plain server was never contacted; the error alone would not rule
    // out that the request went out first.
    const int before = Shared().plain.Requests();
    const HttpResponse res =
        Fetch(client, Get(Shared().tls.HttpBase() + "/goto?url=" + Shared().plain.HttpBase() + "/echo"));
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error, HttpError::Redirect);
    EXPECT_NE(res.errorText.find("plain http refused"), std::string::npos) << res.errorText;
    EXPECT_EQ(Shared().plain.Requests(), before);
}

// A bad request is reported through the same callback as a network failure, so a caller has one
// place to handle errors.
TEST_F(HttpClientSingleTest, MalformedRequestsAreRefusedThroughTheCallback) {
    const std::string base = Shared().plain.HttpBase();
    const int before = Shared().plain.Requests();
    struct Case {
        std::string url;
        std::string method;
        HttpHeaders headers;
    };
    // The rows cover unusable addresses and schemes, then methods that are no valid token, then
    // header fields. Host and Content-Length are refused although well formed, since a caller's
    // value could contradict the real target or body.
    const Case cases[] = {
        {"not a url", "GET", {}},
        {"ftp://127.0.0.1/x", "GET", {}},
        {"ws://127.0.0.1/x", "GET", {}},
        {base + "/echo", "GE T", {}},
        {base + "/echo", "", {}},
        {base + "/echo", "GET", {{"X-Bad", "a\r\nX-Injected: 1"}}},
        {base + "/echo", "GET", {{"Bad Name", "x"}}},
        {base + "/echo", "GET", {{"Host", "elsewhere"}}},
        {base + "/echo", "POST", {{"Content-Length", "0"}}},
    };
    for (const Case& c : cases) {
        HttpRequest r = Get(c.url);
        r.method = c.method;
        r.headers = c.headers;
        const HttpResponse res = Fetch(client, r);
        EXPECT_FALSE(res.ok) << c.url;
        EXPECT_EQ(res.error, HttpError::InvalidRequest) << c.url << " " << res.errorText;
        EXPECT_FALSE(res.errorText.empty());
    }
    // The rows aimed at base name a server that would answer, so an unchanged count proves they
    // were stopped before sending.
    EXPECT_EQ(Shared().plain.Requests(), before);
}

TEST_F(HttpClientSingleTest, AbortedRequestNeverCallsBack) {
    bool called = false;
    HttpRequest r = Get(Shared().plain.HttpBase() + "/hang");
    r.timeoutSeconds = 0.3;  // even its timeout must not report once aborted
    HttpRequestHandle handle = client.Send(r, [&](HttpResponse&&) { called = true; });
    handle.Abort();
    ASSERT_TRUE(WaitUntil([&] { return handle.Finished(); }));
    // Half a second is longer than the 0.3 second timeout, so a timeout that still reported after
    // the abort would be caught here.
    test::KeepPolling([&] { client.Poll(); }, 0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.Pending(), 0);
    handle.Abort();  // a second abort is harmless
}

TEST_F(HttpClientSingleTest, DestroyingTheClientStopsDownloadsAndCleansUp) {
    test::TempDir dir{"vex-net"};
    ASSERT_TRUE(dir.Ok()) << dir.Error();
    const std::string path = dir.File("big.bin");
    bool called = false;
    // Declared outside the block so that it outlives the client, which the checks after the block
    // depend on.
    HttpRequestHandle handle;
    {
        HttpClient local;
        HttpRequest r = Get(Shared().plain.HttpBase() + "/download?size=1000000&stall=100000");
        r.downloadPath = path;
        handle = local.Send(r, [&](HttpResponse&&) { called = true; });
        ASSERT_TRUE(WaitUntil([&] {
            local.Poll();
            return handle.BytesReceived() >= 100000;
        }));
    }
    // These checks follow the block without any waiting, so the client's destructor must have
    // ended the transfer and removed the part file before it returned.
    EXPECT_TRUE(handle.Finished());
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    handle.Abort();  // the client is gone; the handle must still be safe
}

TEST_F(HttpClientSingleTest, TlsRefusesUnknownAuthorityAndWrongHost) {
    // Without a CA file only the system's authorities are trusted, and the test authority is not
    // among them.
    HttpClient noPrivateCa;
    const HttpResponse unknown = Fetch(noPrivateCa, Get(Shared().tls.HttpBase() + "/echo"));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error, HttpError::Tls);
    EXPECT_NE(unknown.errorText.find("local issuer"), std::string::npos) << unknown.errorText;

    // A name and an address are matched against different entries of the certificate, so the same
    // server is tried both ways.
    const std::string port = std::to_string(Shared().wrongName.Port());
    const HttpResponse byName = Fetch(client, Get("https://localhost:" + port + "/echo"));
    EXPECT_EQ(byName.error, HttpError::Tls);
    EXPECT_NE(byName.errorText.find("hostname mismatch"), std::string::npos) << byName.errorText;
    const HttpResponse byAddress = Fetch(client, Get("https://127.0.0.1:" + port + "/echo"));
    EXPECT_EQ(byAddress.error, HttpError::Tls);
    EXPECT_NE(byAddress.errorText.find("IP address mismatch"), std::string::npos) << byAddress.errorText;

    // The right certificate reached by name (SNI and name check) is accepted.
    const HttpResponse good = Fetch(client, Get("https://localhost:" + std::to_string(Shared().tls.Port()) + "/echo"));
    EXPECT_TRUE(good.Succeeded()) << good.errorText;
}

TEST_F(HttpClientSingleTest, UnreadableCaFileFailsEveryHttpsRequest) {
    // Construction does not report the bad file. The error appears with the first https request
    // and names the path.
    HttpClient broken(HttpClientOptions{"/nonexistent/vex-ca.pem"});
    const HttpResponse res = Fetch(broken, Get(Shared().tls.HttpBase() + "/echo"));
    EXPECT_EQ(res.error, HttpError::Tls);
    EXPECT_NE(res.errorText.find("/nonexistent/vex-ca.pem"), std::string::npos) << res.errorText;
    // Plain requests do not need it.
    EXPECT_TRUE(Fetch(broken, Get(Shared().plain.HttpBase() + "/echo")).Succeeded());
}

}  // namespace
}  // namespace vex
