/*
 * Maps player numbers to screen colours, starting from a default table. Configure runs per match
 * and rewrites entries in place for the mode.
 */
#include "play/PlayerPalette.h"

#include <algorithm>

namespace vex {
namespace {

constexpr PerPlayer<Color> kDefaultColors = {{
    {0.5f, 0.5f, 0.5f, 1},
    {0.1f, 0.65f, 1, 1},
    {0, 1, 0, 1},
    {1, 0.3f, 0.2f, 1},
    {1, 0, 1, 1},
    {1, 0.8f, 0.1f, 1},
    {0.1f, 1, 0.85f, 1},
    {1, 0.5f, 0.1f, 1},
    {0.7f, 0.6f, 1, 1},
}};

}  // namespace

PlayerPalette::PlayerPalette() : colors(kDefaultColors) {}

// An owner out of range takes the nearest end of the table, so -1 reads as neutral grey.
const Color& PlayerPalette::operator[](int32_t owner) const { return colors[std::clamp(owner, 0, kMaxPlayers)]; }

void PlayerPalette::Configure(GameMode mode, const std::vector<MatchPlayer>& teams) {
    // Undoes what an earlier Invasion or team match left in these slots.
    colors[1] = {0.1f, 0.65f, 1, 1};
    colors[2] = {0, 1, 0, 1};
    colors[3] = {1, 0.3f, 0.2f, 1};
    colors[4] = {1, 0, 1, 1};
    colors[8] = {1, 0.2f, 0.1f, 1};  // the invaders' red; it stays after the match
    if (mode == GameMode::Invasion) {
        colors[1] = {0.1f, 0.65f, 1, 1};
        colors[2] = {0.2f, 1, 1, 1};
        colors[3] = {0.2f, 1, 0.6f, 1};
        colors[4] = {0.6f, 0.7f, 1, 1};
        return;
    }
    if (mode != GameMode::Teams2v2 || teams.empty()) return;
    bool firstOfTeam1 = true, firstOfOthers = true;
    // Table order, not player number, picks the shade: with 3 listed before 1 in team 1, player 3
    // is blue and 1 cyan.
    for (const MatchPlayer& p : teams) {
        if (p.id < 1 || p.id > kMaxPlayers) continue;
        if (p.team == 1) {
            colors[p.id] = firstOfTeam1 ? Color{0.1f, 0.65f, 1, 1} : Color{0.2f, 1, 1, 1};
            firstOfTeam1 = false;
        } else {
            colors[p.id] = firstOfOthers ? Color{1, 0.3f, 0.2f, 1} : Color{1, 0.7f, 0.2f, 1};
            firstOfOthers = false;
        }
    }
}

}  // namespace vex
