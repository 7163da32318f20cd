#pragma once
#include <string>

#include "accounts/AccountRecords.h"

namespace vex::bench {

// The i-th match of a busy commander's history: eight seats, two of them human, the figures of a
// long match. Every benchmark that reads a profile fills its history with these.
inline MatchEntry BenchMatch(int i) {
    MatchEntry e;
    e.id = "match-" + std::to_string(i);
    e.at = "2025-06-15T12:00:00.0000000Z";
    e.mode = i % 2 ? "ffa" : "2v2";
    e.result = i % 3 ? "loss" : "win";
    e.seconds = 600;
    e.humans = 2;
    e.bots = 6;
    e.kills = 120;
    e.captures = 9;
    e.produced = 800;
    for (int s = 0; s < 8; ++s) e.roster.push_back({"Gracz " + std::to_string(s), s % 2 + 1, s >= 2, s == 0});
    return e;
}

}  // namespace vex::bench
