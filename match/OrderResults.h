#pragma once
#include <cstdint>

#include "match/Vec3.h"

namespace vex {

// Why an order or a skill changed nothing. The rules say why; the client says it in words.
enum class Refusal : uint8_t {
    None,
    NoPlanet,       // no source or no target
    Lesson,         // the running lesson does not allow it now
    NotVisible,     // the target is the source itself or hidden from the sender
    EmpBlocked,     // an EMP blocks sending from this planet (SendResult::blockedFor says how long)
    NoShips,        // nothing to send
    NoSkill,        // the planet does not carry this skill
    Cooling,        // the skill is on cooldown
    NoOwnPlanets,   // a shield over an area without one's own planets
    NoTarget,       // the cannon's target is out of range, unseen, or not a valid mark
};

// What Send did: how many ships left, or why none did.
struct SendResult {
    int32_t ships = 0;
    Refusal refusal = Refusal::None;
    double blockedFor = 0;  // with EmpBlocked: seconds of the block left
    bool Sent() const { return refusal == Refusal::None; }
    operator bool() const { return Sent(); }
};

// What a skill did, or why it did nothing.
struct SkillResult {
    Refusal refusal = Refusal::None;
    int32_t planets = 0;     // shield: planets under the dome
    int32_t destroyed = 0;   // EMP: fleets burnt
    bool defensive = false;  // cannon: a salvo at the attackers of an allied planet
    // EMP: the players with a planet within 16 of the pulse (bit p for player p): they see it.
    uint16_t witnesses = 0;
    bool Used() const { return refusal == Refusal::None; }
    operator bool() const { return Used(); }
};

// One thing a computer player did in its turn, in the order it did them.
struct BotAction {
    enum class Kind : uint8_t { Send, Shield, Emp, Cannon } kind = Kind::Send;
    int32_t player = 0;
    int32_t source = 0;  // planet localIds
    int32_t target = 0;
    Vec3 center;
    SendResult send;
    SkillResult skill;
};

}  // namespace vex
