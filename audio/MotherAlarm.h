#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace vex {

class AudioDevice;

// The warning while the local player's mother planet is under threat: a two-tone beep made in
// code when the alarm is created, sounded at once when a threat starts and every four seconds
// (game time) while it lasts.
class MotherAlarm : public Component {
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kSamples = 14332;  // 0.65 s
    static constexpr float kVolume = 0.22f;
    static constexpr double kRepeat = 4.0;

    // Without a device, the game's shared one.
    explicit MotherAlarm(AudioDevice* device = nullptr);

    // The two beeps, 740 Hz then 560 Hz, 0.25 s each and 0.32 s apart, with soft edges.
    static std::vector<float> SynthesizeSignal();

    // The number of hostile ships threatening the mother (0: none). Becoming active sounds the
    // warning on the next tick; 0 or less silences it at once.
    void SetThreat(int count);
    // Whole seconds left of a running capture of the threatened mother, -1 when none runs.
    void SetCaptureSeconds(int seconds) { captureSeconds_ = seconds; }

    bool Active() const { return active_; }
    int ThreatCount() const { return threatCount_; }
    int CaptureSeconds() const { return captureSeconds_; }
    int Beeps() const { return beeps_; }
    const AudioClip& Signal() const { return signal_; }
    const AudioSource& Sound() const { return sound_; }

    // Sounds the warning when it is due at this game time.
    void Tick(double gameTime);

    void Update() override;
    void OnDestroy() override;

private:
    AudioSource sound_;
    AudioClip signal_;
    double nextSound_ = 0;
    bool active_ = false;
    bool dueNow_ = false;
    int threatCount_ = 0;
    int captureSeconds_ = -1;
    int beeps_ = 0;
};

}  // namespace vex
