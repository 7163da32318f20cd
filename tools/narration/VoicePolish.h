#pragma once
#include <vector>

#include "engine/files/IoResult.h"
#include "tools/narration/Compressor.h"
#include "tools/narration/PeakLimiter.h"
#include "tools/narration/RoomReverb.h"

namespace vex::narration {

// What the raw synthesiser output goes through before it is a narration clip, in this order:
// trimming, rumble filter, warmth, softer highs, compression, room, loudness, peak limit, fades.
struct PolishSettings {
    double trimThresholdDb = -50;  // quieter than this at the ends counts as silence
    double leadMs = 20;            // kept before the first sound
    double tailMs = 60;            // kept after the last sound, before the room's tail
    double highPassHz = 75;
    double bodyHz = 220;  // low shelf: the chest of a grown man's voice
    double bodyDb = 3.5;
    double airHz = 4500;  // high shelf: the synthesiser's buzz sits up there
    double airDb = -3;
    CompressorSettings compressor;
    RoomSettings room;
    double targetDb = -20;  // speech level of every clip
    LimiterSettings limiter;  // no peak above -1 dB of full scale
    double fadeInMs = 8;
    double fadeOutMs = 80;
};

// The polished voice, or an error when the input holds no sound at all.
IoResult<std::vector<float>> PolishVoice(std::vector<float> voice, int sampleRate, const PolishSettings& settings);

}  // namespace vex::narration
