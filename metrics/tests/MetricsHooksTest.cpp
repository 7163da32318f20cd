/*
 * Checks which records the hooks put into the queue, and how the app-open report is retried, given
 * up or delivered. The hook tests read the queue itself rather than the server's requests, as a
 * 503 leaves each record in place. The app-open tests poll the client themselves, because the
 * fixture's RunUntil gives frames only to the gameplay component.
 */
#include "metrics/VexAndroidAnalytics.h"
#include "metrics/VexMetricsHooks.h"
#include "metrics/tests/MetricsFixture.h"

namespace vex::test {
namespace {

// The hooks over a metrics component whose server never answers well, so every record stays
// in the queue for the test to read.
class MetricsHooksTest : public MetricsFixture {
protected:
    void SetUp() override {
        MetricsFixture::SetUp();
        AlwaysAnswer(503);
    }
    VexMetricsHooks Hooks(bool supported = true) {
        // Metrics() creates the component on the first call, so metrics_ stays null until a hook
        // has a record to hand over.
        return VexMetricsHooks(supported, [this] { return &Metrics(); });
    }
    // Looks at metrics_ first: calling Metrics() here would create the very component whose
    // absence one test checks.
    std::vector<MetricsRecord> Recorded() { return metrics_ ? Metrics().Queue().items : std::vector<MetricsRecord>{}; }
};

TEST_F(MetricsHooksTest, ANewLocalMatchClosesTheOpenOneAsAbandonedFirst) {
    VexMetricsHooks hooks = Hooks();
    hooks.MetricsStartLocal(false, "ffa", 10);
    // Copied, because the next start replaces the id inside the hooks.
    const std::string first = *hooks.MetricMatch();
    // Records the end of the first match with 25.5 - 10 = 15.5 s, then the start of the second.
    hooks.MetricsStartLocal(false, "ffa", 25.5);
    const std::string second = *hooks.MetricMatch();
    // The second match lasted 40 - 25.5 = 14.5 s, and a living player makes it a win.
    hooks.MetricsEndLocal(false, true, 40);
    hooks.MetricsStartLocal(false, "ffa", 50);
    hooks.MetricsEndLocal(false, false, 45);  // a clock that went back: never negative
    const auto r = Recorded();
    ASSERT_EQ(r.size(), 6u);
    // Three starts and three ends in the order they were queued; a start leaves result empty and
    // seconds at 0.
    const struct {
        const char* event;
        const char* result;
        double seconds;
    } want[] = {{"local_start", "", 0},   {"local_end", "abandoned", 15.5}, {"local_start", "", 0},
                {"local_end", "win", 14.5}, {"local_start", "", 0},         {"local_end", "loss", 0}};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].event, want[i].event) << i;
        EXPECT_EQ(r[i].result, want[i].result) << i;
        EXPECT_DOUBLE_EQ(r[i].seconds, want[i].seconds) << i;
        EXPECT_EQ(r[i].mode, "ffa") << i;
    }
    EXPECT_EQ(r[0].match, first);
    EXPECT_EQ(r[1].match, first);
    EXPECT_EQ(r[2].match, second);
    EXPECT_EQ(r[3].match, second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(hooks.MetricMatch().has_value());
}

TEST_F(MetricsHooksTest, LeavingToTheMenuIsAbandonedAndEndingTwiceRecordsOnce) {
    VexMetricsHooks hooks = Hooks();
    hooks.MetricsStartLocal(false, "ffa", 0);
    hooks.MetricsEndLocal(true, true, 30);
    // The first end cleared the match id, so this one finds no open match; otherwise a third
    // record, a win, would follow.
    hooks.MetricsEndLocal(false, true, 31);
    const auto r = Recorded();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].result, "abandoned");
}

TEST_F(MetricsHooksTest, NothingIsRecordedOnlineOrWhereMetricsAreNotSupported) {
    VexMetricsHooks online = Hooks();
    // An online start returns before making an id, which leaves the end below with nothing to
    // close.
    online.MetricsStartLocal(true, "ffa", 0);
    online.MetricsEndLocal(false, true, 5);
    EXPECT_FALSE(online.MetricMatch().has_value());
    VexMetricsHooks off = Hooks(false);
    off.MetricsStartLocal(false, "ffa", 0);
    off.MetricsEndLocal(false, true, 5);
    off.MetricsStartLesson(2);
    off.MetricsCompleteLesson(2);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(metrics_, nullptr);  // not even created
}

TEST_F(MetricsHooksTest, LessonsRecordTheirStartAndCompletionOnce) {
    VexMetricsHooks hooks = Hooks();
    hooks.MetricsCompleteLesson(4);  // no lesson open: nothing
    hooks.MetricsStartLesson(4);
    hooks.MetricsCompleteLesson(4);
    // The completion before this one cleared the lesson id, so no third record appears.
    hooks.MetricsCompleteLesson(4);
    const auto r = Recorded();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].event, "tutorial_start");
    EXPECT_EQ(r[1].event, "tutorial_complete");
    for (const auto& record : r) {
        EXPECT_EQ(record.lesson, 4);
        EXPECT_EQ(record.mode, "ffa");
        EXPECT_EQ(record.match, r[0].match);
        EXPECT_EQ(record.result, "");
    }
}

TEST(MetricsSupportedTest, AndroidAndBrowserAlwaysDesktopOnlyWithTheSwitch) {
    // The switches stand in the order android, browser, developmentSwitch, and one of them is
    // enough.
    const struct {
        MetricsPlatform platform;
        bool supported;
    } cases[] = {{{true, false, false}, true},
                 {{false, true, false}, true},
                 {{false, false, true}, true},
                 {{false, false, false}, false}};
    for (const auto& c : cases) EXPECT_EQ(MetricsSupported(c.platform), c.supported);
}

TEST_F(MetricsFixture, TheAppOpenReportIsRetriedFourTimesAndThenGivenUp) {
    AlwaysAnswer(503);
    VexAndroidAnalytics analytics(Config(), *settings_, *http_, [this] { return now_; });
    analytics.Start();
    // Each round waits for a failure and then posts again, so now_ goes from 1000 to 1003, 1012,
    // 1039 and 1120.
    for (const double wait : {3.0, 9.0, 27.0, 81.0}) {
        ASSERT_TRUE(WaitUntil([&] {
            http_->Poll();
            // Post clears the retry time, so a value seen here belongs to the newest failure and
            // not to the round before.
            return analytics.RetryAt().has_value();
        }));
        // The clock has not moved since the answer, so the difference is the whole wait.
        EXPECT_DOUBLE_EQ(*analytics.RetryAt() - now_, wait);
        now_ += wait;
        analytics.Frame();
    }
    // The fifth failure sets no retry time, so the end shows only in Busy.
    ASSERT_TRUE(WaitUntil([&] {
        http_->Poll();
        return !analytics.Busy();
    }));
    // The first post and four retries.
    EXPECT_EQ(ReceivedCount(), 5u);
    EXPECT_FALSE(analytics.Delivered());
    EXPECT_FALSE(settings_->HasKey(kMetricsQueueKey));  // never queued
}

TEST_F(MetricsFixture, TheAppOpenReportCarriesTheInstallationIdTheQueueUsesToo) {
    VexAndroidAnalytics analytics(Config(), *settings_, *http_, [this] { return now_; });
    analytics.Start();
    ASSERT_TRUE(WaitUntil([&] {
        http_->Poll();
        return !analytics.Busy();
    }));
    EXPECT_TRUE(analytics.Delivered());
    ASSERT_EQ(ReceivedCount(), 1u);
    AppOpenRecord open;
    ASSERT_TRUE(FromJson(Received()[0].body, open));
    EXPECT_EQ(open.event, "app_open");
    EXPECT_EQ(open.version, "1.6.0");
    ASSERT_TRUE(Metrics().Record(Event()));
    // The app-open report stored the id and Record read it back from the same settings. No poll
    // has run since Record, so its record is still queued.
    EXPECT_EQ(Metrics().Queue().items.back().visitor, open.visitor);
}

}  // namespace
}  // namespace vex::test
