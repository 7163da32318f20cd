#pragma once
#include <span>
#include <vector>

namespace vex::narration {

// A small, dry room around the voice: the synthesiser speaks into nothing, and a touch of
// early reflections makes it sound like someone on a ship's bridge rather than in a box.
struct RoomSettings {
    double preDelayMs = 10;     // the first reflection's distance
    double decaySeconds = 0.45;  // time for the room's sound to fall by 60 dB
    double damping = 0.35;       // 0..1: how much faster the highs die than the lows
    double wet = 0.14;           // the room's share against the direct voice
    double tailSeconds = 0.35;   // added after the voice so the room can ring out
};

// The voice with the room added, longer than the input by the tail.
std::vector<float> AddRoom(std::span<const float> dry, int sampleRate, const RoomSettings& settings);

}  // namespace vex::narration
