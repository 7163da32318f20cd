#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "audio/SfxCue.h"
#include "common/Random.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace vex {

class AudioDevice;
class Camera;
class Resources;

// The one player of short effects. Clips come from "Audio/Sfx" (per cue, every clip whose name
// starts with the cue's prefix, in name order, played in rotation). Ten effect voices are
// shared by all cues: a cue inside its cooldown is ignored, a busy pool is relieved by stealing
// the least important voice that is no more important than the new cue (Battle never steals),
// and the stereo pan follows the sound's place across the screen. Button clicks have a voice
// of their own.
class VexSfx {
public:
    static constexpr int kVoiceCount = 10;
    static constexpr int kVoicePriority = 160;
    static constexpr float kViewportMargin = 0.08f;
    static constexpr double kClickSpacing = 0.045;

    // Unscaled seconds; by default the running app's real time.
    using ClockFn = std::function<double()>;

    VexSfx(AudioDevice& device, const Resources& assets, ClockFn clock = {});
    ~VexSfx();
    VexSfx(const VexSfx&) = delete;
    VexSfx& operator=(const VexSfx&) = delete;

    // The shared player, made on first use from the game's device and assets.
    static VexSfx* Instance() { return instance_; }
    static VexSfx& Shared();

    // The cue at a world position, heard from the running app's main camera ("Main Camera");
    // silently nothing without a running app or a camera.
    static void Play(Cue cue, const glm::vec3& world);
    // A button press; primary (accent) buttons click a little higher.
    static void Click(bool primary);
    // Stops every effect voice (a match ended or restarted).
    static void Clear();

    // The cue at a world position seen through `camera`: nothing behind it or more than
    // kViewportMargin outside the picture. True when it started.
    bool PlayAt(Cue cue, const glm::vec3& world, const Camera& camera);
    // The cue with pan taken from a viewport x (0 left .. 1 right). True when it started.
    bool Emit(Cue cue, float viewportX);
    bool PlayClick(bool primary);
    void StopAll();

    int64_t PlayedCount() const { return playedCount_; }
    int64_t ClickCount() const { return clickCount_; }
    int64_t PlayedCount(Cue cue) const { return playedPerCue_[Index(cue)]; }
    const std::vector<AudioClip>& Clips(Cue cue) const { return clips_[Index(cue)]; }
    const AudioSource& Voice(int index) const { return voices_[static_cast<size_t>(index)]; }
    const AudioSource& UiVoice() const { return uiVoice_; }
    // What loading reported ("Missing sound effects: Battle-", unreadable files), also logged.
    const std::vector<std::string>& Problems() const { return problems_; }

    static float PanFor(float viewportX);

private:
    void LoadClips(AudioDevice& device, const Resources& assets);
    double Now() const;
    AudioSource* FreeVoice();
    AudioSource* StealVoice(int priority);
    const AudioClip* NextVariant(Cue cue);

    static VexSfx* instance_;

    ClockFn clock_;
    std::array<std::vector<AudioClip>, kCueCount> clips_;
    std::array<size_t, kCueCount> variants_{};
    std::array<double, kCueCount> next_{};
    std::array<int64_t, kCueCount> playedPerCue_{};
    std::vector<AudioSource> voices_;
    AudioSource uiVoice_;
    double nextClick_ = 0;
    int64_t playedCount_ = 0;
    int64_t clickCount_ = 0;
    Random pitchRandom_{0xbade5f0ull};
    std::vector<std::string> problems_;
};

}  // namespace vex
