/*
 * Drives one running game process by appending lines to the script file it follows and reading the
 * dumps it writes in reply. Start prepares the data folder and an empty script, then launches the
 * program; after that Send carries every input, and a look asks for a dump and waits for its file
 * to appear. A successful look sets last_ and looked_, which Find, Press and PressPlanet rely on.
 * Inputs act on a process that keeps running, so nothing is replayed and the order of calls is the
 * order of play.
 */
#include "game/testing/LiveRun.h"

#include "game/testing/ScreenElements.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>


namespace vex::test {
namespace {

std::string Point(double x, double y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

}  // namespace

LiveRun::LiveRun(std::string program, std::string name, bool touch, int width, int height)
    : program_(std::move(program)), name_(std::move(name)), touch_(touch), width_(width), height_(height) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name, process id and run name together keep the files of parallel test processes
    // and of several runs in one test apart.
    tag_ = std::string(info ? info->name() : "live") + "-" + std::to_string(getpid()) + "-" + name_;
    // Parameterised tests have names such as "Wins/0"; a slash left in would turn the file name
    // into a path through a folder that does not exist.
    for (char& c : tag_)
        if (c == '/') c = '-';
}

std::string LiveRun::Path(const std::string& name) const {
    return ::testing::TempDir() + "/vexmora-live-" + tag_ + "-" + name;
}

// The data folder is emptied and settingsJson written only on a fresh start. The script is
// truncated every time, so a restarted program does not play the lines of the run before.
bool LiveRun::Start(const std::string& serverUrl, std::string& error, bool fresh) {
    const std::string data = Path("data");
    if (fresh) std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (fresh && !settingsJson.empty()) std::ofstream(data + "/settings.json") << settingsJson;
    std::ofstream(Path("script.txt"), std::ios::trunc);  // empty: every line comes from the test
    const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    std::vector<std::string> args{program_, "--headless", "--size", size, "--fixed-dt", "0.02", "--script",
                                  Path("script.txt"), "--script-follow"};
    if (!training) args.push_back("--no-training");
    if (touch_) args.push_back("--mobile-preview");
    args.insert(args.end(), switches.begin(), switches.end());
    std::vector<std::pair<std::string, std::string>> all{{"VEX_SERVER_URL", serverUrl},
                                                         {"VEX_DATA_DIR", data},
                                                         {"SDL_VIDEODRIVER", "offscreen"},
                                                         {"ALSOFT_DRIVERS", "null"},
                                                         {"ASAN_OPTIONS", "detect_leaks=0"}};
    all.insert(all.end(), env.begin(), env.end());
    // A restart writes to a file of its own, which leaves the first run's output readable.
    return process_.Start(args, all, Path(fresh ? "out.txt" : "out-again.txt"), error);
}

void LiveRun::Send(const std::string& lines) {
    // One write of whole lines; the program only ever takes lines that end in a newline.
    std::ofstream out(Path("script.txt"), std::ios::binary | std::ios::app);
    out << lines;
}

simdjson::dom::element LiveRun::Look(int frames, double seconds) { return LookAndShoot("", frames, seconds); }

simdjson::dom::element LiveRun::LookAndShoot(const std::string& png, int frames, double seconds) {
    // Each look has its own number, and the count goes on across restarts, so a file of this name
    // can only be the answer to this request.
    const std::string dump = Path("look" + std::to_string(++looks_) + ".json");
    // The shot comes first in the frame, so once the dump is there the picture is too.
    if (!png.empty()) std::filesystem::remove(png);
    // For 3 frames and a picture this sends "after 3 shot a.png" and then "dump look1.json" as a
    // line without a time of its own, which keeps both in one frame.
    Send(png.empty() ? "after " + std::to_string(frames) + " dump " + dump + "\n"
                     : "after " + std::to_string(frames) + " shot " + png + "\ndump " + dump + "\n");
    // Cleared before waiting, so that after a failed look Find and the presses report nothing on
    // screen instead of using old positions.
    looked_ = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Polls every 5 ms. The file is checked before the process, so a dump that was written counts
    // even if the program has ended since.
    while (!std::filesystem::exists(dump)) {
        if (!process_.Running()) {
            ADD_FAILURE() << name_ << ": the program ended before look " << looks_ << ":\n" << OutputTail();
            return {};
        }
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << name_ << ": no dump for look " << looks_ << " within " << seconds << " s:\n"
                          << OutputTail();
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    simdjson::dom::element root;
    // Elements point into the parser's memory, and this load reuses it: those returned by earlier
    // looks are no longer valid, so copy out values that must outlast a look.
    if (parser_.load(dump).get(root)) {
        ADD_FAILURE() << name_ << ": look " << looks_ << " is no JSON";
        return {};
    }
    std::filesystem::remove(dump);  // the parser holds its own copy
    last_ = root["app"];
    looked_ = true;
    return last_;
}

// The deadline is checked only between looks, and a look has its own limit of 30 s, so the call
// can run past `seconds`. With `seconds` at 0 it does not look at all. `quiet` silences only the
// final timeout message; a look that fails is still reported.
bool LiveRun::LookUntil(const std::function<bool(simdjson::dom::element)>& done, const std::string& what,
                        double seconds, int frames, bool quiet) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const simdjson::dom::element app = Look(frames);
        if (!looked_) return false;  // the failure is already told
        if (done(app)) return true;
    }
    if (!quiet) ADD_FAILURE() << name_ << ": " << what << " did not happen within " << seconds << " s";
    return false;
}

std::optional<simdjson::dom::element> LiveRun::Find(const std::string& id) const {
    if (!looked_) return std::nullopt;
    return FindScreenElement(last_, id);
}

bool LiveRun::Press(const std::string& id) {
    const auto e = Find(id);
    if (!e) {
        ADD_FAILURE() << name_ << ": no '" << id << "' on screen at look " << looks_;
        return false;
    }
    const auto [x, y] = Middle(*e);
    PressAt(x, y);
    return true;
}

// Only queues the input; look again to see what the press did.
void LiveRun::PressAt(double x, double y) {
    if (touch_)
        Send("next touch 0 began " + Point(x, y) + "next touch 0 ended " + Point(x, y));
    else
        Send("next pointer down " + Point(x, y) + "next pointer up " + Point(x, y));
}

bool LiveRun::PressPlanet(int64_t id) {
    // last_ is consulted only after a successful look; without one the press is reported as a
    // planet not on screen.
    if (const auto at = looked_ ? PlanetOnScreen(last_, id) : std::nullopt) {
        PressAt(at->first, at->second);
        return true;
    }
    ADD_FAILURE() << name_ << ": planet " << id << " is not on screen at look " << looks_;
    return false;
}

void LiveRun::Type(const std::string& text) {
    Send("next " + TextLine(text) + "\n");
}

int LiveRun::Quit(double seconds) {
    Send("next quit\n");
    return process_.Wait(seconds);
}

}  // namespace vex::test
