#pragma once
#include <cstdint>
#include <string>

#include "engine/script/Script.h"

namespace vex {

// Reads a script that is still being written: each Poll takes the complete lines (ended by a
// newline) added to the file since the last one, parsed as the continuation of what came
// before (timing, line numbers). A line still missing its newline waits for a later poll, so a
// writer appending at any pace is never read half-way.
class ScriptFollower {
public:
    explicit ScriptFollower(std::string path) : path_(std::move(path)) {}

    // Appends the new commands to out. False with "path:N: why" for a bad line (that piece is
    // not taken, and the follower stops there) or a file that cannot be read.
    bool Poll(Script& out, std::string& error);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    uint64_t offset_ = 0;
    ScriptParseState state_;
    bool failed_ = false;
};

}  // namespace vex
