/*
 * Opens the sound output and falls back to a silent context, carrying the error as its
 * description, when Open returns none. The remaining methods forward to that context without a
 * null check, so the constructor has to leave one in place on both of its paths.
 */
#include "engine/audio/AudioDevice.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioContext.h"

namespace vex {

namespace {

// A machine without sound says so once, not once per device or per sound.
void ReportSilenceOnce(const std::string& why) {
    static std::atomic<bool> reported{false};
    // exchange lets a single caller see false, even when devices are made on several threads.
    if (!reported.exchange(true)) std::fprintf(stderr, "Audio: %s; sound is off\n", why.c_str());
}

}  // namespace

AudioDevice::AudioDevice() : AudioDevice(AudioDeviceOptions{}) {}

AudioDevice::AudioDevice(const AudioDeviceOptions& options) {
    if (options.silent) {
        context_ = detail::AudioContext::Silent("silent by request");
        return;
    }
    std::string error;
    context_ = detail::AudioContext::Open(options.deviceName, options.devicePause, error);
    if (!context_) {
        ReportSilenceOnce(error);
        context_ = detail::AudioContext::Silent(error);
    }
}

AudioDevice::~AudioDevice() = default;

bool AudioDevice::IsSilent() const { return context_->IsSilent(); }

const std::string& AudioDevice::Description() const { return context_->Description(); }

void AudioDevice::SetListenerVolume(float volume) {
    // Dropped before the clamp, because fmax(0, NaN) is 0 and would mute everything.
    if (std::isnan(volume)) return;
    context_->SetListenerVolume(std::fmin(1.0f, std::fmax(0.0f, volume)));
}

float AudioDevice::ListenerVolume() const { return context_->ListenerVolume(); }

void AudioDevice::SetPaused(bool paused) { context_->SetPaused(paused); }

bool AudioDevice::IsPaused() const { return context_->IsPaused(); }

}  // namespace vex
