// The collection kept in step with a scripted account service: every hangar action and what it
// sends, the refusals made before anything is sent and the service's own, the training reward
// claimed by itself once a minute at most, and the one refresh after a finished online match.
#include <gtest/gtest.h>

#include "accountclient/AccountTexts.h"
#include "accountclient/VexAccount.h"
#include "accountclient/tests/AccountFakes.h"
#include "accounts/CollectionRecords.h"
#include "cosmetics/CollectionSync.h"
#include "cosmetics/VexCollection.h"
#include "engine/json/JsonCodec.h"

namespace vex::test {
namespace {

namespace T = AccountTexts;
constexpr const char* kBase = "https://game.example/account/";

// The sync reads the id with the cost to buy, and the id with the kind to equip, so these items
// need not come from a catalog.
VexCollectionItem Item(std::string id, std::string kind, int cost, int level = 0) {
    VexCollectionItem i;
    i.id = std::move(id);
    i.kind = std::move(kind);
    i.cost = cost;
    i.level = level;
    return i;
}

// A commander for whom each action has something to do: 70 medals pay for the frame of 60 but not
// the one of 240, four portraits are owned, and the training reward is left as MakeProfile sets
// it.
AccountProfile Commander() {
    AccountProfile p = MakeProfile("acc-1", "Kelda");
    VexCollectionProfile& c = p.collection;
    c.enabled = true;
    c.medals = 70;
    c.level = 2;
    c.owned = {"frame_recruit", "fleet_standard", "fleet_night", "mother_standard", "title_cadet", "portrait_0",
               "portrait_1", "portrait_2", "portrait_3"};
    c.week.key = "2026-12-21";
    // One quest for each answer ClaimQuest can give: 4 of 3 is complete, 5 of 12 is not, and 2 of
    // 2 is complete but already claimed.
    VexCollectionQuest done{"q_matches", "Rozegraj 3 bitwy", 4, 3, 25, false};
    VexCollectionQuest open{"q_captures", "Zdobądź 12 planet", 5, 12, 30, false};
    VexCollectionQuest claimed{"q_modes", "Wypróbuj 2 tryby", 2, 2, 25, true};
    c.week.quests = {done, open, claimed};
    return p;
}

class CollectionSyncTest : public testing::Test {
protected:
    // Held together with the transport the account owns, so the test still sees the requests and
    // can answer them after the transport is moved away.
    std::shared_ptr<FakeTransport::Shared> net = std::make_shared<FakeTransport::Shared>();
    FakeGoogle google;
    std::unique_ptr<VexAccount> account;
    // Declared after the account, so it is destroyed first: it holds a reference to the account.
    std::unique_ptr<CollectionSync> sync;

    void SetUp() override {
        VexAccount::Options options;
        options.baseUrl = kBase;
        options.warn = [](const std::string&) {};
        account = std::make_unique<VexAccount>(options, std::make_unique<FakeTransport>(net), &google);
        sync = std::make_unique<CollectionSync>(*account);
    }
    // Signed in through the stored session, with this profile.
    void SignIn(const AccountProfile& p) {
        google.kept = "sess-1";
        account->Start();
        // The stored session makes Start ask for "me", and this answer completes the sign-in. A
        // failing ASSERT in a helper leaves only the helper, not the test that called it.
        ASSERT_EQ(Answer(200, ProfileBody(p)), "me");
        ASSERT_TRUE(account->SignedIn());
    }
    // The operation of the oldest unanswered request, found by cutting the base address off by its
    // length; empty when nothing waits.
    std::string Pending() const {
        return net->sent.empty() ? "" : net->sent.front().request.url.substr(std::string(kBase).size());
    }
    RequestBody PendingBody() const {
        RequestBody b;
        if (!net->sent.empty()) FromJson(net->sent.front().request.body, b);
        return b;
    }
    // Answers the oldest request and returns its operation, or empty if there was none. The
    // operation is copied and the callback moved out before the request is popped, since both live
    // inside it; Update then delivers the answer.
    std::string Answer(int status, const std::string& body) {
        if (net->sent.empty()) return "";
        const std::string op = Pending();
        HttpResponse r;
        // True even for a status of 409 or 500: the transport worked, and the status alone carries
        // the refusal.
        r.ok = true;
        r.status = status;
        r.body = body;
        net->ready.emplace_back(std::move(net->sent.front().done), std::move(r));
        net->sent.pop_front();
        account->Update();
        return op;
    }
    // Checks the waiting request and the account's busy state; it does not answer, so the test
    // must call Answer before another action can pass.
    void ExpectSent(const std::string& action, const std::string& id) {
        ASSERT_EQ(Pending(), "collection");
        const RequestBody b = PendingBody();
        EXPECT_EQ(b.action, action);
        EXPECT_EQ(b.id, id);
        EXPECT_TRUE(account->Busy());
        EXPECT_EQ(account->Status(), T::SavingCollection);
    }
};

TEST_F(CollectionSyncTest, AGuestPreviewsAndCannotAct) {
    EXPECT_EQ(sync->Collection(), nullptr);
    EXPECT_TRUE(sync->CollectionVisible());
    EXPECT_EQ(sync->OwnCosmetics(), nullptr);
    EXPECT_FALSE(sync->Buy(Item("frame_pilot", "frame", 60)));
    EXPECT_FALSE(sync->ClaimQuest("q_matches"));
    EXPECT_FALSE(sync->ClaimTraining(false));
    // The retry time starts at 0 and would allow a claim at 100, so it is the missing sign-in that
    // stops it.
    sync->TickCollectionSync(100, false);
    EXPECT_EQ(net->requests, 0);
}

TEST_F(CollectionSyncTest, ASignedInCollectionNotEnabledIsHidden) {
    AccountProfile p = Commander();
    p.collection.enabled = false;
    SignIn(p);
    EXPECT_FALSE(sync->CollectionVisible());
    // The 70 medals would cover the price of 60 and the frame is not owned, so only the disabled
    // collection can refuse this.
    EXPECT_FALSE(sync->Buy(Item("frame_pilot", "frame", 60)));
    EXPECT_EQ(Pending(), "");
}

TEST_F(CollectionSyncTest, EachActionSendsItsRequestAndTakesTheAnswer) {
    SignIn(Commander());
    struct Case {
        const char* what;
        std::function<bool()> act;
        const char* action;
        const char* id;
        std::string_view done;
    };
    // The order matters: buying comes first, because the answer to each case leaves 11 medals, too
    // few for the frame of 60. The other actions do not look at the balance.
    const Case cases[] = {
        {"buy", [&] { return sync->Buy(Item("frame_pilot", "frame", 60)); }, "buy", "frame_pilot", T::CollectionSaved},
        {"equip", [&] { return sync->Equip(Item("fleet_night", "fleet", 0)); }, "equip", "fleet_night", T::CollectionSaved},
        {"commander", [&] { return sync->EquipCommander(2); }, "equip", "portrait_2", T::CollectionSaved},
        {"quest", [&] { return sync->ClaimQuest("q_matches"); }, "quest", "q_matches", T::QuestClaimed},
        {"training", [&] { return sync->ClaimTraining(false); }, "training", "", T::TrainingClaimed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.act());
        ExpectSent(c.action, c.id);
        // A second press while the first is on its way sends nothing.
        EXPECT_FALSE(c.act());
        AccountProfile after = Commander();
        // A balance unlike the starting 70 shows that the profile was replaced by the one in the
        // answer.
        after.collection.medals = 11;
        ASSERT_EQ(Answer(200, ProfileBody(after)), "collection");
        EXPECT_FALSE(account->Busy());
        EXPECT_EQ(account->Status(), c.done);
        EXPECT_EQ(sync->Collection()->medals, 11);
        EXPECT_EQ(net->sent.size(), 0u);
    }
}

TEST_F(CollectionSyncTest, RefusedBeforeAnythingIsSent) {
    AccountProfile p = Commander();
    // Worn here so that equipping it again is refused as already worn and not as missing: the same
    // item is in the owned list.
    p.collection.equipped.fleet = "fleet_night";
    SignIn(p);
    struct Case {
        const char* why;
        std::function<bool()> act;
    };
    // Each case breaks the one rule it names and keeps the others. The owned fleet at 40 medals,
    // for example, would be affordable, and the unknown quest fails in the search before its
    // progress is looked at.
    const Case cases[] = {
        {"too few medals", [&] { return sync->Buy(Item("frame_admiral", "frame", 240)); }},
        {"already owned", [&] { return sync->Buy(Item("fleet_night", "fleet", 40)); }},
        {"unlocked by level, never bought", [&] { return sync->Buy(Item("frame_veteran", "frame", 0, 3)); }},
        {"equip an item not owned", [&] { return sync->Equip(Item("frame_pilot", "frame", 60)); }},
        {"equip what is worn", [&] { return sync->Equip(Item("fleet_night", "fleet", 0)); }},
        {"the worn portrait", [&] { return sync->EquipCommander(0); }},
        {"a quest not completed", [&] { return sync->ClaimQuest("q_captures"); }},
        {"a quest claimed", [&] { return sync->ClaimQuest("q_modes"); }},
        {"a quest unknown", [&] { return sync->ClaimQuest("q_none"); }},
        {"training with a lesson pending", [&] { return sync->ClaimTraining(true); }},
    };
    // A refusal sends nothing and leaves the profile alone, so all cases can share one sign-in.
    // EXPECT lets the rest run after one fails.
    for (const Case& c : cases) EXPECT_FALSE(c.act()) << c.why;
    EXPECT_EQ(Pending(), "");
    EXPECT_FALSE(account->Busy());
}

TEST_F(CollectionSyncTest, TheServicesRefusalChangesNothing) {
    SignIn(Commander());
    ASSERT_TRUE(sync->Buy(Item("frame_pilot", "frame", 60)));
    // The purchase passed the checks made on this side, 70 medals against 60, and is turned down
    // only by the service.
    ASSERT_EQ(Answer(409, R"({"error":"requirements"})"), "collection");
    EXPECT_EQ(account->Status(), T::CollectionFailed);
    EXPECT_FALSE(account->Busy());
    // Nothing is deducted ahead of the answer, so a refusal leaves nothing to undo.
    EXPECT_EQ(sync->Collection()->medals, 70);
    EXPECT_FALSE(Owns(*sync->Collection(), "frame_pilot"));
}

TEST_F(CollectionSyncTest, TheTrainingRewardIsClaimedOnceAMinuteUntilClaimed) {
    SignIn(Commander());
    // A tick that is refused for a pending lesson does not start the minute, which is why the next
    // one, a second later, may send.
    sync->TickCollectionSync(10, true);  // a lesson is still pending
    EXPECT_EQ(Pending(), "");
    sync->TickCollectionSync(11, false);
    ExpectSent("training", "");
    // The failure does not shorten the wait: the claim sent at 11 booked the next one for 71.
    ASSERT_EQ(Answer(500, ""), "collection");  // the service failed
    sync->TickCollectionSync(30, false);
    sync->TickCollectionSync(70.9, false);
    EXPECT_EQ(Pending(), "") << "retried before a minute passed";
    // The limit itself is allowed, as only times before 71 are turned away.
    sync->TickCollectionSync(71, false);
    ExpectSent("training", "");
    AccountProfile claimed = Commander();
    claimed.collection.tutorialClaimed = true;
    ASSERT_EQ(Answer(200, ProfileBody(claimed)), "collection");
    EXPECT_EQ(account->Status(), T::TrainingClaimed);
    // The second claim's minute ended at 131, so at 500 it is the claimed flag that keeps the tick
    // quiet.
    sync->TickCollectionSync(500, false);
    EXPECT_EQ(Pending(), "");
    EXPECT_FALSE(sync->TrainingRewardDue(false));
}

TEST_F(CollectionSyncTest, AFinishedMatchRefreshesOnceASecondAfterItsEnd) {
    AccountProfile before = Commander();
    before.collection.lastReward = VexCollectionReward{"r-1", "Samouczek", "2026-12-24T10:00:00Z", 120, 20};
    SignIn(before);
    const std::string defaultLine = "Nagrody: publiczne ukończone mecze od 60 s.";
    sync->RefreshCollectionReward(5, true);  // no final snapshot seen yet
    EXPECT_EQ(Pending(), "");
    // Books the refresh for 11 and remembers "r-1" as the reward that was there before.
    sync->MatchDone(10);
    EXPECT_EQ(sync->RewardLine(), defaultLine) << "an older reward is not this match's";
    sync->RefreshCollectionReward(10.5, true);
    sync->RefreshCollectionReward(10.99, true);
    EXPECT_EQ(Pending(), "");
    // The second is over, but the flag for a finished online match is off; the refresh is kept for
    // the next call.
    sync->RefreshCollectionReward(11, false);  // not on a finished online match's results
    EXPECT_EQ(Pending(), "");
    sync->RefreshCollectionReward(11, true);
    ASSERT_EQ(Pending(), "me");
    EXPECT_EQ(sync->RewardLine(), "Wczytywanie nagród…");
    AccountProfile after = before;
    // The new id is what makes the line change; the amounts are not compared.
    after.collection.lastReward = VexCollectionReward{"r-2", "Zwycięstwo w bitwie publicznej", "2026-12-25T18:00:00Z", 65, 15};
    ASSERT_EQ(Answer(200, ProfileBody(after)), "me");
    EXPECT_EQ(sync->RewardLine(), "Zwycięstwo w bitwie publicznej  ·  +65 PD  ·  +15 MEDALI");
    // Eight more calls, all past the booked time with the account idle, so only the refreshed flag
    // holds them back.
    for (double t = 12; t < 20; t += 1) sync->RefreshCollectionReward(t, true);
    EXPECT_EQ(Pending(), "") << "refreshed more than once";
}

TEST_F(CollectionSyncTest, AMatchWithoutANewRewardSaysWhatCounts) {
    SignIn(Commander());
    sync->MatchDone(0);
    sync->RefreshCollectionReward(1, true);
    // The same profile comes back, so the reward id matches the remembered one and the line falls
    // back to the general rule.
    ASSERT_EQ(Answer(200, ProfileBody(Commander())), "me");
    EXPECT_EQ(sync->RewardLine(), "Nagrody: publiczne ukończone mecze od 60 s.");
}

TEST_F(CollectionSyncTest, AGuestsMatchEndAsksForNothing) {
    // Returns before it books anything, and the refresh below tests the sign-in again for itself.
    sync->MatchDone(0);
    sync->RefreshCollectionReward(5, true);
    EXPECT_EQ(net->requests, 0);
}

}  // namespace
}  // namespace vex::test
