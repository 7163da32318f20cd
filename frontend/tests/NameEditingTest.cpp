// The commander's nickname: the account overlay's field (desktop) and button (touch), the
// nickname editor with the in-menu field and with a phone's keyboard, and saving.
#include <gtest/gtest.h>

#include "engine/gui/Gui.h"
#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

class NameEditing : public FrontEndTest {
protected:
    // The editor as the touch scheme opens it from the account overlay.
    void OpenEditor() {
        host->touch = true;
        front->OpenOverlay(1);
        ASSERT_TRUE(Click("nickEditor"));
        ASSERT_TRUE(front->mobileNameEditing);
    }
};

TEST_F(NameEditing, EditorStartsEmptyForGraczAndCancelRestoresIt) {
    OpenEditor();
    EXPECT_EQ(front->playerName, "");
    EXPECT_EQ(front->mobileNameBeforeEdit, "Gracz");
    Frame();
    EXPECT_EQ(gui.FocusedControl(), "MobileNick");  // the field takes the keys at once
    Type("Kel");
    EXPECT_EQ(front->playerName, "Kel");
    ASSERT_TRUE(Click("cancelName"));
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_EQ(front->playerName, "Gracz");
    EXPECT_FALSE(Stored().HasKey("VexCommanderNick"));
    EXPECT_EQ(front->homeOverlay, 1);  // back on the account overlay
}

TEST_F(NameEditing, SavingTrimsAndStoresTheName) {
    front->playerName = "Borys";
    OpenEditor();
    EXPECT_EQ(front->playerName, "Borys");  // only the default name is cleared
    Frame();
    for (int i = 0; i < 5; ++i) {
        GuiInput in = NoPointer();
        in.Press(GuiKey::Backspace);
        Frame(in);
    }
    Type("  Łucja  ");
    ASSERT_TRUE(Click("saveName"));
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_EQ(front->playerName, "Łucja");
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Łucja");
}

TEST_F(NameEditing, BlankNameCannotBeSavedAndFinishingBlankRestores) {
    front->playerName = "Borys";
    OpenEditor();
    front->playerName = "   ";
    Frame();
    EXPECT_FALSE(Find("saveName")->enabled);
    front->FinishMobileNameEdit(false);
    EXPECT_EQ(front->playerName, "Borys");
    EXPECT_FALSE(Stored().HasKey("VexCommanderNick"));
}

// On a phone the keyboard types: the name follows it and its ending decides what happens.
TEST_F(NameEditing, PhoneKeyboardFinishesTheEdit) {
    struct Case {
        const char* what;
        const char* before;
        const char* typed;
        ScreenKeyboardState end;
        const char* after;
        bool stored;
    };
    const Case cases[] = {
        {"done", "Gracz", " Kelda ", ScreenKeyboardState::Done, "Kelda", true},
        {"focus lost keeps the text", "Borys", "Bor", ScreenKeyboardState::LostFocus, "Bor", true},
        {"canceled", "Borys", "Xyz", ScreenKeyboardState::Canceled, "Borys", false},
        {"done blank", "Borys", "   ", ScreenKeyboardState::Done, "Borys", false},
    };
    host->touch = host->mobile = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->settings.DeleteAll();
        host->settings.Save();
        front->playerName = c.before;
        front->BeginMobileNameEdit();
        ASSERT_EQ(host->keyboard.state, ScreenKeyboardState::Visible);
        EXPECT_EQ(host->keyboard.text, std::string(c.before) == "Gracz" ? "" : c.before);
        EXPECT_EQ(host->keyboard.placeholder, "Twój nick");
        EXPECT_EQ(host->keyboard.maxLength, 24);
        host->keyboard.text = c.typed;
        front->UpdateMobileNameInput();
        EXPECT_EQ(front->playerName, c.typed);  // follows the keyboard while it is open
        EXPECT_TRUE(front->mobileNameEditing);
        Frame();  // the card shows what the keyboard holds, no field
        EXPECT_EQ(CountKind("field"), 0);
        host->keyboard.state = c.end;
        front->UpdateMobileNameInput();
        EXPECT_FALSE(front->mobileNameEditing);
        EXPECT_EQ(front->playerName, c.after);
        EXPECT_EQ(host->keyboard.state, ScreenKeyboardState::Closed);
        EXPECT_EQ(Stored().HasKey("VexCommanderNick"), c.stored);
        if (c.stored) {
            EXPECT_EQ(Stored().GetString("VexCommanderNick"), c.after);
        }
    }
}

TEST_F(NameEditing, PhoneWithoutKeyboardStillEditsInTheCard) {
    host->touch = host->mobile = true;
    host->keyboard.available = false;
    front->BeginMobileNameEdit();
    EXPECT_TRUE(front->mobileNameEditing);
    EXPECT_EQ(host->keyboard.opens, 0);
    front->UpdateMobileNameInput();  // nothing to follow
    EXPECT_TRUE(front->mobileNameEditing);
    ASSERT_TRUE(Click("cancelName"));
    EXPECT_EQ(front->playerName, "Gracz");
}

// The desktop field: "Gracz" vanishes once the field is focused, so typing replaces it; every
// change is remembered at once.
TEST_F(NameEditing, DesktopFieldReplacesTheDefaultName) {
    front->OpenOverlay(1);
    ASSERT_TRUE(Click("CommanderNick"));
    Frame();
    EXPECT_EQ(gui.FocusedControl(), "CommanderNick");
    EXPECT_EQ(front->playerName, "Gracz");  // focused but untouched: still the default
    Type("K");
    EXPECT_EQ(front->playerName, "K");
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "K");
    Type(std::string(30, 'a'));
    EXPECT_EQ(front->playerName, "K" + std::string(23, 'a'));  // 24 characters at most
    EXPECT_EQ(Find("saveNick")->text, "GOTOWE");
    ASSERT_TRUE(Click("saveNick"));
    EXPECT_EQ(front->homeOverlay, 0);
}

TEST_F(NameEditing, AccountOverlaySaveAndSignIn) {
    front->OpenOverlay(1);
    front->playerName = " ";
    Frame();
    EXPECT_FALSE(Find("saveNick")->enabled);
    front->playerName = " Kelda ";
    ASSERT_TRUE(Click("saveNick"));
    EXPECT_EQ(front->playerName, "Kelda");
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Kelda");
    EXPECT_EQ(front->homeOverlay, 0);

    // Signed in with another nick on the profile: the save is under way, the overlay stays.
    host->account.signedIn = true;
    host->account.nick = "Borys";
    front->OpenOverlay(1);
    Frame();
    EXPECT_EQ(Find("saveNick")->text, "ZAPISZ NICK");
    ASSERT_TRUE(Click("saveNick"));
    EXPECT_EQ(front->homeOverlay, 1);

    host->account.signedIn = false;
    front->OpenOverlay(1);
    host->calls.clear();
    ASSERT_TRUE(Click("signIn"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"AccountSignIn"});
    host->account.busy = true;
    Frame();
    EXPECT_FALSE(Find("signIn")->enabled);
    EXPECT_EQ(Find("signIn")->text, "ŁĄCZENIE…");
}

}  // namespace
}  // namespace vex::test
