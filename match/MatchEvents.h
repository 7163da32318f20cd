#pragma once
#include <cstdint>

#include "match/Vec3.h"

namespace vex {

// What the rules ask the presentation to do. The client drains the queue every frame and plays
// the effects; the server turns the same events into its snapshots. Nothing here feeds back.
enum class MatchEventKind : uint8_t {
    MatchStarted,       // clear leftovers of the previous match's effects and sounds
    MatchEnded,         // value 1 = victory for the local player
    SoundBattle,        // at planet
    SoundDispatch,      // at planet
    SoundCapture,       // at planet
    BattleFire,         // planet, owner = attacker, other = defender: tracers both ways
    InterceptionFire,   // pos, owner = a, other = b
    FleetLaunched,      // serial, planet = source
    FleetLanded,        // serial, planet = target
    OwnerChanged,       // planet recoloured (display owner may differ during a hold)
    CaptureCompleted,   // planet, owner = captor
    PlayerEliminated,   // owner = eliminated player, other = captor
    MotherLost,         // planet stopped being a mother: crown hidden, station off
    StationFlash,       // planet
    StationAim,         // planet = cannon, other = target localId
    ShieldRaised,       // planet
    ScanEffect,         // pos, radius, owner
    EmpEffect,          // pos, radius, owner
    EmpSpark,           // pos, owner = fleet owner
    CannonFired,        // serial of the salvo, planet = source, other = target localId
    CannonImpact,       // serial, value = shell index, planet = target
    AlarmVibrate,       // the mother alarm has just become active
};

struct MatchEvent {
    MatchEventKind kind;
    int32_t planet = 0;  // localId, 0 for none
    int32_t owner = 0;
    int32_t other = 0;
    int32_t value = 0;
    uint32_t serial = 0;
    Vec3 pos;
    float radius = 0;
};

}  // namespace vex
