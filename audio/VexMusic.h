#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace vex {

class AudioDevice;
class Settings;

// The looping soundtrack. Its volume follows the player's music level ("VexMusicLevel") and
// the game's context: quieter in a match than in the menus, ducked under the mother alarm and
// the spoken guide, silent under the intro splash and while the application is paused. It
// ducks fast and recovers slowly, and it first starts after the player has pressed a key or
// touched the screen.
class VexMusic : public Component {
public:
    static constexpr const char* kLevelKey = "VexMusicLevel";
    static constexpr float kDefaultLevel = 0.7f;
    static constexpr const char* kSoundtrackName = "Audio/Music/Soundtrack";

    // settings may be null (nothing is stored); device null means the game's shared device.
    explicit VexMusic(Settings* settings, AudioDevice* device = nullptr);

    // The clip to loop; Start loads kSoundtrackName when none was given.
    void SetSoundtrack(const AudioClip& clip);
    const AudioClip& Soundtrack() const { return soundtrack_; }

    float Level() const { return level_; }
    float CurrentVolume() const { return source_.Volume(); }
    bool Playing() const { return source_.IsPlaying(); }
    bool Started() const { return started_; }
    bool Unlocked() const { return unlocked_; }
    // "Muzyka: wyłączona" or "Muzyka: 70%".
    std::string Caption() const;
    // Clamped to 0..1, stored and saved at once. False when the settings could not be saved
    // (the level still applies; Error() says why).
    bool SetLevel(float value);
    // 0 -> 0.25 -> 0.5 -> 0.75 -> 1 -> 0; other levels go to the next step up.
    bool CycleLevel();
    const std::string& Error() const { return error_; }

    void SetContext(bool inMatch, bool motherAlarm, bool showingIntro);
    void SetNarration(bool speaking) { narration_ = speaking; }
    bool Narration() const { return narration_; }
    // The volume the music is moving towards now.
    float Target() const;

    // One frame: unscaled seconds passed and whether a key or touch went down.
    void Step(double unscaledDelta, bool anyInput);

    void Start() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnDisable() override;

    const AudioSource& Source() const { return source_; }

private:
    Settings* settings_;
    AudioSource source_;
    AudioDevice* device_;
    AudioClip soundtrack_;
    float level_ = kDefaultLevel;
    bool match_ = false, alarm_ = false, intro_ = true, paused_ = false;
    bool unlocked_ = false, started_ = false, narration_ = false;
    std::string error_;
};

}  // namespace vex
