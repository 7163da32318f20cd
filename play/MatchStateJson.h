#pragma once
#include <string>

namespace vex {

class JsonWriter;
class Match;

// A match's state in vexmora-sim's result shape: the headless runner prints it, the game's
// scripted runs dump it. `status` is the status line of the player reading it.
// The fields of the object, written into one already open:
void WriteMatchBody(JsonWriter& w, const Match& match, const std::string& status);
// The same as one whole object.
void WriteMatchState(JsonWriter& w, const Match& match, const std::string& status);

}  // namespace vex
