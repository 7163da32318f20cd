// A whole online session against the real server on loopback: the real connection, the match
// session built for an online match, its mirror fed by the connection, and an order sent
// through the online sink that comes back as a fleet.
#include <gtest/gtest.h>

#include <memory>

#include "art/stations/StationSet.h"
#include "control/VexmoraCamera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "play/MatchSession.h"
#include "play/OnlineOrderSink.h"
#include "play/PlanetViews.h"
#include "play/SessionServices.h"
#include "server/tests/LoopbackServer.h"
#include "server/tests/OnlineGame.h"

namespace vex {
namespace {

using test::Loopback;
using test::LoopbackServer;
using test::Now;

// The game's part: the connection hands every message to the session's mirror; the session is
// made when the first snapshot of a match arrives.
struct OnlineClient {
    explicit OnlineClient(uint16_t port) : game(port) {
        gameNode = scene.CreateNode("Game");
        navigation = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
        navigation->Initialize();
        services.scene = &scene;
        services.gameNode = gameNode;
        services.navigation = navigation;
        VexNetwork* net = game.network.get();
        game.network->Received = [this, net](const NetMessage& m) {
            if (m.type == "state" && !session) {
                OnlineLink link;
                link.send = [net](const NetCommand& c) { net->Send(c); };
                link.connected = [net] { return net->Connected; };
                link.leave = [net] { net->Leave(); };
                session = MatchSession::Online(services, std::move(link));
            }
            if (m.type == "lobby") ++lobbies;
            if (m.type == "state") last = m, ++states;
            if (session) session->Mirror()->ReceiveOnline(m);
        };
    }
    ~OnlineClient() {
        session.reset();
        scene.Clear();
    }
    // Frames of 20 ms: the connection, then the session's frame.
    bool RunUntil(const std::function<bool()>& pred, double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            game.network->Update(Now());
            if (session) session->Frame(0.02f, Now());
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    Scene scene;
    Node* gameNode = nullptr;
    VexmoraCamera* navigation = nullptr;
    SessionServices services;
    test::OnlineGame game;
    std::unique_ptr<MatchSession> session;
    NetMessage last;
    int lobbies = 0, states = 0;
};

TEST(OnlineMirrorLoopbackTest, AQuickMatchIsMirroredAndAnOrderComesBackAsAFleet) {
    LoopbackServer server(Loopback(10));  // the room fills with bots and starts ten times sooner
    OnlineClient client(server.Port());
    client.game.network->Connect("Kelda", "quick", "", "ffa", 1);
    ASSERT_TRUE(client.RunUntil([&] { return client.lobbies > 0; }, 10)) << client.game.network->Error;
    NetCommand ready;
    ready.type = "ready";
    ready.ready = true;
    client.game.network->Send(ready);
    ASSERT_TRUE(client.RunUntil([&] { return client.states > 0; }, 30)) << client.game.network->Error;
    ASSERT_TRUE(client.session);
    MatchSession& s = *client.session;
    OnlineMirror& mirror = *s.Mirror();
    const NetMessage first = client.last;

    // The map is the snapshot's: one record and one body per planet, one record per fleet.
    ASSERT_FALSE(first.planets.empty());
    EXPECT_EQ(s.match.planets.size(), first.planets.size());
    EXPECT_EQ(s.Planets().BodyCount(), first.planets.size());
    EXPECT_EQ(mirror.KnownFleets(), first.fleets.size());
    EXPECT_EQ(s.view.localPlayer, first.self);
    EXPECT_TRUE(s.view.online);
    EXPECT_EQ(s.view.roster.size(), first.players.size());
    EXPECT_GE(first.players.size(), 2u) << "bots filled the room";
    const NetPlanet* home = nullptr;
    const NetPlanet* aim = nullptr;
    float best = 1e9f;
    for (const NetPlanet& r : first.planets) {
        const Planet* p = mirror.PlanetByNetId(r.id);
        ASSERT_TRUE(p) << r.id;
        EXPECT_FLOAT_EQ(p->pos.x, r.x);
        EXPECT_FLOAT_EQ(p->pos.z, r.z);
        EXPECT_EQ(p->owner, r.owner);
        EXPECT_EQ(p->ships, r.ships);
        EXPECT_EQ(p->mother, r.mother);
        if (r.mother && r.owner == first.self) home = &r;
    }
    ASSERT_TRUE(home);
    for (const NetPlanet& r : first.planets) {
        if (r.owner == first.self) continue;
        const float d = (r.x - home->x) * (r.x - home->x) + (r.z - home->z) * (r.z - home->z);
        if (d < best) best = d, aim = &r;
    }
    ASSERT_TRUE(aim);
    // The first snapshot's records, by id: later snapshots keep them (and may add planets that
    // come into sight, each with a body of its own).
    std::vector<std::pair<int32_t, const Planet*>> known;
    for (const NetPlanet& r : first.planets) known.push_back({r.id, mirror.PlanetByNetId(r.id)});

    // An order through the online sink: a command now, a fleet in a later snapshot.
    Planet* source = mirror.PlanetByNetId(home->id);
    Planet* target = mirror.PlanetByNetId(aim->id);
    OnlineOrderSink sink(s.view, [&](const NetCommand& c) { client.game.network->Send(c); });
    ASSERT_TRUE(sink.Send(source, target, false));
    EXPECT_TRUE(s.match.fleets.empty() || mirror.KnownFleets() == s.match.fleets.size());
    const Fleet* mine = nullptr;
    ASSERT_TRUE(client.RunUntil(
        [&] {
            for (const Fleet* f : s.match.fleets)
                if (f->owner == first.self && f->source == source && f->target == target) mine = f;
            return mine != nullptr;
        },
        10));
    EXPECT_EQ(mirror.FleetByNetId(mine->netId), mine);
    EXPECT_GT(mine->ships, 0);
    for (const auto& [id, record] : known) EXPECT_EQ(mirror.PlanetByNetId(id), record) << "planet " << id << " was rebuilt";
    EXPECT_EQ(s.Planets().BodyCount(), mirror.KnownPlanets()) << "one body per known planet, no more";
    EXPECT_EQ(mirror.Phase(), OnlinePhase::Match);
    client.game.network->Leave();
}

// The online driver without a server: bodies follow the snapshots' ids, and the player's map
// input is taken only while the connection is up and he is alive.
TEST(OnlineDriverTest, BodiesByIdAndInputOnlyWhileConnectedAndAlive) {
    Scene scene;
    Node* root = scene.CreateNode("Match session");
    Match match;
    MatchView view(match);
    SessionServices services;
    services.scene = &scene;
    StationSet stations;
    PlanetViews planets(view, services, *root, nullptr, stations);
    bool connected = true;
    OnlineLink link;
    link.connected = [&] { return connected; };
    OnlineDriver driver(view, planets, services, link);

    NetMessage state;
    state.type = "state";
    state.self = 1;
    NetPlayer me;
    me.id = 1;
    me.alive = true;
    state.players = {me};
    for (int32_t id = 1; id <= 5; ++id) {
        NetPlanet p;
        p.id = id;
        p.x = float(id) * 4;
        p.size = 1;
        p.owner = id == 1 ? 1 : 0;
        p.kind = id == 2 ? 2 : 0;
        state.planets.push_back(p);
    }
    driver.Mirror().ReceiveOnline(state);
    EXPECT_EQ(planets.BodyCount(), 5u);
    const size_t nodes = root->Children().size();
    state.planets.push_back(state.planets.back());
    state.planets.back().id = 9;
    state.planets.back().x = 40;
    driver.Mirror().ReceiveOnline(state);
    driver.Mirror().ReceiveOnline(state);
    EXPECT_EQ(planets.BodyCount(), 6u) << "one new id, one new body";
    EXPECT_EQ(root->Children().size(), nodes + 1);
    planets.Sync();
    EXPECT_TRUE(planets.Bodies().back().body->ActiveSelf());

    // A mirrored fleet is drawn as its leader and up to four wingmen, by its ship count.
    const struct {
        int32_t ships;
        size_t fighters;
    } wings[] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {9, 5}, {400, 5}};
    for (const auto& c : wings) {
        NetFleet f;
        f.id = 70;
        f.owner = 1;
        f.source = 1;
        f.target = 9;
        f.x = 10;
        f.ships = c.ships;
        state.fleets = {f};
        driver.Mirror().ReceiveOnline(state);
        planets.Sync();
        EXPECT_EQ(planets.FightersUsed(), c.fighters) << c.ships;
    }
    state.fleets.clear();

    int inputs = 0;
    const std::function<void()> input = [&] { ++inputs; };
    driver.Step(0.02f, input);
    EXPECT_EQ(inputs, 1);
    connected = false;
    driver.Step(0.02f, input);
    EXPECT_EQ(inputs, 1) << "no map input while the connection is lost";
    connected = true;
    state.players[0].alive = false;
    driver.Mirror().ReceiveOnline(state);
    driver.Step(0.02f, input);
    EXPECT_EQ(inputs, 1) << "nor once he has fallen";
    EXPECT_EQ(driver.Mirror().Phase(), OnlinePhase::Results);
}

}  // namespace
}  // namespace vex
