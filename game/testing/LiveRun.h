#pragma once
#include <simdjson.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/testing/ChildProcess.h"

namespace vex::test {

// The built game program running live, headless with the fixed step of 0.02 s, driven through
// its screen by a script the test keeps appending to (--script-follow): while it waits for
// lines it keeps to real time, so the server's replies arrive as they would for a player. It
// starts at the splash with its own settings folder (and without the first run's automatic
// lesson, so the home screen follows the splash); the destructor kills it.
class LiveRun {
public:
    // `name` tells this run's files apart from other runs of the same test ("host", "guest");
    // `touch` runs the touch scheme (--mobile-preview), where presses are taps.
    LiveRun(std::string program, std::string name, bool touch = false, int width = 1280, int height = 720);

    // Whether the first pending lesson may open by itself (off: --no-training).
    bool training = false;
    // More environment for the program ("VEX_BROWSER", SSL_CERT_FILE for a test's own
    // certificate authority, ...), set before Start.
    std::vector<std::pair<std::string, std::string>> env;
    // More switches ("--metrics").
    std::vector<std::string> switches;
    // The player's stored settings a fresh start begins with (the settings file's JSON, as
    // engine/settings/Settings writes it); empty: none, as on a fresh installation.
    std::string settingsJson;

    // Starts the program against the server at `serverUrl`. False with the reason. A restart
    // (fresh false, after Quit) keeps the settings folder of the run before: its stored nick and
    // account session.
    bool Start(const std::string& serverUrl, std::string& error, bool fresh = true);
    // Appends script lines (each ended by a newline); relative timings ("next", "after N")
    // count from where the program stands.
    void Send(const std::string& lines);
    // Lets `frames` frames pass, asks for a dump and waits (at most `seconds`) until it is
    // written; returns its "app". A run that ended or did not answer fails the test (the
    // returned element is then an error).
    simdjson::dom::element Look(int frames = 3, double seconds = 30);
    // A look that also takes a screenshot of the same frame into `png`, written whole before
    // this returns.
    simdjson::dom::element LookAndShoot(const std::string& png, int frames = 3, double seconds = 30);
    // Looks again and again (`frames` apart) until `done` holds for the dump, at most
    // `seconds`; false (with a failure naming `what`, unless `quiet`) when it never did.
    bool LookUntil(const std::function<bool(simdjson::dom::element)>& done, const std::string& what, double seconds,
                   int frames = 3, bool quiet = false);
    // A front-end element of the last look by id, or a HUD element by kind.
    std::optional<simdjson::dom::element> Find(const std::string& id) const;
    // Clicks the middle of an element of the last look; false (and a failure) when absent.
    bool Press(const std::string& id);
    void PressAt(double x, double y);
    // Clicks a planet where the last look saw it on screen.
    bool PressPlanet(int64_t id);
    void Type(const std::string& text);
    // Sends quit and waits (at most `seconds`) for the program to end; its exit code, or -1.
    int Quit(double seconds = 15);

    std::string Path(const std::string& name) const;
    const std::string& Name() const { return name_; }
    bool Touch() const { return touch_; }
    // The end of the program's output, for failure messages.
    std::string OutputTail() const { return process_.OutputTail(); }

private:
    std::string program_, name_, tag_;
    bool touch_;
    int width_, height_;
    ChildProcess process_;
    int looks_ = 0;
    simdjson::dom::parser parser_;
    simdjson::dom::element last_;
    bool looked_ = false;
};

}  // namespace vex::test
