#pragma once
#include <cstdint>

#include "match/Vec3.h"

namespace vex {

// What happened in a match, told to everyone: each event names its owner(s) and where it
// happened, and the host applies its viewer's filter (the client shows what the local player
// sees; the server sends each seat what that seat sees). The client drains the queue every frame
// and plays the effects; the server turns the same events into its snapshots. Nothing here feeds
// back into the rules.
enum class MatchEventKind : uint8_t {
    MatchStarted,       // clear leftovers of the previous match's effects and sounds
    MatchEnded,         // owner = the winner (0: none), other = the winning team
    SoundBattle,        // a combat round at a defended planet, owner = attacker, other = defender
    SoundDispatch,      // an order left the planet, owner = the sender
    SoundCapture,       // a capture hold ended at the planet, owner = the captor
    BattleFire,         // planet, owner = attacker, other = defender: tracers both ways
    InterceptionFire,   // a volley in space at pos, owner = a, other = b
    FleetLaunched,      // serial, planet = source
    FleetLanded,        // serial, planet = target
    OwnerChanged,       // planet recoloured (display owner may differ during a hold)
    CaptureCompleted,   // planet, owner = captor
    PlayerEliminated,   // owner = eliminated player, other = captor
    MotherLost,         // planet stopped being a mother: crown hidden, station off
    StationFlash,       // planet
    StationAim,         // planet = cannon, other = target localId
    ShieldRaised,       // planet
    ScanEffect,         // pos, radius, owner, planet = the scanning mother
    EmpEffect,          // pos, radius, owner, planet = the EMP planet, value = witnesses (bit p: player p has a planet within 16)
    EmpSpark,           // a fleet burnt by an EMP: pos, owner = fleet owner, other = the EMP's owner
    CannonFired,        // serial of the salvo, planet = source, other = target localId
    CannonImpact,       // serial, value = shell index, planet = target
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
