#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/script/Script.h"

namespace vex {

// What a script asks of the program besides input.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void ScriptPause(bool paused) = 0;
    // Leaves `frames` frames undrawn, this one first: they run their updates and GUI pass but
    // draw and show nothing. A skip reaching further extends the stretch; frames with a shot or
    // a dump are drawn all the same.
    virtual void ScriptSkip(int64_t frames) = 0;
    virtual bool ScriptShot(const std::string& path, std::string& error) = 0;
    virtual bool ScriptDump(const std::string& path, std::string& error) = 0;
    virtual void ScriptQuit() = 0;
};

// Plays a script against the frame loop. Commands run in file order, each once its frame or
// time has come: input goes through the same Input calls SDL events use, before the frame's
// updates; shots, dumps and quit happen after the frame is drawn.
class ScriptRunner {
public:
    explicit ScriptRunner(Script script) : script_(std::move(script)) {}

    // More commands, after the ones already there (a followed script's new lines).
    void Append(Script more);

    // Call after the frame's clocks advanced and Input::BeginFrame, before the updates.
    void BeforeUpdate(int64_t frame, double realTime, Input& input, ScriptHost& host);
    // Call after the frame is drawn, before it is shown.
    void AfterRender(ScriptHost& host);

    // Whether a shot or dump waits for the end of this frame: such a frame is always drawn.
    bool OutputDue() const;

    bool Finished() const { return Exhausted() && after_.empty() && pendingUps_.empty(); }
    // Every command has been taken up: what runs next can only come from appended lines.
    bool Exhausted() const { return next_ >= script_.commands.size(); }
    // Shots or dumps that could not be written, as "line N: why".
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    Script script_;
    size_t next_ = 0;
    int64_t anchor_ = 0;          // the frame relative commands count from
    std::vector<size_t> after_;   // indices: appending may move the commands
    std::vector<Key> pendingUps_;
    std::vector<std::string> errors_;
};

}  // namespace vex
