/*
 * Runs the metrics client against a test server that records each request, with now_ as the clock
 * the tests move by hand. A record goes from Record() into the stored queue, is posted as JSON,
 * and leaves the queue when it is accepted or refused for good; the tests check each of these
 * steps through Queue(), Received() and the settings file. After Restart() a test calls
 * EnsureQueue() or Start() before it looks at Queue(), so that what it sees comes from the stored
 * copy.
 */
#include <simdjson.h>

#include "metrics/InstallationId.h"
#include "metrics/tests/MetricsFixture.h"

namespace vex::test {
namespace {

// The length test comes first because an empty string also has no character outside the set.
// Upper-case hex is refused.
bool LowerHex32(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(MetricsFixture, ARecordIsPostedWithEveryFieldAndLeavesTheQueue) {
    ASSERT_TRUE(Metrics().Record(Event("local_start")));
    EXPECT_TRUE(Metrics().Sending());
    // Sending() also turns false when the client gives up, so the empty queue checked next is what
    // shows that the post was accepted.
    ASSERT_TRUE(RunUntil([&] { return !Metrics().Sending(); }));
    EXPECT_TRUE(Metrics().Queue().items.empty());
    const auto got = Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/analytics/collect");
    EXPECT_EQ(got[0].Header("content-type"), "application/json");
    EXPECT_EQ(got[0].Header("x-vex-platform"), "android");
    // The object is only a view into the parser's memory, so the parser has to outlive it.
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    ASSERT_EQ(parser.parse(got[0].body).get(object), simdjson::SUCCESS) << got[0].body;
    // Checks that the key is there, whatever its value: an event without a lesson or a result
    // still has to carry both.
    for (const char* key : {"event", "id", "visitor", "version", "match", "mode", "result", "seconds", "lesson"})
        EXPECT_EQ(object[key].error(), simdjson::SUCCESS) << key << " missing in " << got[0].body;
    MetricsRecord sent;
    ASSERT_TRUE(FromJson(got[0].body, sent));
    EXPECT_TRUE(LowerHex32(sent.id));
    EXPECT_EQ(sent.visitor, settings_->GetString("VexAndroidInstallation"));
    EXPECT_TRUE(LowerHex32(sent.visitor));
    EXPECT_EQ(sent.version, "1.6.0");
    // The stored queue is empty again.
    Restart();
    Metrics().EnsureQueue();
    EXPECT_TRUE(Metrics().Queue().items.empty());
}

TEST_F(MetricsFixture, FailuresAreRetriedAfter3And9And27SecondsAndTheFourthStopsWithTheRecordKept) {
    AlwaysAnswer(503);
    ASSERT_TRUE(Metrics().Record(Event()));
    const std::string id = Metrics().Queue().items.front().id;
    // Each round takes one failed post, checks the wait it set, and moves the clock up to that
    // moment in two steps. For the first round these are 2.5 and 0.5 seconds.
    for (const double wait : {3.0, 9.0, 27.0}) {
        ASSERT_TRUE(RunUntilWaitingOrStopped());
        // The run above ends on a wait or on a stop; a set RetryAt() shows that it was a wait.
        ASSERT_TRUE(Metrics().RetryAt().has_value());
        EXPECT_DOUBLE_EQ(*Metrics().RetryAt() - now_, wait);
        // Not a moment before the wait is over.
        const size_t before = ReceivedCount();
        now_ += wait - 0.5;
        // Keeps both sides running for a while, so that a retry sent too early would reach the
        // server and be counted.
        KeepPolling([&] { http_->Poll(); Metrics().Frame(); }, 0.05);
        EXPECT_EQ(ReceivedCount(), before);
        now_ += 0.5;
        // The wait is now over and this frame starts the next post, whose failure the next round
        // waits for.
        Metrics().Frame();
    }
    ASSERT_TRUE(RunUntil([&] { return !Metrics().Sending(); }));
    // The first post and the three retries make four.
    EXPECT_EQ(ReceivedCount(), 4u);
    EXPECT_EQ(Metrics().Failures(), 4);
    ASSERT_EQ(Metrics().Queue().items.size(), 1u);
    EXPECT_EQ(Metrics().Queue().items.front().id, id);
    // Nothing more is sent until the next event or start.
    now_ += 1000;
    KeepPolling([&] { http_->Poll(); Metrics().Frame(); }, 0.1);
    EXPECT_EQ(ReceivedCount(), 4u);
}

TEST_F(MetricsFixture, A429IsRetriedWithBackOffAndAnyOther4xxDropsTheRecordAndTheNextIsSent) {
    // The attempts field also picks the script below: 1 means the record is dropped at the first
    // answer, 3 means it fails twice and is then accepted.
    const struct {
        int status;
        size_t attempts;  // answers until the record leaves the queue
    } cases[] = {{429, 3}, {500, 3}, {503, 3}, {400, 1}, {404, 1}, {413, 1}};
    for (const auto& c : cases) {
        // Each case gets a new client, so failures counted in the case before cannot lengthen its
        // waits.
        metrics_.reset();
        {
            // The server side fills received_ too, hence the lock; the block releases it before
            // the next record is posted.
            std::lock_guard lock(mutex_);
            received_.clear();
        }
        if (c.attempts == 1) Queue({c.status});
        else Queue({c.status, c.status, 200});
        ASSERT_TRUE(Metrics().Record(Event())) << c.status;
        ASSERT_TRUE(RunUntil([&] {
            // Moves the clock straight to the retry, so the waits of 3 and 9 seconds take no real
            // time.
            if (Metrics().RetryAt()) now_ = *Metrics().RetryAt();
            return !Metrics().Sending();
        })) << c.status;
        EXPECT_TRUE(Metrics().Queue().items.empty()) << c.status;
        // An empty queue fits both a dropped and an accepted record; the number of posts tells
        // them apart.
        EXPECT_EQ(ReceivedCount(), c.attempts) << c.status;
    }
}

TEST_F(MetricsFixture, ARefusedRecordIsDroppedAndTheNextOneIsSent) {
    // Only the first post is refused. Both records are added before the test starts polling, so
    // the second has to wait for the first to be dropped.
    Queue({400});
    ASSERT_TRUE(Metrics().Record(Event("local_start")));
    ASSERT_TRUE(Metrics().Record(Event("local_end")));
    ASSERT_TRUE(RunUntil([&] { return !Metrics().Sending(); }));
    EXPECT_TRUE(Metrics().Queue().items.empty());
    const auto got = Received();
    // Two posts for two records: the refused one was not sent again.
    ASSERT_EQ(got.size(), 2u);
    MetricsRecord first, second;
    ASSERT_TRUE(FromJson(got[0].body, first));
    ASSERT_TRUE(FromJson(got[1].body, second));
    EXPECT_EQ(first.event, "local_start");
    EXPECT_EQ(second.event, "local_end");
}

TEST_F(MetricsFixture, TheQueueSurvivesARestartAndDrainsOnTheNextStart) {
    AlwaysAnswer(503);
    ASSERT_TRUE(Metrics().Record(Event("local_start")));
    ASSERT_TRUE(Metrics().Record(Event("local_end")));
    // A copy, since the queue it comes from does not outlive the restart below.
    const std::string firstId = Metrics().Queue().items[0].id;
    // Killed without a word: what was recorded is already on the disk.
    Restart();
    // Set before Start(), which begins to post at once.
    AlwaysAnswer(200);
    Metrics().Start();
    EXPECT_TRUE(Metrics().Sending());
    ASSERT_EQ(Metrics().Queue().items.size(), 2u);
    EXPECT_EQ(Metrics().Queue().items[0].id, firstId);
    ASSERT_TRUE(RunUntil([&] { return !Metrics().Sending(); }));
    EXPECT_TRUE(Metrics().Queue().items.empty());
    Restart();
    Metrics().EnsureQueue();
    EXPECT_TRUE(Metrics().Queue().items.empty());
}

TEST_F(MetricsFixture, EveryRecordIsOnTheDiskAsSoonAsItIsRecorded) {
    AlwaysAnswer(503);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(Metrics().Record(Event()));
        // A second Settings reads the file itself, so a record held only in the memory of
        // settings_ would be missed here.
        Settings fromDisk(SettingsPath());
        MetricsQueue stored;
        ASSERT_TRUE(FromJson(fromDisk.GetString(kMetricsQueueKey), stored));
        EXPECT_EQ(stored.items.size(), static_cast<size_t>(i));
        EXPECT_EQ(stored.items.back().id, Metrics().Queue().items.back().id);
    }
}

TEST_F(MetricsFixture, TheRecordAfter128DropsTheOldest) {
    AlwaysAnswer(503);
    std::vector<std::string> ids;
    // Of the ids 0 to 128 the first falls out, which leaves ids[1] at the front and ids[128] at
    // the back.
    for (int i = 0; i < 129; ++i) {
        ASSERT_TRUE(Metrics().Record(Event()));
        ids.push_back(Metrics().Queue().items.back().id);
    }
    // Refers to the queue inside the client, so it must not be used after Restart(); the checks
    // further down ask for the queue again.
    const auto& items = Metrics().Queue().items;
    ASSERT_EQ(items.size(), 128u);
    EXPECT_EQ(items.front().id, ids[1]);
    EXPECT_EQ(items.back().id, ids[128]);
    Restart();
    Metrics().EnsureQueue();
    EXPECT_EQ(Metrics().Queue().items.size(), 128u);
    EXPECT_EQ(Metrics().Queue().items.front().id, ids[1]);
}

TEST_F(MetricsFixture, ABrokenStoredQueueStartsEmpty) {
    // In turn: text that is not JSON, an array in place of the object, items that is no list, and
    // a record whose event is a number.
    for (const char* stored : {"{broken", "[]", R"({"items":5})", R"({"items":[{"event":7}]})"}) {
        Restart();
        // Has to come before EnsureQueue(), and it also overwrites the record the previous round
        // stored.
        settings_->SetString(kMetricsQueueKey, stored);
        Metrics().EnsureQueue();
        EXPECT_TRUE(Metrics().Queue().items.empty()) << stored;
        // With a 503 the new record stays queued, so its count can be checked.
        AlwaysAnswer(503);
        ASSERT_TRUE(Metrics().Record(Event())) << stored;
        EXPECT_EQ(Metrics().Queue().items.size(), 1u) << stored;
    }
}

TEST_F(MetricsFixture, TheInstallationIdIsMadeOnceAndKept) {
    const std::string id = InstallationId(*settings_);
    EXPECT_TRUE(LowerHex32(id));
    // Opens the file anew to show that the id was saved, not only remembered.
    EXPECT_EQ(Settings(SettingsPath()).GetString(kInstallationKey), id);
    EXPECT_EQ(InstallationId(*settings_), id);
    // A stored value that is not an id is replaced.
    settings_->SetString(kInstallationKey, "not-an-id");
    const std::string fresh = InstallationId(*settings_);
    EXPECT_TRUE(LowerHex32(fresh));
    EXPECT_NE(fresh, id);
}

}  // namespace
}  // namespace vex::test
