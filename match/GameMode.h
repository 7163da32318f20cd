#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vex {

// The modes a match is played in. Inside the program a mode is this enum; its word ("ffa",
// "2v2", "domination", "invasion") is used only where a mode crosses a wire or a file.
enum class GameMode : uint8_t { Ffa, Teams2v2, Domination, Invasion };

inline constexpr GameMode kGameModes[] = {GameMode::Ffa, GameMode::Teams2v2, GameMode::Domination, GameMode::Invasion};

inline const char* GameModeWord(GameMode m) {
    switch (m) {
        case GameMode::Teams2v2: return "2v2";
        case GameMode::Domination: return "domination";
        case GameMode::Invasion: return "invasion";
        default: return "ffa";
    }
}

inline std::optional<GameMode> GameModeFromWord(std::string_view word) {
    for (GameMode m : kGameModes)
        if (word == GameModeWord(m)) return m;
    return std::nullopt;
}

// The team modes: alliances follow the team table.
inline bool IsTeamMode(GameMode m) { return m == GameMode::Teams2v2 || m == GameMode::Invasion; }

// Seats of a room of this mode.
inline int32_t ModeCapacity(GameMode m) { return IsTeamMode(m) ? 4 : 8; }

}  // namespace vex
