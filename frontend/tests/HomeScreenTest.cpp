// The home screen: who may go to battle, the private room, the mode and commander choices, and
// where every tile leads.
#include <gtest/gtest.h>

#include "frontend/FrontEndTexts.h"
#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

using HomeScreen = FrontEndTest;

// The battle button: disabled while the account is busy and until menuConnectAfter; a click
// without a usable account or with no name of one's own opens the account overlay.
TEST_F(HomeScreen, BattleGoesOnlyWithARealNameAndAReadyAccount) {
    // Each row sets a player name and an account state, then gives the outcome of one click. The
    // field enabled tells whether the button can be clicked, and lobby whether that click passed
    // the name and account checks as well.
    struct Case {
        const char* what;
        const char* name;
        bool busy, ready, signedIn;
        const char* profileNick;
        double connectAfter;
        bool enabled;       // the button can be clicked
        bool lobby;         // the click opened the lobby
        const char* caption;
        const char* nameAfter;
    };
    // Two different things stop a player here. A busy account or a running hold disables the
    // button, while a bad name or an account that is not ready leaves it clickable but refuses the
    // click. The last two rows need the fixture's clock to stand at 10 or later and before 10.5.
    const Case cases[] = {
        {"the default name", "Gracz", false, true, false, "", 0, true, false, "DO BITWY", "Gracz"},
        {"the default name padded", "  Gracz ", false, true, false, "", 0, true, false, "DO BITWY", "  Gracz "},
        {"an empty name", "", false, true, false, "", 0, true, false, "DO BITWY", ""},
        {"a blank name", "   ", false, true, false, "", 0, true, false, "DO BITWY", "   "},
        {"a real name", "Kelda", false, true, false, "", 0, true, true, "DO BITWY", "Kelda"},
        {"a real name is trimmed", "  Łucja ", false, true, false, "", 0, true, true, "DO BITWY", "Łucja"},
        {"the account is busy", "Kelda", true, false, false, "", 0, false, false, "ŁĄCZENIE…", "Kelda"},
        {"the account is not ready", "Kelda", false, false, false, "", 0, true, false, "DO BITWY", "Kelda"},
        {"signed in with another nick", "Kelda", false, true, true, "Borys", 0, true, false, "DO BITWY", "Kelda"},
        {"signed in with this nick", "Kelda", false, true, true, "Kelda", 0, true, true, "DO BITWY", "Kelda"},
        {"a connection attempt holds it", "Kelda", false, true, false, "", 10.5, false, false, "DO BITWY", "Kelda"},
        {"the hold is over", "Kelda", false, true, false, "", 10, true, true, "DO BITWY", "Kelda"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one front end, so each starts by closing the lobby or overlay that the
        // row before it opened.
        front->ResetToHome();
        front->playerName = c.name;
        front->SelectMode(2);
        // Set in every row, because a click that joins puts menuConnectAfter at now + 2, and a
        // hold left over from it would disable the next row's button.
        front->HoldConnect(c.connectAfter);
        // Emptied so that the count of one further down covers this row's click alone.
        host->joins.clear();
        host->account.busy = c.busy;
        host->account.ready = c.ready;
        host->account.signedIn = c.signedIn;
        host->account.nick = c.profileNick;
        // The state has to be set before this frame, since the button's enabled flag and caption
        // are read from the elements it builds.
        Frame();
        const FrontEndElement* battle = Find("battle");
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->enabled, c.enabled);
        EXPECT_EQ(battle->text, c.caption);
        // Click returns true for the disabled rows too, so its result doesn't show that the click
        // was accepted. The checks below do that.
        ASSERT_TRUE(Click("battle"));
        EXPECT_EQ(front->lobbyOpen, c.lobby);
        EXPECT_EQ(front->mainMenu, !c.lobby);
        // Only an accepted click trims the name: "  Łucja " becomes "Łucja", while the refused "
        // Gracz " keeps its spaces. The trimmed form is also what gets stored and sent with the
        // join.
        EXPECT_EQ(front->playerName, c.nameAfter);
        if (c.lobby) {
            EXPECT_TRUE(front->onlineMode);
            EXPECT_FALSE(front->menuLocalSetup);
            EXPECT_EQ(front->gameMode, GameMode::Domination);
            EXPECT_EQ(Stored().GetString("VexCommanderNick"), c.nameAfter);
            EXPECT_EQ(front->homeOverlay, 0);
            // It connects at once to a public room of the chosen mode, and the button holds.
            ASSERT_EQ(host->joins.size(), 1u);
            EXPECT_EQ(host->joins[0].mode, JoinMode::Quick);
            EXPECT_EQ(host->joins[0].gameMode, GameMode::Domination);
            EXPECT_EQ(host->joins[0].name, c.nameAfter);
            EXPECT_TRUE(host->joins[0].code.empty());
            EXPECT_DOUBLE_EQ(front->menuConnectAfter, now + 2);
        } else {
            EXPECT_TRUE(host->joins.empty());
            // Refused: the account overlay when the click went through, nothing when disabled.
            EXPECT_EQ(front->homeOverlay, c.enabled ? 1 : 0);
        }
    }
}

// Unlike the battle button, this way in accepts the default name and an empty one. An account that
// is not ready still leads to the account overlay.
TEST_F(HomeScreen, PrivateRoomNeedsOnlyAReadyAccount) {
    struct Case {
        const char* control;
        const char* name;
        bool ready;
        bool lobby;
    };
    const Case cases[] = {
        {"privateRoom", "Gracz", true, true},      {"privateRoomIcon", "Gracz", true, true},
        {"privateRoom", "", true, true},           {"privateRoom", "Kelda", false, false},
        {"privateRoomIcon", "Kelda", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " as \"" + c.name + "\"");
        front->ResetToHome();
        front->playerName = c.name;
        // A notice is planted first, so that finding it empty later proves that entering the room
        // cleared it.
        front->menuNotice = "Kod skopiowany.";
        host->account.ready = c.ready;
        ASSERT_TRUE(Click(c.control));
        EXPECT_EQ(front->lobbyOpen, c.lobby);
        EXPECT_EQ(front->homeOverlay, c.lobby ? 0 : 1);
        // The refused rows end here, as what follows needs an open lobby.
        if (!c.lobby) continue;
        EXPECT_TRUE(front->menuNotice.empty());
        // An empty name goes in as everybody's "Gracz".
        EXPECT_EQ(front->playerName, *c.name ? c.name : "Gracz");
        // The lobby's mode screen, without connecting; its way back leads home.
        EXPECT_TRUE(host->joins.empty());
        // The lobby's own controls can be found only after a frame has been built with the lobby
        // open.
        Frame();
        EXPECT_NE(Find("connectQuick"), nullptr);
        ASSERT_TRUE(Click("lobbyBack"));
        EXPECT_TRUE(front->mainMenu);
        EXPECT_FALSE(front->lobbyOpen);
        // Asserted rather than expected, because back() on an empty container is undefined.
        ASSERT_FALSE(host->calls.empty());
        EXPECT_EQ(host->calls.back(), "ReturnToMobileMainMenu");
    }
}

TEST_F(HomeScreen, TilesAndButtonsOpenTheirPages) {
    struct Case {
        const char* control;
        int overlay;
        bool hangar;
        int tab;
    };
    // Account, profile and history share overlay 1. The two hangar rows keep homeOverlay at 0,
    // since the hangar is tracked by its own flag and tab, and the commander tile goes straight to
    // tab 4.
    const Case cases[] = {
        {"account", 1, false, 0}, {"settings", 4, false, 0}, {"mode", 2, false, 0},     {"profile", 1, false, 0},
        {"history", 1, false, 0}, {"training", 3, false, 0}, {"commander", 0, true, 4}, {"hangar", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        front->ResetToHome();
        ASSERT_TRUE(Click(c.control));
        EXPECT_EQ(front->homeOverlay, c.overlay);
        EXPECT_EQ(front->TheHangar().hangarOpen, c.hangar);
        // In the other rows the tab is just filler, so it is compared only when the hangar is
        // expected to open.
        if (c.hangar) EXPECT_EQ(front->TheHangar().hangarTab, c.tab);
        EXPECT_TRUE(front->mainMenu);
        // Each page has a way back to the plain home screen.
        ASSERT_TRUE(Click(c.hangar ? "hangarBack" : "overlayBack"));
        EXPECT_EQ(front->homeOverlay, 0);
        EXPECT_FALSE(front->TheHangar().hangarOpen);
    }
}

TEST_F(HomeScreen, HeaderShowsTheNameOrDowodcaAndTheGuestLine) {
    front->playerName = "Kelda";
    Frame();
    // Held by reference, so that hasText searches the new elements after the second Frame below.
    const FrontEndElements& all = front->Elements();
    auto hasText = [&](std::string_view text) {
        for (size_t i = 0; i < all.Count(); ++i)
            if (all[i].text == text) return true;
        return false;
    };
    EXPECT_TRUE(hasText("Kelda"));
    EXPECT_TRUE(hasText("Gość · zmień nick"));
    EXPECT_TRUE(hasText("v0.1.0"));
    // A blank name makes the header fall back to "DOWÓDCA", and the busy account replaces the
    // guest line. The status text is shown in addition to both.
    front->playerName = "  ";
    host->account.busy = true;
    host->account.status = "Nie udało się połączyć z kontem.";
    Frame();
    EXPECT_TRUE(hasText("DOWÓDCA"));
    EXPECT_TRUE(hasText("Łączenie konta…"));
    EXPECT_TRUE(hasText(host->account.status));
    EXPECT_EQ(front->AccountStatusColor(), VexMenuUi::Gold);
    // The colour follows the status text: the failure message gives gold and the saved message
    // muted. It is asked for directly, so no new frame is needed.
    host->account.status = "Zapisano nick.";
    EXPECT_EQ(front->AccountStatusColor(), VexMenuUi::Muted);
}

TEST_F(HomeScreen, ModeCardChoosesTheNextMatchsMode) {
    ASSERT_TRUE(Click("mode"));
    Frame();
    // Card 0 is the choice before any click, so picking card 3 is a real change.
    EXPECT_EQ(Find("modeCard0")->text, "WYBRANY");
    EXPECT_EQ(Find("modeCard3")->text, "WYBIERZ");
    ASSERT_TRUE(Click("modeCard3"));
    EXPECT_EQ(front->modeChoice, 3);
    EXPECT_EQ(front->gameMode, GameMode::Invasion);
    EXPECT_EQ(front->homeOverlay, 0);
    // The tile's caption is rebuilt with the frame, so it shows the new mode only after this.
    Frame();
    EXPECT_EQ(Find("mode")->text, "OBRONA PRZED INWAZJĄ   ›");
}

TEST_F(HomeScreen, CommanderChoiceIsStoredAndReadAtStart) {
    ASSERT_TRUE(Click("commander"));
    Frame();
    EXPECT_EQ(Find("commander0")->value, 1);  // the chosen one is accented
    EXPECT_EQ(Find("commander2")->value, 0);
    ASSERT_TRUE(Click("commander2"));
    EXPECT_EQ(front->commander, 2);
    // The default of -1 is no commander's index, so a key that was never written can't pass for a
    // choice.
    EXPECT_EQ(Stored().GetInt("VexTacticalCommander", -1), 2);
    Frame();
    EXPECT_EQ(Find("commander2")->text, "WYBRANY");
    // Choosing a commander leaves the hangar open, whereas choosing a mode closes its overlay, so
    // the way back has to be clicked.
    ASSERT_TRUE(Click("hangarBack"));
    Frame();
    EXPECT_EQ(Find("commander")->text, "DOWÓDCA · INŻYNIER");

    // A later start reads the choice, the nick and the vibration switch back.
    host->settings.SetString("VexCommanderNick", "Borys");
    host->settings.SetInt("VexVibrate", 0);
    host->settings.SetInt("VexTacticalCommander", 7);  // out of range: the last commander
    // A second front end on the same host shares its settings, which stands for starting the game
    // again.
    FrontEnd later(*host);
    later.Start();
    EXPECT_EQ(later.commander, 3);
    EXPECT_EQ(later.playerName, "Borys");
    EXPECT_FALSE(later.mobileVibrate);
    host->settings.SetString("VexCommanderNick", "  ");
    // Starting the same object again reads the settings anew: the blank nick counts as none, and
    // "Borys" gives way to the default.
    later.Start();
    EXPECT_EQ(later.playerName, "Gracz");
}

}  // namespace
}  // namespace vex::test
