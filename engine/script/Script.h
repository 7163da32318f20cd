#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace vex {

// One line of a headless script (format: see ParseScript).
struct ScriptCommand {
    enum class Type { Pointer, Touch, Key, Text, Wheel, Pause, Skip, Shot, Dump, Quit };
    enum class Action { Down, Move, Up, Press };

    Type type = Type::Quit;
    int line = 0;
    // When it runs: at frame `frame` (byFrame) or at the first frame whose real time reaches `at`;
    // a relative command (next, after N) runs `after` frames after the frame the command before
    // it ran in, or after the last frame the runner saw when it had run out of commands.
    bool byFrame = true;
    int64_t frame = 1;
    double at = 0;
    bool relative = false;
    int64_t after = 0;

    Action action = Action::Down;          // pointer down/move/up, key down/up/press
    MouseButton button = MouseButton::Left;
    glm::vec2 position{0.0f};              // pointer and touch, pixels from the bottom-left
    int touchId = 0;
    TouchPhase phase = TouchPhase::Began;
    Key key = Key::None;
    std::string text;                      // text to type, or the output path of shot/dump
    float wheel = 0;
    bool pause = false;
    int64_t frames = 0;                    // skip: how many frames go undrawn
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Where parsing stands between two pieces of one script: the timing in force, the latest
// absolute frame and time (they may not go backwards) and the line count.
struct ScriptParseState {
    bool byFrame = true;
    int64_t frame = 1;
    double at = 0;
    int64_t lastFrame = 1;
    double lastAt = 0;
    bool relative = false;
    int64_t pendingAfter = 0;  // the delay a bare "next"/"after N" left for the next command
    int lineNo = 0;
};

// Parses the text of a script. On an error returns false and sets error to
// "line N: <what is wrong>"; out is left empty.
//
//   # comment (also after a command)
//   at 1.5 pointer down 400 300 [left|right|middle]
//   frame 12 key press Escape
//   at 2                          (a bare timing applies to the lines that follow)
//   next key press Enter          (one frame after the command before it)
//   after 25 dump state.json      (25 frames after the command before it; after 0: the same frame)
//   after 10                      (bare: the next command waits 10 frames, the ones after it
//                                  run in its frame, as lines without a timing always do)
//   pointer move X Y | pointer up X Y [button]
//   touch ID began|moved|stationary|ended|cancelled X Y
//   key down|up|press NAME
//   text "Zażółć \"cytat\""
//   wheel DY
//   pause on|off
//   skip N                        (N frames from this one run their updates but are not drawn)
//   shot FILE.png | dump FILE.json | quit
bool ParseScript(std::string_view text, Script& out, std::string& error);
// Parses the next piece of a script whose earlier pieces left `state`: commands are appended to
// out, lines are numbered on from the earlier ones. On an error returns false with "line N: ..."
// and leaves out and state as they were.
bool ParseScriptMore(std::string_view text, ScriptParseState& state, Script& out, std::string& error);
// Reads and parses a file; errors start with the path ("run.txt:3: ...").
bool LoadScriptFile(const std::string& path, Script& out, std::string& error);

}  // namespace vex
