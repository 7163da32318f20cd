// Whole online matches as the game plays them: the real VexNetwork connection against the real
// server on loopback, from the lobby to the end of a match, through drops and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "online/NetProtocol.h"
#include "server/GameServer.h"
#include "server/tests/LoopbackServer.h"
#include "server/tests/OnlineGame.h"

namespace vex {
namespace {

using test::Loopback;
using test::LoopbackServer;
using test::OnlineGame;

NetCommand Simple(const std::string& type, bool ready = false, const std::string& action = "") {
    NetCommand c;
    c.type = type;
    c.ready = ready;
    c.action = action;
    return c;
}

NetCommand SendOrder(int32_t source, int32_t target) {
    NetCommand c;
    c.type = "command";
    c.action = "send";
    c.source = source;
    c.target = target;
    c.half = false;
    return c;
}

bool IsRoomCode(const std::string& code) {
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char ch) {
               return std::string_view("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").find(ch) != std::string_view::npos;
           });
}

const NetPlanet* OwnMother(const NetMessage& s) {
    for (const NetPlanet& p : s.planets)
        if (p.owner == s.self && p.mother) return &p;
    return nullptr;
}

// A private room of the host and a friend who joins by its code, with bots where the mode
// needs more seats, both ready: the lobby, then the match's snapshots with every field the
// mode has.
TEST(OnlineMatchTest, EveryModeFromQuickAndPrivateLobbiesToItsSnapshots) {
    LoopbackServer server(Loopback(10));  // countdowns ten times faster
    for (const std::string mode : {"ffa", "2v2", "domination", "invasion"}) {
        SCOPED_TRACE(mode);
        // Quick: two players of the mode meet in one public room.
        OnlineGame a(server.Port()), b(server.Port());
        a.network->Connect("Ala", "quick", "", mode, 2);
        ASSERT_TRUE(a.Await("lobby", 10));
        b.network->Connect("  Bartek\t", "quick", "", mode, 9);
        const NetMessage* quick = b.Await("lobby", 10);
        ASSERT_TRUE(quick);
        EXPECT_EQ(b.received.front().type, "welcome");
        EXPECT_EQ(quick->room, a.Last("lobby")->room);
        EXPECT_TRUE(IsRoomCode(quick->room)) << quick->room;
        EXPECT_EQ(quick->gameMode, mode);
        EXPECT_FALSE(quick->privateRoom);
        EXPECT_EQ(quick->self, 2);
        EXPECT_EQ(quick->host, 1);
        EXPECT_GE(quick->autoFillCountdown, 0);
        EXPECT_EQ(quick->countdown, -1);
        ASSERT_EQ(quick->players.size(), 2u);
        EXPECT_EQ(quick->players[1].name, "Bartek");
        EXPECT_EQ(quick->players[1].commander, 3);  // clamped
        EXPECT_EQ(quick->players[1].team, mode == "2v2" ? 2 : mode == "invasion" ? 1 : 0);
        a.network->Leave();
        b.network->Leave();

        // Private: the host creates, the friend types the code (any case, stray spaces).
        OnlineGame host(server.Port()), guest(server.Port());
        host.network->Connect("Gospodarz", "create", "", mode, 0);
        const NetMessage* created = host.Await("lobby", 10);
        ASSERT_TRUE(created);
        EXPECT_TRUE(created->privateRoom);
        EXPECT_NE(created->room, quick->room);
        EXPECT_EQ(created->autoFillCountdown, -1);
        std::string typed = " " + created->room + " ";
        std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char ch) { return std::tolower(ch); });
        guest.network->Connect("Przyjaciel", "code", typed, "", 1);
        const NetMessage* joined = guest.Await("lobby", 10);
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->room, created->room);
        EXPECT_EQ(joined->host, host.received.front().self);
        const int32_t guestSeat = joined->self;  // the record goes when more messages come
        if (mode == "2v2")
            for (int i = 0; i < 2; ++i) host.Send(Simple("bot", false, "add"));
        host.Send(Simple("ready", true));
        guest.Send(Simple("ready", true));
        ASSERT_TRUE(guest.Await("lobby", 10, [](const NetMessage& m) { return m.countdown >= 0; }));

        const NetMessage* state = guest.Await("state", 15);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->gameMode, mode);
        EXPECT_EQ(state->self, guestSeat);
        EXPECT_FALSE(state->done);
        ASSERT_TRUE(OwnMother(*state));
        EXPECT_FALSE(state->explored.empty());
        EXPECT_TRUE(state->troopVision && state->events && state->interceptions);
        const size_t seats = mode == "2v2" ? 4u : 2u;
        ASSERT_EQ(state->players.size(), seats + (mode == "invasion" ? 1u : 0u));
        for (const NetPlayer& p : state->players) {
            if (p.id == MatchRunner::Invaders) continue;
            EXPECT_TRUE(p.alive) << p.id;
            EXPECT_GT(p.total, 0) << p.id;
        }
        if (mode == "invasion") {
            EXPECT_EQ(state->waveLimit, InvasionRules::WaveLimit);
            EXPECT_EQ(state->wave, 0);
            EXPECT_GT(state->nextWaveIn, 0);
            EXPECT_EQ(state->players.back().id, MatchRunner::Invaders);
            EXPECT_EQ(state->players.back().team, 2);
        }
        if (mode == "domination") {
            const NetMessage* later = guest.Await("state", 10, [](const NetMessage& m) { return m.dominationLeader > 0; });
            ASSERT_TRUE(later);
            EXPECT_GT(later->dominationPercent, 0);
        }
        EXPECT_TRUE(guest.warnings.empty());  // every message read as a record
        host.network->Leave();
        guest.network->Leave();
    }
}

// The idle player loses his mother to the computer, the match ends with a winner, snapshots
// go on, and a rematch brings him back to the same room's lobby.
TEST(OnlineMatchTest, ABotMatchPlaysToItsEndAndTheRematchReturnsToTheLobby) {
    ServerSettings settings = Loopback(60);
    settings.matchSeed = 15838;  // a map where a lone bot breaks an idle mother in a few minutes
    LoopbackServer server(settings);
    OnlineGame game(server.Port());
    game.network->Connect("Kelda", "create", "", "ffa", 0);
    const NetMessage* lobby = game.Await("lobby", 10);
    ASSERT_TRUE(lobby);
    const std::string room = lobby->room;
    game.Send(Simple("bot", false, "add"));
    ASSERT_TRUE(game.Await("lobby", 5, [](const NetMessage& m) { return m.players.size() == 2; }));
    game.Send(Simple("ready", true));
    ASSERT_TRUE(game.Await("state", 10));
    const NetMessage* end = game.Await("state", 90, [](const NetMessage& m) { return m.done; });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->winner, 2);
    EXPECT_EQ(end->winnerTeam, 0);
    EXPECT_FALSE(end->players[0].alive);
    const double endedAt = end->time;
    EXPECT_TRUE(game.Await("state", 5, [&](const NetMessage& m) { return m.done && m.time == endedAt; }));

    game.Send(Simple("rematch"));
    const NetMessage* back = game.Await("lobby", 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->room, room);
    EXPECT_FALSE(back->players[0].ready);
    EXPECT_TRUE(game.network->Connected);
}

// A message longer than a command may be ends the connection; the client comes back on its own
// after two seconds with its token and finds its seat in the running match.
TEST(OnlineMatchTest, AnOversizedMessageClosesAndTheClientResumesItsSeat) {
    LoopbackServer server(Loopback(10));
    OnlineGame game(server.Port());
    game.network->Connect("Kelda", "create", "", "ffa", 0);
    ASSERT_TRUE(game.Await("lobby", 10));
    const int32_t self = game.received.front().self;
    const std::string token = game.network->Token;
    game.Send(Simple("bot", false, "add"));
    game.Send(Simple("ready", true));
    const NetMessage* before = game.Await("state", 10);
    ASSERT_TRUE(before);
    const double lastTime = before->time;

    game.network->Send(std::string(NetProtocol::MaxCommandChars + 1, ' '));
    ASSERT_TRUE(game.RunUntil([&] { return !game.network->Connected; }, 5));
    // The server's reason from its close frame, and that the seat is being taken back.
    EXPECT_EQ(game.network->Error, "Wiadomość była zbyt długa. Próba powrotu do meczu…");
    const size_t welcomes = game.Count("welcome");
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("welcome") > welcomes; }, 8));
    EXPECT_EQ(game.Last("welcome")->self, self);
    EXPECT_EQ(game.network->Token, token);
    const NetMessage* resumed = game.Await("state", 5);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->self, self);
    EXPECT_GT(resumed->time, lastTime);
    EXPECT_EQ(game.network->Error, "");
}

// When the client's first retry comes after the window has closed, the seat is gone: the
// server answers "expired" and the player's status line says so.
TEST(OnlineMatchTest, AResumeAfterTheWindowIsExpired) {
    LoopbackServer server(Loopback(10, 1.0));  // a one-second window, shorter than the first retry
    OnlineGame game(server.Port());
    game.network->Connect("Kelda", "create", "", "ffa", 0);
    ASSERT_TRUE(game.Await("lobby", 10));
    game.Send(Simple("bot", false, "add"));
    game.Send(Simple("ready", true));
    ASSERT_TRUE(game.Await("state", 10));
    game.network->Send(std::string(NetProtocol::MaxCommandChars + 1, 'x'));
    const NetMessage* expired = game.Await("error", 10);
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->code, "expired");
    EXPECT_EQ(expired->message, "Twoje miejsce w meczu wygasło.");
    EXPECT_EQ(game.network->Error, "Twoje miejsce w meczu wygasło.");
}

// Refusals change nothing and keep the connection: a malformed text, an order from a planet
// that is not the player's, and a flood of commands. An order from his own mother goes out.
TEST(OnlineMatchTest, MalformedForeignAndFloodedCommandsAreRefused) {
    LoopbackServer server(Loopback(10));
    OnlineGame game(server.Port());
    game.network->Connect("Kelda", "create", "", "ffa", 0);
    ASSERT_TRUE(game.Await("lobby", 10));
    game.network->Send("{\"type\":");
    const NetMessage* malformed = game.Await("error", 5);
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->message, "Nieprawidłowa wiadomość.");
    EXPECT_EQ(game.network->Error, "Nieprawidłowa wiadomość.");
    EXPECT_TRUE(game.network->Connected);

    game.Send(Simple("bot", false, "add"));
    game.Send(Simple("ready", true));
    const NetMessage* first = game.Await("state", 10);
    ASSERT_TRUE(first);
    const NetMessage state = *first;
    const NetPlanet* own = OwnMother(state);
    const NetPlanet* foreign = nullptr;
    for (const NetPlanet& p : state.planets)
        if (p.owner != state.self && p.ships > 0) foreign = &p;
    ASSERT_TRUE(own && foreign);
    game.Send(SendOrder(foreign->id, own->id));
    game.Send(SendOrder(own->id, foreign->id));
    const NetMessage* later = game.Await("state", 5, [&](const NetMessage& m) {
        return std::any_of(m.fleets.begin(), m.fleets.end(), [&](const NetFleet& f) { return f.source == own->id; });
    });
    ASSERT_TRUE(later);  // the player's own order went out
    for (const NetFleet& f : later->fleets) EXPECT_NE(f.source, foreign->id);

    // Twenty commands a second pass; the rest of a burst is dropped with one notice.
    for (int i = 0; i < GameServer::MaxCommandsPerSecond + 10; ++i) game.Send(SendOrder(own->id, foreign->id));
    const NetMessage* flood = game.Await("error", 5);
    ASSERT_TRUE(flood);
    EXPECT_EQ(flood->message, "Zbyt wiele poleceń.");
    EXPECT_TRUE(game.Await("state", 5));
    EXPECT_TRUE(game.network->Connected);
}

}  // namespace
}  // namespace vex
