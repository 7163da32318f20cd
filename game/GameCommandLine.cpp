/*
 * Reads the leftover arguments from left to right into a local GameOptions and copies it to out
 * only when all of them were good, so a failed call leaves out as it was. The first bad argument
 * ends the pass with its message. When a switch is repeated the last value wins, and a scenario
 * file is read and parsed on the spot.
 */
#include "game/GameCommandLine.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace vex {
namespace {

// The whole text must be a number: "12x" fails because parsing stops before the end, and "+3"
// fails because from_chars takes no plus sign. A number outside min to max is refused too, but out
// has been written by then.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= min && out <= max;
}

}  // namespace

bool ParseGameOptions(const AppOptions& app, GameOptions& out, std::string& error) {
    GameOptions result;
    result.mobileControls = app.mobilePreview;
    const auto& rest = app.rest;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--no-training") {
            result.noTraining = true;
            continue;
        }
        if (arg == "--metrics") {
            result.metrics = true;
            continue;
        }
        if (arg != "--practice" && arg != "--seed" && arg != "--scenario") {
            error = "unknown argument '" + arg + "'";
            return false;
        }
        if (i + 1 >= rest.size()) {
            error = arg + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "--seed --metrics"
        // fails as a bad seed.
        const std::string& value = rest[++i];
        long long v = 0;
        if (arg == "--scenario") {
            auto scenario = std::make_shared<Scenario>();
            std::ifstream in(value, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // An empty file passes this check: inserting nothing sets the fail bit on text, not on
            // in. ParseScenario then gets an empty string.
            if (!in) {
                error = "--scenario: cannot read '" + value + "'";
                return false;
            }
            std::string why;
            if (!ParseScenario(text.str(), *scenario, why)) {
                error = "--scenario " + value + ": " + why;
                return false;
            }
            result.scenario = std::move(scenario);
        } else if (arg == "--practice") {
            if (!ParseInt(value, 1, 3, v)) {
                error = "--practice takes 1 to 3 bots, not '" + value + "'";
                return false;
            }
            result.bots = int(v);
            result.practice = true;
        } else {
            if (!ParseInt(value, INT32_MIN, INT32_MAX, v)) {
                error = "--seed takes a whole number, not '" + value + "'";
                return false;
            }
            result.seed = int32_t(v);
        }
    }
    out = result;
    return true;
}

}  // namespace vex
