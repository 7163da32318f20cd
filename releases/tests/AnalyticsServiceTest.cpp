/*
 * Runs the analytics service through its HTTP handler against a real database and checks both the
 * answers and what ended up stored. The fixture gives each test a database place of its own and a
 * clock the test moves by hand; the same cases run on SQLite and, when a server is configured, on
 * PostgreSQL. Sample builds a valid record and Post wraps its JSON in a request, so a test changes
 * just the part it is about. A last test opens the store directly to check its schema version.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "accounts/PostgresConnection.h"
#include "accounts/SqliteConnection.h"
#include "engine/crypto/RandomId.h"
#include "engine/files/tests/TempDir.h"
#include "engine/json/JsonCodec.h"
#include "releases/AnalyticsService.h"

namespace vex {
namespace {

enum class Backend { Sqlite, Postgres };

// An unset and an empty variable both count as having no PostgreSQL, so callers need only test for
// null.
const char* PostgresUrl() {
    const char* url = std::getenv("VEX_TEST_POSTGRES_URL");
    return url && *url ? url : nullptr;
}

const std::string kVisitor = "0123456789abcdef0123456789abcdef";

// Fills just the fields that belong to the event: app_open gets no match or mode, only local_end
// gets a result and seconds, and only the tutorial events get a lesson. Each call draws a new id,
// so two samples count as two records, while the visitor stays the same and lets the rate tests
// build up on one visitor.
MetricsRecord Sample(const std::string& event = "local_end") {
    MetricsRecord r;
    r.event = event;
    r.id = RandomId();
    r.visitor = kVisitor;
    r.version = "1.4.0";
    if (event != "app_open") {
        r.match = RandomId();
        r.mode = "ffa";
    }
    if (event == "local_end") {
        r.result = "win";
        r.seconds = 123.25;
    }
    if (event == "tutorial_start" || event == "tutorial_complete") r.lesson = 3;
    return r;
}

ServiceRequest Post(const std::string& body, const std::string& address = "198.51.100.7") {
    ServiceRequest r;
    r.method = "POST";
    r.target = "/analytics/collect";
    r.headers = {{"content-type", "application/json"}, {"x-vex-platform", "android"}};
    r.body = body;
    r.clientAddress = address;
    return r;
}

// A service over the test's backend in a place of its own: a SQLite file in a temp dir, or a
// PostgreSQL schema made for the test and dropped after it.
class AnalyticsTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok()) << dir_.Error();
        if (GetParam() == Backend::Postgres) {
            // The skip leaves SetUp before schema_ is set or a service is opened. gtest then
            // passes over the test body but still calls TearDown, which has nothing to drop.
            if (!PostgresUrl())
                GTEST_SKIP() << "VEX_TEST_POSTGRES_URL is not set: PostgreSQL cases skipped "
                                "(tools/testdb/postgres.sh start DIR prints one)";
            std::string error;
            auto admin = PostgresConnection::Open(PostgresUrl(), error);
            ASSERT_TRUE(admin) << error;
            // A random name keeps parallel or interrupted runs on one server from meeting in the
            // same schema.
            schema_ = "vex_test_" + RandomHex(8);
            ASSERT_TRUE(admin->Exec("CREATE SCHEMA " + schema_)) << admin->Error();
        }
        Open();
    }
    void TearDown() override {
        // The service goes first, so that its connections are not still using the schema when it
        // is dropped.
        service_.reset();
        if (!schema_.empty()) {
            std::string error;
            if (auto admin = PostgresConnection::Open(PostgresUrl(), error)) admin->Exec("DROP SCHEMA " + schema_ + " CASCADE");
        }
    }
    std::string Database() const {
        if (GetParam() == Backend::Sqlite) return "sqlite:" + dir_.File("analytics.sqlite3");
        std::string url = PostgresUrl();
        url += url.find('?') == std::string::npos ? '?' : '&';
        // Sets the search path as a connection option, so each connection opened with this URL
        // works in the test's schema without the service knowing of it. %3D is the encoded "="
        // inside the option's value, and the separator before it depends on whether the URL
        // already has a query.
        return url + "options=-csearch_path%3D" + schema_;
    }
    // Also called again by tests that change a limit or want a fresh service on the same database.
    // The ASSERT here returns from Open alone, not from the test that called it.
    void Open() {
        settings_.database = Database();
        std::string error;
        // The service reads the time through this lambda, so adding to nowMs_ moves its clock
        // without any waiting.
        service_ = AnalyticsService::Open(settings_, [this] { return nowMs_; }, error);
        ASSERT_TRUE(service_) << error;
    }
    int64_t Count() {
        std::string error;
        const int64_t n = service_->Store().Count(error);
        // A negative count means the query failed; the check then prints the store's error, not
        // just a wrong number.
        EXPECT_GE(n, 0) << error;
        return n;
    }

    test::TempDir dir_{"vex-analytics"};
    std::string schema_;
    AnalyticsSettings settings_;
    // An arbitrary fixed start, so no result depends on when the tests run.
    int64_t nowMs_ = 1'700'000'000'000;
    std::unique_ptr<AnalyticsService> service_;
};

TEST_P(AnalyticsTest, EveryEventIsStoredWithItsFields) {
    for (const char* event : {"app_open", "local_start", "local_end", "tutorial_start", "tutorial_complete"}) {
        const MetricsRecord sent = Sample(event);
        // The app-open report carries four keys only.
        const std::string body = std::string(event) == "app_open"
                                     ? ToJson(AppOpenRecord{"app_open", sent.id, sent.visitor, sent.version})
                                     : ToJson(sent);
        const HttpReply reply = service_->Handle(Post(body));
        EXPECT_EQ(reply.status, 200) << event << ": " << reply.body;
        MetricsRecord stored;
        std::string platform, error;
        ASSERT_TRUE(service_->Store().Find(sent.id, stored, platform, error)) << event << error;
        // Comparing the JSON covers the serialised fields in one go. For app_open it also shows
        // that the keys left out of the request come back with their default values.
        EXPECT_EQ(ToJson(stored), ToJson(sent)) << event;
        EXPECT_EQ(platform, "android");
    }
    EXPECT_EQ(Count(), 5);
}

TEST_P(AnalyticsTest, ARetriedRecordIsStoredOnceAndAnsweredAsStored) {
    MetricsRecord r = Sample();
    const std::string body = ToJson(r);
    // Each repeat must get 200 like the first, since a client that lost the answer has to learn
    // that its record arrived. The count at the end tells storing once from storing five times.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(service_->Handle(Post(body)).status, 200);
    // The same id in capitals is the same record.
    for (char& c : r.id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(service_->Handle(Post(ToJson(r))).status, 200);
    EXPECT_EQ(Count(), 1);
}

TEST_P(AnalyticsTest, MalformedRecordsAreRefusedAndNothingIsStored) {
    // Starts from a valid local_end record and applies one change, so the refusal can be put down
    // to that change.
    const auto with = [](auto change) {
        MetricsRecord r = Sample();
        change(r);
        return ToJson(r);
    };
    // The first four bodies fail as text or as JSON of the wrong shape; those made by the helper
    // parse but break a rule on a field. Lengths and ranges are probed with a 65-character
    // version, a 33-character mode and lesson 64. The long raw body is complete except that
    // seconds is a string, which the helper could not produce from a typed record.
    const std::string cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"event":"local_end","id":5})",
        with([](MetricsRecord& r) { r.event = "match_won"; }),
        with([](MetricsRecord& r) { r.event = ""; }),
        with([](MetricsRecord& r) { r.id = "1234"; }),
        with([](MetricsRecord& r) { r.id = std::string(32, 'g'); }),
        with([](MetricsRecord& r) { r.visitor = ""; }),
        with([](MetricsRecord& r) { r.visitor += "00"; }),
        with([](MetricsRecord& r) { r.version = ""; }),
        with([](MetricsRecord& r) { r.version = std::string(65, '1'); }),
        with([](MetricsRecord& r) { r.version = "1.0\n"; }),
        with([](MetricsRecord& r) { r.match = ""; }),
        with([](MetricsRecord& r) { r.mode = ""; }),
        with([](MetricsRecord& r) { r.mode = "FFA; DROP TABLE"; }),
        with([](MetricsRecord& r) { r.mode = std::string(33, 'a'); }),
        with([](MetricsRecord& r) { r.result = "draw"; }),
        with([](MetricsRecord& r) { r.result = ""; }),
        with([](MetricsRecord& r) { r.event = "local_start"; }),  // a start has no result
        with([](MetricsRecord& r) { r.seconds = -1; }),
        with([](MetricsRecord& r) { r.seconds = 1e9; }),
        with([](MetricsRecord& r) { r.lesson = -1; }),
        with([](MetricsRecord& r) { r.lesson = 64; }),
        with([](MetricsRecord& r) {
            r.event = "app_open";
            // With the result cleared, the match, mode and seconds left over from Sample are what
            // an app_open must not carry.
            r.result.clear();
        }),  // app_open with a match
        R"({"event":"local_end","id":"0123456789abcdef0123456789abcdef","visitor":"0123456789abcdef0123456789abcdef",)"
        R"("version":"1","match":"0123456789abcdef0123456789abcdef","mode":"ffa","result":"win","seconds":"10"})",
        R"({"event":"local_end","seconds":null})",
    };
    for (const std::string& body : cases) {
        const HttpReply reply = service_->Handle(Post(body));
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << body;
    }
    // With the default limit this is 4097 spaces. They are not JSON either, so 413 and not 400
    // shows that the size is judged before the content.
    EXPECT_EQ(service_->Handle(Post(std::string(settings_.maxBodyBytes + 1, ' '))).status, 413);
    EXPECT_EQ(Count(), 0);
}

TEST_P(AnalyticsTest, OtherMethodsAndPathsAreRefused) {
    // Both requests carry a valid record, so only the method or the path can be the reason for the
    // refusal.
    ServiceRequest get = Post(ToJson(Sample()));
    get.method = "GET";
    EXPECT_EQ(service_->Handle(get).status, 405);
    ServiceRequest elsewhere = Post(ToJson(Sample()));
    elsewhere.target = "/analytics/other";
    EXPECT_EQ(service_->Handle(elsewhere).status, 404);
    EXPECT_EQ(Count(), 0);
}

TEST_P(AnalyticsTest, AVisitorSendingTooFastGets429UntilItsAllowanceReturns) {
    // The limit per address stays at its default of 600, far above what is sent here, so a 429 can
    // only come from the visitor's limit.
    settings_.perVisitorPerMinute = 3;
    Open();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(service_->Handle(Post(ToJson(Sample()))).status, 200);
    const HttpReply refused = service_->Handle(Post(ToJson(Sample())));
    EXPECT_EQ(refused.status, 429);
    bool retryAfter = false;
    for (const auto& [k, v] : refused.headers) retryAfter |= k == "Retry-After" && std::stoi(v) >= 1;
    EXPECT_TRUE(retryAfter);
    // Another installation is not held back by this one.
    MetricsRecord other = Sample();
    other.visitor = "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(service_->Handle(Post(ToJson(other))).status, 200);
    // A full minute brings the allowance back. The total below is 3 + 1 from the other visitor + 1
    // after the wait = 5; the refused record is not among them.
    nowMs_ += 60'000;
    EXPECT_EQ(service_->Handle(Post(ToJson(Sample()))).status, 200);
    EXPECT_EQ(Count(), 5);
}

TEST_P(AnalyticsTest, OneAddressSendingTooFastGets429WhateverVisitorsItNames) {
    settings_.perAddressPerMinute = 2;
    Open();
    for (int i = 0; i < 2; ++i) {
        MetricsRecord r = Sample();
        // A new visitor each time keeps the limit per visitor out of play, leaving the address as
        // the only thing the requests share.
        r.visitor = RandomId();
        EXPECT_EQ(service_->Handle(Post(ToJson(r))).status, 200);
    }
    MetricsRecord r = Sample();
    r.visitor = RandomId();
    EXPECT_EQ(service_->Handle(Post(ToJson(r))).status, 429);
    // The very record just refused is accepted from another address, so the refusal was about the
    // sender and not the record.
    EXPECT_EQ(service_->Handle(Post(ToJson(r), "203.0.113.9")).status, 200);
}

TEST_P(AnalyticsTest, RecordsSurviveAReopenedDatabase) {
    EXPECT_EQ(service_->Handle(Post(ToJson(Sample()))).status, 200);
    // Closed before the reopening, so the record counted afterwards must come from the database
    // and not from memory.
    service_.reset();
    Open();
    EXPECT_EQ(Count(), 1);
}

// Runs each TEST_P once per backend, with the backend's name ending the test's name, as in
// "Backends/AnalyticsTest.RecordsSurviveAReopenedDatabase/Sqlite".
INSTANTIATE_TEST_SUITE_P(Backends, AnalyticsTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

TEST(AnalyticsSchema, ADatabaseFromANewerServerIsRefused) {
    test::TempDir dir("vex-analytics-schema");
    const std::string path = dir.File("a.sqlite3");
    std::string error;
    // This first Open creates the tables; the store it returns is gone by the end of the
    // statement, before the version is altered.
    ASSERT_TRUE(AnalyticsStore::Open("sqlite:" + path, "", 1, error)) << error;
    {
        auto db = SqliteConnection::Open(path, error);
        ASSERT_TRUE(db) << error;
        // One above kSchemaVersion, which is 1, as a later server would leave it. The block closes
        // this connection before the store is opened again.
        ASSERT_TRUE(db->Exec("UPDATE analytics_schema_version SET version = 2"));
    }
    EXPECT_FALSE(AnalyticsStore::Open("sqlite:" + path, "", 1, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    // A database string of an unknown kind must fail too, not be taken for a file name.
    EXPECT_FALSE(AnalyticsStore::Open("mysql://x", "", 1, error));
}

}  // namespace
}  // namespace vex
