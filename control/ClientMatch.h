#pragma once
// The rules' colour (match/Color.h) and the engine's (engine/gui/GuiTypes.h) are both
// vex::Color, and the client is the one place that sees both. Here the rules' colour is read
// under another name; every client file reaches the rules through this header. No rule
// function takes or returns a colour, so only the name differs.
#include "engine/render/Color.h"
#define Color MatchColor
#include "match/Match.h"
#include "sim/SimRunner.h"
#undef Color
