#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "common/Color.h"
#include "match/Vec3.h"

namespace vex {

// Player numbers run 1..8; 0 is neutral. Every per-player array has one entry per number.
constexpr int kMaxPlayers = 8;
constexpr int kPlayerSlots = kMaxPlayers + 1;
template <class T>
using PerPlayer = std::array<T, kPlayerSlots>;

struct Fleet;

// One planet of the star map. The rules keep what they need of the planet's body: its position
// (`pos`) and its diameter (`size`, the body's scale). The client hangs its visuals on the record.
struct Planet {
    int32_t netId = 0;
    int32_t localId = 0;
    Vec3 pos;
    float size = 0;
    bool shown = false;  // the host's display flag: the client's sight pass writes it, the rules never read it
    const char* name = "Planet";

    int32_t owner = 0;
    int32_t ships = 0;
    float rate = 0;
    float reserve = 0;
    float cooldown = 0;
    bool mother = false;
    bool emp = false;
    bool cannon = false;
    bool protector = false;
    double shieldUntil = 0;
    PerPlayer<double> scannedUntil{};
    PerPlayer<double> empBlockedUntil{};
    PerPlayer<bool> discovered{};

    std::vector<Fleet*> attackers;  // arrival order
    float battleClock = 0;
    int32_t homeOwner = 0;
    float defenseDamage = 0;
    float captureElapsed = 0;
    bool captureActive = false;
    int32_t captureReturnOwner = 0;

    // Station state the rules switch (built for mothers and skill planets).
    bool hasStructure = false;
    bool structureActive = false;
    bool crownShown = false;

    Vec3 Pos() const { return pos; }
};

// A group of ships in flight or waiting at a planet. Every local order launches one-ship fleets.
// The fields every frame reads come first, so a fleet's hot part shares one cache line.
struct Fleet {
    Vec3 pos;  // the fighter's position
    int32_t owner = 0;
    int32_t ships = 0;
    float delay = 0;
    Planet* target = nullptr;
    Planet* source = nullptr;
    bool intercepting = false;

    // Bookkeeping of the rules, not part of the record's meaning.
    bool inFlight = false;       // in the match's `fleets` list
    bool shown = false;          // the host's display flag (see Planet::shown)
    int32_t routeGroup = -1;     // cached index into the route groups
    uint32_t claimedFrame = 0;   // stamp: taken into a battle in space this frame
    uint32_t serial = 0;         // unique per match, lets the client pair visuals with fleets

    int32_t netId = 0;
    Vec3 netPosition;
};

// One owner's fleets on one directed route, refilled every frame.
struct RouteForce {
    int64_t key = 0;
    Planet* source = nullptr;
    Planet* target = nullptr;
    int32_t owner = 0;
    std::vector<Fleet*> forces;
    uint16_t openBattles = 0;  // bit b: a battle of this group against owner b is open
    int32_t route = -1;        // index of the undirected route both directions share
};

// The groups flying one undirected route, by direction (0: from the lower planet id) and owner,
// so the groups facing each other are found without a lookup.
struct RoutePair {
    std::array<std::array<int32_t, 9>, 2> groups;
    RoutePair() {
        for (auto& dir : groups) dir.fill(-1);
    }
};

// A battle in space between two hostile route groups flying one route in opposite directions.
struct SpaceSkirmish {
    Planet* source = nullptr;  // the route in side a's direction
    Planet* target = nullptr;
    int32_t a = 0, b = 0;
    int32_t damage = 0;
    int32_t shipsA = 0, shipsB = 0;
    Vec3 pos;
    float clock = 0;
    int32_t group = -1;   // index of side a's route group
    int32_t groupB = -1;  // index of side b's route group
};

// A cannon salvo in flight: three shells leave 0.22 s apart and fly at 7 units per second over
// the distance between the two planets' centres. The damage lands when a shell arrives, so the
// flight is rule state, advanced by the tick; the visual salvo follows it.
struct CannonShot {
    Planet* source = nullptr;
    Planet* target = nullptr;
    int32_t shooter = 0;
    int32_t damage = 0;
    bool defensive = false;
    float distance = 0;
    float age = 0;
    uint8_t hitMask = 0;  // bit i: shell i has landed
    uint32_t serial = 0;
};

// A scan's opened circle, kept for the fog of war and expired by game time.
struct ScanCircle {
    int32_t owner = 0;
    Vec3 center;
    float radius = 0;
    double until = 0;
};

// One seat of the team table: the player, his team and his commander.
struct MatchPlayer {
    int32_t id = 0;
    int32_t team = 0;
    int32_t commander = -1;
};

// How a match ended: the winner (0 for none) and, in the team modes, the winning team.
struct MatchOutcome {
    bool ended = false;
    int32_t winner = 0;
    int32_t winnerTeam = 0;
};

// What threatens one player's mother planet (Match::MotherThreatFor).
struct MotherThreat {
    Planet* mother = nullptr;  // the player's mother while it stands as his home
    int32_t ships = 0;         // enemy ships on it, attacking it or closing in within 10; 0: no threat
    int32_t countdown = -1;    // whole seconds of the capture hold left once it has fallen
};

}  // namespace vex
