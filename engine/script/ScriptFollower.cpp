/*
 * Each call reads everything past the last consumed byte, cuts it at the final newline and hands
 * that piece to the parser, whose state carries over from poll to poll.
 */
#include "engine/script/ScriptFollower.h"

#include <fstream>
#include <sstream>

namespace vex {

bool ScriptFollower::Poll(Script& out, std::string& error) {
    if (failed_) {
        error = path_ + ": an earlier line was refused";
        return false;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        error = path_ + ": cannot open the script";
        failed_ = true;
        return false;
    }
    in.seekg(std::streamoff(offset_));
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const size_t lastNewline = text.rfind('\n');
    if (lastNewline == std::string::npos) return true;  // nothing complete yet
    std::string why;
    if (!ParseScriptMore(std::string_view(text).substr(0, lastNewline + 1), state_, out, why)) {
        error = path_ + ":" + why.substr(5);  // "line 3: x" -> "path:3: x"
        failed_ = true;
        return false;
    }
    // Moves only on success and only past the newline, so an unfinished tail is read again next
    // time.
    offset_ += lastNewline + 1;
    return true;
}

}  // namespace vex
