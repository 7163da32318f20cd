#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accountclient/CommanderNameEditor.h"
#include "accounts/CollectionRecords.h"
#include "engine/gui/Gui.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/settings/Settings.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndHost.h"
#include "online/NetMessage.h"
#include "updates/UpdateDialog.h"

namespace vex::test {

// A phone keyboard the test types on: it opens with what the editor hands it and reports the
// state the test sets.
class FakeKeyboard : public ScreenKeyboard {
public:
    bool available = true;
    std::string text;
    std::string placeholder;
    int maxLength = -1;
    ScreenKeyboardState state = ScreenKeyboardState::Closed;
    int opens = 0, closes = 0;

    bool Available() const override { return available; }
    bool Open(const std::string& t, const std::string& p, int max) override;
    void Close() override;
    ScreenKeyboardState State() const override { return state; }
    const std::string& Text() const override { return text; }
};

class FakeAccount : public AccountView {
public:
    bool ready = true, busy = false, signedIn = false, needsNick = false;
    std::string status, nick;

    bool AccountReady() const override { return ready; }
    bool Busy() const override { return busy; }
    bool SignedIn() const override { return signedIn; }
    const std::string& Status() const override { return status; }
    bool NeedsNick() const override { return needsNick; }
    const std::string& ProfileNick() const override { return nick; }
    // Signed in with this profile (its nick and needsNick are the ones above).
    std::optional<AccountProfile> profile;
    const AccountProfile* Profile() const override { return signedIn && profile ? &*profile : nullptr; }
    // Signs in with a profile of this nick (empty: a new account that still needs one).
    void SignInAs(const std::string& n, AccountProfile p = {});
};

// A platform's native nickname editor: it shows when the test lets it and keeps the callback,
// so the test can answer as the player would.
class FakeNameEditor : public CommanderNameEditor {
public:
    bool works = true;
    std::vector<int32_t> shown, closed;
    std::string text;  // what it was opened with
    std::shared_ptr<CommanderNameCallback> callback;

    bool Show(const std::string& t, int32_t request, std::shared_ptr<CommanderNameCallback> c) override;
    bool Close(int32_t request) override;
};

// The collection as the game reads it: the signed-in fake account's (a guest's preview without
// one); every action and studio request is written down.
class FakeCollection : public CollectionHost {
public:
    explicit FakeCollection(const FakeAccount* account) : account_(account) {}
    bool visible = true;
    bool lessonPending = false;
    GuiTexture picture{1, 512, 384};  // what the studio hands out (invalid: rendering failed)
    std::string result;                // the results' reward line
    std::vector<std::string> calls;

    const VexCollectionProfile* Collection() const override {
        const AccountProfile* p = account_->Profile();
        return p ? &p->collection : nullptr;
    }
    bool CollectionVisible() const override { return visible; }
    const VexCosmeticLoadout* OwnCosmetics() const override {
        const VexCollectionProfile* c = Collection();
        return c ? &c->equipped : nullptr;
    }
    bool LessonPending() override { return lessonPending; }
    void Buy(const VexCollectionItem& item) override { calls.push_back("buy " + item.id); }
    void Equip(const VexCollectionItem& item) override { calls.push_back("equip " + item.id); }
    void ClaimQuest(const std::string& id) override { calls.push_back("quest " + id); }
    void ClaimTraining() override { calls.push_back("training"); }
    void EquipCommander(int c) override { calls.push_back("commander " + std::to_string(c)); }
    void RefreshAccount() override { calls.push_back("refresh"); }
    GuiTexture HangarPicture(std::string_view kind, int style) override {
        calls.push_back("picture " + std::string(kind) + std::to_string(style));
        return picture;
    }
    void CloseStudio() override { calls.push_back("closeStudio"); }
    void RefreshCollectionReward() override { calls.push_back("refreshReward"); }
    std::string CollectionResult() override { return result; }

private:
    const FakeAccount* account_;
};

// An updater's dialog as the front end sees it: the test sets what shows, presses are noted.
class FakeUpdater : public UpdateDialogSource {
public:
    bool visible = false;
    UpdateDialogModel model;  // texts and flags; laid out for the width asked
    std::vector<UpdateAction> presses;

    bool Visible() const override { return visible; }
    UpdateDialogModel Dialog(float canvasWidth) const override {
        UpdateDialogModel m = model;
        m.shown = visible;
        LayOutUpdateDialog(m, canvasWidth);
        return m;
    }
    void Press(UpdateAction action) override { presses.push_back(action); }
};

// The game as the front end sees it, writing down every call. Going home resets the front end
// as the game does.
class FakeHost : public FrontEndHost {
public:
    explicit FakeHost(const std::filesystem::path& settingsFile) : settings(settingsFile) {}

    FrontEnd* front = nullptr;
    std::vector<std::string> calls;
    Settings settings;
    FakeAccount account;
    FakeKeyboard keyboard;
    bool sound = true;
    std::string music = "Muzyka: 70%";
    bool touch = false;
    bool mobile = false;
    // Online play: what the front end asked for and the connection it reads.
    bool connectStarts = true;  // false: a pending lesson starts instead of the connection
    std::vector<OnlineJoin> joins;
    std::vector<NetCommand> sent;
    std::string clipboard;
    bool connected = false, wanted = false;
    std::string networkError;
    FakeCollection collection{&account};

    // Training: lessons still to do, and whether they come before practice and online play.
    int pendingLessons = 0;
    bool lessonsFirst = false;

    void StartPractice(int bots) override { calls.push_back("StartPractice " + std::to_string(bots)); }
    int PendingLessons() override { return pendingLessons; }
    bool LessonsFirst() override { return lessonsFirst; }
    void BeginTraining(bool resume) override { calls.push_back(resume ? "BeginTraining resume" : "BeginTraining replay"); }
    void ReturnToMobileMainMenu() override;
    Settings* StoredSettings() override { return &settings; }
    const AccountView& Account() const override { return account; }
    bool SoundOn() const override { return sound; }
    void SetSoundOn(bool on) override;
    std::string MusicCaption() const override { return music; }
    void CycleMusic() override { calls.push_back("CycleMusic"); }
    bool TouchScheme() const override { return touch; }
    bool MobilePlatform() const override { return mobile; }
    std::string Version() const override { return "0.1.0"; }
    ScreenKeyboard* NameKeyboard() override { return &keyboard; }
    // The account's requests, written down.
    void AccountSignIn() override { calls.push_back("AccountSignIn"); }
    void AccountSignOut() override { calls.push_back("AccountSignOut"); }
    void AccountSaveNick(const std::string& nick) override { calls.push_back("AccountSaveNick " + nick); }
    void AccountRefresh() override { calls.push_back("AccountRefresh"); }
    // null: a desktop without a native editor.
    FakeNameEditor* nameEditor = nullptr;
    CommanderNameEditor* NativeNameEditor() override { return nameEditor; }
    std::vector<std::string> warnings;
    void Warn(const std::string& text) override { warnings.push_back(text); }
    bool MenuConnect(const OnlineJoin& join) override;
    void SendLobby(const NetCommand& command) override;
    void LeaveOnline() override { calls.push_back("LeaveOnline"); }
    void CopyToClipboard(std::string_view text) override;
    bool NetworkConnected() const override { return connected; }
    bool NetworkWanted() const override { return wanted; }
    const std::string& NetworkError() const override { return networkError; }
    CollectionHost* Collections() override { return &collection; }
    // The self-updater, when the test gives the game one.
    bool withUpdater = false;
    FakeUpdater updater;
    UpdateDialogSource* Updater() override { return withUpdater ? &updater : nullptr; }
};

// A player of a room as the server lists it.
NetPlayer RoomPlayer(int32_t id, const std::string& name, int32_t team = 0, bool ready = false, bool bot = false);
// A "lobby" message of a room: its code, mode word, receiving player, host and players.
NetMessage LobbyMessage(const std::string& room, const std::string& mode, int32_t self, int32_t hostId,
                        bool privateRoom, std::vector<NetPlayer> players);

// A front end on a fake host with its own settings file, drawn into a CPU-only GUI of
// 1280 x 720 (menu space 960 units wide at 4/3 pixels per unit) unless a test says otherwise.
class FrontEndTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<FrontEnd> front;
    Gui gui;
    float screenWidth = 1280, screenHeight = 720;
    double now = 10;  // real seconds, the GUI's clock

    void SetUp() override;
    void TearDown() override;

    static GuiInput NoPointer();
    // One GUI pass (the pointer in GUI pixels, y down).
    void Frame(GuiInput input = NoPointer());
    // The element of the last pass with this id (a failure and null when there is none).
    const FrontEndElement* Find(const std::string& id) const;
    // The centre of an element's dumped screen rectangle (origin bottom-left) as a GUI pointer.
    Vec2 PointerAt(const FrontEndElement& e) const;
    // Draws a pass, then presses and releases at the centre of the element's dumped rectangle;
    // false when the page did not show it.
    bool Click(const std::string& id);
    // A pass that types text into the focused field.
    void Type(const std::string& text);
    void PressEscape();
    // The settings as stored on disk.
    Settings Stored() const { return Settings(host->settings.Path()); }
    // Elements of a kind in the last pass.
    int CountKind(const std::string& kind) const;
    // The first element of a kind with this value in the last pass (rows: the player), or null.
    const FrontEndElement* FindKind(const std::string& kind, int value) const;
    // Whether the last pass showed an element with this id (no failure when it did not).
    bool Shows(const std::string& id) const { return front->Elements().Find(id) != nullptr; }
    // Whether any element of the last pass says exactly this.
    bool ShowsText(std::string_view text) const;
    // Vertices of the last pass drawn in this colour inside an element's rectangle.
    int VerticesOfColourIn(const FrontEndElement& e, const Color& colour) const;
};

}  // namespace vex::test
