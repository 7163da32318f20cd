#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace vex {

class AudioDevice;
class JsonWriter;
class Resources;
class Settings;

// The narrator of the training lessons: the Admiral reads each step's instruction aloud. The
// catalog "Audio/Training/catalog" maps every speech key (an instruction text, or "@ready",
// "@finished", "@failed") to a clip under "Audio/Training/". Each new lesson state is presented
// once; its clip is loaded on demand and starts 0.18 s later, the completion lines wait until
// the instruction before them has been spoken, and the voice pauses with the pause menu, the
// intro splash and the application. Lessons ask whether a state's line has been spoken
// (InstructionFinished): a muted or missing narration counts as spoken at once, so nothing ever
// waits on sound that cannot come.
//
//   voice.Present(training.TrainingStateIdentity(), training.TrainingSpeechKey());  // every frame
//   music.SetNarration(voice.Speaking());
class VexTrainingVoice : public Component {
public:
    static constexpr const char* kEnabledKey = "VexTrainingVoiceEnabled";
    static constexpr const char* kCatalogName = "Audio/Training/catalog";
    static constexpr const char* kClipFolder = "Audio/Training/";
    static constexpr const char* kSourceName = "Admiral tutorial voice";
    static constexpr const char* kMissing = "Tutorial narration missing: ";
    static constexpr double kDelay = 0.18;  // seconds between a new line and its first word
    static constexpr int kPriority = 20;
    static constexpr float kVolume = 0.9f;
    // At or below this listener volume the narration counts as silent.
    static constexpr float kAudible = 0.001f;

    // The catalog resource as the narration tool writes it.
    struct Catalog {
        struct Entry {
            std::string text;  // the speech key
            std::string clip;  // the clip's name under kClipFolder
            template <class V>
            void Fields(V& v) {
                v("text", text);
                v("clip", clip);
            }
        };
        std::vector<Entry> entries;
        template <class V>
        void Fields(V& v) {
            v("entries", entries);
        }
    };

    using LogFn = std::function<void(const std::string&)>;

    // Reads the stored switch (settings may be null: on, and never stored) and the catalog from
    // the assets. A missing or unreadable catalog is a warning (to `log`, by default the error
    // stream): nothing is spoken then.
    VexTrainingVoice(Settings* settings, AudioDevice& device, const Resources& assets, LogFn log = {});

    // Unscaled seconds; by default the scene's real clock from Start on (0 before, and outside a
    // scene).
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Where warnings go; by default the error stream.
    void SetLog(LogFn log);

    // A lesson state to narrate (called every frame; a state already presented changes nothing).
    void Present(const std::string& identity, const std::string& key);
    // The narrator's clip sounds now, and can be heard.
    bool Speaking() const;
    // The line of this state has been spoken (or cannot be heard at all).
    bool InstructionFinished(const std::string& identity) const;
    // Narration on or off; persist stores it. Turning it on replays the current line at once.
    void SetEnabled(bool value, bool persist);
    // The current line again from its start, without the delay.
    void Replay();
    // The pause menu or the intro splash holds the narration.
    void SetContextPaused(bool value);
    // Silence and forget everything presented (training ended).
    void Clear();
    // One frame of playback: the pause rule, then a pending line starts once its time has come.
    void Step();

    // In a scene without a clock of its own it follows the scene's real clock.
    void Start() override;
    void Update() override { Step(); }
    void OnPause(bool paused) override;
    void OnDisable() override { Clear(); }

    // ---- what it holds, for the guide, the dump and the tests ----
    bool Enabled() const { return enabled_; }
    bool Pending() const { return pending_; }
    bool ContextPaused() const { return contextPaused_; }
    bool AppPaused() const { return appPaused_; }
    // Identity and key last presented; empty when none.
    const std::string& Token() const;
    const std::string& Key() const { return key_; }
    // The clip name of the loaded clip; empty when none.
    const std::string& LoadedPath() const;
    bool ClipLoaded() const { return loaded_.IsValid(); }
    double PlayAt() const { return playAt_; }
    size_t Lines() const { return lines_.size(); }
    // Clip name of a speech key; empty when the catalog has none.
    std::string ClipFor(const std::string& key) const;
    // Clips started since creation.
    int64_t Plays() const { return plays_; }
    const AudioSource& Source() const { return source_; }
    // "voice": the fields above.
    void Dump(JsonWriter& w) const;

    // Reads catalog text into lines (later entries replace earlier ones). False with the reason.
    bool ReadCatalog(const std::string& text, std::string* error = nullptr);

private:
    double Now() const;
    // Narration can be heard: on, unlocked, and the listener is not silent.
    bool Audible() const;
    bool ListenerAudible() const;
    void ApplyPauseRule();
    void Warn(const std::string& line) const;
    void LoadClip(const std::string& clip);

    Settings* settings_;
    AudioDevice& device_;
    const Resources& assets_;
    AudioSource source_;
    std::map<std::string, std::string> lines_;  // speech key -> clip name
    AudioClip loaded_;
    std::optional<std::string> loadedPath_;
    std::optional<std::string> token_;
    std::string key_;
    bool lineHere_ = false;  // the presented key had a clip: Replay has something to say
    bool enabled_ = true;
    bool pending_ = false;
    double playAt_ = 0;
    bool contextPaused_ = false;
    bool appPaused_ = false;
    bool wasPlaying_ = false;
    bool unlocked_ = false;
    int64_t plays_ = 0;
    std::function<double()> clock_;
    LogFn log_;
};

}  // namespace vex
