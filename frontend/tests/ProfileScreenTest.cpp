// The commander profile: opening it (signed in only), the statistics and the per-mode table,
// the history list and its scrolling (wheel and finger), one match's details, the footer line,
// and the ways in from the home screen and the results.
#include <cstdlib>
#include <ctime>

#include "collection/CollectionCatalog.h"
#include "cosmetics/VexCollection.h"
#include "engine/input/Input.h"
#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

// Drives the commander profile with made-up accounts. Match builds one history entry and SignIn an
// account around such entries, which host then holds; the page is drawn from that account at each
// Frame, so a test can edit it between frames and see the effect. Clicks, wheel turns and touches
// change the state behind front->Profile(), and Find and Kind read the elements drawn from it.
// Match needs a rosterSize of at least 1, since bots is that size less one.
MatchEntry Match(const std::string& mode, const std::string& result, size_t rosterSize = 2) {
    MatchEntry m;
    m.id = "match-" + mode;
    m.at = "2026-01-15T10:05:00.0000000Z";
    m.mode = mode;
    m.result = result;
    m.seconds = 754;
    m.humans = 1;
    m.bots = int32_t(rosterSize) - 1;
    m.kills = 1234;
    m.captures = 7;
    m.produced = 56;
    m.eliminations = 2;
    for (size_t i = 0; i < rosterSize; ++i) {
        MatchParticipant who;
        who.self = i == 0;
        who.bot = i != 0;
        who.name = i == 0 ? "Kelda" : "Bot " + std::to_string(i);
        m.roster.push_back(who);
    }
    return m;
}

class ProfileScreen : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The page shows dates in local time. With UTC0 the entry's 10:05 stays 10:05 whatever the
        // machine's zone; tzset makes the C library read the variable again.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        FrontEndTest::TearDown();
    }

    // The figures agree among themselves: 5 wins in 12 matches are 41.6667 percent, and 9 + 3
    // matches in the two modes make the 12. Entries alternate ffa and 2v2, and entries 0, 3, 6 and
    // so on are wins, so three matches are an ffa win, a 2v2 loss and an ffa loss. The result
    // refers to the profile held by host, not to the local p, and must not be used once that
    // account is replaced.
    AccountProfile& SignIn(size_t matches = 0) {
        AccountProfile p;
        p.played = 12;
        p.wins = 5;
        p.winRate = 41.6667;
        p.seconds = 7384;
        p.kills = 12345;
        p.captures = 67;
        p.produced = 890;
        ModeStats ffa;
        ffa.mode = "ffa";
        ffa.played = 9;
        ffa.wins = 4;
        ffa.kills = 1000;
        ffa.captures = 50;
        ModeStats teams;
        teams.mode = "2v2";
        teams.played = 3;
        teams.wins = 1;
        p.modes = {ffa, teams, ffa};  // a second "ffa" record is never read
        for (size_t i = 0; i < matches; ++i) p.history.push_back(Match(i % 2 ? "2v2" : "ffa", i % 3 ? "loss" : "win"));
        host->account.SignInAs("Kelda", p);
        return *host->account.profile;
    }
    // Keeps the order of the element list, so index 0 is the first row. The pointers lead into
    // front's own list and are for use before the next Frame.
    std::vector<const FrontEndElement*> Kind(const std::string& kind) const {
        std::vector<const FrontEndElement*> found;
        const FrontEndElements& all = front->Elements();
        for (size_t i = 0; i < all.Count(); ++i)
            if (kind == all[i].kind) found.push_back(&all[i]);
        return found;
    }
    // at(0) throws when no footer is drawn, which fails the test instead of reading past an empty
    // vector. The vector is a temporary, but the text belongs to the element in front, so the
    // reference outlives it.
    const std::string& FooterText() const { return Kind("footer").at(0)->text; }
    // One finger on the screen at (x, y) pixels, origin bottom-left, in the given phase.
    void Touch(Input& input, TouchPhase phase, float x, float y) {
        input.BeginFrame();
        input.OnTouch(0, phase, {x, y});
        front->UpdateFrontEndInput(input);
    }
};

TEST_F(ProfileScreen, OpensOnlyForASignedInCommander) {
    // The refresh is asked for even as a guest; it is the Frame after it that must leave the page
    // closed.
    front->OpenCommanderProfile();
    EXPECT_EQ(host->calls, std::vector<std::string>{"AccountRefresh"});
    Frame();
    EXPECT_FALSE(front->Profile().commanderProfileOpen) << "a guest's page closes in the same frame";
    EXPECT_TRUE(Shows("battle")) << "and the home screen shows instead";

    // From the home screen: a guest goes to the account overlay, a commander to his profile.
    ASSERT_TRUE(Click("history"));
    EXPECT_EQ(front->homeOverlay, 1);
    front->OpenOverlay(0);
    SignIn(3);
    ASSERT_TRUE(Click("history"));
    EXPECT_TRUE(front->Profile().commanderProfileOpen);
    EXPECT_EQ(front->Profile().commanderProfileTab, 1);
    front->CloseCommanderProfile();
    // The two doors differ in the tab: "history" opens 1, "profile" opens 0, with no match picked
    // (-1).
    ASSERT_TRUE(Click("profile"));
    EXPECT_TRUE(front->Profile().commanderProfileOpen);
    EXPECT_EQ(front->Profile().commanderProfileTab, 0);
    EXPECT_EQ(front->Profile().commanderHistoryIndex, -1);
    Frame();
    EXPECT_EQ(Find("profileNick")->text, "Kelda");
    EXPECT_EQ(Find("profileTitle")->text, "KADET");
    EXPECT_FALSE(Shows("profileCommander")) << "no collection, no commander page from here";

    // Back, or Escape, closes it.
    ASSERT_TRUE(Click("profileBack"));
    EXPECT_FALSE(front->Profile().commanderProfileOpen);
    front->OpenCommanderProfile();
    PressEscape();
    EXPECT_FALSE(front->Profile().commanderProfileOpen);
}

TEST_F(ProfileScreen, StatisticsTilesTotalsAndTheModeTable) {
    SignIn();
    front->OpenCommanderProfile();
    Frame();
    EXPECT_EQ(Find("statMatches")->text, "12");
    EXPECT_EQ(Find("statWins")->text, "5");
    // 41.6667 rounds to one decimal, written with a comma. The 7384 seconds below are 2 x 3600 + 3
    // x 60 + 4, and the last 4 are dropped.
    EXPECT_EQ(Find("statWinRate")->text, "41,7%");
    EXPECT_EQ(Find("statTime")->text, "2 h 3 min");
    EXPECT_EQ(Find("totalKills")->text, "12\u202F345");
    EXPECT_EQ(Find("totalCaptures")->text, "67");
    EXPECT_EQ(Find("totalProduced")->text, "890");

    const auto rows = Kind("modeRow");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->text, "Każdy na każdego");
    EXPECT_EQ(rows[3]->text, "Obrona przed inwazją");
    const auto cells = Kind("modeCell");
    ASSERT_EQ(cells.size(), 16u);
    // Row by row: played, wins, kills, captures. Adding up both ffa records would give 18 in the
    // first cell. The two modes without a record show zeros.
    const char* expected[16] = {"9", "4", "1\u202F000", "50", "3", "1", "0", "0",
                                "0", "0", "0",          "0",  "0", "0", "0", "0"};
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(cells[i]->text, expected[i]) << "cell " << i;
}

TEST_F(ProfileScreen, FooterTellsLoadingErrorsAndOlderMatches) {
    AccountProfile& p = SignIn();
    front->OpenCommanderProfile();
    // The rows rank what the footer can say: while busy, the status; a failed refresh even with 4
    // older matches on the account; with an empty status, the note on those 4. A plain account
    // summary gives way to the standing sentence.
    struct Case {
        bool busy;
        const char* status;
        int64_t legacy;
        const char* shown;
    } cases[] = {
        {false, "Konto Google · 12 meczów · 5 zwycięstw", 0, "Wyniki online zapisują się na Twoim koncie."},
        {true, "Wczytywanie profilu…", 0, "Wczytywanie profilu…"},
        {false, "Nie można odświeżyć profilu. Spróbuj ponownie.", 4, "Nie można odświeżyć profilu. Spróbuj ponownie."},
        {false, "", 4, "Starsze mecze są w liczniku ogólnym. Szczegółowa historia obejmuje nowe rozgrywki."},
    };
    for (const Case& c : cases) {
        host->account.busy = c.busy;
        host->account.status = c.status;
        p.legacyPlayed = c.legacy;
        Frame();
        EXPECT_EQ(FooterText(), c.shown);
        EXPECT_EQ(Find("profileRefresh")->enabled, !c.busy);
    }
    host->account.busy = false;
    host->calls.clear();
    ASSERT_TRUE(Click("profileRefresh"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"AccountRefresh"});

    // With a collection the commander and his looks are a click away.
    p.collection.enabled = true;
    ASSERT_TRUE(Click("profileCommander"));
    EXPECT_FALSE(front->Profile().commanderProfileOpen);
    EXPECT_TRUE(front->TheHangar().hangarOpen);
    EXPECT_EQ(front->TheHangar().hangarTab, 4) << "the hangar on its commander tab";
}

TEST_F(ProfileScreen, AnEmptyHistorySaysWhereItBegins) {
    SignIn();
    front->OpenCommanderProfile();
    ASSERT_TRUE(Click("profileHistory"));
    EXPECT_EQ(front->Profile().commanderProfileTab, 1);
    Frame();
    ASSERT_EQ(Kind("historyEmpty").size(), 1u);
    EXPECT_EQ(Kind("historyEmpty")[0]->text,
              "Twoja historia zaczyna się tutaj.\n\nRozegraj mecz online na zalogowanym koncie.\nTrening lokalny nie "
              "trafia do historii.");
}

TEST_F(ProfileScreen, HistoryEntriesAndTheirDetails) {
    AccountProfile& p = SignIn(3);
    // Entry 1 gets a date that cannot be read and the cooperative mark, entry 2 a human opponent
    // and an abandoned result; entry 0 keeps its win and its bots.
    p.history[1].at = "kiedyś";
    p.history[1].cooperative = true;
    p.history[2].humanOpponent = true;
    p.history[2].result = "abandoned";
    p.history[0].roster.clear();
    // Ten players for a list that shows eight. Team 0 has no tag, 1 is [A] and 2 is [B]. Player 7
    // is a bot, as 7 >= 6, and 7 % 3 = 1, hence "Gracz 7 [BOT] [A]"; player 3 is the local one,
    // with team 0.
    for (int i = 0; i < 10; ++i) {
        MatchParticipant who;
        who.name = "Gracz " + std::to_string(i);
        who.self = i == 3;
        who.bot = i >= 6;
        who.team = i % 3;
        p.history[0].roster.push_back(who);
    }
    front->OpenCommanderProfile();
    ASSERT_TRUE(Click("profileHistory"));
    Frame();
    const auto entries = Kind("historyEntry");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->text, "KAŻDY NA KAŻDEGO");
    EXPECT_EQ(entries[1]->text, "DRUŻYNY 2v2");
    const auto results = Kind("historyResult");
    EXPECT_EQ(results[0]->text, "ZWYCIĘSTWO");
    EXPECT_EQ(results[1]->text, "PRZEGRANA");
    EXPECT_EQ(results[2]->text, "PRZERWANY");
    EXPECT_GT(VerticesOfColourIn(*results[0], VexMenuUi::Green), 0);
    EXPECT_GT(VerticesOfColourIn(*results[1], VexMenuUi::Red), 0);
    const auto infos = Kind("historyInfo");
    EXPECT_EQ(infos[0]->text, "15.01.2026  10:05 · 12:34 · Przeciw botom");
    EXPECT_EQ(infos[1]->text, " · 12:34 · Kooperacja") << "an unreadable date leaves its part empty";
    EXPECT_EQ(infos[2]->text, "15.01.2026  10:05 · 12:34 · Przeciw ludziom");

    ASSERT_TRUE(Click("historyDetails0"));
    EXPECT_EQ(front->Profile().commanderHistoryIndex, 0);
    Frame();
    EXPECT_EQ(Find("detailsTitle")->text, "ZWYCIĘSTWO · KAŻDY NA KAŻDEGO");
    // People and bots come from the entry's own counters, still 1 and 1 from Match, not from the
    // ten players put in the roster.
    EXPECT_EQ(Kind("detailsInfo").at(0)->text, "15.01.2026  10:05 · Czas: 12:34 · Ludzie: 1 · Boty: 1");
    EXPECT_EQ(Find("detailsKills")->text, "1\u202F234");
    EXPECT_EQ(Find("detailsCaptures")->value, 7);
    EXPECT_EQ(Find("detailsProduced")->value, 56);
    EXPECT_EQ(Find("detailsEliminations")->value, 2);
    const auto roster = Kind("roster");
    ASSERT_EQ(roster.size(), 8u) << "at most eight commanders";
    EXPECT_EQ(roster[0]->text, "Gracz 0");
    EXPECT_EQ(roster[1]->text, "Gracz 1 [A]");
    EXPECT_EQ(roster[2]->text, "Gracz 2 [B]");
    EXPECT_EQ(roster[3]->text, "Gracz 3 (TY)");
    EXPECT_EQ(roster[7]->text, "Gracz 7 [BOT] [A]");
    EXPECT_GT(VerticesOfColourIn(*roster[3], VexMenuUi::Cyan), 0) << "the player's own line";
    EXPECT_EQ(VerticesOfColourIn(*roster[2], VexMenuUi::Cyan), 0);
    // Two to a row, the odd ones on the right.
    EXPECT_EQ(roster[0]->rect.y, roster[1]->rect.y);
    EXPECT_GT(roster[1]->rect.x, roster[0]->rect.x);
    EXPECT_GT(roster[2]->rect.y, roster[0]->rect.y);

    ASSERT_TRUE(Click("detailsBack"));
    EXPECT_EQ(front->Profile().commanderHistoryIndex, -1);
    // A tab click goes back to the list too.
    ASSERT_TRUE(Click("historyDetails2"));
    ASSERT_TRUE(Click("profileStats"));
    EXPECT_EQ(front->Profile().commanderHistoryIndex, -1);
}

TEST_F(ProfileScreen, ScrollRangeFollowsTheNumberOfMatches) {
    // Beyond four matches the range grows by 76 for each one: 5 give 64, 10 give 64 + 5 x 76 =
    // 444, 50 give 444 + 40 x 76 = 3484. By the same steps 4 would give -12, and the range is 0
    // instead.
    const std::pair<size_t, float> cases[] = {{0, 0}, {3, 0}, {4, 0}, {5, 64}, {10, 444}, {50, 3484}};
    for (const auto& [count, range] : cases) EXPECT_EQ(CommanderProfile::ScrollRange(count), range) << count;
}

// The wheel scrolls the list inside its range; the entries move with it in the dump.
TEST_F(ProfileScreen, TheWheelScrollsTheList) {
    SignIn(10);
    front->OpenCommanderProfile();
    ASSERT_TRUE(Click("profileHistory"));
    Frame();
    const Vec2 over = PointerAt(*Find("historyDetails1"));
    const float top = Find("historyDetails1")->rect.y;
    GuiInput in;
    in.pointer = over;
    in.wheel = {0, -1};
    Frame(in);
    const float scrolled = front->Profile().commanderHistoryScroll.y;
    EXPECT_GT(scrolled, 0);
    Frame();
    EXPECT_FLOAT_EQ(Find("historyDetails1")->rect.y, top - scrolled) << "the entries move with the list";
    // Forty turns are more than ten matches need; the scroll must stop at 444, the ScrollRange for
    // ten.
    for (int i = 0; i < 40; ++i) Frame(in);
    EXPECT_EQ(front->Profile().commanderHistoryScroll.y, 444) << "down to the end, no further";
    Frame();
    ASSERT_TRUE(Shows("historyDetails9"));
    EXPECT_FALSE(Shows("historyDetails0")) << "scrolled out of sight";
}

// A finger drags the list after a little slop, never past its ends, and the release that ends
// a drag presses nothing, even over a button.
TEST_F(ProfileScreen, AFingerDragsTheListAndItsReleaseClicksNothing) {
    host->touch = true;
    SignIn(10);
    front->OpenCommanderProfile();
    ASSERT_TRUE(Click("profileHistory"));
    Frame();
    const FrontEndElement* button = Find("historyDetails2");
    ASSERT_NE(button, nullptr);
    const Rect r = front->Elements().ScreenRect(*button);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;  // origin bottom-left
    // Three measures meet here. Touches are in screen pixels counted from the bottom; the scroll
    // is in layout units, so distances are multiplied by scale; and a GuiInput pointer counts y
    // from the top, so it gets screenHeight - y.
    const float scale = front->Elements().Space().scale;

    Input input;
    Touch(input, TouchPhase::Began, x, y);
    EXPECT_TRUE(front->Profile().commanderScrollTouch);
    GuiInput down;
    down.touch = true;
    down.pointer = {x, screenHeight - y};
    down.pointerDown = down.pointerHeld = true;
    // The button must see the press, or the release further down would prove nothing.
    Frame(down);  // the finger lands on "SZCZEGÓŁY"

    Touch(input, TouchPhase::Moved, x, y + 5 * scale);
    EXPECT_EQ(front->Profile().commanderHistoryScroll.y, 0) << "within the slop nothing moves";
    // Moving the finger up raises the scroll. Of the 45 units, the 5 inside the slop do not count,
    // which leaves 40; the distance passes through scale in floats, hence the tolerance.
    Touch(input, TouchPhase::Moved, x, y + 45 * scale);
    EXPECT_NEAR(front->Profile().commanderHistoryScroll.y, 40, 0.01);
    EXPECT_TRUE(front->Profile().commanderTouchMoved);
    Touch(input, TouchPhase::Moved, x, y + 5 * scale);
    EXPECT_EQ(front->Profile().commanderHistoryScroll.y, 0) << "never above the first match";
    // Back to a scroll of 40, so the finger lifts while the list is displaced. The button has
    // risen with it and the finger is 5 units from its centre.
    Touch(input, TouchPhase::Moved, x, y + 45 * scale);
    Touch(input, TouchPhase::Ended, x, y + 45 * scale);
    EXPECT_FALSE(front->Profile().commanderScrollTouch);

    // The list has carried the button along under the finger; letting go there clicks nothing.
    GuiInput up;
    up.touch = true;
    up.pointer = {x, screenHeight - (y + 45 * scale)};
    up.pointerUp = true;
    Frame(up);
    EXPECT_EQ(front->Profile().commanderHistoryIndex, -1);

    // A long drag stops at the end of the list.
    now += 1;
    Touch(input, TouchPhase::Began, x, y);
    for (int i = 1; i <= 20; ++i) Touch(input, TouchPhase::Moved, x, y + float(i) * 60 * scale);
    EXPECT_EQ(front->Profile().commanderHistoryScroll.y, 444);
    Touch(input, TouchPhase::Ended, x, y + 1200 * scale);

    // A finger that starts outside the list does not scroll it.
    Frame();
    const Rect tab = front->Elements().ScreenRect(*Find("profileStats"));
    Touch(input, TouchPhase::Began, tab.x + 5, tab.y + 5);
    EXPECT_FALSE(front->Profile().commanderScrollTouch);
    // The finger moves down, which would lower the scroll if it counted; an upward move would
    // prove nothing, as the list is already at its end.
    Touch(input, TouchPhase::Moved, tab.x + 5, tab.y - 200 * scale);
    EXPECT_EQ(front->Profile().commanderHistoryScroll.y, 444);

    // A plain tap, later, opens the details as usual.
    now += 1;
    Frame();
    ASSERT_TRUE(Click("historyDetails9"));
    EXPECT_EQ(front->Profile().commanderHistoryIndex, 9);
}

TEST_F(ProfileScreen, ResultsLeadASignedInCommanderToHisHistory) {
    MatchResults r;
    r.online = true;
    r.finished = true;
    r.title = "ZWYCIĘSTWO";
    r.victory = true;
    front->MatchStarted();
    front->ShowResults(r);
    Frame();
    EXPECT_FALSE(Find("resultsProfile")->enabled) << "a guest has no history";
    EXPECT_EQ(Kind("summary").at(0)->text,
              "Zaloguj się przez Google przed kolejnym meczem, aby zapisywać historię i statystyki.");
    // The same results stay open: signing in is enough for the next Frame to enable the button and
    // change the summary.
    SignIn(1);
    Frame();
    EXPECT_EQ(Kind("summary").at(0)->text, "Mecz zakończony. Twój wynik i skład meczu znajdziesz w historii konta.");
    ASSERT_TRUE(Click("resultsProfile"));
    EXPECT_TRUE(front->Profile().commanderProfileOpen);
    EXPECT_EQ(front->Profile().commanderProfileTab, 1);
    Frame();
    EXPECT_TRUE(Shows("historyDetails0"));
    ASSERT_TRUE(Click("profileBack"));
    EXPECT_TRUE(front->resultsOpen) << "back on the results";
    Frame();
    EXPECT_TRUE(Shows("resultsProfile"));
}

// The equipped title is named by the collection's catalog, in capitals on the profile.
TEST_F(ProfileScreen, TheEquippedTitleIsNamedByTheCatalog) {
    // The catalog is shared beyond this test, so the Reset at the end must be reached. A failed
    // EXPECT does not leave the test early; an ASSERT here could leave the catalog behind for
    // later tests.
    VexCollection::Use(CollectionCatalog::BuiltIn());
    AccountProfile& p = SignIn();
    p.collection.equipped.title = "title_invader";
    front->OpenCommanderProfile();
    Frame();
    EXPECT_EQ(Find("profileTitle")->text, "NAJEŹDŹCA");
    front->CloseCommanderProfile();
    Frame();
    EXPECT_TRUE(ShowsText("Najeźdźca")) << "the home screen's account line";
    // An id the catalog does not know falls back to the title shown when none is equipped.
    p.collection.equipped.title = "title_unknown";
    Frame();
    EXPECT_TRUE(ShowsText("Kadet"));
    VexCollection::Reset();
}

TEST_F(ProfileScreen, TheHomeAccountLineFollowsTheAccount) {
    struct Case {
        bool signedIn, busy;
        const char* line;
        bool green;
    } cases[] = {
        {false, false, "Gość · zmień nick", false},
        {false, true, "Łączenie konta…", false},
        {true, false, "Kadet", true},
    };
    for (const Case& c : cases) {
        // Wipes the sign-in of the round before, so that each case starts as a guest.
        host->account = {};
        if (c.signedIn) SignIn();
        host->account.busy = c.busy;
        Frame();
        const FrontEndElement* line = nullptr;
        for (size_t i = 0; i < front->Elements().Count(); ++i)
            if (front->Elements()[i].text == c.line) line = &front->Elements()[i];
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_EQ(VerticesOfColourIn(*line, VexMenuUi::Green) > 0, c.green) << c.line;
    }
}

}  // namespace
}  // namespace vex::test
