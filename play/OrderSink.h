#pragma once
#include "match/Match.h"

namespace vex {

class MatchView;

// The one door every order and skill of the local player passes: the map controls and the skill
// buttons hand them here. The local sink applies them to the rules; the online mirror's sink
// sends "command"s after the same checks; a lesson's gate stands in front of either.
class OrderSink {
public:
    virtual ~OrderSink() = default;
    virtual SendResult Send(Planet* from, Planet* to, bool half) = 0;
    // kind: a SkillKindId; `center` for the area skills, `target` for the cannon.
    virtual SkillResult UseSkill(int32_t kind, Planet* source, Vec3 center, Planet* target = nullptr) = 0;
};

// Orders of a match simulated on this side: straight into the rules, as the local player, and
// their outcome onto his status line.
class LocalOrderSink : public OrderSink {
public:
    explicit LocalOrderSink(MatchView& view) : view_(view) {}
    SendResult Send(Planet* from, Planet* to, bool half) override;
    SkillResult UseSkill(int32_t kind, Planet* source, Vec3 center, Planet* target = nullptr) override;

private:
    MatchView& view_;
};

}  // namespace vex
