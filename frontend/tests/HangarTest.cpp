// The hangar on a fake collection: its tabs and what each selects, the detail card's action
// caption and when it may act, the pager, the path and the weekly operation, the studio's
// pictures, the commander tab, a guest's read-only preview, the footers, and the collection's
// pieces on the home screen, in the room and on the results.
#include <gtest/gtest.h>

#include "cosmetics/VexCollection.h"
#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

// Four frames (one page and a bit), three fleets (exactly a page), two mothers, two titles and
// the four portraits.
constexpr const char* kCatalog = R"({"items": [
  {"id": "frame_recruit", "kind": "frame", "name": "Rekrut", "description": "Stal.", "achievement": "", "style": 0, "level": 0, "cost": 0, "goal": 0},
  {"id": "frame_pilot", "kind": "frame", "name": "Pilot", "description": "Błękit.", "achievement": "", "style": 1, "level": 0, "cost": 60, "goal": 0},
  {"id": "frame_veteran", "kind": "frame", "name": "Weteran", "description": "Miedź.", "achievement": "", "style": 2, "level": 3, "cost": 0, "goal": 0},
  {"id": "frame_legend", "kind": "frame", "name": "Legenda", "description": "Złoto.", "achievement": "wins", "style": 5, "level": 0, "cost": 0, "goal": 3},
  {"id": "fleet_standard", "kind": "fleet", "name": "Standardowa flota", "description": "Fabryka.", "achievement": "", "style": 0, "level": 0, "cost": 0, "goal": 0},
  {"id": "fleet_steel", "kind": "fleet", "name": "Stalowa flota", "description": "Stal.", "achievement": "", "style": 1, "level": 0, "cost": 240, "goal": 0},
  {"id": "fleet_ember", "kind": "fleet", "name": "Żar", "description": "Żar.", "achievement": "", "style": 2, "level": 5, "cost": 0, "goal": 0},
  {"id": "mother_standard", "kind": "mother", "name": "Standardowa matka", "description": "Skaner.", "achievement": "", "style": 0, "level": 0, "cost": 0, "goal": 0},
  {"id": "mother_citadel", "kind": "mother", "name": "Cytadela", "description": "Wieże.", "achievement": "motherDefenses", "style": 1, "level": 0, "cost": 0, "goal": 10},
  {"id": "title_cadet", "kind": "title", "name": "Kadet", "description": "Początek.", "achievement": "", "style": 0, "level": 0, "cost": 0, "goal": 0},
  {"id": "title_captain", "kind": "title", "name": "Kapitan", "description": "Dowódca.", "achievement": "", "style": 0, "level": 2, "cost": 0, "goal": 0},
  {"id": "portrait_0", "kind": "portrait", "name": "Admirał", "description": "Portret.", "achievement": "", "style": 0, "level": 0, "cost": 0, "goal": 0},
  {"id": "portrait_1", "kind": "portrait", "name": "Strażniczka", "description": "Portret.", "achievement": "", "style": 1, "level": 0, "cost": 0, "goal": 0},
  {"id": "portrait_2", "kind": "portrait", "name": "Inżynier", "description": "Portret.", "achievement": "", "style": 2, "level": 0, "cost": 0, "goal": 0},
  {"id": "portrait_3", "kind": "portrait", "name": "Zwiadowczyni", "description": "Portret.", "achievement": "", "style": 3, "level": 0, "cost": 0, "goal": 0}
]})";

// The numbers are picked for the tests below: 70 medals do not pay for the steel fleet at 240,
// level 2 is short of the veteran frame's 3, and 5 wins exceed the legend frame's goal of 3. The
// legend frame is still not in owned, so a reached goal alone does not make an item wearable.
VexCollectionProfile Commander() {
    VexCollectionProfile c;
    c.enabled = true;
    c.level = 2;
    c.levelXp = 30;
    c.medals = 70;
    c.owned = {"frame_recruit", "frame_pilot", "fleet_standard", "mother_standard", "title_cadet", "title_captain",
               "portrait_0", "portrait_1", "portrait_2", "portrait_3"};
    c.equipped.frame = "frame_pilot";
    c.progress.wins = 5;
    c.week.key = "2026-12-21";
    // After id and text come the progress, the goal, the medals and whether it was claimed. The
    // three cover a goal passed (4 of 3), one not reached (5 of 12) and one reached and already
    // claimed.
    c.week.quests = {{"q_matches", "Rozegraj 3 bitwy", 4, 3, 25, false},
                     {"q_captures", "Zdobądź 12 planet", 5, 12, 30, false},
                     {"q_modes", "Wypróbuj 2 tryby", 2, 2, 25, true}};
    return c;
}

class HangarTest : public FrontEndTest {
protected:
    // The base goes first, as it builds the host and front end. The catalog is set for the whole
    // process, so TearDown has to put it back or later tests would see these items.
    void SetUp() override {
        FrontEndTest::SetUp();
        std::string error;
        auto catalog = CollectionCatalog::Parse(kCatalog, &error);
        ASSERT_TRUE(catalog) << error;
        VexCollection::Use(std::move(*catalog));
    }
    void TearDown() override {
        VexCollection::Reset();
        FrontEndTest::TearDown();
    }
    // The collection is moved into the account, so later changes must go through C() and not
    // through the caller's own copy. C() reads the profile without checking it, so it may be used
    // only after signing in.
    void SignIn(VexCollectionProfile c = Commander()) {
        AccountProfile p;
        p.collection = std::move(c);
        host->account.SignInAs("Kelda", std::move(p));
    }
    // The signed-in commander's collection, to change between passes.
    VexCollectionProfile& C() { return host->account.profile->collection; }
    Hangar& H() { return front->TheHangar(); }
    FakeCollection& Collection() { return host->collection; }
    // The text of the first element of a kind in the last pass ("" when none).
    std::string TextOf(const std::string& kind) {
        const FrontEndElements& all = front->Elements();
        for (size_t i = 0; i < all.Count(); ++i)
            if (kind == all[i].kind) return all[i].text;
        // An empty text and a missing element look the same here; tests that need to prove absence
        // use CountKind or Shows.
        return "";
    }
    // Keeps the order in which the page listed its elements, so comparing the result also checks
    // the order of the rows.
    std::vector<std::string> TextsOf(const std::string& kind) {
        std::vector<std::string> out;
        const FrontEndElements& all = front->Elements();
        for (size_t i = 0; i < all.Count(); ++i)
            if (kind == all[i].kind) out.push_back(all[i].text);
        return out;
    }
};

// Goes in through the home screen's button, so the first selection comes from the real way of
// opening. Later tests call OpenHangar to get to a tab directly.
TEST_F(HangarTest, OpensOnTheWornFrameAndEachTabSelectsItsKindsWornItem) {
    SignIn();
    C().equipped.fleet = "fleet_unknown";  // an id the catalog lacks
    ASSERT_TRUE(Click("hangar"));
    EXPECT_TRUE(H().hangarOpen);
    EXPECT_EQ(H().hangarSelection, "frame_pilot");
    EXPECT_EQ(Collection().calls.front(), "refresh");  // signed in: the profile is fetched again
    // One more pass, so that the elements read below were certainly drawn with the hangar open.
    Frame();
    EXPECT_EQ(TextOf("hangarName"), "PILOT");
    EXPECT_EQ(Find("hangarTab0")->value, 1);
    // Only three of the four frames show, as a page holds three rows; the legend frame waits on
    // the second page.
    EXPECT_EQ(TextsOf("hangarRowName"), (std::vector<std::string>{"Rekrut", "Pilot", "Weteran"}));

    struct Case {
        int tab;
        const char* selection;
        const char* name;
    };
    const Case cases[] = {
        {1, "fleet_standard", "STANDARDOWA FLOTA"},  // the unknown worn fleet falls back to the first
        {2, "mother_standard", "STANDARDOWA MATKA"},
        {3, "title_cadet", "KADET"},
    };
    // Each tab starts again on its first page with an item of its own kind, so the selection from
    // the tab before never carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(Click("hangarTab" + std::to_string(c.tab)));
        Frame();
        EXPECT_EQ(H().hangarTab, c.tab);
        EXPECT_EQ(H().hangarPage, 0);
        EXPECT_EQ(H().hangarSelection, c.selection);
        EXPECT_EQ(TextOf("hangarName"), c.name);
    }
    // A row click selects its item and the detail card follows.
    ASSERT_TRUE(Click("hangarTab0"));
    // Rows are numbered from 0 within the page, so row 2 is the third frame. It is not owned,
    // which shows that any listed item can be looked at.
    ASSERT_TRUE(Click("hangarRow2"));
    EXPECT_EQ(H().hangarSelection, "frame_veteran");
    Frame();
    EXPECT_EQ(TextOf("hangarName"), "WETERAN");
    // Only the selected row, now the third, has the preview hint; the other two invite a tap.
    EXPECT_EQ(TextsOf("hangarRowHint"), (std::vector<std::string>{"DOTKNIJ, ABY ZOBACZYĆ", "DOTKNIJ, ABY ZOBACZYĆ", "PODGLĄD"}));
}

// Presses the button in each state and compares caption, enabled flag and recorded call together,
// so a button that looks disabled but still acts would fail.
TEST_F(HangarTest, TheActionButtonSaysWhatTheItemNeedsAndActsOnlyWhenItCan) {
    struct Case {
        const char* what;
        int tab;
        const char* item;
        int64_t medals;
        bool busy;
        const char* caption;
        bool enabled;
        const char* call;
    };
    // The steel fleet appears twice to fix both sides of its price: 70 medals are too few for 240,
    // and exactly 240 are enough. The caption is the same in both rows and only the enabled flag
    // differs. The last two rows have 999 medals to show that money does not replace a level or an
    // achievement; 5 wins against a goal of 3 read as 3 / 3.
    const Case cases[] = {
        {"owned and worn", 0, "frame_pilot", 70, false, "ZAŁOŻONO", false, nullptr},
        {"owned", 0, "frame_recruit", 70, false, "ZAŁÓŻ", true, "equip frame_recruit"},
        {"owned, account busy", 0, "frame_recruit", 70, true, "ZAŁÓŻ", false, nullptr},
        {"too dear", 1, "fleet_steel", 70, false, "ODBLOKUJ · 240 MEDALI", false, nullptr},
        {"affordable", 1, "fleet_steel", 240, false, "ODBLOKUJ · 240 MEDALI", true, "buy fleet_steel"},
        {"by level: never bought here", 0, "frame_veteran", 999, false, "Poziom 3", false, nullptr},
        {"by achievement, capped", 0, "frame_legend", 999, false, "3 / 3 · osiągnięcie", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VexCollectionProfile p = Commander();
        p.medals = c.medals;
        SignIn(p);
        host->account.busy = c.busy;
        // Closes the hangar left open by the row before, so each case opens it afresh.
        front->ResetToHome();
        H().OpenHangar(c.tab);
        H().hangarSelection = c.item;
        // The legend frame is the fourth of its kind, so its row lies on the second page, index 1.
        if (c.tab == 0 && std::string(c.item) == "frame_legend") H().hangarPage = 1;
        // Opening while signed in records a refresh, which would otherwise be counted as something
        // the button did.
        Collection().calls.clear();
        ASSERT_TRUE(Click("hangarAction"));
        // The element comes from the pass after the press. The fake only notes an equip or a
        // purchase and changes no profile, so the caption is still that of the state set up above.
        const FrontEndElement* action = Find("hangarAction");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text, c.caption);
        EXPECT_EQ(action->enabled, c.enabled);
        std::vector<std::string> acted;
        // Drawing the fleet tab asks the studio for pictures in the same list of calls. Those that
        // begin with "picture" are left out, so only what the press caused remains.
        for (const std::string& call : Collection().calls)
            if (call.rfind("picture", 0) != 0) acted.push_back(call);
        if (c.call) EXPECT_EQ(acted, (std::vector<std::string>{c.call}));
        else EXPECT_TRUE(acted.empty());
    }
}

// Covers both sides of the page size of three: four frames need a pager, while three fleets fill
// exactly one page and must not get an empty second one.
TEST_F(HangarTest, FourItemsArePagedAndThreeAreNot) {
    SignIn();
    H().OpenHangar();
    Frame();
    // The label counts from 1 while hangarPage counts from 0, so index 0 reads as 1 / 2 and index
    // 1 below as 2 / 2.
    EXPECT_EQ(TextOf("hangarPage"), "1 / 2");
    EXPECT_FALSE(Find("hangarPrev")->enabled);
    ASSERT_TRUE(Click("hangarNext"));
    EXPECT_EQ(H().hangarPage, 1);
    Frame();
    EXPECT_EQ(TextOf("hangarPage"), "2 / 2");
    EXPECT_FALSE(Find("hangarNext")->enabled);
    EXPECT_EQ(TextsOf("hangarRowName"), (std::vector<std::string>{"Legenda"}));
    EXPECT_EQ(TextsOf("hangarRowState"), (std::vector<std::string>{"3 / 3 · osiągnięcie"}));
    // The selection stays the worn frame, shown in the card, though its row is on page 1.
    EXPECT_EQ(TextOf("hangarName"), "PILOT");
    ASSERT_TRUE(Click("hangarTab1"));
    Frame();
    // The pager is gone altogether here, not merely disabled as its end buttons are on the frame
    // tab.
    EXPECT_EQ(CountKind("hangarPage"), 0);
    EXPECT_FALSE(Shows("hangarNext"));
    EXPECT_EQ(TextsOf("hangarRowState"), (std::vector<std::string>{"ZAŁOŻONO", "240 medali", "Poziom 5"}));
}

TEST_F(HangarTest, RowsTellOwnedWornAndWhatIsMissing) {
    SignIn();
    H().OpenHangar();
    Frame();
    // The pilot frame is both owned and worn, and worn wins. The veteran frame names its level 3,
    // which this commander at level 2 has not reached.
    EXPECT_EQ(TextsOf("hangarRowState"), (std::vector<std::string>{"ZDOBYTO", "ZAŁOŻONO", "Poziom 3"}));
}

TEST_F(HangarTest, FleetsAndMothersShowTheStudiosPictureAndClosingLetsItGo) {
    SignIn();
    H().OpenHangar(1);
    Frame();
    // The detail card and each row's thumbnail ask for their look.
    for (const char* want : {"picture fleet0", "picture fleet1", "picture fleet2"})
        EXPECT_NE(std::find(Collection().calls.begin(), Collection().calls.end(), want), Collection().calls.end()) << want;
    // One picture for the detail card and one for each of the three fleet rows; the selected fleet
    // is therefore drawn twice.
    EXPECT_EQ(CountKind("picture"), 4);
    ASSERT_TRUE(Click("hangarTab2"));
    Frame();
    EXPECT_NE(std::find(Collection().calls.begin(), Collection().calls.end(), "picture mother1"), Collection().calls.end());
    // A picture that could not be made leaves its place empty.
    Collection().picture = GuiTexture{};
    // The fake now hands out an empty texture. The picture's element stays in the list but is not
    // enabled, so the page keeps its layout.
    Frame();
    ASSERT_NE(FindKind("picture", 0), nullptr);
    EXPECT_FALSE(FindKind("picture", 0)->enabled);
    ASSERT_TRUE(Click("hangarBack"));
    EXPECT_FALSE(H().hangarOpen);
    // Closing must be the last thing the studio hears; a picture asked for after it would come
    // from a closed studio.
    EXPECT_EQ(Collection().calls.back(), "closeStudio");
}

TEST_F(HangarTest, AGuestLooksButCannotTouch) {
    // Nobody is signed in, so Collection() is null throughout and the page has to manage without a
    // profile.
    H().OpenHangar();
    Frame();
    EXPECT_EQ(Collection().calls, (std::vector<std::string>{}));  // no profile to fetch
    // With nothing worn to start from, the selection falls to the first frame in the catalog.
    EXPECT_EQ(H().hangarSelection, "frame_recruit");
    EXPECT_EQ(TextOf("hangarLevel"), "PODGLĄD KOLEKCJI");
    EXPECT_EQ(TextOf("hangarMedals"), "Zapis przez Google");
    EXPECT_EQ(TextOf("footer"),
              "Podgląd dostępny dla każdego. Zaloguj Google w menu konta, aby zdobywać i zapisywać nagrody.");
    EXPECT_FALSE(Find("hangarAction")->enabled);
    // The four item tabs each start on a different kind of item, and none may offer a guest an
    // action, not even for items that cost nothing.
    for (int tab : {0, 1, 2, 3}) {
        H().SelectTab(tab);
        Frame();
        EXPECT_FALSE(Find("hangarAction")->enabled) << tab;
    }
    H().SelectTab(5);
    Frame();
    EXPECT_EQ(TextOf("pathLine"), "Zaloguj się, aby zapisywać rozwój konta.");
    EXPECT_FALSE(Shows("trainingReward"));
    H().SelectTab(6);
    Frame();
    EXPECT_EQ(TextOf("weekTitle"), "OPERACJA TYGODNIOWA");
    // No profile supplies these quests, so they are the preview's own. Their order differs from
    // Commander's, with the modes before the planets, and their progress stands at 0.
    EXPECT_EQ(TextsOf("questName"), (std::vector<std::string>{"Rozegraj 3 bitwy", "Wypróbuj 2 tryby", "Zdobądź 12 planet"}));
    EXPECT_EQ(TextsOf("questProgress"),
              (std::vector<std::string>{"0 / 3 · 25 medali", "0 / 2 · 25 medali", "0 / 12 · 30 medali"}));
    for (const char* q : {"quest0", "quest1", "quest2"}) EXPECT_FALSE(Find(q)->enabled) << q;
}

TEST_F(HangarTest, TheFooterSaysWhatMatters) {
    struct Case {
        const char* what;
        int tab;
        bool signedIn, busy;
        const char* status;
        const char* footer;
    };
    // The rows show which message wins. The commander tab keeps its own line even for a guest, a
    // running sync hides the usual text, and a failed action's status replaces it. The success
    // status in the last row does not: the standing line about looks shows instead.
    const Case cases[] = {
        {"commander tab", 4, false, false, "",
         "Wszyscy dowódcy dostępni od początku · premia obowiązuje przez cały mecz · ramkę zmienisz w zakładce RAMKI"},
        {"syncing", 0, true, true, "", "Synchronizacja kolekcji…"},
        {"guest", 1, false, false, "", "Podgląd dostępny dla każdego. Zaloguj Google w menu konta, aby zdobywać i zapisywać nagrody."},
        {"failed action", 2, true, false, "Nie zapisano kolekcji. Sprawdź wymagania i połączenie.",
         "Nie zapisano kolekcji. Sprawdź wymagania i połączenie."},
        {"settled", 3, true, false, "Kolekcja zapisana.",
         "Tylko wygląd · zachowane kolory graczy · bez premii do siły, produkcji i szybkości"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.signedIn) SignIn();
        else {
            // The fixture lives through the whole table, so a guest row has to undo the sign-in of
            // an earlier row, profile included.
            host->account.signedIn = false;
            host->account.profile.reset();
        }
        // Signing in leaves busy and status alone, so both are set for each row or they would leak
        // in from the one before.
        host->account.busy = c.busy;
        host->account.status = c.status;
        H().OpenHangar(c.tab);
        Frame();
        EXPECT_EQ(TextOf("footer"), c.footer);
    }
}

TEST_F(HangarTest, ThePathShowsTheLevelAndTheTrainingRewardOnlyWhenDue) {
    SignIn();
    H().OpenHangar(5);
    Frame();
    EXPECT_EQ(TextOf("pathLine"), "Poziom 2  ·  30 / 120 PD do kolejnego poziomu");
    // The bar's value is in thousandths: 30 of 120 is a quarter, so 250.
    EXPECT_EQ(FindKind("pathBar", 250) != nullptr, true);  // 30 of 120
    // Items of a level above 1, in catalog order, three a page: one page here.
    EXPECT_EQ(TextsOf("pathItem"), (std::vector<std::string>{"Weteran", "Żar", "Kapitan"}));
    // The captain title needs level 2 and is owned; the other two need levels 3 and 5 and are
    // still to be earned.
    EXPECT_EQ(TextsOf("pathState"), (std::vector<std::string>{"ODBLOKOWANIE ZA PD", "ODBLOKOWANIE ZA PD", "ZDOBYTO"}));
    // Three items fill the single page. Unlike the pager of the item tabs, these two buttons stay
    // on the page and are only disabled.
    EXPECT_FALSE(Find("pathPrev")->enabled);
    EXPECT_FALSE(Find("pathNext")->enabled);
    ASSERT_TRUE(Click("trainingReward"));
    EXPECT_EQ(Collection().calls.back(), "training");

    // The reward is hidden by a lesson still to do or by having been claimed. Each reason is tried
    // alone, which is why the lesson is cleared again before the claim is set.
    Collection().lessonPending = true;
    Frame();
    EXPECT_FALSE(Shows("trainingReward"));
    Collection().lessonPending = false;
    C().tutorialClaimed = true;
    Frame();
    EXPECT_FALSE(Shows("trainingReward"));
}

TEST_F(HangarTest, TheWeeklyOperationClaimsCompletedQuestsOnce) {
    SignIn();
    H().OpenHangar(6);
    Frame();
    EXPECT_EQ(TextOf("weekTitle"), "OPERACJA TYGODNIOWA · od 2026-12-21");
    // The first quest has progress 4 against a goal of 3 and is shown capped as 3 / 3, while the
    // second shows its true 5 of 12.
    EXPECT_EQ(TextsOf("questProgress"),
              (std::vector<std::string>{"3 / 3 · 25 medali", "5 / 12 · 30 medali", "2 / 2 · 25 medali"}));
    // The second quest has the same caption as the first but is disabled, since 5 is short of 12.
    // The caption alone does not tell whether a reward can be taken.
    const struct {
        const char* id;
        const char* text;
        bool enabled;
    } rows[] = {{"quest0", "ODBIERZ", true}, {"quest1", "ODBIERZ", false}, {"quest2", "ODEBRANO", false}};
    for (const auto& r : rows) {
        EXPECT_EQ(Find(r.id)->text, r.text) << r.id;
        EXPECT_EQ(Find(r.id)->enabled, r.enabled) << r.id;
    }
    ASSERT_TRUE(Click("quest0"));
    // The quest's own id is sent, not its place in the list.
    EXPECT_EQ(Collection().calls.back(), "quest q_matches");
    // The fake only notes the claim, so the test marks the quest as claimed itself. The second
    // click still finds the button, and the empty list proves that it no longer acts.
    C().week.quests[0].claimed = true;
    Collection().calls.clear();
    ASSERT_TRUE(Click("quest0"));
    EXPECT_EQ(Find("quest0")->text, "ODEBRANO");
    EXPECT_TRUE(Collection().calls.empty());
}

TEST_F(HangarTest, TheCommanderTabChoosesTheCommanderAndWearsHisPortrait) {
    SignIn();
    ASSERT_TRUE(Click("commander"));
    EXPECT_EQ(H().hangarTab, 4);
    // The tab selects the portrait that belongs to the current commander, here number 0.
    EXPECT_EQ(H().hangarSelection, "portrait_0");
    Frame();
    EXPECT_EQ(TextOf("text"), "Wybierz postać i jej premię. Ten sam dowódca w menu, profilu i bitwie.");
    // The portraits wear the commander's frame (style 1, the pilot's).
    EXPECT_NE(FindKind("portrait", 12), nullptr);
    // The choice takes effect in the front end at once and is also passed to the collection, so
    // both are checked.
    ASSERT_TRUE(Click("commander2"));
    EXPECT_EQ(front->commander, 2);
    EXPECT_EQ(Collection().calls.back(), "commander 2");
    // While the account is busy the other commanders cannot be picked, the same rule as for the
    // action button.
    host->account.busy = true;
    Frame();
    EXPECT_FALSE(Find("commander3")->enabled);
}

// The commander tab has to outlive a hidden collection because choosing a commander does not
// depend on one. It is the tick that closes the hangar, so the test calls it after each change.
TEST_F(HangarTest, TheHangarClosesWhenTheCollectionGoesExceptForTheCommander) {
    SignIn();
    H().OpenHangar(4);
    Collection().visible = false;
    H().TickHangar(false);
    EXPECT_TRUE(H().hangarOpen);
    // Moving to an item tab removes the exception, and the next tick closes the hangar although
    // nothing else has changed.
    H().SelectTab(0);
    H().TickHangar(false);
    EXPECT_FALSE(H().hangarOpen);
    H().OpenHangar(5);
    PressEscape();
    EXPECT_FALSE(H().hangarOpen);
}

TEST_F(HangarTest, TheHomeScreenShowsLevelTitleAndFrame) {
    SignIn();
    C().equipped.title = "title_captain";
    Frame();
    EXPECT_EQ(Find("hangar")->text, "HANGAR DOWÓDCY");
    EXPECT_EQ(TextOf("homeProgress"), "POZIOM 2  ·  70 MEDALI");
    EXPECT_TRUE(ShowsText("Kapitan"));
    // A portrait's value is ten times the frame's style plus the commander: style 1 and commander
    // 0 give 10, and commander 2 in the same frame gives the 12 looked for on the commander tab.
    EXPECT_NE(FindKind("portrait", 10), nullptr);  // commander 0 in the pilot's frame
    // Signed in without a kept collection: no hangar button, no progress.
    Collection().visible = false;
    // Hides the collection and switches it off in the profile too, so neither source can bring the
    // button back.
    C().enabled = false;
    Frame();
    EXPECT_FALSE(Shows("hangar"));
    // A guest previews: the button, no progress.
    host->account.signedIn = false;
    // The guest case needs the collection visible again: the button follows that, while the
    // progress line needs a profile.
    host->account.profile.reset();
    Collection().visible = true;
    Frame();
    EXPECT_TRUE(Shows("hangar"));
    EXPECT_EQ(CountKind("homeProgress"), 0);
}

// Looks come from each player's own loadout in the lobby message, not from the signed-in account;
// nobody is signed in here.
TEST_F(HangarTest, RoomRowsWearTheirTitlesAndFrames) {
    NetPlayer kelda = RoomPlayer(1, "Kelda");
    VexCosmeticLoadout l;
    l.frame = "frame_legend";
    l.title = "title_captain";
    kelda.cosmetics = l;
    NetPlayer odd = RoomPlayer(2, "Borys");
    VexCosmeticLoadout unknown;
    unknown.title = "title_unknown";
    odd.cosmetics = unknown;
    front->ReceiveLobby(LobbyMessage("ABC123", "ffa", 1, 1, true, {kelda, odd, RoomPlayer(3, "Bot", 0, true, true)}));
    Frame();
    // The value of a title element is the player's id. Borys wears a title the catalog lacks and
    // is shown with the first one, Kadet.
    EXPECT_EQ(FindKind("rowTitle", 1)->text, "Kapitan");
    EXPECT_EQ(FindKind("rowTitle", 2)->text, "Kadet");
    EXPECT_EQ(FindKind("rowTitle", 3), nullptr);  // a bot wears nothing
    EXPECT_EQ(TextsOf("rowPortrait").size(), 3u);
    const FrontEndElements& all = front->Elements();
    std::vector<int> frames;
    for (size_t i = 0; i < all.Count(); ++i)
        if (std::string(all[i].kind) == "rowPortrait") frames.push_back(all[i].value);
    // For these portraits the value is the frame's style alone: 5 for the legend frame, and 0 for
    // Borys and the bot, who have no special frame.
    EXPECT_EQ(frames, (std::vector<int>{5, 0, 0}));
}

TEST_F(HangarTest, TheResultsShowTheRewardLineExceptWithTheTable) {
    SignIn();
    Collection().result = "Zwycięstwo  ·  +65 PD  ·  +15 MEDALI";
    MatchResults r;
    r.online = true;
    r.finished = true;
    // The match is started first so that the results open from a match, as they do in play.
    front->MatchStarted();
    front->ShowResults(r);
    Frame();
    // The results page asks for the reward anew, as the line may arrive only after the match has
    // ended.
    EXPECT_EQ(Collection().calls.back(), "refreshReward");
    EXPECT_EQ(TextOf("collectionResult"), "Zwycięstwo  ·  +65 PD  ·  +15 MEDALI");
    ASSERT_TRUE(Click("resultsTable"));
    // The table takes the place of the reward line, so the line must vanish even though its text
    // is still set.
    Frame();
    EXPECT_EQ(CountKind("collectionResult"), 0);
    // No line to show (offline, a guest, the match still running): nothing drawn.
    front->menuResultsTable = false;
    // With the table closed again, only the empty text can keep the line away, so this checks the
    // second reason by itself.
    Collection().result.clear();
    Frame();
    EXPECT_EQ(CountKind("collectionResult"), 0);
}

}  // namespace
}  // namespace vex::test
