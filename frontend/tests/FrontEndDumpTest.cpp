// The dump a scripted run reads: the state, and every element where it was drawn, so a click
// at a dumped rectangle lands on that control whatever the screen's shape.
#include <gtest/gtest.h>

#include <functional>

#include "engine/gl/tests/GlTestContext.h"
#include "engine/gui/GuiRendererGL.h"
#include "engine/json/JsonCodec.h"
#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

// One entry of the dump's element list. Fields names the JSON keys, so a key renamed in the dump
// has to be renamed here too.
struct DumpedElement {
    std::string kind, id, text;
    float x = 0, y = 0, width = 0, height = 0;
    bool enabled = false;
    int32_t value = 0;
    template <class V>
    void Fields(V& v) {
        v("kind", kind), v("id", id), v("x", x), v("y", y), v("width", width), v("height", height);
        v("text", text), v("enabled", enabled), v("value", value);
    }
};

// The defaults are values the state test does not expect (open, tab -1, no selection), so a field
// left unfilled fails its check.
struct DumpedHangar {
    bool hangarOpen = true;
    int32_t hangarTab = -1, hangarPage = -1;
    std::string hangarSelection;
    template <class V>
    void Fields(V& v) {
        v("hangarOpen", hangarOpen), v("hangarTab", hangarTab), v("hangarPage", hangarPage);
        v("hangarSelection", hangarSelection);
    }
};

// The part of the dump that DumpCarriesTheStateAndTheDrawnElements checks. The numbers start at
// -1, which none of its expectations use.
struct DumpedFrontEnd {
    bool mainMenu = false, lobbyOpen = false, resultsOpen = false, menuLocalSetup = false, onlineMode = false;
    bool mobileNameEditing = false, menuResultsTable = false;
    DumpedHangar hangar;
    int32_t homeOverlay = -1, modeChoice = -1, botCount = -1;
    std::string gameMode, playerName;
    double menuConnectAfter = -1;
    std::vector<DumpedElement> elements;
    template <class V>
    void Fields(V& v) {
        v("mainMenu", mainMenu), v("lobbyOpen", lobbyOpen), v("resultsOpen", resultsOpen);
        v("homeOverlay", homeOverlay), v("menuLocalSetup", menuLocalSetup), v("onlineMode", onlineMode);
        v("modeChoice", modeChoice), v("gameMode", gameMode), v("botCount", botCount), v("playerName", playerName);
        v("mobileNameEditing", mobileNameEditing), v("hangar", hangar);
        v("menuConnectAfter", menuConnectAfter), v("menuResultsTable", menuResultsTable), v("elements", elements);
    }
};

struct DumpedPlayer {
    int32_t id = 0, team = -1, commander = -1;
    std::string name;
    bool ready = false, bot = false;
    template <class V>
    void Fields(V& v) {
        v("id", id), v("name", name), v("team", team), v("ready", ready), v("bot", bot), v("commander", commander);
    }
};

// The countdowns start at -9, away from the 4 and 9 the lobby test sends, so an unfilled field
// cannot pass for a received one.
struct DumpedLobby {
    std::string roomCode, gameMode;
    int32_t roomHost = -1, localPlayer = -1, startCountdown = -9, autoFillCountdown = -9;
    bool privateRoom = false;
    std::vector<DumpedPlayer> players;
    template <class V>
    void Fields(V& v) {
        v("roomCode", roomCode), v("roomHost", roomHost), v("privateRoom", privateRoom), v("localPlayer", localPlayer);
        v("startCountdown", startCountdown), v("autoFillCountdown", autoFillCountdown), v("gameMode", gameMode);
        v("players", players);
    }
};

// The keys DumpCarriesTheLobby checks, read from the same "frontEnd" object that DumpedFrontEnd
// describes.
struct DumpedLobbyFrontEnd {
    std::string menuNotice, joinCode, networkError;
    bool menuCodeEditing = false, lobbyOpen = false, networkConnected = false, networkWanted = false;
    DumpedLobby lobby;
    template <class V>
    void Fields(V& v) {
        v("menuNotice", menuNotice), v("joinCode", joinCode), v("menuCodeEditing", menuCodeEditing);
        v("lobbyOpen", lobbyOpen), v("lobby", lobby), v("networkConnected", networkConnected);
        v("networkWanted", networkWanted), v("networkError", networkError);
    }
};

struct LobbyDumpRoot {
    DumpedLobbyFrontEnd frontEnd;
    template <class V>
    void Fields(V& v) {
        v("frontEnd", frontEnd);
    }
};

struct DumpRoot {
    DumpedFrontEnd frontEnd;
    template <class V>
    void Fields(V& v) {
        v("frontEnd", frontEnd);
    }
};

class FrontEndDump : public FrontEndTest {
protected:
    // Every page the front end has, each opened from a fresh home screen.
    std::vector<std::pair<const char*, std::function<void()>>> Pages() {
        // The names label failures, and "nameEditor" and "modesTouch" are also matched by the hit
        // test to turn touch on, so renaming either means changing that condition as well.
        return {
            {"home", [] {}},
            {"account", [this] { front->OpenOverlay(1); }},
            {"modes", [this] { front->OpenOverlay(2); }},
            {"training", [this] { front->OpenOverlay(3); }},
            {"settings", [this] { front->OpenOverlay(4); }},
            {"commanders", [this] { front->OpenCommanderChoice(); }},
            {"practice", [this] { front->OpenPracticeSetup(); }},
            {"nameEditor", [this] { front->BeginMobileNameEdit(); }},
            {"lobby", [this] {
                 front->playerName = "Kelda";
                 Click("battle");
             }},
            {"modesTouch", [this] {
                 Click("privateRoom");
             }},
            {"codeEditor", [this] {
                 Click("privateRoom");
                 front->BeginMenuCodeEdit();
             }},
            {"roomHost", [this] {
                 // Room makes player 1 the host, so passing 1 shows the room as its host sees it
                 // and passing 2 as a guest does.
                 Click("privateRoom");
                 front->ReceiveLobby(Room(1));
             }},
            {"roomGuest", [this] {
                 Click("privateRoom");
                 front->ReceiveLobby(Room(2));
             }},
            {"results", [this] { front->ShowResults(Sample()); }},
            {"onlineResults", [this] {
                 // The same numbers as the offline page, but the online flag replaces the practice
                 // button with the rematch one and changes the footer.
                 MatchResults r = Sample();
                 r.online = true;
                 front->ShowResults(r);
             }},
            {"scoreboard", [this] {
                 front->ShowResults(Sample());
                 Click("resultsTable");
             }},
            {"profileStats", [this] { OpenProfile(); }},
            {"profileHistory", [this] {
                 OpenProfile();
                 Click("profileHistory");
             }},
            {"profileDetails", [this] {
                 OpenProfile();
                 Click("profileHistory");
                 Click("historyDetails1");
             }},
        };
    }
    // The commander profile of a signed-in account with a history longer than the list shows.
    void OpenProfile() {
        // The profile is handed to the account before the screen opens, so the history is there
        // from its first frame.
        AccountProfile p;
        for (int i = 0; i < 6; ++i) {
            MatchEntry m;
            m.mode = "ffa";
            // Entry 0 is a win and entries 1 to 5 are losses, so both results occur in the
            // history.
            m.result = i ? "loss" : "win";
            m.roster = {{"Kelda", 0, false, true}, {"Bot Alfa", 0, true, false}};
            p.history.push_back(m);
        }
        host->account.SignInAs("Kelda", p);
        front->OpenCommanderProfile();
    }
    // A private 2v2 room hosted by player 1, with a bot on each side.
    static NetMessage Room(int32_t self) {
        // Players 1 and 3 are on team 1, players 2 and 4 on team 2; Borys is ready and the last
        // two are bots. DumpCarriesTheLobby relies on this order and these flags.
        return LobbyMessage("QX7K2M", "2v2", self, 1, true,
                            {RoomPlayer(1, "Kelda", 1), RoomPlayer(2, "Borys", 2, true),
                             RoomPlayer(3, "Bot Alfa", 1, false, true), RoomPlayer(4, "Bot Beta", 2, false, true)});
    }
    // A won match with four rows, of which only the first is marked as the local player's. No
    // title is set, so the screen takes the victory text.
    static MatchResults Sample() {
        MatchResults r;
        r.victory = true;
        r.kills = 4321;
        for (int id = 1; id <= 4; ++id) r.rows.push_back({id, "Dowódca " + std::to_string(id), {1, 1, 1, 1}, id - 1, id == 1});
        return r;
    }
};

// Pressing at the centre of each control's dumped rectangle makes a control take the press,
// on screens whose menu space is offset sideways, scaled by height or by width.
TEST_F(FrontEndDump, EveryControlIsHitAtItsDumpedCentre) {
    // The second screen has the side margins: its menu space of 1260 units at 2 pixels each covers
    // 2520 of 2800 pixels, which leaves 140 on either side.
    const Vec2 screens[] = {{1280, 720}, {2800, 1080}, {1024, 768}};
    for (const Vec2 screen : screens) {
        screenWidth = screen.x;
        screenHeight = screen.y;
        for (auto& [name, open] : Pages()) {
            SCOPED_TRACE(std::string(name) + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            // Assigned for every page, so a page after a touch one gets touch switched off again.
            // It is set before the page opens, because the opener may already click.
            host->touch = std::string_view(name) == "nameEditor" || std::string_view(name) == "modesTouch";
            front->ResetToHome();
            open();
            Frame();
            const FrontEndElements& all = front->Elements();
            ASSERT_GT(all.Count(), 0u);
            // The ids are copied out first because the frames drawn in the loop below record the
            // elements anew. Elements with an empty id cannot be looked up and are left out.
            std::vector<std::string> ids;
            for (size_t i = 0; i < all.Count(); ++i)
                if (*all[i].id) ids.push_back(all[i].id);
            for (const std::string& id : ids) {
                SCOPED_TRACE(id);
                // Draws the page once more after the previous press, so the rectangle looked up
                // next is the current one.
                Frame();
                const FrontEndElement* e = Find(id);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << "ids name one control each";
                const std::string_view kind = e->kind;
                // Texts, cards and other elements only have their id checked. A disabled control
                // is not expected to take the press, so it is passed over too.
                const bool control = kind == "button" || kind == "iconButton" || kind == "nav" || kind == "field";
                if (!control || !e->enabled) continue;
                // Only the press is tested. A whole click would act on the control and could leave
                // the page while other ids are still to be tried.
                GuiInput down;
                down.pointer = PointerAt(*e);
                down.pointerDown = down.pointerHeld = true;
                Frame(down);
                EXPECT_TRUE(gui.EventUsed());
                GuiInput away;  // let go far from everything: nothing is clicked
                away.pointer = {-100, -100};
                away.pointerUp = true;
                Frame(away);
            }
        }
    }
}

TEST_F(FrontEndDump, DumpCarriesTheStateAndTheDrawnElements) {
    screenWidth = 2800;
    screenHeight = 1080;  // menu space 1260 units wide, 140 pixels in from each side
    front->playerName = "Kelda";
    front->SelectMode(1);
    front->HoldConnect(2.5);
    Frame();
    std::string text;
    JsonWriter w(text);
    // Dump writes its "frontEnd" member into an object the caller has already opened, hence the
    // BeginObject and EndObject around it and the root struct that holds just this member.
    w.BeginObject();
    front->Dump(w);
    w.EndObject();
    DumpRoot root;
    std::string error;
    ASSERT_TRUE(FromJson(text, root, &error)) << error << "\n" << text;
    const DumpedFrontEnd& d = root.frontEnd;
    EXPECT_TRUE(d.mainMenu);
    EXPECT_FALSE(d.lobbyOpen || d.resultsOpen || d.menuLocalSetup || d.mobileNameEditing || d.hangar.hangarOpen);
    EXPECT_EQ(d.hangar.hangarTab, 0);
    EXPECT_EQ(d.hangar.hangarSelection, "frame_recruit");
    EXPECT_TRUE(d.onlineMode);
    EXPECT_EQ(d.homeOverlay, 0);
    EXPECT_EQ(d.modeChoice, 1);
    EXPECT_EQ(d.gameMode, "2v2");
    EXPECT_EQ(d.botCount, 3);
    EXPECT_EQ(d.playerName, "Kelda");
    EXPECT_DOUBLE_EQ(d.menuConnectAfter, 2.5);
    const FrontEndElements& all = front->Elements();
    // Stops the test on a differing count, since the loop indexes both lists with the same i.
    ASSERT_EQ(d.elements.size(), all.Count());
    // Compares position by position: the dump has to keep the elements in the order the front end
    // recorded them.
    for (size_t i = 0; i < all.Count(); ++i) {
        EXPECT_EQ(d.elements[i].kind, all[i].kind);
        EXPECT_EQ(d.elements[i].id, all[i].id);
        EXPECT_EQ(d.elements[i].text, all[i].text);
    }
    // The settings button: (w - 82, 20, 54 x 54) in menu units, at 2 pixels per unit.
    const FrontEndElement* settings = Find("settings");
    ASSERT_NE(settings, nullptr);
    // Find returns a pointer into the front end's element array, so its distance from the first
    // element is the index of the same element in the dump.
    const DumpedElement& s = d.elements[size_t(settings - &all[0])];
    // The button starts 1178 units across, which gives 140 + 2356 = 2496 pixels.
    EXPECT_FLOAT_EQ(s.x, 140 + (1260 - 82) * 2);
    // Dumped y counts up from the bottom of the screen to the rectangle's lower edge. That edge is
    // 74 units, or 148 pixels, below the top, which gives 1080 - 148 = 932.
    EXPECT_FLOAT_EQ(s.y, 1080 - (20 + 54) * 2);
    EXPECT_FLOAT_EQ(s.width, 108);
    EXPECT_FLOAT_EQ(s.height, 108);
    EXPECT_EQ(s.text, "Ustawienia");
}

TEST_F(FrontEndDump, DumpCarriesTheLobby) {
    front->playerName = "Kelda";
    ASSERT_TRUE(Click("privateRoom"));
    // Seen as player 2, so the local player and the host differ and a dump that mixed them up
    // would fail.
    NetMessage lobby = Room(2);
    // Two different numbers, so countdowns written under each other's keys would show.
    lobby.countdown = 4;
    lobby.autoFillCountdown = 9;
    front->ReceiveLobby(lobby);
    // The code typed by the player has a key of its own beside the room's code, though both hold
    // the same text here.
    front->joinCode = "QX7K2M";
    host->connected = host->wanted = true;
    // Set although the host is connected: the dump is expected to carry the error text whatever
    // the connection state.
    host->networkError = "Łączenie z serwerem…";
    // The click must come before the dump, because it leaves the notice that is checked under
    // menuNotice.
    ASSERT_TRUE(Click("copyCode"));
    std::string text;
    JsonWriter w(text);
    w.BeginObject();
    front->Dump(w);
    w.EndObject();
    LobbyDumpRoot root;
    std::string error;
    ASSERT_TRUE(FromJson(text, root, &error)) << error << "\n" << text;
    const DumpedLobbyFrontEnd& d = root.frontEnd;
    EXPECT_TRUE(d.lobbyOpen);
    EXPECT_EQ(d.menuNotice, "Kod skopiowany.");
    EXPECT_EQ(d.joinCode, "QX7K2M");
    EXPECT_FALSE(d.menuCodeEditing);
    EXPECT_TRUE(d.networkConnected);
    EXPECT_TRUE(d.networkWanted);
    EXPECT_EQ(d.networkError, "Łączenie z serwerem…");
    EXPECT_EQ(d.lobby.roomCode, "QX7K2M");
    EXPECT_EQ(d.lobby.gameMode, "2v2");
    EXPECT_EQ(d.lobby.roomHost, 1);
    EXPECT_EQ(d.lobby.localPlayer, 2);
    EXPECT_TRUE(d.lobby.privateRoom);
    EXPECT_EQ(d.lobby.startCountdown, 4);
    EXPECT_EQ(d.lobby.autoFillCountdown, 9);
    // The checks below index the list, so a wrong count has to end the test here. Index 1 is Borys
    // and index 3 the second bot, as Room lists them.
    ASSERT_EQ(d.lobby.players.size(), 4u);
    EXPECT_EQ(d.lobby.players[1].name, "Borys");
    EXPECT_EQ(d.lobby.players[1].team, 2);
    EXPECT_TRUE(d.lobby.players[1].ready);
    EXPECT_TRUE(d.lobby.players[3].bot);
    EXPECT_FALSE(d.lobby.players[0].bot);
}

// What the dump says is where the picture shows it: the battle button's gold surface lies
// inside its dumped rectangle, and the screen just outside it is dark.
TEST_F(FrontEndDump, BattleButtonIsDrawnWhereTheDumpSaysIt) {
    // Declared before the context and renderer, so it is destroyed after both and its scope covers
    // their whole lifetime.
    DriverLeakScope leaks;
    GlTestContext context{int(screenWidth), int(screenHeight)};
    // A machine that cannot give a GL context skips the test instead of failing it; a renderer
    // that fails to start on a working context is a failure.
    if (!context.Ok()) GTEST_SKIP() << context.Error();
    GuiRendererGL renderer;
    ASSERT_TRUE(renderer.Init()) << renderer.Error();
    Frame();
    const FrontEndElement* battle = Find("battle");
    ASSERT_NE(battle, nullptr);
    context.Clear(0, 0, 0, 1);
    renderer.Render(gui.DrawData(), gui.Atlas(), screenWidth, screenHeight, context.Width(), context.Height());
    // The pixels read below come from this copy, so it has to follow the render.
    context.ReadBack();
    const Rect r = front->Elements().ScreenRect(*battle);
    // ScreenRect has y up from the bottom, while the pixels are read with y down. The settings
    // button above, at y 932 and 108 high on a screen of 1080, would get 1080 - 932 - 108 = 40.
    const int top = int(screenHeight - r.y - r.height);  // GUI rows, y down
    auto pixel = [&](float x, float y) { return context.Pixel(int(x), int(y)); };
    // A point 8% in from the left edge, halfway down. Gold here means much red, a fair amount of
    // green and little blue.
    const uint32_t inside = pixel(r.x + r.width * 0.08f, float(top) + r.height * 0.5f);
    EXPECT_GT(Red(inside), 180);
    EXPECT_GT(Green(inside), 120);
    EXPECT_LT(Blue(inside), 110);
    // Six pixels left of the rectangle at the same height. Red alone is enough: below 80 it cannot
    // be the gold, which needs more than 180.
    const uint32_t left = pixel(r.x - 6, float(top) + r.height * 0.5f);
    EXPECT_LT(Red(left), 80);
}

}  // namespace
}  // namespace vex::test
