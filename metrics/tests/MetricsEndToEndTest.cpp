// The metrics client against the real analytics service, hosted in a process of its own whose
// first answers are lost on the way back: the client retries, the server keeps one record.
#include "accounts/SqliteConnection.h"
#include "metrics/tests/MetricsFixture.h"

namespace vex::test {
namespace {

int64_t StoredRows(const std::string& path) {
    std::string error;
    auto db = SqliteConnection::Open(path, error);
    EXPECT_TRUE(db) << error;
    static const SqlStatement count{"count", "SELECT COUNT(*) FROM analytics_events"};
    SqlRows rows;
    if (!db || !db->Run(count, {}, &rows) || rows.Empty()) return -1;
    return rows.Int(0, 0);
}

TEST_F(MetricsFixture, ARecordWhoseAnswersAreLostIsStoredOnceHoweverOftenItIsRetried) {
    const std::string database = tmp_.File("analytics.sqlite3");
    std::filesystem::create_directories(tmp_ / "updates");
    HostProcess host(VEX_RELEASES_TEST_HOST,
                     {"--cert", certs_.LocalCert(), "--key", certs_.LocalKey(), "--updates", (tmp_ / "updates").string(),
                      "--analytics-db", "sqlite:" + database, "--lose-answers", "3"});
    ASSERT_TRUE(host.Ok()) << host.Error();
    VexClientMetrics metrics({"https://127.0.0.1:" + std::to_string(host.Port()), "1.6.0", "android"}, *settings_,
                             *http_, [this] { return now_; });
    ASSERT_TRUE(metrics.Record(Event("local_start")));
    int waits = 0;
    ASSERT_TRUE(WaitUntil([&] {
        http_->Poll();
        if (metrics.RetryAt()) {
            now_ = *metrics.RetryAt();
            ++waits;
        }
        metrics.Frame();
        return !metrics.Sending();
    }));
    EXPECT_TRUE(metrics.Queue().items.empty());
    EXPECT_EQ(waits, 3);  // three answers lost, three waits: the record went four times
    EXPECT_EQ(StoredRows(database), 1);
}

}  // namespace
}  // namespace vex::test
