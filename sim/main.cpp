// vexmora-sim: plays a scenario file, or a match of computer players on a generated map, with
// no screen, and prints the result as JSON.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "sim/Scenario.h"
#include "sim/SimRunner.h"

namespace {

// Writes to stderr and hands back exit code 2, so main can report a problem and stop in a single
// return statement. Stdout is left to the result JSON.
int Usage(const char* problem) {
    std::fprintf(stderr,
                 "vexmora-sim: %s\n"
                 "usage: vexmora-sim SCENARIO.json\n"
                 "       vexmora-sim --seed S --players N [--until T] [--dt D]\n",
                 problem);
    return 2;
}

// Accepts the text only if strtod consumed all of it: "12" passes, "12x" stops at the x, and an
// empty string leaves end at the start. strtod also reads "inf" and "nan", so range checks are
// left to the caller.
bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    vex::Scenario scenario;
    std::string error;
    if (argc == 2 && argv[1][0] != '-') {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) return Usage((std::string("cannot read ") + argv[1]).c_str());
        std::stringstream text;
        text << in.rdbuf();
        if (!vex::ParseScenario(text.str(), scenario, error)) {
            std::fprintf(stderr, "vexmora-sim: %s: %s\n", argv[1], error.c_str());
            return 2;
        }
    } else {
        // A match of computer players only: player 1 is a bot too.
        bool hasSeed = false, hasPlayers = false;
        // Arguments are taken in pairs, switch then value. The value is checked before the switch
        // is recognised, so a lone "--foo" is reported as a missing value, not as an unknown
        // switch.
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            double v;
            if (i + 1 >= argc || !ReadNumber(argv[i + 1], v)) return Usage(("missing or bad value for " + arg).c_str());
            ++i;
            if (arg == "--seed") {
                if (v != static_cast<double>(static_cast<int32_t>(v))) return Usage("--seed takes a whole number");
                scenario.seed = static_cast<int32_t>(v);
                hasSeed = true;
            } else if (arg == "--players") {
                if (v < 1 || v > 8 || v != static_cast<int>(v)) return Usage("--players takes 1 to 8");
                scenario.players = static_cast<int32_t>(v);
                hasPlayers = true;
            } else if (arg == "--until") {
                // Written as a negated comparison so that NaN, which fails every comparison, is
                // refused too; the --dt test does the same.
                if (!(v >= 0)) return Usage("--until takes seconds of game time");
                scenario.until = v;
            } else if (arg == "--dt") {
                if (!(v > 0 && v <= 1)) return Usage("--dt takes a frame time above 0 and at most 1");
                scenario.dt = static_cast<float>(v);
            } else {
                return Usage(("unknown switch " + arg).c_str());
            }
        }
        if (!hasSeed || !hasPlayers) return Usage("give a scenario file, or --seed and --players");
        std::vector<int32_t> bots;
        // Player numbers start at 1: --players 3 gives bots 1, 2 and 3.
        for (int32_t p = 1; p <= scenario.players; ++p) bots.push_back(p);
        scenario.bots = bots;
    }
    std::string result;
    // A failed run leaves before anything reaches stdout, so a reader of the output never gets
    // partial JSON.
    if (!vex::RunScenario(scenario, result, error)) {
        std::fprintf(stderr, "vexmora-sim: %s\n", error.c_str());
        return 2;
    }
    std::fwrite(result.data(), 1, result.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
