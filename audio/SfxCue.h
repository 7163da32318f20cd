#pragma once
#include <array>
#include <cstdint>

namespace vex {

// The game's sound effect cues, in this order everywhere (clip tables, counters, tests).
enum class Cue : uint8_t { Emp, Shield, Scan, Cannon, Impact, Battle, Dispatch, Capture, Click };
inline constexpr int kCueCount = 9;

// How a cue plays. Priorities follow the engine's convention: a lower number is more important.
struct CueInfo {
    const char* prefix;  // clip names start with it ("Battle-2")
    float cooldown;      // seconds (unscaled) before the cue may sound again
    int priority;
    float volume;
    float pitchMin, pitchMax;  // equal: a fixed pitch; else a random pitch in the range
};

inline constexpr std::array<CueInfo, kCueCount> kCues = {{
    {"EMP-", 0.08f, 85, 0.65f, 1.0f, 1.0f},
    {"Shield-", 0.3f, 95, 0.45f, 1.0f, 1.0f},
    {"Scan-", 0.08f, 145, 0.42f, 1.0f, 1.0f},
    {"Cannon-", 0.08f, 110, 0.5f, 1.0f, 1.0f},
    {"Impact-", 0.08f, 145, 0.42f, 1.0f, 1.0f},
    {"Battle-", 0.18f, 190, 0.15f, 0.98f, 1.02f},
    {"Dispatch-", 0.08f, 145, 0.33f, 1.0f, 1.0f},
    {"Capture-", 0.08f, 145, 0.42f, 1.0f, 1.0f},
    // The click plays on its own voice with its own spacing (see VexSfx::Click).
    {"Click-", 0.045f, 80, 0.28f, 1.0f, 1.04f},
}};

inline const CueInfo& Info(Cue cue) { return kCues[static_cast<size_t>(cue)]; }
inline int Index(Cue cue) { return static_cast<int>(cue); }

}  // namespace vex
