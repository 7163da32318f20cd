// The online mirror fed hand-made server messages: what it keeps, what it makes, what it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/JsonWriter.h"
#include "play/MatchView.h"
#include "play/OnlineMirror.h"

namespace vex {
namespace {

// Counts what the mirror asks of the screen.
struct Presenter final : MirrorPresenter {
    // ClearMap empties this list, so its size is the number of bodies added since the last clear
    // rather than over the whole test.
    std::vector<const Planet*> bodies;
    int cleared = 0;
    std::vector<const Planet*> focused;
    int explored = 0, troopClears = 0, troops = 0;
    std::vector<float> scans;  // remaining seconds of each revealed scan
    void AddPlanetBody(Planet& p) override { bodies.push_back(&p); }
    void ClearMap() override { ++cleared, bodies.clear(); }
    void FocusHome(const Planet& p) override { focused.push_back(&p); }
    void RevealExplored(int32_t, float, float, float) override { ++explored; }
    void ClearTroopVision() override { ++troopClears; }
    void RevealTroops(int32_t, float, float, float) override { ++troops; }
    void RevealScan(int32_t, float, float, float, float remaining) override { scans.push_back(remaining); }
};

// Builds a planet record that counts as permanently known. The remaining fields keep their
// defaults, so cooldowns, attackers and EMP or shield times must be set by the test that needs
// them.
NetPlanet PlanetRecord(int32_t id, float x, int32_t owner, int32_t kind = 0, int32_t ships = 10) {
    NetPlanet p;
    p.id = id;
    p.x = x;
    p.z = 0;
    p.size = 1.4f;
    p.owner = owner;
    p.kind = kind;
    p.ships = ships;
    p.permanent = true;
    return p;
}

NetFleet FleetRecord(int32_t id, int32_t owner, int32_t source, int32_t target, float x, int32_t ships = 3) {
    NetFleet f;
    f.id = id;
    f.owner = owner;
    f.source = source;
    f.target = target;
    f.x = x;
    f.ships = ships;
    return f;
}

// The total is derived from the id so that a mix-up between players shows: player 2 gets 20 ships,
// which the roster check reads back. The commander wraps at four, so id 4 gets 0.
NetPlayer PlayerRecord(int32_t id, int32_t team = 0, bool alive = true) {
    NetPlayer p;
    p.id = id;
    p.team = team;
    p.alive = alive;
    p.total = 10 * id;
    p.commander = id % 4;
    return p;
}

// Leaves the target point and the second owner at their defaults. A cannon event needs tx set and
// an intercept event needs otherOwner set by the test itself.
NetEvent EventRecord(int32_t id, const char* kind, float x, int32_t owner = 1) {
    NetEvent e;
    e.id = id;
    e.kind = kind;
    e.x = x;
    e.owner = owner;
    return e;
}

// Player 1 on a four-planet map: his mother (id 11), a neutral cannon planet (12), an enemy shield
// planet (13) and an enemy EMP planet (14); two fleets in flight.
class OnlineMirrorTest : public ::testing::Test {
protected:
    // Members are constructed in the order written here, and each needs the ones above it: the
    // view takes the match, and the mirror takes the view and the address of the screen. Keep this
    // order when adding a member.
    Match m;
    MatchView view{m, 1};
    Presenter screen;
    OnlineMirror mirror{view, &screen};

    // Returns a fresh message by value, so a test can edit its copy and call this again to get
    // back to the starting map. The planets stand in id order, so planets[0] to planets[3] are ids
    // 11 to 14 and an index is the id minus 11.
    NetMessage State() const {
        NetMessage s;
        s.type = "state";
        s.gameMode = "ffa";
        s.self = 1;
        // Snapshots carry remaining seconds while the match keeps absolute end times. With the
        // clock at 12, an effect with 3 s left is expected to end at 15.
        s.time = 12;
        s.players = {PlayerRecord(1), PlayerRecord(2)};
        NetPlanet mother = PlanetRecord(11, 0, 1, 0, 40);
        mother.mother = true;
        mother.homeOwner = 1;
        s.planets = {mother, PlanetRecord(12, 5, 0, 2), PlanetRecord(13, 10, 2, 3), PlanetRecord(14, 15, 2, 1)};
        // Both fleets carry the default 3 ships. Fleet 102 heads for the player's mother, so it
        // counts towards the alarm in the mother alarm test.
        s.fleets = {FleetRecord(101, 1, 11, 13, 2), FleetRecord(102, 2, 13, 11, 8)};
        return s;
    }
    static NetMessage Message(const char* type) {
        NetMessage msg;
        msg.type = type;
        return msg;
    }
    // Counts what is in the match's event list at this moment. A test interested in a single
    // snapshot has to clear the list before sending it.
    size_t Count(MatchEventKind kind) const {
        size_t n = 0;
        for (const MatchEvent& e : m.events) n += e.kind == kind;
        return n;
    }
    // Dereferences the lookup without a check, so use it only for ids that some earlier snapshot
    // has delivered.
    Planet& ById(int32_t id) { return *mirror.PlanetByNetId(id); }
};

TEST_F(OnlineMirrorTest, TheFirstSnapshotBuildsTheMapAndLaterOnesKeepIt) {
    NetMessage s = State();
    // A third player who is already dead: he must still appear in the roster, which is why it
    // holds three entries while m.alive[3] is false.
    s.players.push_back(PlayerRecord(3, 0, false));
    mirror.ReceiveOnline(s);
    ASSERT_EQ(m.planets.size(), 4u);
    EXPECT_EQ(screen.cleared, 1);
    EXPECT_EQ(screen.bodies.size(), 4u);
    ASSERT_EQ(screen.focused.size(), 1u);
    EXPECT_EQ(screen.focused[0], &ById(11)) << "the camera goes home";
    EXPECT_TRUE(m.running);
    EXPECT_EQ(mirror.Phase(), OnlinePhase::Match);
    EXPECT_TRUE(view.online);
    // Kinds: 1 EMP, 2 cannon, 3 shield, each with its station; the mother wears its crown.
    EXPECT_TRUE(ById(11).mother && ById(11).crownShown && ById(11).hasStructure);
    EXPECT_TRUE(ById(12).cannon && ById(12).hasStructure);
    EXPECT_TRUE(ById(13).protector && ById(13).hasStructure);
    EXPECT_TRUE(ById(14).emp && ById(14).hasStructure);
    EXPECT_FLOAT_EQ(ById(12).size, 1.4f) << "the server's size, not the skill planets' own";
    EXPECT_EQ(ById(13).owner, 2);
    EXPECT_TRUE(m.alive[1] && m.alive[2]);
    EXPECT_FALSE(m.alive[3]);
    ASSERT_EQ(view.roster.size(), 3u);
    EXPECT_EQ(view.TotalShips(2), 20);
    ASSERT_EQ(m.fleets.size(), 2u);
    Fleet* kept = mirror.FleetByNetId(102);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->source, &ById(13));
    EXPECT_EQ(kept->target, &ById(11));

    // Next snapshot: fleet 101 landed, 102 flew on, 103 is new, the mode's word is absent.
    s = State();
    s.gameMode = "";
    // Fleet 102 moves from x 8 to x 7. Fleet 103 aims at planet 99, an id the mirror has not been
    // given, so its target has to stay null instead of pointing at some other planet.
    s.fleets = {FleetRecord(102, 2, 13, 11, 7), FleetRecord(103, 1, 11, 99, 1, 2)};
    // The addresses are saved because planets must be updated in place. The screen is handed
    // Planet references and tests hold them across snapshots, so a record that moved would leave
    // them dangling.
    std::vector<const Planet*> before;
    for (auto& p : m.planets) before.push_back(p.get());
    mirror.ReceiveOnline(s);
    EXPECT_EQ(screen.cleared, 1);
    EXPECT_EQ(screen.bodies.size(), 4u) << "no new planet id, no new body";
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(m.planets[i].get(), before[i]);
    ASSERT_EQ(m.fleets.size(), 2u);
    EXPECT_EQ(mirror.FleetByNetId(102), kept) << "a known id keeps its record";
    EXPECT_FLOAT_EQ(kept->netPosition.x, 7);
    EXPECT_FALSE(mirror.FleetByNetId(101));
    Fleet* fresh = mirror.FleetByNetId(103);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->target, nullptr) << "an unknown target draws no route";
    EXPECT_EQ(fresh->ships, 2);
    // Three fleet ids have been seen but two records exist, because 103 took over the record of
    // 101. A Fleet pointer kept after its fleet has landed may therefore describe a different
    // fleet.
    EXPECT_EQ(mirror.FleetRecordsMade(), 2u) << "the landed fleet's record serves the new id";
    // An empty mode word leaves the mode of the earlier snapshot in force.
    EXPECT_EQ(view.mode, GameMode::Ffa);
    std::string dump;
    {
        // Dump writes its keys into an object the caller has already opened, hence the BeginObject
        // and EndObject around it. The writer goes out of scope before the text is examined.
        JsonWriter w(dump);
        w.BeginObject();
        mirror.Dump(w);
        w.EndObject();
    }
    EXPECT_NE(dump.find("\"phase\":\"match\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"netPlanets\":[11,12,13,14]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"netFleets\":[102,103]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"players\":[{\"id\":1,"), std::string::npos) << "the server's players: " << dump;

    // A planet out of sight leaves the view and the discovery; back, it keeps its body.
    s.planets.pop_back();
    mirror.ReceiveOnline(s);
    // The record itself survives, since the lookup by id still finds it. Only the flags for being
    // shown and discovered fall, which lets the planet return later without a second body.
    EXPECT_FALSE(ById(14).shown);
    EXPECT_FALSE(ById(14).discovered[1]);
    s = State();
    mirror.ReceiveOnline(s);
    EXPECT_TRUE(ById(14).shown);
    EXPECT_EQ(screen.bodies.size(), 4u);
}

TEST_F(OnlineMirrorTest, AReconnectUpdatesTheRecordsAndALobbyEndsTheMatch) {
    mirror.ReceiveOnline(State());
    Planet* mother = &ById(11);
    // The connection came back: the server greets again and resumes the snapshots.
    NetMessage welcome = Message("welcome");
    // A greeting in the middle of a match names the player but must not reset anything. The state
    // that follows has to count as a continuation, so the clear count stays at 1 and the mother
    // keeps her address.
    welcome.self = 1;
    mirror.ReceiveOnline(welcome);
    NetMessage s = State();
    s.planets[0].ships = 55;
    mirror.ReceiveOnline(s);
    EXPECT_EQ(screen.cleared, 1) << "no rebuild";
    EXPECT_EQ(&ById(11), mother);
    EXPECT_EQ(mother->ships, 55);

    NetMessage lobby = Message("lobby");
    lobby.room = "QX7K";
    // The lobby may hand the player another seat. The view has to follow to player 2 at once,
    // before any snapshot of the next match arrives.
    lobby.self = 2;
    lobby.gameMode = "2v2";
    lobby.countdown = 5;
    lobby.players = {PlayerRecord(1, 1), PlayerRecord(2, 2)};
    mirror.ReceiveOnline(lobby);
    EXPECT_EQ(mirror.Phase(), OnlinePhase::Lobby);
    EXPECT_FALSE(m.running);
    EXPECT_EQ(mirror.RoomCode(), "QX7K");
    EXPECT_EQ(mirror.StartCountdown(), 5);
    EXPECT_EQ(view.localPlayer, 2);
    EXPECT_EQ(view.mode, GameMode::Teams2v2);
    // The next match's first snapshot rebuilds the map.
    s = State();
    // The snapshot repeats planet ids 11 to 14 and is still treated as the first of a match,
    // because the lobby message in between ended the old one. Without that message the same ids
    // would merely update the existing map, as in the reconnect above.
    s.self = 2;
    mirror.ReceiveOnline(s);
    EXPECT_EQ(screen.cleared, 2);
    EXPECT_EQ(m.planets.size(), 4u);
    EXPECT_EQ(mirror.KnownPlanets(), 4u);
}

// The mirror remembers the highest event id it has played and skips those up to it. After 5, 6 and
// 7 the mark is 7, so a list of 5 to 8 plays only 8 and moves the mark to 8.
TEST_F(OnlineMirrorTest, EachEventPlaysOnceInIdOrder) {
    NetMessage s = State();
    // The attackers give the battle event at x 5 a planet under siege at the same spot, since
    // planet 12 also stands at x 5.
    s.planets[1].attackers = {{1, 4}};  // a battle at the cannon planet
    s.events = std::vector<NetEvent>{EventRecord(5, "scan", 3), EventRecord(6, "emp", 4), EventRecord(7, "battle", 5)};
    mirror.ReceiveOnline(s);
    EXPECT_EQ(Count(MatchEventKind::ScanEffect), 1u);
    EXPECT_EQ(Count(MatchEventKind::EmpEffect), 1u);
    EXPECT_EQ(Count(MatchEventKind::BattleFire), 1u);
    EXPECT_EQ(mirror.LastEvent(), 7);
    for (const MatchEvent& e : m.events)
        if (e.kind == MatchEventKind::EmpEffect || e.kind == MatchEventKind::ScanEffect) EXPECT_TRUE(view.Shows(e));
    // Emptied so that the zero counts below speak of the second snapshot alone.
    m.events.clear();
    // The list repeats 5, 6, 7 and adds 8.
    s.events->push_back(EventRecord(8, "intercept", 6));
    // An interception has two sides, and the record builder fills in only the first owner.
    s.events->back().otherOwner = 2;
    mirror.ReceiveOnline(s);
    EXPECT_EQ(Count(MatchEventKind::ScanEffect), 0u);
    EXPECT_EQ(Count(MatchEventKind::EmpEffect), 0u);
    EXPECT_EQ(Count(MatchEventKind::BattleFire), 0u);
    ASSERT_EQ(Count(MatchEventKind::InterceptionFire), 1u);
    EXPECT_EQ(mirror.LastEvent(), 8);
    // The event alone supplies the burst of fire. The lasting list of battles in space comes from
    // the snapshot's separate interceptions field, which is still unset here.
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    m.events.clear();
    // The battles in space of the snapshot are the HUD's badges.
    s.interceptions = std::vector<NetSpaceBattle>{{3, 1, 2, 14, 9, 6.5f, -2}};
    // The initialiser puts owner 1 on side a, 9 ships on side b and the battle at x 6.5, which the
    // checks below read back.
    mirror.ReceiveOnline(s);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_EQ(m.spaceSkirmishes[0].a, 1);
    EXPECT_EQ(m.spaceSkirmishes[0].shipsB, 9);
    EXPECT_FLOAT_EQ(m.spaceSkirmishes[0].pos.x, 6.5f);
    ASSERT_EQ(mirror.Interceptions().size(), 1u);
    // Sending the same snapshot again must queue nothing: its events are at or below the last id
    // played, and the battles in space are state, not events.
    mirror.ReceiveOnline(s);
    EXPECT_TRUE(m.events.empty());
}

TEST_F(OnlineMirrorTest, ACannonEventAimsFlashesAndDrawsASalvoThatLands) {
    NetMessage s = State();
    // The neutral cannon planet is handed to player 1 to match the event's default owner. It
    // stands at x 5, the same point the shot starts from.
    s.planets[1].owner = 1;
    NetEvent shot = EventRecord(1, "cannon", 5);
    shot.tx = 10;  // at the shield planet, 5 away
    s.events = std::vector<NetEvent>{shot};
    mirror.ReceiveOnline(s);
    EXPECT_EQ(Count(MatchEventKind::StationAim), 1u);
    EXPECT_EQ(Count(MatchEventKind::StationFlash), 1u);
    ASSERT_EQ(Count(MatchEventKind::CannonFired), 1u);
    // One entry stands for the whole salvo of three shells. It stays in the list until the last of
    // them has landed, which is why the list is checked for emptiness only at the end.
    ASSERT_EQ(m.cannonShots.size(), 1u);
    EXPECT_EQ(m.cannonShots[0].damage, 0) << "the server deals the damage";
    m.events.clear();
    // 5 units at 7 per second: the shells land after 0.71, 0.93 and 1.16 s.
    for (int i = 0; i < 60; ++i) mirror.UpdateOnlineFrame(1.0f / 60, true);
    EXPECT_EQ(Count(MatchEventKind::CannonImpact), 2u);
    // The first 60 frames reach 1.0 s, past 0.71 and 0.93 but short of 1.16. Ten more make 70 / 60
    // = 1.167 s, just enough for the third shell, so a change to the speed or spacing of the
    // shells needs new frame counts.
    for (int i = 0; i < 10; ++i) mirror.UpdateOnlineFrame(1.0f / 60, true);
    EXPECT_EQ(Count(MatchEventKind::CannonImpact), 3u);
    EXPECT_TRUE(m.cannonShots.empty());
}

// 130 ships become 64 fighters sharing them; fewer ships take fighters away from the end.
TEST_F(OnlineMirrorTest, AttackersAreCappedAt64PerOwnerWithTheShipsShared) {
    // The remainder is spread one ship each over the first fighters. For 130 ships, 130 / 64 is 2
    // with 2 left over, so two fighters carry 3 and sixty-two carry 2: 6 + 124 = 130. For 1000 it
    // is 15 with 40 left over: 40 * 16 + 24 * 15 = 1000.
    const struct {
        int32_t ships;
        size_t bodies;
        int32_t first, rest;  // ships of the first ships % count fighters and of the others
        size_t heavier;
    } cases[] = {
        {130, 64, 3, 2, 2},
        {64, 64, 1, 1, 0},
        {65, 64, 2, 1, 1},
        {5, 5, 1, 1, 0},
        {1000, 64, 16, 15, 40},
        {0, 0, 0, 0, 0},
    };
    NetMessage s = State();
    mirror.ReceiveOnline(s);
    // The reference is held over all the snapshots below, which works because a known planet is
    // updated in place.
    Planet& target = ById(13);
    for (const auto& c : cases) {
        // Owner 1 is listed twice: the 7 must be overridden, not added, so the total has to equal
        // the second number. Owner 3 has the same 2 ships in each case, to show that resizing one
        // owner's group leaves another's alone.
        s.planets[2].attackers = {{1, 7}, {1, c.ships}, {3, 2}};  // the last record of an owner counts
        std::vector<Fleet*> before;
        // Remembers this owner's fighters in list order. The cases run on one target, so going
        // from 65 ships to 5 must keep the first five records and going from 5 to 1000 must add
        // the new ones behind them.
        for (Fleet* a : target.attackers)
            if (a->owner == 1) before.push_back(a);
        mirror.ReceiveOnline(s);
        std::vector<Fleet*> mine;
        int32_t total = 0;
        for (Fleet* a : target.attackers)
            if (a->owner == 1) mine.push_back(a), total += a->ships;
        ASSERT_EQ(mine.size(), c.bodies) << c.ships;
        EXPECT_EQ(total, c.ships) << c.ships;
        for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i]->ships, i < c.heavier ? c.first : c.rest) << c.ships << " #" << i;
        // Kept fighters stay the same records.
        for (size_t i = 0; i < std::min(before.size(), mine.size()); ++i) EXPECT_EQ(before[i], mine[i]) << c.ships << " #" << i;
        int32_t others = 0;
        for (Fleet* a : target.attackers) others += a->owner == 3;
        EXPECT_EQ(others, 2) << "another owner's fighters stay";
        for (Fleet* a : target.attackers) EXPECT_EQ(a->target, &target);
    }
}

TEST_F(OnlineMirrorTest, ACooldownThatJumpsFlashesTheStation) {
    // A flash needs the cooldown to rise by more than a second between two snapshots. From 5 to 6
    // is exactly 1 and stays quiet, from 5 to 6.5 flashes, and 19.5 to 19.4 is the ordinary
    // countdown.
    const struct {
        int32_t planet;
        float was, now;
        bool flash;
    } cases[] = {
        {12, 0, 20, true},      // the cannon fired
        {12, 5, 6.5f, true},
        {12, 5, 6, false},      // a second of lag is not a use
        {12, 19.5f, 19.4f, false},
        {11, 0, 18, true},      // the mother scanned
        {13, 2, 20, true},
    };
    NetMessage s = State();
    mirror.ReceiveOnline(s);
    for (const auto& c : cases) {
        const size_t index = size_t(c.planet - 11);
        s.planets[index].cooldown = c.was;
        mirror.ReceiveOnline(s);
        // Setting the starting value can itself look like a use: the fourth case begins by going
        // from 6 up to 19.5. Clearing here keeps that flash out of the count.
        m.events.clear();
        s.planets[index].cooldown = c.now;
        mirror.ReceiveOnline(s);
        EXPECT_EQ(Count(MatchEventKind::StationFlash), c.flash ? 1u : 0u) << c.planet << " " << c.was << " -> " << c.now;
        // The event names the planet by its local id, not by the server's id used in the messages.
        if (c.flash) EXPECT_EQ(m.events.back().planet, ById(c.planet).localId);
    }
}

TEST_F(OnlineMirrorTest, TheCaptureSoundFollowsALongCaptureWonByThePlayer) {
    // Two conditions must hold together: the capture had run for at least 4.5 s, and the new owner
    // is the local player. The 4.4 row fails the first and the row won by player 2 fails the
    // second.
    const struct {
        float elapsed;
        int32_t newOwner;
        bool sound;
    } cases[] = {{4.6f, 1, true}, {4.5f, 1, true}, {4.4f, 1, false}, {4.9f, 2, false}};
    for (const auto& c : cases) {
        // A fresh state makes planet 12 neutral again after the previous case captured it. That
        // change of owner is an event too, so the list is cleared before the snapshot that ends
        // the capture.
        NetMessage s = State();
        s.planets[1].captureActive = true;
        s.planets[1].captureElapsed = c.elapsed;
        mirror.ReceiveOnline(s);
        m.events.clear();
        // The end of a capture is seen by comparing two snapshots, the earlier with it active and
        // this one without. One snapshot alone could not trigger the sound.
        s.planets[1].captureActive = false;
        s.planets[1].owner = c.newOwner;
        mirror.ReceiveOnline(s);
        EXPECT_EQ(Count(MatchEventKind::SoundCapture), c.sound ? 1u : 0u) << c.elapsed << " " << c.newOwner;
        EXPECT_EQ(Count(MatchEventKind::OwnerChanged), 1u);
    }
}

TEST_F(OnlineMirrorTest, SightEmpBlocksAndFogFollowTheSnapshot) {
    NetMessage s = State();
    s.planets[3].permanent = false;  // the EMP planet is only seen right now
    s.planets[3].empRemaining = 3;
    // The two EMP times belong to different players: empRemaining blocks the viewer, giving 12 + 3
    // = 15 for player 1, and empOwnerRemaining blocks the planet's owner, giving 12 + 7 = 19 for
    // player 2.
    s.planets[3].empOwnerRemaining = 7;
    s.planets[2].shieldRemaining = 2;
    s.explored = {NetArea{}, NetArea{}};
    s.troopVision = std::vector<NetArea>{NetArea{}};
    NetArea scan;
    scan.id = 4;
    scan.remaining = 3.5f;
    s.scans = {scan};
    mirror.ReceiveOnline(s);
    Planet& emp = ById(14);
    EXPECT_FALSE(emp.discovered[1]);
    // A planet that is not permanently known counts as scanned for 0.3 s past the snapshot's time,
    // 12 + 0.3, instead of being marked as discovered.
    EXPECT_DOUBLE_EQ(emp.scannedUntil[1], 12.3);
    EXPECT_DOUBLE_EQ(emp.empBlockedUntil[1], 15);
    EXPECT_DOUBLE_EQ(emp.empBlockedUntil[2], 19);
    EXPECT_DOUBLE_EQ(ById(13).shieldUntil, 14);
    EXPECT_EQ(screen.explored, 2);
    EXPECT_EQ(screen.troops, 1);
    ASSERT_EQ(screen.scans.size(), 1u);
    EXPECT_FLOAT_EQ(screen.scans[0], 3.5f);
    // The same scan again is not revealed twice; troop vision is redrawn every time.
    mirror.ReceiveOnline(s);
    // A revealed scan is remembered, so repeating it adds nothing. Troop vision is cleared and
    // drawn again for each of the two snapshots.
    EXPECT_EQ(screen.scans.size(), 1u);
    EXPECT_EQ(screen.troopClears, 2);

    // Between snapshots the clock runs and the fleets slide towards their server positions.
    Fleet* f = mirror.FleetByNetId(101);
    // Put back at the origin so that the distance to slide is known: the server has this fleet at
    // x 2.
    f->pos = {0, 0, 0};
    mirror.UpdateOnlineFrame(0.05f, true);
    // The slide is exponential. One 0.05 s step covers 1 - 1/e, about 0.632 of the remaining way,
    // so the fleet stands near 1.264.
    EXPECT_NEAR(f->pos.x, 2 * (1 - std::exp(-1.0f)), 1e-4);
    EXPECT_NEAR(m.time, 12.05, 1e-6);
    for (int i = 0; i < 100; ++i) mirror.UpdateOnlineFrame(0.05f, false);
    EXPECT_NEAR(f->pos.x, 2, 1e-4) << "a lost connection still lets fleets finish sliding";
}

TEST_F(OnlineMirrorTest, TheMotherAlarmIsSilentWhileTheConnectionIsDown) {
    NetMessage s = State();
    // The 6 attackers and the 3 ships of fleet 102 make the 9 expected below.
    s.planets[0].attackers = {{2, 6}};  // enemy ships at his mother, and fleet 102's 3 closing in
    mirror.ReceiveOnline(s);
    mirror.UpdateOnlineFrame(0.02f, true);
    // Upkeep recomputes the alarm from what the frame update just recorded about the connection,
    // so it has to follow each update before the alarm is read.
    view.Upkeep();
    EXPECT_EQ(view.alarm.ships, 9);
    mirror.UpdateOnlineFrame(0.02f, false);
    view.Upkeep();
    EXPECT_EQ(view.alarm.ships, 0);
    mirror.UpdateOnlineFrame(0.02f, true);
    view.Upkeep();
    EXPECT_EQ(view.alarm.ships, 9) << "back when the connection is";
}

TEST_F(OnlineMirrorTest, AnExpiredPlaceLeavesForTheLobbyWithTheServersWords) {
    int leaves = 0;
    // The callback holds the counter by reference, so it must not run after the body of this test
    // has returned.
    mirror.leave = [&] { ++leaves; };
    mirror.ReceiveOnline(State());
    NetMessage other = Message("error");
    // An error with another code must leave the running match alone. Only the code tells the two
    // cases apart, not the message type.
    other.code = "full";
    other.message = "Pokój jest pełny.";
    mirror.ReceiveOnline(other);
    EXPECT_FALSE(mirror.Expired());
    EXPECT_TRUE(m.running);
    EXPECT_EQ(leaves, 0);

    NetMessage expired = Message("error");
    expired.code = "expired";
    expired.message = "Twoje miejsce w meczu wygasło.";
    mirror.ReceiveOnline(expired);
    EXPECT_TRUE(mirror.Expired());
    EXPECT_EQ(mirror.Notice(), "Twoje miejsce w meczu wygasło.");
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(m.running);
    EXPECT_FALSE(mirror.OnlineMatch());
    EXPECT_EQ(mirror.Phase(), OnlinePhase::Lobby);
    // Leaving empties the roster and stops the match, while the view keeps its player number.
    EXPECT_EQ(view.localPlayer, 1);
    EXPECT_TRUE(view.roster.empty());
}

TEST(OnlineResultsTitle, EveryModeAndOutcome) {
    // Invasion and 2v2 take the outcome from teamVictory, the other two modes from winner. While
    // done is false the title speaks of the player's own fall, and teams 1 and 2 are written as A
    // and B.
    const struct {
        GameMode mode;
        bool done, teamVictory;
        int32_t team;
        bool winner;
        const char* title;
    } cases[] = {
        {GameMode::Invasion, true, true, 1, false, "INWAZJA ODPARTA — ZWYCIĘSTWO"},
        {GameMode::Invasion, true, false, 1, false, "OBRONA UPADŁA — PRZEGRANA"},
        {GameMode::Invasion, false, false, 1, false, "TWOJA MATKA UPADŁA — SOJUSZNICY WALCZĄ DALEJ"},
        {GameMode::Teams2v2, true, true, 1, false, "ZWYCIĘSTWO DRUŻYNY A"},
        {GameMode::Teams2v2, true, true, 2, false, "ZWYCIĘSTWO DRUŻYNY B"},
        {GameMode::Teams2v2, true, false, 2, false, "PRZEGRANA DRUŻYNY"},
        {GameMode::Teams2v2, false, false, 2, false, "TWOJA MATKA UPADŁA — DRUŻYNA WALCZY DALEJ"},
        {GameMode::Ffa, true, false, 0, true, "ZWYCIĘSTWO"},
        {GameMode::Ffa, true, false, 0, false, "PRZEGRANA"},
        {GameMode::Ffa, false, false, 0, false, "ZOSTAŁEŚ WYELIMINOWANY"},
        {GameMode::Domination, true, false, 0, true, "ZWYCIĘSTWO"},
        {GameMode::Domination, true, false, 0, false, "PRZEGRANA"},
        {GameMode::Domination, false, false, 0, false, "ZOSTAŁEŚ WYELIMINOWANY"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlineMirror::ResultsTitle(c.mode, c.done, c.teamVictory, c.team, c.winner), c.title)
            << GameModeWord(c.mode) << " done " << c.done;
}

// A player who falls in "2v2" follows his team to its end on the results screen.
TEST_F(OnlineMirrorTest, AnEliminatedTeamPlayerFollowsTheMatchToItsEnd) {
    NetMessage s = State();
    s.gameMode = "2v2";
    // Player 1 is dead and in team 2, while his teammate, player 3, lives on. Results therefore
    // appear with the match still undecided, and no finish may be reported yet.
    s.players = {PlayerRecord(1, 2, false), PlayerRecord(2, 1), PlayerRecord(3, 2), PlayerRecord(4, 1)};
    mirror.ReceiveOnline(s);
    EXPECT_FALSE(m.running);
    EXPECT_EQ(mirror.Phase(), OnlinePhase::Results);
    EXPECT_EQ(view.status.Text(), "TWOJA MATKA UPADŁA — DRUŻYNA WALCZY DALEJ");
    EXPECT_EQ(mirror.BotCount(), 3);
    EXPECT_FALSE(mirror.TakeMatchFinished());
    s.done = true;
    // The winning team is the fallen player's own, so he gets the victory title although his
    // mother is lost.
    s.winnerTeam = 2;
    s.fleets.clear();
    mirror.ReceiveOnline(s);
    EXPECT_TRUE(mirror.TeamVictory());
    EXPECT_EQ(view.status.Text(), "ZWYCIĘSTWO DRUŻYNY B");
    EXPECT_TRUE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winnerTeam, 2);
    EXPECT_TRUE(m.fleets.empty()) << "the snapshots still update the map";
    // Reading the flag also clears it, so the second call is false. The repeated final snapshot
    // below must not raise it again.
    EXPECT_TRUE(mirror.TakeMatchFinished());
    EXPECT_FALSE(mirror.TakeMatchFinished());
    mirror.ReceiveOnline(s);
    EXPECT_FALSE(mirror.TakeMatchFinished()) << "once per match";
}

}  // namespace
}  // namespace vex
