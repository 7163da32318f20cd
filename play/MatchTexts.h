#pragma once
#include <string>

#include "match/GameMode.h"
#include "match/OrderResults.h"

namespace vex {

// The Polish words of a match, made from what the rules returned: one place for every text an
// order, a skill or an outcome puts in front of the player.
namespace MatchTexts {

inline constexpr const char* Welcome = "Wybierz liczbę botów i rozpocznij mecz";
inline constexpr const char* Objective = "Zdobądź planety matki przeciwników";
inline constexpr const char* Victory = "ZWYCIĘSTWO";
inline constexpr const char* Defeat = "PRZEGRANA";
inline constexpr const char* PickCannonFirst = "Najpierw wybierz planetę z działkiem";

// What the sender reads after his order; empty when the order leaves the line as it was.
std::string SendText(const SendResult& r);
// What the skill's user reads (kind: a SkillKindId); empty when the line stays.
std::string SkillText(int32_t kind, const SkillResult& r);
// What a player reads who only watched another player's EMP go off.
std::string WatchedEmpText();
// The mode's name on screen ("KAŻDY NA KAŻDEGO", "DRUŻYNY 2v2", ...).
std::string ModeName(GameMode mode);

}  // namespace MatchTexts
}  // namespace vex
