#pragma once
#include <memory>
#include <string>

namespace vex {

namespace detail {
class AudioContext;
}

struct AudioDeviceOptions {
    std::string deviceName;     // empty: the system's default output
    bool silent = false;        // no device at all, as on a machine without sound
    bool devicePause = true;    // pause the whole mixer when the device can; else pause each source
};

// The sound output. Opens the default device through OpenAL; when there is none the device runs
// silent: every call on it and on its clips and sources succeeds and does nothing, and the
// reason is printed once per process. Clips and sources keep what they need of the device
// alive, so they may be destroyed before or after it.
class AudioDevice {
public:
    AudioDevice();
    explicit AudioDevice(const AudioDeviceOptions& options);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsSilent() const;
    // "OpenAL: <device>", or why there is no sound.
    const std::string& Description() const;

    // The master volume every source is heard through, 0..1.
    void SetListenerVolume(float volume);
    float ListenerVolume() const;

    // Holds every source where it is (the application went to the background); sources keep
    // reporting IsPlaying and continue where they stopped on resume. Sounds started meanwhile
    // begin on resume.
    void SetPaused(bool paused);
    bool IsPaused() const;

    const std::shared_ptr<detail::AudioContext>& Context() const { return context_; }

private:
    std::shared_ptr<detail::AudioContext> context_;
};

}  // namespace vex
