// The room screen from the server's "lobby" message: the rows as host and guest see them, the
// host's tools, the commands the buttons send, the code to share, the countdowns and footers,
// and the way the messages move the player between the screens.
#include <gtest/gtest.h>

#include "frontend/FrontEndTexts.h"
#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

class LobbyRoom : public FrontEndTest {
protected:
    // A private 2v2 room: the host (1) and a bot (3) in team A, a guest (2, ready) and a bot
    // (4) in team B.
    static NetMessage TeamRoom(int32_t self) {
        return LobbyMessage("QX7K2M", "2v2", self, 1, true,
                            {RoomPlayer(1, "Kelda", 1), RoomPlayer(2, "Borys", 2, true),
                             RoomPlayer(3, "Bot Alfa", 1, false, true), RoomPlayer(4, "Bot Beta", 2, false, true)});
    }
    void Enter(const NetMessage& lobby) {
        front->ResetToHome();
        front->playerName = "Kelda";
        ASSERT_TRUE(Click("privateRoom"));
        front->ReceiveLobby(lobby);
        Frame();
    }
    std::string TextOf(const char* kind, int player) const {
        const FrontEndElement* e = FindKind(kind, player);
        return e ? e->text : "<none>";
    }
    const FrontEndElement* Footer() const { return FindKind("footer", 0); }
};

// Who sees which tools, and what each row says about its player.
TEST_F(LobbyRoom, RowsAsTheHostAndAsAGuestSeeThem) {
    struct Row {
        int32_t id;
        const char* label;
        const char* state;
        bool swap, remove;
    };
    struct View {
        const char* what;
        NetMessage lobby;
        const char* title;
        const char* detail;
        bool addBot;
        std::vector<Row> rows;
    };
    NetMessage publicRoom = TeamRoom(1);
    publicRoom.privateRoom = false;
    NetMessage ffa = LobbyMessage("FFA123", "ffa", 1, 1, true,
                                  {RoomPlayer(1, "Kelda"), RoomPlayer(2, "Bot Alfa", 0, true, true)});
    const View views[] = {
        {"the host of a private 2v2 room",
         TeamRoom(1),
         "PRYWATNY POKÓJ",
         "DRUŻYNY 2v2 · 4 / 4 graczy",
         true,
         {{1, "TY · A", "CZEKA", false, false},
          {2, "B", "GOTOWY", true, false},
          {3, "BOT · A", "CZEKA", false, true},
          {4, "BOT · B", "CZEKA", true, true}}},
        {"a guest of the same room",
         TeamRoom(2),
         "PRYWATNY POKÓJ",
         "DRUŻYNY 2v2 · 4 / 4 graczy",
         false,
         {{1, "A", "CZEKA", false, false},
          {2, "TY · B", "GOTOWY", false, false},
          {3, "BOT · A", "CZEKA", false, false},
          {4, "BOT · B", "CZEKA", false, false}}},
        {"the host of a public room",
         publicRoom,
         "POKÓJ PUBLICZNY",
         "DRUŻYNY 2v2 · 4 / 4 graczy",
         false,
         {{1, "TY · A", "CZEKA", false, false}, {4, "BOT · B", "CZEKA", false, false}}},
        {"the host of a private free-for-all",
         ffa,
         "PRYWATNY POKÓJ",
         "KAŻDY NA KAŻDEGO · 2 / 8 graczy",
         true,
         {{1, "TY", "CZEKA", false, false}, {2, "BOT", "GOTOWY", false, true}}},
    };
    const char* swapIds[] = {"", "swapTeam1", "swapTeam2", "swapTeam3", "swapTeam4"};
    const char* removeIds[] = {"", "removeBot1", "removeBot2", "removeBot3", "removeBot4"};
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        Enter(v.lobby);
        EXPECT_TRUE(front->lobbyOpen);
        ASSERT_EQ(FindKind("title", 0) ? FindKind("title", 0)->text : "", v.title);
        EXPECT_TRUE(ShowsText(v.detail));
        EXPECT_EQ(CountKind("row"), int(v.lobby.players.size()));
        EXPECT_EQ(Shows("addBot"), v.addBot);
        for (const Row& r : v.rows) {
            SCOPED_TRACE("player " + std::to_string(r.id));
            EXPECT_EQ(TextOf("rowLabel", r.id), r.label);
            EXPECT_EQ(TextOf("rowState", r.id), r.state);
            EXPECT_EQ(Shows(swapIds[r.id]), r.swap);
            EXPECT_EQ(Shows(removeIds[r.id]), r.remove);
            // The name steps aside for the buttons so they never overlap.
            const FrontEndElement* name = FindKind("rowName", r.id);
            ASSERT_NE(name, nullptr);
            for (const char* id : {swapIds[r.id], removeIds[r.id]}) {
                const FrontEndElement* button = front->Elements().Find(id);
                if (!button) continue;
                EXPECT_LE(name->rect.Right(), button->rect.x);
                EXPECT_LE(FindKind("rowState", r.id)->rect.Right(), button->rect.x);
            }
        }
    }
}

TEST_F(LobbyRoom, NamesAreInThePlayersColoursAndStatesInGreenOrMuted) {
    Enter(TeamRoom(1));
    const LobbyState& room = front->Lobby();
    for (int32_t id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const FrontEndElement* name = FindKind("rowName", id);
        ASSERT_NE(name, nullptr);
        EXPECT_GT(VerticesOfColourIn(*name, room.palette[id]), 0);
    }
    // The sides differ in 2v2: team B does not wear team A's colour.
    EXPECT_NE(PackColor(room.palette[1]), PackColor(room.palette[2]));
    EXPECT_GT(VerticesOfColourIn(*FindKind("rowState", 2), VexMenuUi::Green), 0);
    EXPECT_EQ(VerticesOfColourIn(*FindKind("rowState", 1), VexMenuUi::Green), 0);
}

// A player with a collection wears his title under his name; bots and guests have none.
TEST_F(LobbyRoom, ATitledPlayersNameMakesRoomForTheTitle) {
    NetMessage lobby = TeamRoom(1);
    lobby.players[1].cosmetics = VexCosmeticLoadout();
    Enter(lobby);
    const FrontEndElement* title = FindKind("rowTitle", 2);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Kadet");  // the catalog's name for an unknown title
    EXPECT_GT(VerticesOfColourIn(*title, VexMenuUi::Gold), 0);
    EXPECT_FLOAT_EQ(FindKind("rowName", 2)->rect.height, 21);
    EXPECT_FLOAT_EQ(FindKind("rowName", 1)->rect.height, 33);
    EXPECT_EQ(FindKind("rowTitle", 1), nullptr);
}

TEST_F(LobbyRoom, AtMostEightRowsAreListed) {
    std::vector<NetPlayer> many;
    for (int32_t id = 1; id <= 10; ++id) many.push_back(RoomPlayer(id, "Dowódca " + std::to_string(id)));
    Enter(LobbyMessage("BIG888", "ffa", 1, 1, false, many));
    EXPECT_EQ(CountKind("row"), 8);
    EXPECT_EQ(FindKind("row", 9), nullptr);
    // The last row stays inside the players' card.
    EXPECT_LE(FindKind("row", 8)->rect.Bottom(), 119 + 359);
}

// Each of the room's buttons sends its command with every other field at its default.
TEST_F(LobbyRoom, ButtonsSendTheRoomsCommands) {
    struct Case {
        const char* what;
        NetMessage lobby;
        const char* button;
        const char* type;
        const char* action;
        int32_t target;
        bool ready;
    };
    NetMessage three = TeamRoom(1);
    three.players.pop_back();
    NetMessage readyHost = TeamRoom(1);
    readyHost.players[0].ready = true;
    NetMessage absent = TeamRoom(7);  // the list does not hold the receiver yet
    const Case cases[] = {
        {"swap the guest", TeamRoom(1), "swapTeam2", "team", "", 2, false},
        {"swap the other team's bot", TeamRoom(1), "swapTeam4", "team", "", 4, false},
        {"remove a bot", TeamRoom(1), "removeBot3", "bot", "remove", 3, false},
        {"add a bot", three, "addBot", "bot", "add", 0, false},
        {"get ready", TeamRoom(1), "ready", "ready", "", 0, true},
        {"take readiness back", readyHost, "ready", "ready", "", 0, false},
        {"ready before the list has me", absent, "ready", "ready", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(c.lobby);
        host->sent.clear();
        ASSERT_TRUE(Find(c.button) && Find(c.button)->enabled);
        ASSERT_TRUE(Click(c.button));
        ASSERT_EQ(host->sent.size(), 1u);
        const NetCommand& sent = host->sent[0];
        EXPECT_EQ(sent.type, c.type);
        EXPECT_EQ(sent.action, c.action);
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.ready, c.ready);
        EXPECT_TRUE(sent.mode.empty() && sent.name.empty() && sent.code.empty() && sent.token.empty());
        EXPECT_TRUE(sent.gameMode.empty() && sent.authTicket.empty());
        EXPECT_EQ(sent.source, 0);
        EXPECT_FALSE(sent.half);
    }
    // A full room takes no more bots.
    Enter(TeamRoom(1));
    EXPECT_FALSE(Find("addBot")->enabled);
}

TEST_F(LobbyRoom, ReadyButtonFollowsTheLocalPlayersState) {
    NetMessage lobby = TeamRoom(2);  // the guest is ready
    Enter(lobby);
    EXPECT_EQ(Find("ready")->text, "COFNIJ GOTOWOŚĆ");
    EXPECT_EQ(Find("ready")->value, 0);
    lobby.players[1].ready = false;
    front->ReceiveLobby(lobby);
    Frame();
    EXPECT_EQ(Find("ready")->text, "JESTEM GOTOWY");
    EXPECT_EQ(Find("ready")->value, 1);  // primary
}

TEST_F(LobbyRoom, CopyCodePutsTheCodeOnTheClipboardWithANotice) {
    Enter(TeamRoom(1));
    EXPECT_EQ(TextOf("roomCode", 0), "QX7K2M");
    EXPECT_EQ(Footer()->text, "Zaproś znajomych kodem pokoju.");
    ASSERT_TRUE(Click("copyCode"));
    EXPECT_EQ(host->clipboard, "QX7K2M");
    EXPECT_EQ(front->menuNotice, "Kod skopiowany.");
    Frame();
    EXPECT_EQ(Footer()->text, "Kod skopiowany.");
    // The connection's trouble comes before the notice.
    host->networkError = "Utracono połączenie. Próba powrotu do meczu…";
    Frame();
    EXPECT_EQ(Footer()->text, "Utracono połączenie. Próba powrotu do meczu…");
    // A public room tells how players join it.
    host->networkError.clear();
    front->menuNotice.clear();
    NetMessage open = TeamRoom(1);
    open.privateRoom = false;
    front->ReceiveLobby(open);
    Frame();
    EXPECT_EQ(Footer()->text, "Dołączający gracze zastępują boty w tym samym pokoju.");
}

TEST_F(LobbyRoom, StatusTellsTheCountdownTheAutoFillOrWhatIsAwaited) {
    struct Case {
        const char* mode;
        int32_t countdown, autoFill;
        const char* text;
        Color colour;
    };
    const Case cases[] = {
        {"2v2", 5, -1, "START ZA 5 s", VexMenuUi::Gold},
        {"ffa", 0, 12, "START ZA 0 s", VexMenuUi::Gold},
        {"ffa", -1, 12, "Boty dołączą za 12 s", VexMenuUi::Muted},
        {"2v2", -1, -1, "Czekamy na pełne drużyny i gotowość graczy.", VexMenuUi::Muted},
        {"invasion", -1, -1, "Czekamy na gotowość dowódców.", VexMenuUi::Muted},
        {"", -1, -1, "Czekamy na gotowość dowódców.", VexMenuUi::Muted},  // no mode reads as ffa
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NetMessage lobby = LobbyMessage("QX7K2M", c.mode, 1, 1, true, {RoomPlayer(1, "Kelda", 1)});
        lobby.countdown = c.countdown;
        lobby.autoFillCountdown = c.autoFill;
        Enter(lobby);
        const FrontEndElement* status = FindKind("roomStatus", 0);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text, c.text);
        EXPECT_GT(VerticesOfColourIn(*status, c.colour), 0);
    }
}

// The server's messages move the player: a room shows the room screen (also after a rematch
// from the results), "expired" goes back to the mode screen, leaving goes home.
TEST_F(LobbyRoom, MessagesAndTheWayOut) {
    Enter(TeamRoom(1));
    EXPECT_EQ(front->gameMode, GameMode::Teams2v2);
    EXPECT_NE(Find("ready"), nullptr);

    front->MatchStarted();
    MatchResults results;
    results.online = true;
    front->ShowResults(results);
    front->ReceiveLobby(TeamRoom(1));  // the server's answer to a rematch
    EXPECT_TRUE(front->lobbyOpen);
    EXPECT_FALSE(front->resultsOpen);
    Frame();
    EXPECT_NE(Find("ready"), nullptr);

    NetMessage other;
    other.type = "error";
    other.message = "Pokój jest pełny.";
    front->ReceiveLobby(other);
    EXPECT_TRUE(front->Lobby().InRoom());  // other errors only show in the footer

    NetMessage expired;
    expired.type = "error";
    expired.code = "expired";
    front->MatchStarted();
    front->ReceiveLobby(expired);
    EXPECT_TRUE(front->lobbyOpen);
    EXPECT_FALSE(front->mainMenu);
    EXPECT_FALSE(front->Lobby().InRoom());
    Frame();
    EXPECT_NE(Find("connectQuick"), nullptr);

    front->ReceiveLobby(TeamRoom(1));
    host->calls.clear();
    ASSERT_TRUE(Click("leaveRoom"));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"LeaveOnline", "ReturnToMobileMainMenu"}));
    EXPECT_TRUE(front->mainMenu);
    EXPECT_FALSE(front->Lobby().InRoom());
}

}  // namespace
}  // namespace vex::test
