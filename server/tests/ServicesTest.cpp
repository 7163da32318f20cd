// The game server with everything vexmora-server mounts (ServerServices), on loopback, driven
// the way clients drive it: the development sign-in over HTTP without a browser, a match ticket
// that seats the account's nickname, the match history that an online match leaves, the update
// package over TLS, and analytics records. Stores run on SQLite and, when VEX_TEST_POSTGRES_URL
// names a server, on PostgreSQL.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "accounts/AccountRecords.h"
#include "accounts/Base64Url.h"
#include "accounts/PostgresConnection.h"
#include "accounts/WebForm.h"
#include "engine/crypto/RandomId.h"
#include "engine/crypto/Sha256.h"
#include "engine/files/tests/TempDir.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/HttpClient.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "metrics/MetricsRecord.h"
#include "server/ServerServices.h"
#include "server/WebSocketServer.h"
#include "server/tests/RawClient.h"
#include "server/tests/ServerFixture.h"
#include "server/tests/TestClient.h"
#include "updates/VexUpdateManifest.h"

namespace vex {
namespace {

using test::CommandText;
using test::RawClient;
using test::TempDir;
using test::TestClient;
using test::TicketJoinText;

// The factor for the speed of match time. The test that plays a match to its end waits at most 120
// real seconds, so lowering this can make it time out.
constexpr double kTimeScale = 60;
constexpr uint32_t kSeed = 15838;  // a lone bot breaks an idle mother within minutes

// The server with its services, serving on a thread of its own for the life of a test.
class ServicesServer {
public:
    // Opens the services, builds the server on them, starts listening, and only then begins the
    // thread, so Port is known once the constructor returns. A constructor cannot use ASSERT, so a
    // failure is recorded and leaves server_ null, which Ok reports.
    explicit ServicesServer(const ServerSettings& settings) {
        std::string error;
        services_ = ServerServices::Open(settings, error);
        if (!services_) {
            ADD_FAILURE() << error;
            return;
        }
        server_ = std::make_unique<WebSocketServer>(settings, services_->Tickets(), services_->Routes());
        if (!server_->Start(error)) {
            ADD_FAILURE() << error;
            // Dropping the server that did not start makes Ok false and Port 0, and the destructor
            // then has nothing to stop.
            server_.reset();
            return;
        }
        thread_ = std::thread([this] { server_->Run(); });
    }
    ~ServicesServer() {
        // Stop lets Run return, and the join waits for that, so the server is not destroyed under
        // its own thread. After a failed start there is neither a server nor a thread to join.
        if (server_) server_->Stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();  // before the services it uses
    }
    bool Ok() const { return server_ != nullptr; }
    uint16_t Port() const { return server_ ? server_->Port() : 0; }
    // Call this only once Ok has returned true: services_ is null when opening failed.
    ServerServices& Services() { return *services_; }

private:
    std::unique_ptr<ServerServices> services_;
    std::unique_ptr<WebSocketServer> server_;
    std::thread thread_;
};

const char* PostgresUrl() {
    const char* url = std::getenv("VEX_TEST_POSTGRES_URL");
    // A variable set to nothing counts as not set, so the PostgreSQL cases are skipped instead of
    // failing on an empty address.
    return url && *url ? url : nullptr;
}

enum class Store { Sqlite, Postgres };

// The token endpoint's reply. The names passed in Fields are the JSON keys, so they must stay as
// the endpoint writes them.
struct DevToken {
    std::string id_token;
    std::string token_type;
    int64_t expires_in = 0;
    template <class V>
    void Fields(V& v) {
        v("id_token", id_token);
        v("token_type", token_type);
        v("expires_in", expires_in);
    }
};

// Status 0 means that no reply came at all. The response keeps its defaults when the body could
// not be read as one.
struct Answer {
    int status = 0;
    AccountResponse response;
};

// A server with dev-login on loopback and the test's store: SQLite files in a fresh folder, or a
// PostgreSQL schema of the test's own (dropped afterwards) for the accounts and the analytics.
class ServicesTest : public testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok()) << dir_.Error();
        settings_.host = "127.0.0.1";
        // The system picks a free port, so tests running side by side do not collide; Port tells
        // which one it was.
        settings_.port = 0;
        settings_.dataDir = (dir_ / "data").string();
        std::filesystem::create_directories(settings_.dataDir);
        settings_.timeScale = kTimeScale;
        settings_.matchSeed = kSeed;
        settings_.accounts.devLogin = true;
        // Low enough for the analytics test to use up the allowance with a handful of requests.
        settings_.analytics.perVisitorPerMinute = 4;
        // A skip here returns before any server exists; TearDown copes with that, as server_ is
        // null and schema_ still empty.
        if (GetParam() == Store::Postgres) {
            if (!PostgresUrl())
                GTEST_SKIP() << "VEX_TEST_POSTGRES_URL is not set: PostgreSQL cases skipped "
                                "(tools/testdb/postgres.sh start DIR prints one)";
            std::string error;
            auto admin = PostgresConnection::Open(PostgresUrl(), error);
            ASSERT_TRUE(admin) << error;
            // Eight random bytes give sixteen hex digits, so runs that share one database get
            // schemas of their own.
            schema_ = "vex_server_" + RandomHex(8);
            ASSERT_TRUE(admin->Exec("CREATE SCHEMA " + schema_)) << admin->Error();
            std::string url = PostgresUrl();
            // The option goes on after "?" or, when the address already has parameters, after "&".
            // Its %3D is an encoded "=", so every connection opens with search_path set to the new
            // schema, and tables named without a schema land there.
            url += url.find('?') == std::string::npos ? '?' : '&';
            // The analytics follow the accounts into the same database when it is PostgreSQL.
            settings_.accounts.database = url + "options=-csearch_path%3D" + schema_;
        }
        server_ = std::make_unique<ServicesServer>(settings_);
        ASSERT_TRUE(server_->Ok());
        http_ = std::make_unique<RawClient>();
        ASSERT_TRUE(http_->Connect(server_->Port()));
    }
    void TearDown() override {
        // The server goes first, so that its connections are finished with the schema before it is
        // dropped. On SQLite schema_ is empty and nothing more is done.
        server_.reset();
        if (!schema_.empty()) {
            std::string error;
            if (auto admin = PostgresConnection::Open(PostgresUrl(), error)) admin->Exec("DROP SCHEMA " + schema_ + " CASCADE");
        }
    }

    std::optional<RawClient::Reply> Send(const std::string& method, const std::string& target, const std::string& body,
                                         std::map<std::string, std::string> headers) {
        // One keep-alive connection, as a client holds it; a new one when the server has closed
        // it (after a reply that said so, or after the idle time between requests).
        for (int attempt = 0;; ++attempt) {
            // A missing reply gets one more try on a new connection, so a request whose answer was
            // lost may reach the server twice. After a reply that ends the connection, the new one
            // is made ready for the next call.
            auto reply = http_->Request(method, target, body, 20, headers);
            if (!reply || !reply->keepAlive) {
                http_ = std::make_unique<RawClient>();
                EXPECT_TRUE(http_->Connect(server_->Port()));
            }
            // Any reply ends the loop, an error status included; the tests judge the status
            // themselves.
            if (reply || attempt > 0) return reply;
        }
    }
    Answer Account(const std::string& op, const RequestBody& body = {}, const std::string& session = "") {
        std::map<std::string, std::string> headers{{"Content-Type", "application/json"}, {"X-Vex-Platform", "android"}};
        // Without a session the header is left out altogether, as for "challenge" and "google",
        // which come before there is one.
        if (!session.empty()) headers["Authorization"] = "Bearer " + session;
        Answer a;
        auto reply = Send("POST", "/account/" + op, ToJson(body), headers);
        if (!reply) {
            ADD_FAILURE() << "no answer to " << op;
            return a;
        }
        a.status = reply->status;
        // The result is not checked, because a refusal need not carry a full response; the status
        // still tells what happened.
        FromJson(reply->body, a.response);
        return a;
    }

    // The development sign-in as the desktop helper goes through it, without a browser: the
    // page, its form, the code with PKCE, the token, then "google" with the challenge's nonce.
    std::string SignIn(const std::string& name) {
        // The nonce has to be fetched first: it goes into the sign-in page's query and is sent
        // again with the finished token, which ties that token to this challenge.
        const std::string nonce = Account("challenge").response.nonce;
        EXPECT_EQ(nonce.size(), 64u);
        const std::string verifier = RandomHex(32);  // 64 characters, within PKCE's 43..128
        // The S256 method hashes the verifier's text, not the bytes its hex digits stand for. The
        // 32 bytes of the digest become 43 characters of unpadded Base64Url.
        const auto digest = Sha256Of(verifier);
        const std::string challenge = Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
        // Nothing needs to listen here: the redirect is not followed, and the code is read from
        // its Location header.
        const std::string redirect = "http://127.0.0.1:9/callback";
        const std::string query = "response_type=code&client_id=" + std::string(kDevClientId) +
                                  "&redirect_uri=" + UrlEncode(redirect) + "&state=st4te&nonce=" + nonce +
                                  "&code_challenge=" + challenge + "&code_challenge_method=S256";
        auto page = Send("GET", "/dev-login/authorize?" + query, "", {});
        EXPECT_TRUE(page && page->status == 200);
        if (!page) return {};
        EXPECT_NE(page->body.find("name=\"name\""), std::string::npos) << page->body;
        // The form sends back the query's parameters along with the chosen name, so the code that
        // is issued belongs to the same redirect, nonce and challenge.
        auto submitted = Send("POST", "/dev-login/authorize", query + "&name=" + UrlEncode(name),
                              {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_TRUE(submitted && submitted->status == 303);
        if (!submitted) return {};
        const std::string location = submitted->headers["location"];
        EXPECT_EQ(location.rfind(redirect + "?code=", 0), 0u) << location;
        EXPECT_NE(location.find("&state=st4te"), std::string::npos) << location;
        // The code runs from after "code=" up to the next "&": a location ending in
        // "?code=abc&state=st4te" gives abc.
        const size_t at = location.find("code=") + 5;
        const std::string code = location.substr(at, location.find('&', at) - at);
        // The verifier itself is sent for the first time here. The server can hash it and compare
        // it with the challenge, so a code alone is not enough to get a token.
        auto token = Send("POST", "/dev-login/token",
                          "grant_type=authorization_code&code=" + code + "&redirect_uri=" + UrlEncode(redirect) +
                              "&client_id=" + kDevClientId + "&code_verifier=" + verifier,
                          {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_TRUE(token && token->status == 200);
        DevToken t;
        // An empty session goes back to the caller, whose next signed-in request then fails
        // visibly.
        if (!token || !FromJson(token->body, t)) return {};
        RequestBody google;
        google.credential = t.id_token;
        google.nonce = nonce;
        const Answer signedIn = Account("google", google);
        EXPECT_EQ(signedIn.status, 200);
        EXPECT_TRUE(signedIn.response.profile && !signedIn.response.profile->id.empty());
        return signedIn.response.session;
    }
    // Signed in with a saved nickname, ready to play.
    std::string Commander(const std::string& nick) {
        const std::string session = SignIn(nick);
        RequestBody body;
        body.nick = nick;
        const Answer saved = Account("nick", body, session);
        EXPECT_EQ(saved.status, 200);
        // With no profile in the reply the comparison is against an empty nickname, so the check
        // fails instead of reading an empty optional.
        EXPECT_EQ(saved.response.profile.value_or(AccountProfile{}).nick, nick);
        return session;
    }
    // A ticket is used up by one join, so take a new one for each player who is to be seated.
    std::string Ticket(const std::string& session) {
        const Answer t = Account("ticket", {}, session);
        EXPECT_EQ(t.status, 200);
        EXPECT_EQ(t.response.ticket.size(), 64u);
        return t.response.ticket;
    }
    // The profile once its history holds n entries (the server records off its rooms' thread).
    AccountProfile HistoryOf(const std::string& session, size_t n) {
        // Asks again every 20 milliseconds for up to ten seconds. When time runs out, the last
        // profile is returned as it is, so callers must check the history's size themselves.
        AccountProfile p;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            const Answer me = Account("me", {}, session);
            EXPECT_EQ(me.status, 200);
            p = me.response.profile.value_or(AccountProfile{});
            // More entries than expected also end the wait, and the callers' exact size checks
            // then catch a match recorded twice.
            if (p.history.size() >= n) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return p;
    }
    // A private ffa room of one signed-in commander (claiming another name) and a bot, started.
    bool StartWithBot(TestClient& player, const std::string& session) {
        if (!player.Connect(server_->Port())) return false;
        // The lobby is awaited so that there is a room for the bot to join, and ready comes last
        // so that the match starts with both seated. The first state message shows that it is
        // running.
        player.Send(TicketJoinText("create", "ffa", "Podszywacz", Ticket(session)));
        if (!player.Await("lobby", 5)) return false;
        player.Send(CommandText("bot", false, "add"));
        player.Send(CommandText("ready", true));
        return player.Await("state", 10).has_value();
    }

    // Declared before the server and so destroyed after it, when the files in the folder are no
    // longer in use.
    TempDir dir_{"vex-services"};
    ServerSettings settings_;
    std::string schema_;
    std::unique_ptr<ServicesServer> server_;
    std::unique_ptr<RawClient> http_;
};

TEST_P(ServicesTest, TheDevelopmentSignInSeatsTheAccountsNicknameAndATicketWorksOnce) {
    const std::string session = Commander("Komandor Ala");
    const std::string ticket = Ticket(session);
    TestClient player;
    ASSERT_TRUE(player.Connect(server_->Port()));
    player.Send(TicketJoinText("quick", "ffa", "Podszywacz", ticket));
    ASSERT_TRUE(player.Await("welcome", 5));
    const auto lobby = player.Await("lobby", 5);
    ASSERT_TRUE(lobby);
    ASSERT_EQ(lobby->players.size(), 1u);
    EXPECT_EQ(lobby->players[0].name, "Komandor Ala");

    // The same ticket again, from another connection: refused, and no seat for it.
    TestClient replay;
    ASSERT_TRUE(replay.Connect(server_->Port()));
    // The nickname is the right one this time, so the ticket alone can be the reason for refusal.
    // Both joins ask for a quick ffa game, where a replay let in could land in the first player's
    // room.
    replay.Send(TicketJoinText("quick", "ffa", "Komandor Ala", ticket));
    const auto refused = replay.Await("error", 5);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, ServerText::Ticket);
    // A forged one likewise; a logged-out session gets no more tickets.
    replay.Send(TicketJoinText("quick", "ffa", "Komandor Ala", std::string(64, 'a')));
    // The second attempt goes out on the same connection, so this also shows that a refused join
    // leaves it open.
    EXPECT_TRUE(replay.Await("error", 5));
    EXPECT_EQ(Account("logout", {}, session).status, 200);
    EXPECT_EQ(Account("ticket", {}, session).status, 401);
    // Silence for a second is fine, and so is a lobby message that still lists one player; a
    // second seat would mean that one of the bad tickets was accepted.
    const auto still = player.Await("lobby", 1);  // nobody joined him meanwhile
    EXPECT_TRUE(!still || still->players.size() == 1u);
}

TEST_P(ServicesTest, AnOnlineMatchPlayedToItsEndIsInTheCommandersHistory) {
    const std::string session = Commander("Komandor Ala");
    TestClient player;
    ASSERT_TRUE(StartWithBot(player, session));
    // The player gives no orders, so it is the bot that brings the match to its end. The condition
    // passes over every state message until the one marked done.
    const auto last = player.Await("state", 120, [](const NetMessage& m, const std::string&) { return m.done; });
    ASSERT_TRUE(last) << "the match did not end";
    // Each state message names its receiver in self; the counts of that player are what the
    // history must repeat.
    const NetPlayer* me = nullptr;
    for (const NetPlayer& p : last->players)
        if (p.id == last->self) me = &p;
    ASSERT_TRUE(me);

    // The last state can arrive before the record is stored, so the history is polled and not read
    // once.
    const AccountProfile profile = HistoryOf(session, 1);
    ASSERT_EQ(profile.history.size(), 1u);
    const MatchEntry& e = profile.history[0];
    EXPECT_EQ(e.id.size(), 32u);
    // Checks the form of a UTC time, YYYY-MM-DDTHH:MM:SSZ: at least 20 characters, a dash at index
    // 4, T at index 10 and Z at the end.
    EXPECT_TRUE(e.at.size() >= 20 && e.at[4] == '-' && e.at[10] == 'T' && e.at.back() == 'Z') << e.at;
    EXPECT_EQ(e.mode, "ffa");
    // Either outcome is accepted, as long as the history agrees with the winner the player was
    // told.
    EXPECT_EQ(e.result, last->winner == last->self ? "win" : "loss");
    EXPECT_EQ(e.humans, 1);
    EXPECT_EQ(e.bots, 1);
    EXPECT_EQ(e.kills, me->kills);
    EXPECT_EQ(e.captures, me->captures);
    EXPECT_EQ(e.produced, me->produced);
    EXPECT_EQ(e.eliminations, me->eliminations);
    // The stored length may differ from the last message's time by up to a second, so rounding
    // does not fail the test.
    EXPECT_NEAR(e.seconds, last->time, 1.0);
    EXPECT_GT(e.seconds, 0);
    EXPECT_FALSE(e.humanOpponent);
    EXPECT_FALSE(e.cooperative);
    ASSERT_EQ(e.roster.size(), 2u);
    // The account's nickname stands here, not the "Podszywacz" that the join claimed.
    EXPECT_EQ(e.roster[0].name, "Komandor Ala");
    EXPECT_TRUE(e.roster[0].self);
    EXPECT_FALSE(e.roster[0].bot);
    EXPECT_TRUE(e.roster[1].bot);
    EXPECT_FALSE(e.roster[1].self);

    // The account is new, so its totals must equal this one match.
    EXPECT_EQ(profile.played, 1);
    EXPECT_EQ(profile.wins, e.result == "win" ? 1 : 0);
    EXPECT_EQ(profile.seconds, e.seconds);
    EXPECT_EQ(profile.kills, e.kills);
    EXPECT_EQ(profile.produced, e.produced);
    EXPECT_EQ(profile.abandoned, 0);
    // The list may hold other modes in any order, so ffa is searched for; the flag fails the test
    // if it is not there at all.
    bool ffa = false;
    for (const ModeStats& m : profile.modes)
        if (m.mode == "ffa") {
            ffa = true;
            EXPECT_EQ(m.played, 1);
            EXPECT_EQ(m.captures, e.captures);
        }
    EXPECT_TRUE(ffa);
}

TEST_P(ServicesTest, ASignedInPlayerWhoLeavesAMatchHasAbandonedIt) {
    const std::string session = Commander("Bolek");
    TestClient player;
    ASSERT_TRUE(StartWithBot(player, session));
    // Leaving right after the first state is enough for a history entry; the match need not be
    // played out.
    player.Send(CommandText("leave"));
    const AccountProfile profile = HistoryOf(session, 1);
    ASSERT_EQ(profile.history.size(), 1u);
    EXPECT_EQ(profile.history[0].result, "abandoned");
    // The roster still lists both, the commander who left included.
    EXPECT_EQ(profile.history[0].roster.size(), 2u);
    EXPECT_EQ(profile.played, 1);
    // An abandoned match counts as played as well, but not as won.
    EXPECT_EQ(profile.abandoned, 1);
    EXPECT_EQ(profile.wins, 0);
}

// Builds a record that the service accepts when id and visitor are 32 hex digits each. Tests vary
// these two to get a new record, another installation or a malformed one.
MetricsRecord Record(const std::string& id, const std::string& visitor) {
    MetricsRecord r;
    r.event = "local_end";
    r.id = id;
    r.visitor = visitor;
    r.version = "1.6.0";
    r.match = std::string(32, 'c');
    r.mode = "ffa";
    r.result = "win";
    r.seconds = 321.5;
    return r;
}

// A record retried (its answer lost on the way) is stored once; a malformed one is refused for
// good; a visitor sending faster than the configured rate is told to wait.
TEST_P(ServicesTest, AnalyticsStoreARetriedRecordOnceAndRefuseMalformedAndTooFast) {
    AnalyticsService* analytics = server_->Services().Analytics();
    ASSERT_TRUE(analytics);
    const std::string visitor(32, 'a');
    const std::map<std::string, std::string> headers{{"Content-Type", "application/json"}, {"X-Vex-Platform", "android"}};
    const std::string first = ToJson(Record(std::string(32, '1'), visitor));
    // The repeats are answered 200 like the first, so a client that lost the answer can stop
    // sending; the counts below show that one record was kept.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto reply = Send("POST", "/analytics/collect", first, headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << reply->body;
    }
    std::string error;
    EXPECT_EQ(analytics->Store().CountId(std::string(32, '1'), error), 1) << error;
    EXPECT_EQ(analytics->Store().Count(error), 1) << error;

    // Three ways to be wrong: JSON cut short, a whole record whose id is not hex, and an array
    // where an object belongs.
    const std::string malformed[] = {"{\"event\":", ToJson(Record("not-hex", visitor)), "[]"};
    for (const std::string& body : malformed) {
        auto reply = Send("POST", "/analytics/collect", body, headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << body;
    }
    // The allowance is four. The three sendings of the first record count towards it and the
    // malformed ones do not, so this is the fourth and passes, while the next is over the limit.
    auto fourth = Send("POST", "/analytics/collect", ToJson(Record(std::string(32, '2'), visitor)), headers);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->status, 200);
    auto tooFast = Send("POST", "/analytics/collect", ToJson(Record(std::string(32, '3'), visitor)), headers);
    ASSERT_TRUE(tooFast);
    EXPECT_EQ(tooFast->status, 429);
    // The refusal also says how long to wait, so a client need not guess.
    EXPECT_FALSE(tooFast->headers["retry-after"].empty());
    // Another installation has an allowance of its own.
    auto other = Send("POST", "/analytics/collect", ToJson(Record(std::string(32, '4'), std::string(32, 'b'))), headers);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // The ids made of 1, 2 and 4 are stored. The one made of 3 was turned away for its rate and
    // must not be there.
    EXPECT_EQ(analytics->Store().Count(error), 3) << error;
}

// Runs every TEST_P above once for each store, with the store's name at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, ServicesTest, testing::Values(Store::Sqlite, Store::Postgres),
                         [](const testing::TestParamInfo<Store>& info) {
                             return info.param == Store::Sqlite ? "SQLite" : "PostgreSQL";
                         });

// ---- Updates over TLS ----------------------------------------------------------------------

std::optional<HttpResponse> Fetch(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> answer;
    // Shorter than the 30 seconds the loop below allows, so a request that times out is reported
    // by the client before the loop gives up.
    request.timeoutSeconds = 20;
    request.redirectLimit = 0;
    client.Send(std::move(request), [&answer](HttpResponse&& r) { answer = std::move(r); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answer && std::chrono::steady_clock::now() < end) {
        // The callback that fills answer is reached by polling, so the loop has to keep calling
        // this and not just sleep.
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return answer;
}

// The release folder served as a phone fetches it: the manifest names the package on this host
// with its exact size and digest; the package comes whole with its length, also when a range is
// asked for; nothing outside the folder can be named.
TEST(ServicesUpdatesTest, TheManifestAndThePackageAreServedOverTlsAndNothingElse) {
    test::TestCertificates certs;
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TempDir dir("vex-services-updates");
    ASSERT_TRUE(dir.Ok()) << dir.Error();
    const auto releases = dir / "releases";
    std::filesystem::create_directories(releases);
    // 204,817 bytes, an odd length, so the end of the file does not fall on a round block size.
    std::string package(200 * 1024 + 17, '\0');
    // The product alone repeats every 256 bytes. Adding i / 251 shifts it along: byte 1 is 239 and
    // byte 257 is 240, so a block that is lost, doubled or out of place changes the content.
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
    std::ofstream(releases / "vexmora-7.apk", std::ios::binary) << package;
    // The version's name and notes come from this file beside the package, while the code 7 is in
    // the file name.
    std::ofstream(releases / "vexmora-7.json") << R"({"versionName":"1.7.0","notes":"Nowe mapy."})";
    // A lower number next to it, so the manifest has to choose the newest package and not just
    // find one.
    std::ofstream(releases / "vexmora-6.apk", std::ios::binary) << std::string(4096, 'x');
    // Lies one level above the served folder, and the link on the next line leads to it from
    // inside. Both the path and the link are tried below.
    std::ofstream(dir / "secret.apk") << "not for phones";
    std::filesystem::create_symlink(dir / "secret.apk", releases / "linked.apk");

    ServerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = (dir / "data").string();
    settings.tlsCert = certs.LocalCert();
    settings.tlsKey = certs.LocalKey();
    settings.analytics.on = false;
    settings.updates.folder = releases.string();
    // The manifest names the public address, never the host a request claims.
    settings.updates.publicUrl = "https://vexmora.example/";
    ServicesServer server(settings);
    ASSERT_TRUE(server.Ok());
    ASSERT_TRUE(server.Services().Updates());
    // The client checks the certificate against the name in the address, so this uses localhost
    // and not the number the server listens on.
    const std::string base = "https://localhost:" + std::to_string(server.Port());

    // The test's own authority is given to the client, because the system's list would not vouch
    // for this certificate.
    HttpClient client(HttpClientOptions{certs.CaFile()});
    HttpRequest get;
    get.url = base + "/updates/latest.json";
    auto manifestReply = Fetch(client, get);
    ASSERT_TRUE(manifestReply && manifestReply->ok) << (manifestReply ? manifestReply->errorText : "no answer");
    ASSERT_EQ(manifestReply->status, 200) << manifestReply->body;
    VexUpdateManifest manifest;
    ASSERT_TRUE(FromJson(manifestReply->body, manifest)) << manifestReply->body;
    EXPECT_EQ(manifest.packageName, kVexPackageName);
    EXPECT_EQ(manifest.versionCode, 7);
    EXPECT_EQ(manifest.versionName, "1.7.0");
    EXPECT_EQ(manifest.notes, "Nowe mapy.");
    // The public address ends in a slash and the path adds none of its own, so there is no double
    // slash before "updates".
    EXPECT_EQ(manifest.apkUrl, "https://vexmora.example/updates/vexmora-7.apk");
    EXPECT_EQ(manifest.size, static_cast<int64_t>(package.size()));
    // The digest is taken from the bytes in memory, so a package misread from disk would not match
    // it.
    EXPECT_EQ(manifest.sha256, Sha256Hex(package));

    HttpRequest download;
    download.url = base + "/updates/vexmora-7.apk";
    auto whole = Fetch(client, download);
    ASSERT_TRUE(whole && whole->ok) << (whole ? whole->errorText : "no answer");
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(FindHeader(whole->headers, "Content-Length"), std::to_string(package.size()));
    // Compared through EXPECT_TRUE, because EXPECT_EQ would print the two binary bodies on a
    // failure.
    EXPECT_TRUE(whole->body == package) << "the body differs from the package (" << whole->body.size() << " bytes)";

    // A range is not honoured, cleanly: the whole file, said so, never a partial body as a 200.
    HttpRequest ranged = download;
    ranged.headers = {{"Range", "bytes=100-199"}};
    auto range = Fetch(client, ranged);
    ASSERT_TRUE(range && range->ok);
    EXPECT_EQ(range->status, 200);
    // Tells the client not to ask for parts. With status 200 the body is the whole file, so a
    // download that broke off has to start again from the first byte.
    EXPECT_EQ(FindHeader(range->headers, "Accept-Ranges"), "none");
    EXPECT_EQ(FindHeader(range->headers, "Content-Length"), std::to_string(package.size()));
    EXPECT_TRUE(range->body == package);

    // Tries the parent folder plainly and with its dots or slash percent-encoded, then a link that
    // leads outside, a subfolder, a hidden name, the notes file, which is in the folder but not
    // for download, and a package that does not exist.
    for (const char* path : {"/updates/../secret.apk", "/updates/%2e%2e/secret.apk", "/updates/..%2fsecret.apk",
                             "/updates/linked.apk", "/updates/releases/vexmora-7.apk", "/updates/.vexmora-7.apk",
                             "/updates/vexmora-7.json", "/updates/missing.apk"}) {
        HttpRequest outside;
        outside.url = base + path;
        auto refused = Fetch(client, outside);
        ASSERT_TRUE(refused && refused->ok) << path;
        // Either status will do, since a path may be refused as malformed or simply not found.
        // What matters is that the text of the outside file is not in the reply.
        EXPECT_TRUE(refused->status == 400 || refused->status == 404) << path << ": " << refused->status;
        EXPECT_EQ(refused->body.find("not for phones"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace vex
