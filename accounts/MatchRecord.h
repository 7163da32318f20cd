#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "accounts/AccountRecords.h"

namespace vex {

// What the game server hands over when an online match ends or a signed-in player leaves it:
// the match and every seat in it. The service turns it into one MatchEntry per signed-in seat.
struct RecordedSeat {
    std::string name;
    int32_t team = 0;  // 0: no team (every other seat is an opponent)
    bool bot = false;
    std::string account;  // the signed-in commander's account id; empty for guests and bots
    std::string result;   // "win", "loss" or "abandoned"
    int64_t seconds = 0;  // how long this seat was in the match
    int64_t kills = 0;
    int64_t captures = 0;
    int64_t produced = 0;
    int64_t eliminations = 0;
    bool motherHeld = false;  // his mother planet was still his when the match ended
};

struct MatchRecord {
    std::string id;       // unique per match: a seat is recorded once however often it is handed in
    int64_t endedMs = 0;  // Unix milliseconds
    std::string mode;     // "ffa", "2v2", "domination", "invasion"
    bool publicRoom = false;  // found by quick search; only these earn collection rewards
    std::vector<RecordedSeat> seats;
};

// Why a record was refused; empty when it is sound.
std::string CheckMatchRecord(const MatchRecord& match);

// The history entry of seat `self` as that commander sees it: humans and bots counted, whether
// a human stood against him, whether he played alongside humans with none against him (and in
// an invasion, where everyone defends together), and the roster with him marked.
MatchEntry EntryForSeat(const MatchRecord& match, size_t self);

}  // namespace vex
