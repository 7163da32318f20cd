#pragma once
#include <string>

#include "engine/app/AppOptions.h"
#include "game/VexmoraGame.h"

namespace vex {

// The game's own switches among what the app left over: --practice N (1 to 3 bots, default
// 3), --seed S (a map that repeats), --scenario FILE, --no-training (no lesson starts by
// itself) and --metrics (usage records on a desktop). False with a message for anything else
// or a bad value.
bool ParseGameOptions(const AppOptions& app, GameOptions& out, std::string& error);

}  // namespace vex
