#pragma once
#include <string>

#include "match/GameMode.h"

namespace vex {

class MatchView;

// The HUD's wording, kept apart from drawing so every rule of it can be checked alone.
namespace HudText {

// "Brak aktywnych szlaków", "1 aktywny szlak", "3 aktywne szlaki", "5 aktywnych szlaków".
std::string LinkCount(int links);
// The name a player row and the objective show for a player number; `playerName` is the local
// player's own.
std::string PlayerName(const MatchView& view, const std::string& playerName, int owner);
// The mother alarm: negative seconds mean the mother is under attack but still ours.
std::string Alarm(int captureSeconds);
// The capture bar's caption.
std::string Capture(float elapsed, bool contested);
// "EMP · 4 s": the time an EMP still blocks sending from a planet.
std::string EmpLabel(float seconds);
// The defence tooltip of a planet's own badge.
std::string DefenseTooltip(int bonus);

// The objective box of the online modes.
struct Objective {
    int invasionWave = 0;
    int invasionWaveLimit = 0;
    float nextWaveIn = 0;
    int dominationLeader = 0;
    int dominationPercent = 0;
    float dominationElapsed = 0;
};
std::string ObjectiveTitle(GameMode mode, const Objective& o);
std::string ObjectiveDetail(const MatchView& view, const std::string& playerName, GameMode mode, const Objective& o);

}  // namespace HudText
}  // namespace vex
