#pragma once
#include <string>

#include "match/Match.h"
#include "sim/Scenario.h"

namespace vex {

// Plays a scenario frame by frame exactly as a local match runs, player input aside, and
// returns the result as JSON. Returns false (with an error naming the action) when an action
// names a planet the map does not have.
bool RunScenario(const Scenario& scenario, std::string& result, std::string& error);

}  // namespace vex
