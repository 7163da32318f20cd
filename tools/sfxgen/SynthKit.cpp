/*
 * Finishing passes that work in place on a whole sample buffer: peak scaling and an end fade.
 */
#include "tools/sfxgen/SynthKit.h"

#include <algorithm>

namespace vex::sfx {

void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    // Silent or empty input has no peak to divide by.
    if (loudest <= 0) return;
    const float k = peak / loudest;
    for (float& s : samples) s *= k;
}

void FadeTail(std::vector<float>& samples, size_t frames, int channels) {
    const size_t total = channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    frames = std::min(frames, total);
    for (size_t i = 0; i < frames; ++i) {
        // With 4 frames the gains run 0.75, 0.5, 0.25, 0 towards the end.
        const float k = static_cast<float>(i) / static_cast<float>(frames);  // 0 at the very end
        const size_t frame = total - 1 - i;
        for (int c = 0; c < channels; ++c) samples[frame * channels + c] *= k;
    }
}

}  // namespace vex::sfx
