// The collection over the service's records and a real store: rewards as matches are recorded,
// the daily allowance of bot matches, the weekly operation, buying and equipping, the training
// reward, and every refusal leaving the store exactly as it was.
#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "accounts/AccountTickets.h"
#include "accounts/AccountSchema.h"
#include "accounts/IsoTime.h"
#include "accounts/SqlAccountStore.h"
#include "accounts/SqliteConnection.h"
#include "accounts/tests/AccountServiceTestSupport.h"

namespace vex::test {
namespace {

constexpr int64_t kHour = 60LL * 60 * 1000;
// The refusals below share this text whatever their reason. The status tells them apart: 404 for
// an id that does not exist, 409 for a rule that is not met.
constexpr const char* kRefused = "Nie zapisano kolekcji. Sprawdź wymagania i połączenie.";

enum class Against { Human, Bot };

// A quest's progress this week, -1 when the week has no such quest.
int64_t QuestValue(const VexCollectionProfile& p, const std::string& id) {
    for (const auto& q : p.week.quests)
        if (q.id == id) return q.value;
    // Not 0, which is a real value for a quest that is there but has no progress.
    return -1;
}

bool Has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

class CollectionServiceTest : public ServiceFixture {
protected:
    // The reply is parsed for refusals too, because they carry a body with an error and, in the
    // cases below, the unchanged profile. An action without an item, such as training, leaves the
    // id empty.
    AccountResponse Act(const Commander& c, const std::string& action, const std::string& id = "") {
        RequestBody b;
        b.action = action;
        b.id = id;
        return ParseResponse(Post("collection", Body(b), c.session));
    }
    // Reads the collection through a request, so the tests see what a client sees, with values
    // such as the level and the remaining bot allowance worked out. Without a profile it returns
    // an empty collection, and the caller's checks fail instead of crashing.
    VexCollectionProfile Collection(const Commander& c) {
        const AccountResponse me = ParseResponse(Post("me", Body({}), c.session));
        EXPECT_EQ(me.status, 200);
        return me.profile ? me.profile->collection : VexCollectionProfile{};
    }

    // The defaults describe a match that earns the full reward: a public win of 300 seconds
    // against a human, worth 65 PD and 10 medals. Tests fill the fields by position, so a new one
    // belongs at the end; one put in the middle would shift the values in the lists below.
    struct Played {
        std::string result = "win";
        int64_t seconds = 300;
        Against against = Against::Human;
        bool publicRoom = true;
        int64_t captures = 0;
        bool motherHeld = false;
        std::string mode = "ffa";
    };
    MatchRecord Record(const Commander& c, const std::string& id, const Played& p) {
        MatchRecord m;
        m.id = id;
        // The match ends at the test clock's time, so advancing the clock between matches moves
        // them into another day or week.
        m.endedMs = clock_.Now();
        m.mode = p.mode;
        m.publicRoom = p.publicRoom;
        RecordedSeat me;
        me.name = "Ala";
        me.account = c.account;
        me.result = p.result;
        me.seconds = p.seconds;
        me.captures = p.captures;
        me.motherHeld = p.motherHeld;
        // The opponent has no account. That makes the commander's seat the one that can be
        // recorded, and it is why the tests expect a count of exactly 1.
        RecordedSeat other;
        other.name = p.against == Against::Bot ? "Bot 1" : "Obcy";
        other.bot = p.against == Against::Bot;
        other.result = p.result == "win" ? "loss" : "win";
        other.seconds = p.seconds;
        m.seats = {me, other};
        return m;
    }
    // The id must be new for this commander. A repeated one is counted as a duplicate, not as
    // recorded, and fails the check.
    void Play(const Commander& c, const std::string& id, const Played& p) {
        EXPECT_EQ(service_->RecordMatch(Record(c, id, p)).recorded, 1) << id;
    }
    void Play(const Commander& c, const std::string& id) { Play(c, id, Played{}); }
    int next_ = 0;
    // The counter gives a new subject on each call, 7000001 and then 7000002, so the cases of one
    // test do not share an account or its daily allowance.
    Commander Fresh() { return SignIn(std::to_string(7000000 + ++next_), "Ala"); }
};

TEST_P(CollectionServiceTest, ANewAccountWearsTheStartingLoadoutAndOwnsEveryPortrait) {
    const Commander c = Fresh();
    const VexCollectionProfile p = Collection(c);
    EXPECT_TRUE(p.enabled);
    EXPECT_FALSE(p.tutorialClaimed);
    EXPECT_EQ(p.equipped.frame, "frame_recruit");
    EXPECT_EQ(p.equipped.fleet, "fleet_standard");
    EXPECT_EQ(p.equipped.mother, "mother_standard");
    EXPECT_EQ(p.equipped.title, "title_cadet");
    EXPECT_EQ(p.equipped.portrait, "portrait_0");
    for (const char* id : {"frame_recruit", "fleet_standard", "mother_standard", "title_cadet", "portrait_0",
                           "portrait_1", "portrait_2", "portrait_3"})
        EXPECT_TRUE(Has(p.owned, id)) << id;
    EXPECT_FALSE(Has(p.owned, "frame_pilot"));
    EXPECT_EQ(p.xp, 0);
    EXPECT_EQ(p.medals, 0);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.levelXp, 0);
    EXPECT_EQ(p.nextLevelXp, 120);
    EXPECT_EQ(p.botXpRemaining, 200);
    EXPECT_FALSE(p.lastReward);
    EXPECT_TRUE(p.lastUnlocks.empty());
    EXPECT_FALSE(p.rules.empty());
    // The test clock stands on Sunday 2025-06-15: its week began on Monday the 9th.
    EXPECT_EQ(p.week.key, "2025-06-09");
    // The loop below would pass on an empty list, so the number of quests is checked first. It is
    // a lower bound, which leaves room for more quests in the catalog.
    ASSERT_GE(p.week.quests.size(), 3u);
    for (const auto& q : p.week.quests) {
        EXPECT_EQ(q.value, 0) << q.id;
        EXPECT_FALSE(q.claimed) << q.id;
        EXPECT_GT(q.goal, 0) << q.id;
        EXPECT_GT(q.medals, 0) << q.id;
        EXPECT_FALSE(q.name.empty()) << q.id;
    }
    EXPECT_EQ(service_->Loadout(c.account)->frame, "frame_recruit");
    // An unknown account gives no loadout at all, not the starting one.
    EXPECT_FALSE(service_->Loadout("nobody"));
}

// A loss is worth 40 PD and 5 medals and a win 65 and 10, with the 60th second included and
// nothing extra for a longer match. A departure earns nothing even after ten minutes. A new
// commander for each case makes the totals equal to that one match's reward.
TEST_P(CollectionServiceTest, PublicMatchesOfAMinuteOrMoreAreRewarded) {
    struct Case {
        const char* what;
        Played played;
        bool departure;  // recorded as the player leaving, not as the match's end
        int64_t xp, medals;
        const char* reason;
    };
    const Case cases[] = {
        {"lost after 59 s", {"loss", 59}, false, 0, 0, nullptr},
        {"won after 59 s", {"win", 59}, false, 0, 0, nullptr},
        {"lost after 60 s", {"loss", 60}, false, 40, 5, "Bitwa publiczna"},
        {"won after 60 s", {"win", 60}, false, 65, 10, "Zwycięstwo w bitwie publicznej"},
        {"won after 20 min", {"win", 1200}, false, 65, 10, "Zwycięstwo w bitwie publicznej"},
        {"won in a private room", {"win", 600, Against::Human, false}, false, 0, 0, nullptr},
        {"left after 10 min", {"loss", 600}, true, 0, 0, nullptr},
    };
    for (const Case& k : cases) {
        const Commander c = Fresh();
        const MatchRecord record = Record(c, std::string("m-") + k.what, k.played);
        // Both calls write the match into the history, so both report one recorded seat; they
        // differ in whether a reward follows.
        const RecordOutcome outcome =
            k.departure ? service_->RecordDeparture(record, c.account) : service_->RecordMatch(record);
        EXPECT_EQ(outcome.recorded, 1) << k.what;  // the history keeps every match
        const VexCollectionProfile p = Collection(c);
        EXPECT_EQ(p.xp, k.xp) << k.what;
        EXPECT_EQ(p.medals, k.medals) << k.what;
        // A null reason marks a case without a reward. Its match must not move the progress
        // counters either, or matches too short to be paid could still build up achievements.
        if (!k.reason) {
            EXPECT_FALSE(p.lastReward) << k.what;
            EXPECT_EQ(p.progress.matches, 0) << k.what;
            continue;
        }
        ASSERT_TRUE(p.lastReward) << k.what;
        EXPECT_EQ(p.lastReward->id, "match:" + record.id);
        EXPECT_EQ(p.lastReward->reason, k.reason);
        EXPECT_EQ(p.lastReward->xp, k.xp);
        EXPECT_EQ(p.lastReward->medals, k.medals);
        EXPECT_EQ(p.lastReward->at, IsoRoundTrip(clock_.Now()));
        EXPECT_EQ(p.progress.matches, 1);
        EXPECT_EQ(p.progress.wins, k.played.result == "win" ? 1 : 0);
    }
}

// The level is xp / 120 + 1 in whole numbers, and levelXp is the remainder. The matches below walk
// the total through 65, 130, 170, 235 and 275.
TEST_P(CollectionServiceTest, EveryHundredAndTwentyPdIsALevelWithItsMedalsAndItems) {
    const Commander c = Fresh();
    Play(c, "l1");  // 65
    VexCollectionProfile p = Collection(c);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.levelXp, 65);
    EXPECT_TRUE(p.lastUnlocks.empty());

    Play(c, "l2");  // 130: level 2
    p = Collection(c);
    EXPECT_EQ(p.xp, 130);
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.levelXp, 10);
    // The total at which the next level starts, not the distance to it: at 130 PD this is 240, not
    // 110.
    EXPECT_EQ(p.nextLevelXp, 240);
    EXPECT_EQ(p.medals, 10 + 10 + 20);
    ASSERT_TRUE(p.lastReward);
    // The level's 20 medals are part of the reward of the match that reached it, 10 + 20, and the
    // reason names both.
    EXPECT_EQ(p.lastReward->medals, 30);
    EXPECT_EQ(p.lastReward->reason, "Zwycięstwo w bitwie publicznej · awans na poziom 2");
    EXPECT_EQ(p.lastUnlocks, std::vector<std::string>{"title_captain"});
    EXPECT_TRUE(Has(p.owned, "title_captain"));

    Play(c, "l3", {"loss"});  // 170: no level, and the unlocks of the last reward are none
    p = Collection(c);
    EXPECT_EQ(p.level, 2);
    // The unlocks belong to the latest reward and do not pile up. title_captain is still owned,
    // but this match brought nothing new.
    EXPECT_TRUE(p.lastUnlocks.empty());
    // 170 + 65 = 235 stops 5 short of level 3, so it is the loss after it, with 40 more, that
    // crosses 240 and leaves 35.
    Play(c, "l4", {"win"});  // 235
    Play(c, "l5", {"loss"});  // 275: level 3
    p = Collection(c);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.levelXp, 35);
    EXPECT_EQ(p.lastUnlocks, std::vector<std::string>{"frame_veteran"});
}

TEST_P(CollectionServiceTest, MatchesAgainstBotsCountUpToTheDailyAllowance) {
    const Commander c = Fresh();
    // Wins against bots: 65 PD and 10 medals each, until 200 PD and 30 medals are reached.
    struct Step {
        int64_t xp, medals;  // the reward (medals with the level's)
        int64_t xpTotal, remaining, matchesQuest;
    };
    // The fourth win is cut to what is left: min(65, 200 - 195) = 5 PD, and 0 medals because three
    // wins have already used the 30. The fifth finds nothing left, so its row repeats the fourth's
    // values.
    const Step steps[] = {
        {65, 10, 65, 135, 1},
        {65, 30, 130, 70, 2},  // level 2: +20 medals, not counted against the allowance
        {65, 10, 195, 5, 3},
        {5, 0, 200, 0, 4},     // what was left of the day
        {5, 0, 200, 0, 4},     // spent: nothing, no quest moves, the last reward stays
    };
    int n = 0;
    for (const Step& s : steps) {
        Play(c, "b" + std::to_string(++n), {"win", 300, Against::Bot});
        const VexCollectionProfile p = Collection(c);
        EXPECT_EQ(p.xp, s.xpTotal) << n;
        EXPECT_EQ(p.botXpRemaining, s.remaining) << n;
        ASSERT_TRUE(p.lastReward) << n;
        // From the fifth match on, the last reward is still that of b4, hence the limit of 4.
        EXPECT_EQ(p.lastReward->id, "match:b" + std::to_string(std::min(n, 4)));
        EXPECT_EQ(p.lastReward->xp, s.xp) << n;
        EXPECT_EQ(p.lastReward->medals, s.medals) << n;
        EXPECT_EQ(QuestValue(p, "matches"), s.matchesQuest) << n;
    }
    // 30 medals from matches, which is the day's allowance, and 20 for level 2.
    EXPECT_EQ(Collection(c).medals, 10 + 30 + 10);
    // The reward that was cut short says so in its reason.
    EXPECT_NE(Collection(c).lastReward->reason.find("dzienny limit"), std::string::npos);

    // A human opponent is not limited, on the same day.
    Play(c, "h1", {"win", 300, Against::Human});
    // 200 + 65: the full reward, although the bot allowance is used up.
    EXPECT_EQ(Collection(c).xp, 265);
    // The next day the allowance is back.
    clock_.Advance(24 * kHour);
    EXPECT_EQ(Collection(c).botXpRemaining, 200);
    Play(c, "b6", {"loss", 300, Against::Bot});
    // 265 + 40, a whole loss's reward, because the new day's 200 PD had not been touched.
    EXPECT_EQ(Collection(c).xp, 305);
}

// The reward is tied to the first time a match is recorded for an account. Recording the same id
// again, even as a departure after the end, is a duplicate and must not pay or count a second
// time. This matters when a player leaves and the match is later recorded as a whole.
TEST_P(CollectionServiceTest, AMatchIsRewardedOnceHoweverOftenItIsRecorded) {
    const Commander c = Fresh();
    const MatchRecord record = Record(c, "twice", {});
    EXPECT_EQ(service_->RecordMatch(record).recorded, 1);
    EXPECT_EQ(service_->RecordMatch(record).duplicates, 1);
    EXPECT_EQ(service_->RecordDeparture(record, c.account).duplicates, 1);
    EXPECT_EQ(Collection(c).xp, 65);
    EXPECT_EQ(Collection(c).progress.matches, 1);
}

// The captures add up to 7 + 4 + 1 + 2 = 14, the lost match included. The mother was held in c1
// and c3. Winning modes are counted once each: invasion and ffa make 2, the second ffa win adds
// nothing, and 2v2 was lost.
TEST_P(CollectionServiceTest, TheMatchCountersFeedAchievementsAndTheWeek) {
    const Commander c = Fresh();
    Play(c, "c1", {"win", 300, Against::Human, true, 7, true, "invasion"});
    Play(c, "c2", {"win", 300, Against::Human, true, 4, false, "ffa"});
    Play(c, "c3", {"win", 300, Against::Human, true, 1, true, "ffa"});
    Play(c, "c4", {"loss", 300, Against::Human, true, 2, false, "2v2"});
    const VexCollectionProfile p = Collection(c);
    EXPECT_EQ(p.progress.matches, 4);
    EXPECT_EQ(p.progress.wins, 3);
    EXPECT_EQ(p.progress.captures, 14);
    EXPECT_EQ(p.progress.motherDefenses, 2);
    EXPECT_EQ(p.progress.invasionWins, 1);
    EXPECT_EQ(p.progress.winningModes, 2);
    EXPECT_EQ(QuestValue(p, "matches"), 4);
    EXPECT_EQ(QuestValue(p, "wins"), 3);
    EXPECT_EQ(QuestValue(p, "captures"), 14);
}

TEST_P(CollectionServiceTest, AQuestIsClaimedOnceWhenDoneAndANewWeekStartsFresh) {
    const Commander c = Fresh();
    Play(c, "w1");
    Play(c, "w2");
    // Not done yet (2 of 3 wins): refused, nothing changes.
    StoreSnapshot before = Snapshot(*store_, c.account);
    AccountResponse r = Act(c, "quest", "wins");
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.error, kRefused);
    ASSERT_TRUE(r.profile);
    // A refusal still returns the profile, so a client can show the true state. Two wins gave 20
    // medals, and level 2 at 130 PD gave 20 more.
    EXPECT_EQ(r.profile->collection.medals, 10 + 10 + 20);
    // The snapshot compares the stored text and the version too, so a refusal that rewrote the
    // same collection under a new version would also fail here.
    EXPECT_EQ(Snapshot(*store_, c.account), before);

    Play(c, "w3");
    // 50 by now: the third win brings 195 PD, which is still level 2, so it adds only its own 10.
    // The claim below then makes 90.
    const int64_t medals = Collection(c).medals;
    r = Act(c, "quest", "wins");
    ASSERT_EQ(r.status, 200) << r.error;
    const VexCollectionProfile& p = r.profile->collection;
    EXPECT_EQ(p.medals, medals + 40);
    ASSERT_TRUE(p.lastReward);
    // The week's key is part of the id, so claiming the same quest in two weeks gives two
    // different rewards.
    EXPECT_EQ(p.lastReward->id, "quest:2025-06-09:wins");
    EXPECT_EQ(p.lastReward->reason, "Operacja tygodniowa: Wygraj 3 bitwy");
    EXPECT_EQ(p.lastReward->xp, 0);
    EXPECT_EQ(p.lastReward->medals, 40);
    for (const auto& q : p.week.quests) EXPECT_EQ(q.claimed, q.id == "wins") << q.id;

    // Twice, and a quest there is not: refused, nothing changes.
    before = Snapshot(*store_, c.account);
    // A quest already claimed breaks a rule and gets 409; an unknown or empty quest id gets 404.
    EXPECT_EQ(Act(c, "quest", "wins").status, 409);
    EXPECT_EQ(Act(c, "quest", "kills").status, 404);
    EXPECT_EQ(Act(c, "quest", "").status, 404);
    EXPECT_EQ(Snapshot(*store_, c.account), before);

    // Monday, midnight UTC: the new week's quests start at nothing, unclaimed; last week's wins
    // cannot be claimed again.
    clock_.Advance(9 * kHour);  // Sunday 15:06 + 9 h = Monday 00:06
    VexCollectionProfile next = Collection(c);
    EXPECT_EQ(next.week.key, "2025-06-16");
    for (const auto& q : next.week.quests) {
        EXPECT_EQ(q.value, 0) << q.id;
        EXPECT_FALSE(q.claimed) << q.id;
    }
    // The counter is back at 0, so this is refused in the same way as a quest that is not
    // finished.
    EXPECT_EQ(Act(c, "quest", "wins").status, 409);
    Play(c, "w4");
    next = Collection(c);
    EXPECT_EQ(QuestValue(next, "wins"), 1);
    // 195 + 65 = 260 passes 240, so the win's 10 medals come with 20 for the level. The 40 from
    // last week's quest stay.
    EXPECT_EQ(next.medals, medals + 40 + 10 + 20);  // and level 3
}

TEST_P(CollectionServiceTest, TheTrainingRewardIsClaimedOnce) {
    const Commander c = Fresh();
    AccountResponse r = Act(c, "training");
    ASSERT_EQ(r.status, 200) << r.error;
    // This refers into r, so it must not be read after r is assigned again further down.
    const VexCollectionProfile& p = r.profile->collection;
    EXPECT_TRUE(p.tutorialClaimed);
    EXPECT_EQ(p.xp, 120);
    EXPECT_EQ(p.level, 2);
    // The training pays 120 PD and 20 medals. 120 is exactly where level 2 starts, which adds the
    // other 20.
    EXPECT_EQ(p.medals, 20 + 20);
    ASSERT_TRUE(p.lastReward);
    EXPECT_EQ(p.lastReward->id, "training");
    EXPECT_EQ(p.lastReward->xp, 120);
    EXPECT_EQ(p.lastReward->medals, 40);
    EXPECT_EQ(p.lastUnlocks, std::vector<std::string>{"title_captain"});

    const StoreSnapshot before = Snapshot(*store_, c.account);
    r = Act(c, "training");
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.error, kRefused);
    EXPECT_EQ(Snapshot(*store_, c.account), before);
}

TEST_P(CollectionServiceTest, BuyingChecksTheRequirementAndTheMedals) {
    const Commander c = Fresh();
    ASSERT_EQ(Act(c, "training").status, 200);  // level 2, 40 medals
    struct Case {
        const char* what;
        const char* id;
        int status;
    };
    // The commander has level 2 and 40 medals here, and each row fails for one kind of reason.
    // title_captain counts as owned because the training's level unlocked it.
    const Case refusals[] = {
        {"too few medals", "frame_pilot", 409},             // 60 medals
        {"too low a level", "frame_veteran", 409},          // level 3
        {"an achievement not reached", "mother_citadel", 409},
        {"owned already", "frame_recruit", 409},
        {"a portrait everyone owns", "portrait_2", 409},
        {"owned by the level", "title_captain", 409},
        {"no such item", "frame_gold", 404},
        {"no id", "", 404},
    };
    const StoreSnapshot before = Snapshot(*store_, c.account);
    for (const Case& k : refusals) {
        const AccountResponse r = Act(c, "buy", k.id);
        EXPECT_EQ(r.status, k.status) << k.what;
        EXPECT_EQ(r.error, kRefused) << k.what;
        ASSERT_TRUE(r.profile) << k.what;
        // The profile sent with a refusal must show the medals untouched.
        EXPECT_EQ(r.profile->collection.medals, 40) << k.what;
    }
    EXPECT_EQ(Snapshot(*store_, c.account), before);

    Play(c, "p1");
    // 120 + 65 + 65 = 250 PD passes 240, so the two wins bring 10 + 10 + 20 medals and the total
    // is 80. Paying 60 for the frame leaves 20.
    Play(c, "p2");  // 60 medals and more
    const int64_t medals = Collection(c).medals;
    ASSERT_GE(medals, 60);
    AccountResponse r = Act(c, "buy", "frame_pilot");
    ASSERT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.profile->collection.medals, medals - 60);
    EXPECT_TRUE(Has(r.profile->collection.owned, "frame_pilot"));
    EXPECT_EQ(r.profile->collection.equipped.frame, "frame_recruit");  // bought, not worn yet
    // Owning the frame is reason enough for a refusal; the medals were taken by the first
    // purchase.
    EXPECT_EQ(Act(c, "buy", "frame_pilot").status, 409);
}

TEST_P(CollectionServiceTest, EquippingPutsAnOwnedItemIntoItsKindsSlot) {
    const Commander c = Fresh();
    ASSERT_EQ(Act(c, "training").status, 200);
    const StoreSnapshot before = Snapshot(*store_, c.account);
    // The list mixes items that are not owned with an unknown and an empty id. Their refusals need
    // not share a status, so the check is just that none of them is a 200.
    for (const char* id : {"frame_pilot", "fleet_steel", "mother_citadel", "frame_gold", ""}) {
        const AccountResponse r = Act(c, "equip", id);
        EXPECT_NE(r.status, 200) << id;
        EXPECT_EQ(r.error, kRefused) << id;
    }
    EXPECT_EQ(Snapshot(*store_, c.account), before);

    // The function picks the slot where the item has to land, so an item put into another kind's
    // slot fails the comparison.
    struct Case {
        const char* id;
        std::function<std::string(const VexCosmeticLoadout&)> slot;
    };
    const Case cases[] = {
        {"title_captain", [](const VexCosmeticLoadout& l) { return l.title; }},
        {"portrait_2", [](const VexCosmeticLoadout& l) { return l.portrait; }},
        {"portrait_2", [](const VexCosmeticLoadout& l) { return l.portrait; }},  // worn already: fine
        {"frame_recruit", [](const VexCosmeticLoadout& l) { return l.frame; }},
    };
    for (const Case& k : cases) {
        const AccountResponse r = Act(c, "equip", k.id);
        ASSERT_EQ(r.status, 200) << k.id << ": " << r.error;
        EXPECT_EQ(k.slot(r.profile->collection.equipped), k.id);
    }
    // Read from the service after all the cases, this shows that filling one slot leaves the
    // others alone: the title from the first case is still there, and the fleet was never changed.
    const auto loadout = service_->Loadout(c.account);
    ASSERT_TRUE(loadout);
    EXPECT_EQ(loadout->title, "title_captain");
    EXPECT_EQ(loadout->portrait, "portrait_2");
    EXPECT_EQ(loadout->frame, "frame_recruit");
    EXPECT_EQ(loadout->fleet, "fleet_standard");
    // The rooms get it with the commander's match ticket.
    const AccountResponse ticket = ParseResponse(Post("ticket", Body({}), c.session));
    ASSERT_EQ(ticket.status, 200);
    AccountTickets tickets(*service_);
    // The loadout travels with the redeemed ticket, so a room has it without a second question to
    // the service.
    const auto holder = tickets.RedeemCommander(ticket.ticket);
    ASSERT_TRUE(holder && holder->cosmetics);
    EXPECT_EQ(holder->cosmetics->portrait, "portrait_2");
    EXPECT_EQ(holder->cosmetics->title, "title_captain");
}

TEST_P(CollectionServiceTest, AnUnreadableCollectionIsLeftAsItIs) {
    const Commander c = Fresh();
    // Writes through the store and past the rules. The text is valid JSON, but xp holds a string
    // where a number belongs, so the service cannot read it as a collection.
    ASSERT_EQ(store_->EditCollection(c.account, [](const std::string&) { return std::string("{\"xp\": \"lots\"}"); }),
              StoreStatus::Ok);
    const StoreSnapshot before = Snapshot(*store_, c.account);
    // A 500 and not a 409: the state could not be read, so no rule was judged. Falling back to a
    // new collection here would overwrite whatever the record still holds.
    EXPECT_EQ(Act(c, "training").status, 500);
    Play(c, "u1");  // recorded in the history, without a reward
    const StoreSnapshot after = Snapshot(*store_, c.account);
    // The collection alone is compared, because the match just recorded changes other parts of the
    // snapshot, such as the match count.
    EXPECT_EQ(after.collection, before.collection);
    // The profile is still served, with the collection marked as not enabled instead of the
    // request failing.
    EXPECT_FALSE(Collection(c).enabled);
    EXPECT_FALSE(service_->Loadout(c.account));
    // He still plays online, wearing nothing of his own.
    const AccountResponse ticket = ParseResponse(Post("ticket", Body({}), c.session));
    const auto holder = service_->RedeemTicket(ticket.ticket);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->cosmetics);
}

TEST_P(CollectionServiceTest, PurchasesAtOnceSpendTheMedalsOnce) {
    // Several request threads buy the same frame at the same moment, for a few commanders in
    // turn: exactly one purchase goes through and the medals are taken once.
    constexpr int kThreads = 8;
    for (int round = 0; round < 4; ++round) {
        const Commander c = Fresh();
        ASSERT_EQ(Act(c, "training").status, 200);
        // The ids t1 and t2 come back in every round. That works because duplicates are judged per
        // account and each round has a new commander.
        Play(c, "t1");
        Play(c, "t2");
        // 40 + 10 + 10 + 20 = 80 medals, enough for one frame at 60 but not for two. A purchase
        // that worked from an old copy of the state would show as a second success or a wrong
        // total.
        const int64_t medals = Collection(c).medals;
        ASSERT_GE(medals, 60);
        // Atomic because the threads below count their successes at the same time.
        std::atomic<int> bought{0};
        // Holds the threads until all eight have arrived, so their requests overlap. Without it
        // the first could finish before the last has even started.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                if (Act(c, "buy", "frame_pilot").status == 200) ++bought;
            });
        // The threads use this round's commander and counters by reference, so they must end
        // before the results are read and the round's variables go away.
        for (auto& th : threads) th.join();
        EXPECT_EQ(bought.load(), 1) << round;
        EXPECT_EQ(Collection(c).medals, medals - 60) << round;
    }
}

// A database from before the collection: the new step adds it, every account keeps what it had
// and gets the collection of a new commander.
TEST(CollectionSchemaTest, AccountsFromBeforeTheCollectionGetTheStartingOne) {
    // Written for SQLite alone, since it opens its own file and builds the older schema itself.
    TempDir dir;
    const std::string path = dir.Path() + "/older.sqlite3";
    auto opener = [path](std::string& why) -> std::unique_ptr<SqlConnection> { return SqliteConnection::Open(path, why); };
    std::string error;
    std::string account;
    {
        // Takes just the first migration, which leaves the database at the step before the
        // collection. The scope closes that store before the same file is opened again.
        const std::vector<SchemaMigration> before(AccountMigrations().begin(), AccountMigrations().begin() + 1);
        auto older = SqlAccountStore::Open(opener, 1, nullptr, error, before);
        ASSERT_TRUE(older) << error;
        ASSERT_EQ(older->AccountForSubject("google:old", 1, account), StoreStatus::Ok);
        ASSERT_EQ(older->SetNick(account, "Weteran"), StoreStatus::Ok);
    }
    // No list is passed this time, so opening the store brings the file up to the current schema
    // and the existing account with it.
    auto store = SqlAccountStore::Open(opener, 1, nullptr, error);
    ASSERT_TRUE(store) << error;
    TestClock clock;
    // There is no verifier because nobody signs in here; the loadout and the match record are
    // asked of the service directly.
    AccountService service(*store, nullptr, -1, {}, clock.Fn(), nullptr);
    const auto loadout = service.Loadout(account);
    ASSERT_TRUE(loadout);
    EXPECT_EQ(loadout->frame, "frame_recruit");
    AccountProfile profile;
    // A marker that differs from the expected empty text, so the check below proves that
    // LoadProfile wrote the value.
    std::string collection = "unread";
    ASSERT_EQ(store->LoadProfile(account, 50, profile, nullptr, &collection), StoreStatus::Ok);
    EXPECT_EQ(profile.nick, "Weteran");
    EXPECT_EQ(collection, "");  // nothing written until the first change
    MatchRecord m;
    m.id = "first";
    m.endedMs = clock.Now();
    m.mode = "ffa";
    m.publicRoom = true;
    RecordedSeat me;
    me.name = "Weteran";
    me.account = account;
    me.result = "win";
    // Over the 60 seconds a reward needs, and in a public room, so this win pays the usual 65 PD.
    me.seconds = 90;
    RecordedSeat other;
    other.name = "Obcy";
    m.seats = {me, other};
    EXPECT_EQ(service.RecordMatch(m).recorded, 1);
    CollectionState state;
    ASSERT_EQ(store->LoadProfile(account, 50, profile, nullptr, &collection), StoreStatus::Ok);
    // Parses the stored text itself and not a profile made from it. The first change saves the
    // whole collection, starting items included, which is why portrait_3 is in the owned list.
    ASSERT_TRUE(FromJson(collection, state));
    EXPECT_EQ(state.xp, 65);
    EXPECT_TRUE(Has(state.owned, "portrait_3"));
}

// Runs the TEST_P cases once for each database, with the backend's name at the end of the test
// name. The schema test above is a plain TEST and takes no part in this.
INSTANTIATE_TEST_SUITE_P(Databases, CollectionServiceTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

}  // namespace
}  // namespace vex::test
