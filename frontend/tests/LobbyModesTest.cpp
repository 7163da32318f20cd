// The lobby's mode screen and the room-code editor: the mode cards, the connect buttons and
// their hold, the code typed any way a friend dictates it, and the footer.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/RoomCode.h"
#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

class LobbyModes : public FrontEndTest {
protected:
    // The mode screen as "POKÓJ PRYWATNY" opens it.
    void OpenModes() {
        front->ResetToHome();
        front->playerName = "Kelda";
        ASSERT_TRUE(Click("privateRoom"));
        Frame();
        ASSERT_NE(Find("connectQuick"), nullptr);
    }
};

TEST_F(LobbyModes, CardsChooseTheModeOfTheNextMatch) {
    OpenModes();
    EXPECT_EQ(Find("lobbyMode0")->text, "•  Każdy na każdego");
    EXPECT_EQ(Find("lobbyMode0")->value, 1);
    EXPECT_EQ(Find("lobbyMode1")->text, "Drużyny 2v2");
    ASSERT_TRUE(Click("lobbyMode1"));
    EXPECT_EQ(front->modeChoice, 1);
    EXPECT_EQ(front->gameMode, GameMode::Teams2v2);
    Frame();
    EXPECT_EQ(Find("lobbyMode1")->text, "•  Drużyny 2v2");
    EXPECT_EQ(Find("lobbyMode0")->value, 0);
    // The chosen card carries the cyan bar at its left edge; the others do not.
    const FrontEndElement* chosen = Find("lobbyMode1");
    const FrontEndElement* other = Find("lobbyMode0");
    ASSERT_TRUE(chosen && other);
    FrontEndElement barOf = *chosen, barOfOther = *other;
    barOf.rect = {chosen->rect.x - 13, chosen->rect.y + 4, 3, 54};
    barOfOther.rect = {other->rect.x - 13, other->rect.y + 4, 3, 54};
    EXPECT_GT(VerticesOfColourIn(barOf, VexMenuUi::Cyan), 0);
    EXPECT_EQ(VerticesOfColourIn(barOfOther, VexMenuUi::Cyan), 0);
    // A choice out of range is clamped when the screen is drawn.
    front->modeChoice = 9;
    Frame();
    EXPECT_EQ(front->modeChoice, 3);
    EXPECT_EQ(front->gameMode, GameMode::Invasion);
}

// Each connect button joins with the player's name, commander and mode, then every connect
// button holds for 2 s; a busy account or a signed-in one without its nick holds them too.
TEST_F(LobbyModes, ConnectButtonsJoinAndHoldForTwoSeconds) {
    struct Case {
        const char* button;
        JoinMode mode;
    };
    const Case cases[] = {{"connectQuick", JoinMode::Quick}, {"createRoom", JoinMode::Create}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        OpenModes();
        ASSERT_TRUE(Click("lobbyMode2"));
        front->SelectCommander(3);
        front->menuNotice = "Kod skopiowany.";
        front->HoldConnect(0);
        host->joins.clear();
        ASSERT_TRUE(Click(c.button));
        ASSERT_EQ(host->joins.size(), 1u);
        const OnlineJoin& join = host->joins[0];
        EXPECT_EQ(join.mode, c.mode);
        EXPECT_TRUE(join.code.empty());
        EXPECT_EQ(join.name, "Kelda");
        EXPECT_EQ(join.gameMode, GameMode::Domination);
        EXPECT_EQ(join.commander, 3);
        EXPECT_TRUE(front->menuNotice.empty());
        EXPECT_DOUBLE_EQ(front->menuConnectAfter, now + 2);
        // Connecting changes no screen: the server's room message does.
        EXPECT_TRUE(front->lobbyOpen);
        EXPECT_FALSE(front->Lobby().InRoom());

        front->joinCode = "AB12CD";
        const double clicked = now;
        for (double later : {0.0, 1.99, 2.0}) {
            now = clicked + later;
            Frame();
            const bool open = later >= 2.0;
            for (const char* id : {"connectQuick", "createRoom", "joinCode"}) {
                SCOPED_TRACE(std::string(id) + " " + std::to_string(later) + " s later");
                EXPECT_EQ(Find(id)->enabled, open);
            }
        }
        ASSERT_TRUE(Click("createRoom"));  // once the hold is over a click connects again
        EXPECT_EQ(host->joins.size(), 2u);
    }

    struct Account {
        const char* what;
        bool busy, signedIn, needsNick;
        bool enabled;
    };
    const Account accounts[] = {
        {"a guest", false, false, false, true},
        {"a busy account", true, false, false, false},
        {"signed in without a nick", false, true, true, false},
        {"signed in with a nick", false, true, false, true},
    };
    for (const Account& a : accounts) {
        SCOPED_TRACE(a.what);
        host->account = FakeAccount();
        host->account.busy = a.busy;
        host->account.signedIn = a.signedIn;
        host->account.needsNick = a.needsNick;
        host->account.nick = "Kelda";
        front->HoldConnect(0);
        Frame();
        EXPECT_EQ(Find("connectQuick")->enabled, a.enabled);
        EXPECT_EQ(Find("createRoom")->enabled, a.enabled);
    }
}

TEST_F(LobbyModes, APendingLessonStartsInsteadAndNothingHolds) {
    OpenModes();
    host->connectStarts = false;  // the host starts the lesson instead of connecting
    front->menuNotice = "Kod skopiowany.";
    ASSERT_TRUE(Click("connectQuick"));
    EXPECT_EQ(host->joins.size(), 1u);
    EXPECT_DOUBLE_EQ(front->menuConnectAfter, 0);
    EXPECT_EQ(front->menuNotice, "Kod skopiowany.");
}

TEST_F(LobbyModes, RoomCodesAreTrimmedAndUpperCased) {
    struct Case {
        const char* typed;
        const char* code;
    };
    const Case cases[] = {
        {"  ab12cd ", "AB12CD"}, {"AB12CD", "AB12CD"}, {"\tx9y\n", "X9Y"}, {"   ", ""}, {"", ""}, {"a b", "A B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        EXPECT_EQ(NormalizedRoomCode(c.typed), c.code);
    }
}

// The desktop field: what is typed becomes the join code trimmed and upper-cased at once, and
// "DOŁĄCZ" sends it as a "code" join; a code of only spaces cannot join.
TEST_F(LobbyModes, DesktopFieldTypesTheCodeAndJoinSendsIt) {
    OpenModes();
    EXPECT_FALSE(Find("joinCode")->enabled);
    ASSERT_TRUE(Click("RoomCode"));
    Type("   ");
    Frame();
    EXPECT_EQ(front->joinCode, "");
    EXPECT_FALSE(Find("joinCode")->enabled);
    Type("ab12cd");
    Frame();
    EXPECT_EQ(front->joinCode, "AB12CD");
    EXPECT_EQ(Find("RoomCode")->text, "AB12CD");
    ASSERT_TRUE(Find("joinCode")->enabled);
    ASSERT_TRUE(Click("joinCode"));
    ASSERT_EQ(host->joins.size(), 1u);
    EXPECT_EQ(host->joins[0].mode, JoinMode::Code);
    EXPECT_EQ(host->joins[0].code, "AB12CD");
    EXPECT_DOUBLE_EQ(front->menuConnectAfter, now + 2);
}

// On a phone the code card is a button: it opens the editor and the on-screen keyboard, whose
// text follows into the join code until the keyboard goes; then the code is normalised.
TEST_F(LobbyModes, PhoneEditorTypesWithTheOnScreenKeyboard) {
    host->touch = host->mobile = true;
    OpenModes();
    EXPECT_EQ(Find("codeEditor")->text, "KOD POKOJU");
    ASSERT_TRUE(Click("codeEditor"));
    EXPECT_TRUE(front->menuCodeEditing);
    EXPECT_EQ(host->keyboard.opens, 1);
    EXPECT_EQ(host->keyboard.placeholder, "Kod pokoju");
    EXPECT_EQ(host->keyboard.maxLength, 6);
    Frame();
    EXPECT_TRUE(ShowsText("Wpisz kod…"));
    EXPECT_TRUE(ShowsText("KOD PRYWATNEGO POKOJU"));

    host->keyboard.text = "  ab12cd ";
    Input none;
    none.BeginFrame();
    front->UpdateFrontEndInput(none);
    EXPECT_EQ(front->joinCode, "  ab12cd ");  // as typed while the keyboard is up
    EXPECT_TRUE(front->menuCodeEditing);
    host->keyboard.state = ScreenKeyboardState::Done;
    front->UpdateFrontEndInput(none);
    EXPECT_FALSE(front->menuCodeEditing);
    EXPECT_EQ(host->keyboard.closes, 1);
    EXPECT_EQ(front->joinCode, "AB12CD");
    Frame();
    EXPECT_EQ(Find("codeEditor")->text, "AB12CD");
    ASSERT_TRUE(Click("joinCode"));
    ASSERT_EQ(host->joins.size(), 1u);
    EXPECT_EQ(host->joins[0].code, "AB12CD");
}

// The touch scheme on a desktop: the editor's own field takes the keys, "GOTOWE" closes it.
TEST_F(LobbyModes, DesktopTouchEditorUsesItsFieldAndGotoweFinishes) {
    host->touch = true;
    OpenModes();
    ASSERT_TRUE(Click("codeEditor"));
    EXPECT_EQ(host->keyboard.opens, 0);
    Frame();
    EXPECT_EQ(gui.FocusedControl(), "MobileCode");
    // Key by key, loosely: the blanks do not take the six places of the code.
    for (char c : std::string("  ab12cd ")) {
        Type(std::string(1, c));
        Frame();
    }
    EXPECT_EQ(front->joinCode, "AB12CD");
    ASSERT_TRUE(Click("codeDone"));
    EXPECT_FALSE(front->menuCodeEditing);
    EXPECT_EQ(front->joinCode, "AB12CD");
}

TEST_F(LobbyModes, EscapeClosesNameEditorThenCodeEditorThenLeavesTheLobby) {
    host->touch = true;
    OpenModes();
    ASSERT_TRUE(Click("codeEditor"));
    front->BeginMobileNameEdit();
    PressEscape();
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_TRUE(front->menuCodeEditing);
    PressEscape();
    EXPECT_FALSE(front->menuCodeEditing);
    EXPECT_TRUE(front->lobbyOpen);
    host->calls.clear();
    PressEscape();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"LeaveOnline", "ReturnToMobileMainMenu"}));
    EXPECT_TRUE(front->mainMenu);
}

TEST_F(LobbyModes, FooterShowsTheConnectionsTroubleElseTheBotsRule) {
    OpenModes();
    const FrontEndElement* footer = nullptr;
    auto readFooter = [&] {
        Frame();
        footer = FindKind("footer", 0);
        ASSERT_NE(footer, nullptr);
    };
    readFooter();
    EXPECT_EQ(footer->text, "W publicznym pokoju brakujących graczy uzupełni maksymalnie 3 botów.");
    host->networkError = "Nie można połączyć z serwerem gry.";
    readFooter();
    EXPECT_EQ(footer->text, "Nie można połączyć z serwerem gry.");
}

}  // namespace
}  // namespace vex::test
