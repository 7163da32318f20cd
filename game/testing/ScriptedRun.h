#pragma once

#include <simdjson.h>

#include <string>

namespace vex::test {

// One test's run of the built game program: headless, a fixed step of 0.02 s, the practice
// match of three bots on seed 7, driven by a script. Its files (script, output, the shots and
// dumps the script asks for) go to the test's temporary folder under names of their own per
// test and process, so parallel and parameterised tests never share one.
class ScriptedRun {
public:
    // `program`: the game's executable; `prefix` starts every file name ("vexmora-hud").
    ScriptedRun(std::string program, std::string prefix, int width = 1280, int height = 720);

    std::string Path(const std::string& name) const;
    // The game's own switches of every run: by default the practice match of three bots on
    // seed 7; empty for a run that starts at the splash and the home screen.
    std::string gameSwitches = "--practice 3 --seed 7";
    // Whether the training may open by itself (the first pending lesson once the home screen
    // shows, and before practice and online play). Off by default: the run gets --no-training,
    // so a run that starts at the splash on fresh settings still sees the home screen.
    bool training = false;
    // The player's stored settings the run starts with (the settings file's JSON, as
    // engine/settings/Settings writes it); empty: none, as on a fresh installation.
    std::string settingsJson;
    // The player's stored settings of a run live in DataDir(), emptied before every run so
    // that a run never reads what an earlier one stored.
    std::string DataDir() const { return Path("data"); }
    // Writes the script and runs the game with it and the extra switches; the exit code, or -1
    // when the program did not end by itself.
    int Run(const std::string& scriptText, const std::string& extra = "");
    // A dump the run wrote; a file that is missing or no JSON fails the test.
    simdjson::dom::element Load(const std::string& path);

private:
    std::string program, prefix, tag;
    int width, height;
    simdjson::dom::parser parser;  // owns what Load returned until the next Load
};

// Script lines: a mouse click (press and release a frame apart) and a finger's tap.
std::string ClickAt(int frame, double x, double y);
std::string TapAt(int frame, int finger, double x, double y);

}  // namespace vex::test
