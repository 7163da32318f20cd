// The account overlay with a real account behind it: signing in and out, the status line and
// its colour, the nickname of a new account saved to the account, the native nickname editor
// and its fallbacks, and what the front end does when the account's profile changes.
#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

class AccountOverlay : public FrontEndTest {
protected:
    FakeNameEditor editor;

    // The front end's bridge closes the editor when it goes: it must go first.
    void TearDown() override {
        front.reset();
        FrontEndTest::TearDown();
    }

    // A front end built on a platform with a native nickname editor.
    void WithNativeEditor() {
        host->nameEditor = &editor;
        front = std::make_unique<FrontEnd>(*host);
        host->front = front.get();
    }
    const FrontEndElement* FindKindText(const std::string& kind) const {
        const FrontEndElements& all = front->Elements();
        for (size_t i = 0; i < all.Count(); ++i)
            if (kind == all[i].kind) return &all[i];
        return nullptr;
    }
};

TEST_F(AccountOverlay, ButtonAndStatusFollowTheAccount) {
    struct Case {
        const char* what;
        bool signedIn, busy;
        std::string status;
        const char* button;     // the element's id
        const char* caption;
        bool enabled;
        const char* shown;      // the status line
        bool gold;
    } cases[] = {
        {"guest", false, false, "", "signIn", "ZALOGUJ PRZEZ GOOGLE", true,
         "Graj jako gość lub połącz Google, aby zapisywać wyniki.", false},
        {"signing in", false, true, "Łączenie z Google…", "signIn", "ŁĄCZENIE…", false, "Łączenie z Google…", false},
        {"failed", false, false, "Nie udało się otworzyć logowania Google.", "signIn", "ZALOGUJ PRZEZ GOOGLE", true,
         "Nie udało się otworzyć logowania Google.", true},
        {"signed in", true, false, "", "signOut", "WYLOGUJ Z KONTA", true,
         "Konto Google połączone. Wyniki są wspólne na telefonie i w przeglądarce.", false},
        {"saving", true, true, "Zapisywanie nicku…", "signOut", "WYLOGUJ Z KONTA", false, "Zapisywanie nicku…", false},
        {"signed out", false, false, "Wylogowano. Możesz grać jako gość.", "signIn", "ZALOGUJ PRZEZ GOOGLE", true,
         "Wylogowano. Możesz grać jako gość.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->account = {};
        if (c.signedIn) host->account.SignInAs("Kelda");
        host->account.busy = c.busy;
        host->account.status = c.status;
        front->OpenOverlay(1);
        Frame();
        const FrontEndElement* button = Find(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text, c.caption);
        EXPECT_EQ(button->enabled, c.enabled);
        const FrontEndElement* status = FindKindText("accountStatus");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text, c.shown);
        EXPECT_EQ(VerticesOfColourIn(*status, VexMenuUi::Gold) > 0, c.gold);
    }
}

TEST_F(AccountOverlay, SignInAndSignOutGoToTheAccount) {
    front->OpenOverlay(1);
    ASSERT_TRUE(Click("signIn"));
    host->account.SignInAs("Kelda");
    ASSERT_TRUE(Click("signOut"));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"AccountSignIn", "AccountSignOut"}));
}

// A new account has no nick: the overlay asks for one, the save goes to the account and the
// overlay stays until the account has it.
TEST_F(AccountOverlay, ANewAccountSavesItsNickToTheAccount) {
    front->playerName = "Gracz";
    host->account.SignInAs("");
    front->AccountChanged(host->account.Profile());
    EXPECT_EQ(front->homeOverlay, 1) << "the new account is asked for a nick";
    EXPECT_TRUE(front->MenuNickDirty());
    Frame();
    EXPECT_EQ(Find("saveNick")->text, "ZAPISZ NICK");
    ASSERT_TRUE(Click("CommanderNick"));
    Type("Kapitan");
    EXPECT_EQ(front->playerName, "Kapitan");
    EXPECT_FALSE(Stored().HasKey("VexCommanderNick")) << "signed in, the nick waits for the save";
    ASSERT_TRUE(Click("saveNick"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"AccountSaveNick Kapitan"});
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Kapitan");
    EXPECT_EQ(front->homeOverlay, 1) << "the save is under way";

    // The account answers with the nick: nothing is dirty any more and "GOTOWE" closes.
    host->account.SignInAs("Kapitan");
    front->AccountChanged(host->account.Profile());
    EXPECT_FALSE(front->MenuNickDirty());
    Frame();
    EXPECT_EQ(Find("saveNick")->text, "GOTOWE");
    host->calls.clear();
    ASSERT_TRUE(Click("saveNick"));
    EXPECT_TRUE(host->calls.empty()) << "the same nick is not sent again";
    EXPECT_EQ(front->homeOverlay, 0);
}

TEST_F(AccountOverlay, NickDirtyAndSaveFollowTheProfile) {
    struct Case {
        const char* what;
        bool signedIn, needsNick, busy;
        const char* profileNick;
        const char* name;
        bool dirty;
        bool sent;  // SaveCommanderNick sends the name to the account
    } cases[] = {
        {"guest", false, false, false, "", "Kelda", false, false},
        {"new account", true, true, false, "", "Kelda", true, true},
        {"same nick", true, false, false, "Kelda", "Kelda", false, false},
        {"another nick", true, false, false, "Borys", "Kelda", true, true},
        {"another nick, account busy", true, false, true, "Borys", "Kelda", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->account = {};
        host->calls.clear();
        if (c.signedIn) host->account.SignInAs(c.profileNick);
        host->account.needsNick = c.needsNick;
        host->account.busy = c.busy;
        front->playerName = c.name;
        EXPECT_EQ(front->MenuNickDirty(), c.dirty);
        front->SaveCommanderNick();
        EXPECT_EQ(Stored().GetString("VexCommanderNick"), c.name);
        EXPECT_EQ(host->calls.size(), c.sent ? 1u : 0u);
    }
}

TEST_F(AccountOverlay, ProfileChangesReachTheFrontEnd) {
    front->playerName = "Gracz";
    host->account.SignInAs("Kelda");
    front->AccountChanged(host->account.Profile());
    EXPECT_EQ(front->playerName, "Kelda");
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Kelda");
    EXPECT_EQ(front->homeOverlay, 0) << "an account with a nick asks for nothing";

    // Signed out: the profile and the hangar close.
    front->OpenCommanderProfile();
    front->OpenCommanderChoice();
    front->AccountChanged(nullptr);
    EXPECT_FALSE(front->Profile().commanderProfileOpen);
    EXPECT_FALSE(front->TheHangar().hangarOpen);
    EXPECT_EQ(front->playerName, "Kelda") << "the nick stays on the device";
}

// A phone with a native editor: it opens with the name (the default one cleared), the menu's
// own editor hides while it shows, and its answer ends the edit; a late answer of a closed
// editor changes nothing.
TEST_F(AccountOverlay, TheNativeEditorEditsTheNickFirst) {
    WithNativeEditor();
    host->touch = host->mobile = true;
    front->OpenOverlay(1);
    ASSERT_TRUE(Click("nickEditor"));
    EXPECT_TRUE(front->mobileNameEditing);
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_EQ(editor.text, "");
    EXPECT_EQ(host->keyboard.opens, 0) << "no on-screen keyboard under the native editor";
    Frame();
    EXPECT_FALSE(Shows("saveName")) << "the native editor covers the screen";
    front->UpdateMobileNameInput();
    EXPECT_TRUE(front->mobileNameEditing) << "no answer yet";

    std::shared_ptr<CommanderNameCallback> first = editor.callback;
    first->Complete(std::string("Kelda"), false);
    front->UpdateMobileNameInput();
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_EQ(front->playerName, "Kelda");
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Kelda");
    EXPECT_EQ(editor.closed.size(), 1u);

    // Cancelled: the name before the edit comes back.
    front->BeginMobileNameEdit();
    editor.callback->Complete(std::string("Borys"), true);
    front->UpdateMobileNameInput();
    EXPECT_EQ(front->playerName, "Kelda");

    // An answer of the first, long closed, session is dropped.
    front->BeginMobileNameEdit();
    first->Complete(std::string("Stary"), false);
    front->UpdateMobileNameInput();
    EXPECT_TRUE(front->mobileNameEditing);
    EXPECT_EQ(front->playerName, "Kelda");
    EXPECT_TRUE(host->warnings.empty());
}

// Without a native editor the on-screen keyboard types on a phone and the menu's own field on
// a desktop; each attempt says so in the log.
TEST_F(AccountOverlay, WithoutANativeEditorTheFallbacksEdit) {
    struct Case {
        const char* what;
        bool mobile, editorWorks;
        int keyboardOpens;
        bool field;  // the menu's own field takes the keys
    } cases[] = {
        {"desktop", false, false, 0, true},
        {"phone whose editor fails", true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.works = c.editorWorks;
        WithNativeEditor();
        host->warnings.clear();
        host->keyboard.opens = 0;
        host->touch = true;
        host->mobile = c.mobile;
        front->BeginMobileNameEdit();
        EXPECT_TRUE(front->mobileNameEditing);
        EXPECT_EQ(host->keyboard.opens, c.keyboardOpens);
        EXPECT_EQ(host->warnings, std::vector<std::string>{"Native nickname editor unavailable; using keyboard fallback."});
        Frame();
        EXPECT_EQ(Shows("MobileNick"), c.field);
        EXPECT_TRUE(Shows("saveName"));
        front->FinishMobileNameEdit(true);
    }
}

}  // namespace
}  // namespace vex::test
