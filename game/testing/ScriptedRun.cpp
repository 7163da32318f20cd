#include "game/testing/ScriptedRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vex::test {

ScriptedRun::ScriptedRun(std::string programPath, std::string filePrefix, int w, int h)
    : program(std::move(programPath)), prefix(std::move(filePrefix)), width(w), height(h) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    tag = std::string(info ? info->name() : "run") + "-" + std::to_string(getpid());
    for (char& c : tag)
        if (c == '/') c = '-';  // parameterised names carry slashes
}

std::string ScriptedRun::Path(const std::string& name) const {
    return ::testing::TempDir() + "/" + prefix + "-" + tag + "-" + name;
}

namespace {
// The path inside single quotes for the shell, with any quote of its own closed and escaped.
std::string Quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

int ScriptedRun::Run(const std::string& scriptText, const std::string& extra) {
    const std::string script = Path("script.txt");
    std::ofstream(script) << scriptText;
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
    if (!settingsJson.empty()) std::ofstream(DataDir() + "/settings.json") << settingsJson;
    setenv("VEX_DATA_DIR", DataDir().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    // Nothing a run does leaves the machine: unless the test names a server, the game server
    // (and with it the updater's and the usage records' host) is a closed port on loopback.
    setenv("VEX_SERVER_URL", "ws://127.0.0.1:9/vex-ws", 0);
    const std::string cmd = Quoted(program) + " --headless --size " + std::to_string(width) + "x" + std::to_string(height) +
                            " --fixed-dt 0.02 " + gameSwitches + (training ? "" : " --no-training") + " --script " + Quoted(script) + " " + extra + " > " +
                            Quoted(Path("out.txt")) + " 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

simdjson::dom::element ScriptedRun::Load(const std::string& path) {
    simdjson::dom::element root;
    EXPECT_FALSE(parser.load(path).get(root)) << path;
    return root;
}

std::string ClickAt(int frame, double x, double y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "frame " + std::to_string(frame) + " pointer down " + at + "frame " + std::to_string(frame + 1) + " pointer up " + at;
}

std::string TapAt(int frame, int finger, double x, double y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "frame " + std::to_string(frame) + " touch " + std::to_string(finger) + " began " + at + "frame " +
           std::to_string(frame + 1) + " touch " + std::to_string(finger) + " ended " + at;
}

}  // namespace vex::test
