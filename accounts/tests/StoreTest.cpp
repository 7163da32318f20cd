// The account store against each database: the same cases, the same answers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "accounts/AccountSchema.h"
#include "accounts/SqlAccountStore.h"
#include "accounts/SqliteConnection.h"
#include "accounts/tests/AccountTestSupport.h"

namespace vex::test {
namespace {

// The tests pass these times in as milliseconds instead of reading a clock, so a deadline can be
// hit exactly and no test has to sleep. One kDay is 86,400,000.
constexpr int64_t kT = 1750000000000;
constexpr int64_t kDay = 24LL * 60 * 60 * 1000;

// Runs each case below against a store supplied by BackendFixture, reached through store_;
// OpenStore gives a further store where a case needs one. Tests identify accounts by the id
// NewAccount returns, not by the subject they signed in with.
class StoreTest : public BackendFixture {
protected:
    // Signs a subject in at kT and returns its account id. A subject seen before gets its existing
    // account back, so tests also call this to look an id up again. The check is an EXPECT because
    // gtest's ASSERT macros return without a value and cannot stand in a function that returns a
    // string.
    std::string NewAccount(const std::string& subject) {
        std::string id;
        EXPECT_EQ(store_->AccountForSubject(subject, kT, id), StoreStatus::Ok);
        return id;
    }
};

// Builds a match in which only the id, mode, result and kills vary. The fixed numbers let totals
// be worked out from the match count: four matches make 4 x 300 = 1200 seconds and 4 x 3 = 12
// captures. All entries share one timestamp, so the history order the tests expect cannot come
// from that time.
MatchEntry Entry(const std::string& id, const std::string& mode, const std::string& result, int64_t kills) {
    MatchEntry e;
    e.id = id;
    e.at = "2025-06-15T12:00:00.0000000Z";
    e.mode = mode;
    e.result = result;
    e.seconds = 300;
    e.humans = 2;
    e.bots = 2;
    e.kills = kills;
    e.captures = 3;
    e.produced = 120;
    e.eliminations = 1;
    e.humanOpponent = true;
    // The two flags are bot and then self: the first player is the account's own, the second a
    // bot. The totals test reads both back.
    e.roster = {{"Ala", 1, false, true}, {"Bot 2", 2, true, false}};
    return e;
}

// The same subject must lead to the same 32-character id and different subjects to different ids.
// A new account has an empty nick and says it still needs one, while loading an unknown id reports
// Missing rather than an empty profile.
TEST_P(StoreTest, AnIdentityKeepsOneAccount) {
    const std::string a = NewAccount("google:1");
    const std::string b = NewAccount("google:2");
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(NewAccount("google:1"), a);

    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.id, a);
    EXPECT_TRUE(p.needsNick);
    EXPECT_EQ(p.nick, "");
    EXPECT_FALSE(p.collection.enabled);  // the store leaves the collection to the service
    EXPECT_EQ(store_->LoadProfile("no-such-account", 50, p), StoreStatus::Missing);
}

// Eight threads sign in with one unseen subject, so the look-up and the insert can interleave. The
// store must settle on one account and give its id to every caller, including those that lost the
// race.
TEST_P(StoreTest, SimultaneousFirstSignInsMakeOneAccount) {
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    // The capture refers to the vector's own element, not to the loop variable, so it stays valid
    // after the iteration ends. Each thread writes a different string, and the vector must not be
    // resized before the joins.
    for (auto& id : ids) threads.emplace_back([&] { store_->AccountForSubject("google:same", kT, id); });
    for (auto& t : threads) t.join();
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    StoreCounts c;
    ASSERT_EQ(store_->Counts(c), StoreStatus::Ok);
    // Eight empty ids would also equal each other, so the account count is what proves that one
    // sign-in really created something.
    EXPECT_EQ(c.accounts, 1);
}

// A nick with letters outside ASCII must come back unchanged, and setting it clears needsNick.
// Both setters report Missing for an unknown account, so an update that touches no row is not
// taken for success.
TEST_P(StoreTest, NickAndAvatarAreSaved) {
    const std::string a = NewAccount("google:1");
    EXPECT_EQ(store_->SetNick(a, "Zażółć gęślą"), StoreStatus::Ok);
    EXPECT_EQ(store_->SetAvatar(a, 3), StoreStatus::Ok);
    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.nick, "Zażółć gęślą");
    EXPECT_FALSE(p.needsNick);
    EXPECT_EQ(p.avatar, 3);
    EXPECT_EQ(store_->SetNick("nobody", "X"), StoreStatus::Missing);
    EXPECT_EQ(store_->SetAvatar("nobody", 1), StoreStatus::Missing);
}

// The profile version lets a reader tell that a profile changed without loading it. It must rise
// with a nick, an avatar or a recorded match, and hold still for a refused duplicate or a new
// ticket.
TEST_P(StoreTest, EveryChangeAProfileShowsMovesItsVersion) {
    const std::string a = NewAccount("google:1");
    ASSERT_EQ(store_->PutSession("s", a, "android", kT, kT + kDay), StoreStatus::Ok);
    // Reads the version by both routes, through the session and through the profile, and requires
    // them to agree. The -1 start makes a LoadProfile that leaves the output unset show up as a
    // mismatch.
    auto version = [&] {
        SessionOwner owner;
        EXPECT_EQ(store_->TouchSession("s", kT, kDay, kDay, owner), StoreStatus::Ok);
        AccountProfile p;
        int64_t read = -1;
        EXPECT_EQ(store_->LoadProfile(a, 50, p, &read), StoreStatus::Ok);
        EXPECT_EQ(read, owner.profileVersion);
        return read;
    };
    const int64_t v0 = version();
    ASSERT_EQ(store_->SetNick(a, "Ala"), StoreStatus::Ok);
    const int64_t v1 = version();
    EXPECT_GT(v1, v0);
    ASSERT_EQ(store_->SetAvatar(a, 1), StoreStatus::Ok);
    const int64_t v2 = version();
    EXPECT_GT(v2, v1);
    ASSERT_EQ(store_->RecordEntry(a, Entry("m1", "ffa", "win", 1)), StoreStatus::Ok);
    const int64_t v3 = version();
    EXPECT_GT(v3, v2);
    // Nothing the profile shows: the version stays.
    EXPECT_EQ(store_->RecordEntry(a, Entry("m1", "ffa", "win", 1)), StoreStatus::Duplicate);
    ASSERT_EQ(store_->PutTicket("t", a, kT + 1000), StoreStatus::Ok);
    EXPECT_EQ(version(), v3);
}

// The quote in this text would end a string literal if it were pasted into a statement, and the
// rest would drop the accounts table. It is used both as subject and as nick; the last sign-in
// then proves that the table still stands and the subject is matched exactly.
TEST_P(StoreTest, TextsTravelAsValuesNeverAsStatements) {
    const std::string nasty = "x'); DROP TABLE accounts; --";
    const std::string a = NewAccount(nasty);
    EXPECT_EQ(store_->SetNick(a, nasty), StoreStatus::Ok);
    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.nick, nasty);
    EXPECT_EQ(NewAccount(nasty), a);
}

// Taking a nonce spends it, so a second take at the same moment is Missing. The deadline itself is
// already too late: a nonce good until kT + 1000 is refused at kT + 1000. Spent, expired and
// unknown nonces all give the same answer.
TEST_P(StoreTest, ANonceWorksOnceAndOnlyWhileFresh) {
    ASSERT_EQ(store_->PutNonce("n1", kT + 1000), StoreStatus::Ok);
    ASSERT_EQ(store_->PutNonce("n2", kT + 1000), StoreStatus::Ok);
    EXPECT_EQ(store_->TakeNonce("n1", kT), StoreStatus::Ok);
    EXPECT_EQ(store_->TakeNonce("n1", kT), StoreStatus::Missing);
    EXPECT_EQ(store_->TakeNonce("n2", kT + 1000), StoreStatus::Missing);  // expired at its deadline
    EXPECT_EQ(store_->TakeNonce("never", kT), StoreStatus::Missing);
}

// TouchSession gets the current time, the lifetime to grant and the age after which the expiry is
// rewritten. Counting days from kT, the session first runs to day 30; the use on day 29 moves that
// to 59, the use on day 58 to 88, and day 89 is therefore too late.
TEST_P(StoreTest, SessionsSlideAndExpire) {
    const std::string a = NewAccount("google:1");
    const int64_t life = 30 * kDay;
    ASSERT_EQ(store_->PutSession("s", a, "android", kT, kT + life), StoreStatus::Ok);
    SessionOwner who;
    // Used within a day: valid, not rewritten.
    EXPECT_EQ(store_->TouchSession("s", kT + kDay / 2, life, kDay, who), StoreStatus::Ok);
    EXPECT_EQ(who.account, a);
    // Used 29 days on: extended to 30 days from then.
    EXPECT_EQ(store_->TouchSession("s", kT + 29 * kDay, life, kDay, who), StoreStatus::Ok);
    // So still valid 58 days after it was made...
    EXPECT_EQ(store_->TouchSession("s", kT + 58 * kDay, life, kDay, who), StoreStatus::Ok);
    // ...and gone after 30 idle days.
    EXPECT_EQ(store_->TouchSession("s", kT + 89 * kDay, life, kDay, who), StoreStatus::Missing);
    // Day 58 lies before the last expiry on day 88, yet the answer is still Missing: the late
    // touch ended the session for good, and an earlier time does not bring it back.
    EXPECT_EQ(store_->TouchSession("s", kT + 58 * kDay, life, kDay, who), StoreStatus::Missing);

    // Deleting ends a session at once, long before its expiry. The second delete reports Missing,
    // so a caller can tell that there was nothing left to remove.
    ASSERT_EQ(store_->PutSession("t", a, "android", kT, kT + life), StoreStatus::Ok);
    EXPECT_EQ(store_->DeleteSession("t"), StoreStatus::Ok);
    EXPECT_EQ(store_->DeleteSession("t"), StoreStatus::Missing);
    EXPECT_EQ(store_->TouchSession("t", kT, life, kDay, who), StoreStatus::Missing);
}

// A ticket must give the account it was made for. The second one is taken first, so a store that
// handed out the oldest ticket would fail. A ticket of 60000 ms works at 59999 and no longer at
// 60000.
TEST_P(StoreTest, ATicketNamesItsAccountOnceWithinItsLife) {
    const std::string a = NewAccount("google:1");
    const std::string b = NewAccount("google:2");
    ASSERT_EQ(store_->PutTicket("ta", a, kT + 60000), StoreStatus::Ok);
    ASSERT_EQ(store_->PutTicket("tb", b, kT + 60000), StoreStatus::Ok);
    ASSERT_EQ(store_->PutTicket("old", a, kT + 60000), StoreStatus::Ok);
    std::string who;
    EXPECT_EQ(store_->TakeTicket("tb", kT, who), StoreStatus::Ok);
    EXPECT_EQ(who, b);
    EXPECT_EQ(store_->TakeTicket("ta", kT + 59999, who), StoreStatus::Ok);
    EXPECT_EQ(who, a);
    // The time is back at kT, well inside the ticket's life, so only the earlier use can be the
    // reason for Missing.
    EXPECT_EQ(store_->TakeTicket("ta", kT, who), StoreStatus::Missing);
    EXPECT_EQ(store_->TakeTicket("old", kT + 60000, who), StoreStatus::Missing);
    EXPECT_EQ(store_->TakeTicket("old", kT, who), StoreStatus::Missing);  // spent by the late try
}

// Four matches over three modes are added up by account and by mode. Kills give 10 + 5 + 1 + 7 =
// 23 in total and 10 + 5 = 15 for ffa.
TEST_P(StoreTest, MatchesAddUpIntoTotalsAndModes) {
    const std::string a = NewAccount("google:1");
    ASSERT_EQ(store_->RecordEntry(a, Entry("m1", "ffa", "win", 10)), StoreStatus::Ok);
    ASSERT_EQ(store_->RecordEntry(a, Entry("m2", "ffa", "loss", 5)), StoreStatus::Ok);
    ASSERT_EQ(store_->RecordEntry(a, Entry("m3", "invasion", "abandoned", 1)), StoreStatus::Ok);
    ASSERT_EQ(store_->RecordEntry(a, Entry("m4", "2v2", "win", 7)), StoreStatus::Ok);

    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.played, 4);
    EXPECT_EQ(p.wins, 2);
    EXPECT_EQ(p.abandoned, 1);
    // An abandoned match counts as played but not as won, so the rate is 2 wins out of 4, a
    // percentage rather than a fraction.
    EXPECT_DOUBLE_EQ(p.winRate, 50.0);
    EXPECT_EQ(p.kills, 23);
    EXPECT_EQ(p.captures, 12);
    EXPECT_EQ(p.produced, 480);
    EXPECT_EQ(p.seconds, 1200);
    // This and the other size checks are ASSERTs because the lines after them index into the
    // vector, which would be undefined if it were shorter.
    ASSERT_EQ(p.modes.size(), 3u);
    EXPECT_EQ(p.modes[0].mode, "ffa");  // in the profile table's order
    EXPECT_EQ(p.modes[1].mode, "2v2");
    EXPECT_EQ(p.modes[2].mode, "invasion");
    EXPECT_EQ(p.modes[0].played, 2);
    EXPECT_EQ(p.modes[0].wins, 1);
    EXPECT_EQ(p.modes[0].kills, 15);
    EXPECT_EQ(p.modes[0].eliminations, 2);
    EXPECT_EQ(p.modes[0].seconds, 600);
    EXPECT_EQ(p.modes[2].abandoned, 1);
    EXPECT_EQ(p.modes[2].wins, 0);

    ASSERT_EQ(p.history.size(), 4u);
    EXPECT_EQ(p.history[0].id, "m4");  // most recent first
    EXPECT_EQ(p.history[3].id, "m1");
    EXPECT_EQ(p.history[3].result, "win");
    EXPECT_EQ(p.history[3].at, "2025-06-15T12:00:00.0000000Z");
    EXPECT_TRUE(p.history[3].humanOpponent);
    ASSERT_EQ(p.history[3].roster.size(), 2u);
    EXPECT_EQ(p.history[3].roster[0].name, "Ala");
    EXPECT_TRUE(p.history[3].roster[0].self);
    EXPECT_TRUE(p.history[3].roster[1].bot);
}

// Recording the same match id again must leave the totals, the mode row and the history as they
// were: 10 kills, not 20. An entry for an unknown account is refused with Missing.
TEST_P(StoreTest, AMatchCountsOnceAndOnlyForAnAccount) {
    const std::string a = NewAccount("google:1");
    ASSERT_EQ(store_->RecordEntry(a, Entry("m1", "ffa", "win", 10)), StoreStatus::Ok);
    EXPECT_EQ(store_->RecordEntry(a, Entry("m1", "ffa", "win", 10)), StoreStatus::Duplicate);
    EXPECT_EQ(store_->RecordEntry("nobody", Entry("m2", "ffa", "win", 10)), StoreStatus::Missing);
    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.played, 1);
    EXPECT_EQ(p.kills, 10);
    ASSERT_EQ(p.modes.size(), 1u);
    EXPECT_EQ(p.modes[0].played, 1);
    EXPECT_EQ(p.history.size(), 1u);
}

// The limit passed to LoadProfile cuts the history but not the totals. Of 53 matches the newest 50
// are m53 down to m4, while played still says 53.
TEST_P(StoreTest, TheProfileCarriesTheMostRecentFifty) {
    const std::string a = NewAccount("google:1");
    for (int i = 1; i <= 53; ++i)
        ASSERT_EQ(store_->RecordEntry(a, Entry(std::string("m").append(std::to_string(i)), "ffa", "loss", 1)),
                  StoreStatus::Ok);
    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.played, 53);
    ASSERT_EQ(p.history.size(), 50u);
    EXPECT_EQ(p.history.front().id, "m53");
    EXPECT_EQ(p.history.back().id, "m4");
}

// Each kind of record has one entry that ends exactly at the sweep time and one that ends 10 ms
// later. The first counts as expired, as it does when taken or touched, and the second must stay.
TEST_P(StoreTest, SweepRemovesOnlyWhatExpired) {
    const std::string a = NewAccount("google:1");
    ASSERT_EQ(store_->PutNonce("n-old", kT), StoreStatus::Ok);
    ASSERT_EQ(store_->PutNonce("n-new", kT + 10), StoreStatus::Ok);
    ASSERT_EQ(store_->PutSession("s-old", a, "android", kT - 10, kT), StoreStatus::Ok);
    ASSERT_EQ(store_->PutSession("s-new", a, "android", kT - 10, kT + 10), StoreStatus::Ok);
    ASSERT_EQ(store_->PutTicket("t-old", a, kT), StoreStatus::Ok);
    ASSERT_EQ(store_->PutTicket("t-new", a, kT + 10), StoreStatus::Ok);
    ASSERT_EQ(store_->Sweep(kT), StoreStatus::Ok);
    StoreCounts c;
    ASSERT_EQ(store_->Counts(c), StoreStatus::Ok);
    EXPECT_EQ(c, (StoreCounts{1, 1, 1, 1, 0}));
}

// The nick, totals and history must come from the database, not from memory held by the store
// object.
TEST_P(StoreTest, EverythingOutlivesAReopen) {
    const std::string a = NewAccount("google:1");
    ASSERT_EQ(store_->SetNick(a, "Ala"), StoreStatus::Ok);
    ASSERT_EQ(store_->RecordEntry(a, Entry("m1", "2v2", "win", 4)), StoreStatus::Ok);
    // The first store is let go before the next one opens, so nothing it still held could answer
    // for the database.
    store_.reset();
    std::string error;
    store_ = OpenStore(error);
    ASSERT_TRUE(store_) << error;
    AccountProfile p;
    ASSERT_EQ(store_->LoadProfile(a, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.nick, "Ala");
    EXPECT_EQ(p.played, 1);
    EXPECT_EQ(p.history.size(), 1u);
}

// A ticket made through one store is spent through another, and the first must then see it gone.
// Single use therefore has to be enforced in the database, not inside one store object.
TEST_P(StoreTest, TwoStoresOnOneDatabaseSeeEachOther) {
    std::string error;
    auto second = OpenStore(error);
    ASSERT_TRUE(second) << error;
    const std::string a = NewAccount("google:1");
    ASSERT_EQ(store_->PutTicket("t", a, kT + 60000), StoreStatus::Ok);
    std::string who;
    EXPECT_EQ(second->TakeTicket("t", kT, who), StoreStatus::Ok);
    EXPECT_EQ(who, a);
    EXPECT_EQ(store_->TakeTicket("t", kT, who), StoreStatus::Missing);
}

// Runs every StoreTest case once per database, with BackendName supplying the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

// Schema steps run once, in order, and a database newer than the server is refused.
TEST(AccountSchemaTest, StepsRunOnceAndNewerDatabasesAreRefused) {
    TempDir dir;
    const std::string path = dir.Path() + "/schema.sqlite3";
    std::string error;
    auto db = SqliteConnection::Open(path, error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(SchemaVersion(*db), -1);  // not even the version table yet

    std::vector<SchemaMigration> steps = AccountMigrations();
    ASSERT_TRUE(MigrateSchema(*db, steps, error)) << error;
    // Taken from the list rather than written as a number, so adding a migration does not break
    // this test.
    const int first = steps.back().version;
    EXPECT_EQ(SchemaVersion(*db), first);

    // A later step: it sees the data of the earlier ones and runs once.
    steps.push_back({first + 1,
                     {"CREATE TABLE probe (n BIGINT)", "INSERT INTO probe (n) SELECT COUNT(*) FROM accounts"}});
    ASSERT_TRUE(MigrateSchema(*db, steps, error)) << error;
    ASSERT_TRUE(MigrateSchema(*db, steps, error)) << error;  // nothing left to do
    EXPECT_EQ(SchemaVersion(*db), first + 1);
    const SqlStatement count{"probe_count", "SELECT COUNT(*) FROM probe"};
    SqlRows rows;
    ASSERT_TRUE(db->Run(count, {}, &rows));
    // COUNT(*) over an empty accounts table still yields one row, so the step inserts exactly one
    // row into probe. A total of 1 shows that its insert ran, and ran once.
    EXPECT_EQ(rows.Int(0, 0), 1);

    // A step that fails leaves the database at the version before it.
    steps.push_back({first + 2, {"CREATE TABLE broken (", "SELECT 1"}});
    EXPECT_FALSE(MigrateSchema(*db, steps, error));
    EXPECT_EQ(SchemaVersion(*db), first + 1);

    // This server knows only the first steps: the database is ahead of it.
    std::vector<SchemaMigration> older = AccountMigrations();
    // The list ends at version first while the database stands at first + 1, so the call must
    // fail, and its message must say that the database is newer.
    EXPECT_FALSE(MigrateSchema(*db, older, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

}  // namespace
}  // namespace vex::test
