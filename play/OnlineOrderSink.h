#pragma once
#include <functional>

#include "online/NetCommand.h"
#include "play/OrderSink.h"

namespace vex {

class OnlineMirror;

// Orders of a match the server runs: the same checks the rules make (ownership, cooldown, EMP
// block, the lesson's gate, a visible target, a shield over one's own planets, a cannon target
// in range), then a "command" to the server. Nothing changes here: the effect comes back with
// a later snapshot. The server decides how many ships leave, so no order is refused for lack of
// them. A send still plays the dispatch sound at the source.
class OnlineOrderSink : public OrderSink {
public:
    using SendCommand = std::function<void(const NetCommand&)>;
    OnlineOrderSink(MatchView& view, SendCommand send) : view_(view), send_(std::move(send)) {}
    SendResult Send(Planet* from, Planet* to, bool half) override;
    SkillResult UseSkill(int32_t kind, Planet* source, Vec3 center, Planet* target = nullptr) override;

    // The "command" of an order or a skill, every field as the wire wants it.
    static NetCommand Command(const char* action, const Planet* source, const Planet* target, bool half, Vec3 center);

private:
    MatchView& view_;
    SendCommand send_;
};

}  // namespace vex
