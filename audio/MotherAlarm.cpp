/*
 * Synthesizes a two-tone warning once and replays it while a threat lasts. SetThreat switches the
 * alarm on or off, and Update passes the scene clock to Tick, which plays the signal and schedules
 * the next one.
 */
#include "audio/MotherAlarm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/GameAudio.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

MotherAlarm::MotherAlarm(AudioDevice* device) : sound_(device ? *device : GameAudio::Device(), "Mother alarm") {
    AudioDevice& d = device ? *device : GameAudio::Device();
    sound_.SetVolume(kVolume);
    const std::vector<float> samples = SynthesizeSignal();
    auto clip = AudioClip::FromSamples(d, samples, kSampleRate, 1, "Mother under attack");
    if (clip.Ok()) signal_ = std::move(clip.value);
    else std::fprintf(stderr, "Mother alarm: %s\n", clip.error.c_str());
}

std::vector<float> MotherAlarm::SynthesizeSignal() {
    constexpr double kTwoPi = 6.283185307179586;
    std::vector<float> out(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = double(i) / kSampleRate;
        // Time within the current 0.32 s beat. The tone fades in over 15 ms and out between 0.21 s
        // and 0.25 s, then stays silent for 70 ms; at 0.23 s release is 0.5.
        const float b = static_cast<float>(std::fmod(t, 0.32));
        const float attack = Clamp01(b / 0.015f);
        const float release = Clamp01((0.25f - b) / 0.04f);
        const double f = t < 0.32 ? 740.0 : 560.0;
        // Only two beeps: the clip's last 10 ms would otherwise start a third one and cut it off
        // with a click.
        const float beep = t < 0.64 ? 1.0f : 0.0f;
        out[static_cast<size_t>(i)] = beep * attack * release * static_cast<float>(std::sin(kTwoPi * f * t)) * 0.65f;
    }
    return out;
}

void MotherAlarm::SetThreat(int count) {
    const bool was = active_;
    threatCount_ = count;
    active_ = count > 0;
    // Only the change from no threat to a threat forces a beep; a new ship count during a threat
    // keeps the running rhythm.
    if (active_ && !was) dueNow_ = true;
    if (count <= 0) sound_.Stop();
}

void MotherAlarm::Tick(double gameTime) {
    if (!active_) return;
    // nextSound_ may still lie ahead from an earlier threat, so dueNow_ overrides it.
    if (!dueNow_ && gameTime < nextSound_) return;
    dueNow_ = false;
    sound_.PlayOneShot(signal_, 1.0f);
    ++beeps_;
    nextSound_ = gameTime + kRepeat;
}

void MotherAlarm::Update() { Tick(GetScene().Clock().time); }

void MotherAlarm::OnDestroy() {
    sound_.Stop();
    signal_ = AudioClip();
}

}  // namespace vex
