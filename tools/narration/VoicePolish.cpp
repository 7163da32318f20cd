/*
 * Runs a raw voice through the whole chain that turns it into a clip. Unusable input is refused
 * before the filters run; the steps then work in place, except for the room, which returns a
 * longer buffer. Loudness, peak limit and fades therefore apply to voice and tail together.
 */
#include "tools/narration/VoicePolish.h"

#include <cmath>

#include "tools/narration/Biquad.h"
#include "tools/narration/Edges.h"
#include "tools/narration/Loudness.h"

namespace vex::narration {
namespace {

using R = IoResult<std::vector<float>>;

bool AllFinite(const std::vector<float>& samples) {
    for (float s : samples)
        if (!std::isfinite(s)) return false;
    return true;
}

void Equalise(std::vector<float>& voice, int sampleRate, const PolishSettings& s) {
    auto rumble = Biquad::HighPass(sampleRate, s.highPassHz);
    auto body = Biquad::LowShelf(sampleRate, s.bodyHz, s.bodyDb);
    auto air = Biquad::HighShelf(sampleRate, s.airHz, s.airDb);
    for (float& x : voice) x = static_cast<float>(air.Step(body.Step(rumble.Step(x))));
}

}  // namespace

R PolishVoice(std::vector<float> voice, int sampleRate, const PolishSettings& s) {
    if (sampleRate <= 0) return R::Failure("no sample rate");
    // One NaN would stay in the filters' feedback and spoil the samples after it.
    if (!AllFinite(voice)) return R::Failure("the voice holds samples that are not numbers");
    TrimSilence(voice, sampleRate, s.trimThresholdDb, s.leadMs, s.tailMs);
    if (voice.empty()) return R::Failure("the synthesiser gave nothing but silence");
    Equalise(voice, sampleRate, s);
    Compress(voice, sampleRate, s.compressor);
    std::vector<float> out = AddRoom(voice, sampleRate, s.room);
    NormaliseLoudness(out, sampleRate, s.targetDb);
    // Comes after the loudness step, whose gain can lift peaks over the ceiling.
    LimitPeaks(out, sampleRate, s.limiter);
    ApplyFades(out, sampleRate, s.fadeInMs, s.fadeOutMs);
    return R::Success(std::move(out));
}

}  // namespace vex::narration
