#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace vex {

class AudioDevice;

namespace detail {
class AudioContext;
}

// A voice that plays clips. All sources are two-dimensional: pan places the sound between the
// left (-1) and right (+1) speakers and distance never changes the volume. Pan is made by
// placing the source on a unit circle in front of the listener (x = pan), relative to the
// listener and with no distance roll-off; where OpenAL Soft offers AL_SOFT_source_spatialize,
// stereo clips are panned the same way instead of playing straight to both speakers.
//
// Besides its own clip a source plays one-shots over it (PlayOneShot), up to kMaxOneShots at
// once; they take the source's pitch and pan at their start and follow its volume.
class AudioSource {
public:
    static constexpr int kMaxOneShots = 8;
    static constexpr int kDefaultPriority = 128;

    explicit AudioSource(AudioDevice& device, std::string name = {});
    ~AudioSource();
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::string& Name() const { return name_; }

    // Changing the clip stops the source.
    void SetClip(const AudioClip& clip);
    const AudioClip& Clip() const { return clip_; }

    void SetVolume(float volume);  // 0..1
    float Volume() const { return volume_; }
    void SetPitch(float pitch);  // playback speed, 0.01..4; other values are ignored
    float Pitch() const { return pitch_; }
    void SetPan(float pan);  // -1 left .. 1 right
    float Pan() const { return pan_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    // Read by the game's voice management: a lower number is more important. The source
    // itself does nothing with it.
    void SetPriority(int priority) { priority_ = priority; }
    int Priority() const { return priority_; }

    // Plays the clip from its start (restarting it when it already plays).
    void Play();
    // Plays a clip once over whatever the source plays, at volume * volumeScale. When every
    // one-shot voice is busy the oldest one is cut.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    void Pause();    // holds the clip and the one-shots where they are
    void UnPause();  // continues what Pause held
    void Stop();     // stops the clip and the one-shots

    // True while the clip or a one-shot sounds, also while the device's global pause holds it;
    // false after Pause or Stop and once everything has played out.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Playback position in the clip, in seconds.
    float Time() const;

private:
    struct OneShot {
        unsigned id = 0;
        AudioClip clip;
        float scale = 1.0f;
        unsigned long serial = 0;
    };

    void Release();
    void ApplyPan(unsigned id) const;
    void ApplyCommon(unsigned id, float gain) const;
    OneShot* FreeOneShot();

    std::shared_ptr<detail::AudioContext> context_;
    std::string name_;
    unsigned main_ = 0;
    AudioClip clip_;
    std::vector<OneShot> shots_;
    unsigned long serial_ = 0;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float pan_ = 0.0f;
    bool loop_ = false;
    int priority_ = kDefaultPriority;
};

}  // namespace vex
