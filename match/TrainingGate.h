#pragma once
#include "match/Records.h"

namespace vex {

// The lesson machinery's hooks into the rules. With no lesson (the default gate) everything is
// allowed and nothing is counted. A lesson fills these in and the rules ask them at the moments
// the lessons care about.
class TrainingGate {
public:
    virtual ~TrainingGate() = default;
    // A lesson runs: its tick replaces the bot turn and the end-of-match test.
    virtual bool Active() const { return false; }
    virtual void Tick(float dt) {}
    virtual bool AllowsSend(const Planet& from, const Planet& to, int sender) { return true; }
    virtual void Sent(int owner) {}
    virtual bool AllowsSkill(int kind) { return true; }
    virtual void UsedSkill(int kind, Vec3 center, int hits) {}
    virtual void CannonHit(const Planet& target, bool defensive, int losses) {}
    // The lesson holds this planet's battle still (its attackers wait).
    virtual bool FreezesBattle(const Planet& planet) { return false; }
};

}  // namespace vex
