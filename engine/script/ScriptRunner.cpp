/*
 * Plays commands in two steps per frame. BeforeUpdate sends input, pause and skip straight away
 * and queues shots, dumps and quit by index; AfterRender then carries out the queue in order.
 * OutputDue inspects that queue, so it has to be asked between the two.
 */
#include "engine/script/ScriptRunner.h"

namespace vex {

void ScriptRunner::BeforeUpdate(int64_t frame, double realTime, Input& input, ScriptHost& host) {
    // A key press lasts one frame: its release comes at the start of the next.
    for (Key k : pendingUps_) input.OnKey(k, false);
    pendingUps_.clear();
    using T = ScriptCommand::Type;
    using A = ScriptCommand::Action;
    while (next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_];
        // A frame or time already passed still counts as due, so late commands catch up in order.
        // The small margin accepts a clock that rounding left just short of c.at.
        const bool due = c.relative ? frame >= anchor_ + c.after
                         : c.byFrame ? frame >= c.frame
                                     : realTime + 1e-9 >= c.at;
        if (!due) break;
        // Set by absolute commands too: when one runs in frame 30, an "after 25" behind it waits
        // for frame 55.
        anchor_ = frame;
        switch (c.type) {
            case T::Pointer:
                if (c.action == A::Move) input.OnMouseMove(c.position);
                else input.OnMouseButton(c.button, c.action == A::Down, c.position);
                break;
            case T::Touch: input.OnTouch(c.touchId, c.phase, c.position); break;
            case T::Key:
                input.OnKey(c.key, c.action != A::Up);
                if (c.action == A::Press) pendingUps_.push_back(c.key);
                break;
            case T::Text: input.OnText(c.text); break;
            case T::Wheel: input.OnWheel(c.wheel); break;
            case T::Pause: host.ScriptPause(c.pause); break;
            case T::Skip: host.ScriptSkip(c.frames); break;
            case T::Shot:
            case T::Dump:
            case T::Quit: after_.push_back(next_); break;
        }
        ++next_;
    }
    // Out of commands: lines appended later count from the frame they are read in.
    if (Exhausted()) anchor_ = frame;
}

void ScriptRunner::Append(Script more) {
    for (ScriptCommand& c : more.commands) script_.commands.push_back(std::move(c));
}

bool ScriptRunner::OutputDue() const {
    for (size_t i : after_) {
        const ScriptCommand::Type t = script_.commands[i].type;
        if (t == ScriptCommand::Type::Shot || t == ScriptCommand::Type::Dump) return true;
    }
    return false;
}

void ScriptRunner::AfterRender(ScriptHost& host) {
    // The queue is emptied before the host is called, so each entry is tried once, even if it
    // fails.
    const auto due = std::move(after_);
    after_.clear();
    for (size_t i : due) {
        const ScriptCommand* c = &script_.commands[i];
        std::string why;
        switch (c->type) {
            case ScriptCommand::Type::Shot:
                if (!host.ScriptShot(c->text, why)) errors_.push_back("line " + std::to_string(c->line) + ": " + why);
                break;
            case ScriptCommand::Type::Dump:
                if (!host.ScriptDump(c->text, why)) errors_.push_back("line " + std::to_string(c->line) + ": " + why);
                break;
            // Entries queued behind quit in this frame are dropped.
            case ScriptCommand::Type::Quit: host.ScriptQuit(); return;
            default: break;
        }
    }
}

}  // namespace vex
