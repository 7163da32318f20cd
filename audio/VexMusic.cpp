/*
 * Loops one soundtrack and slides its volume toward a target. Start loads the clip unless one was
 * set earlier, and Update gathers the app's input and hands it to Step. Step moves the volume
 * toward Target, which combines the player's level with the flags set by SetContext, SetNarration
 * and OnPause, and begins playback once input has been seen.
 */
#include "audio/VexMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/GameAudio.h"
#include "engine/app/App.h"
#include "engine/settings/Settings.h"

namespace vex {
namespace {

constexpr float kDuckRate = 2.5f;     // volume per second when going down
constexpr float kRecoverRate = 0.35f;  // and when coming back

// A stored NaN would pass through std::clamp unchanged, so non-finite values become the default
// first.
float CleanLevel(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : VexMusic::kDefaultLevel; }

}  // namespace

VexMusic::VexMusic(Settings* settings, AudioDevice* device)
    : settings_(settings), source_(device ? *device : GameAudio::Device(), "Soundtrack"), device_(device) {
    source_.SetLoop(true);
    source_.SetPriority(220);
    source_.SetVolume(0.0f);
    if (settings_) level_ = CleanLevel(settings_->GetFloat(kLevelKey, kDefaultLevel));
}

void VexMusic::SetSoundtrack(const AudioClip& clip) {
    soundtrack_ = clip;
    source_.SetClip(clip);
    // Makes a later Step call Play for the new clip.
    started_ = false;
}

std::string VexMusic::Caption() const {
    if (level_ <= 0.001f) return "Muzyka: wyłączona";
    // nearbyint rounds halves to even in the default rounding mode.
    return "Muzyka: " + std::to_string(static_cast<int>(std::nearbyint(double(level_) * 100.0))) + "%";
}

bool VexMusic::SetLevel(float value) {
    level_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : level_;
    error_.clear();
    if (!settings_) return true;
    settings_->SetFloat(kLevelKey, level_);
    const IoStatus saved = settings_->Save();
    if (!saved.Ok()) {
        error_ = saved.error;
        std::fprintf(stderr, "Music level not saved: %s\n", saved.error.c_str());
        return false;
    }
    return true;
}

bool VexMusic::CycleLevel() {
    // Rounds down to a quarter and adds one: 0.7 gives floor(2.8) + 1 = 3, so 0.75. Levels from
    // 0.99 up wrap to 0.
    const float next = level_ >= 0.99f ? 0.0f : std::min((std::floor(4.0f * level_) + 1.0f) * 0.25f, 1.0f);
    return SetLevel(next);
}

void VexMusic::SetContext(bool inMatch, bool motherAlarm, bool showingIntro) {
    match_ = inMatch;
    alarm_ = motherAlarm;
    intro_ = showingIntro;
}

float VexMusic::Target() const {
    if (intro_ || paused_) return 0.0f;
    // The factors multiply: level 0.7 in a match with the alarm on gives 0.7 * 0.5 * 0.25 =
    // 0.0875.
    return level_ * (match_ ? 0.5f : 0.65f) * (alarm_ ? 0.25f : 1.0f) * (narration_ ? 0.18f : 1.0f);
}

void VexMusic::Step(double unscaledDelta, bool anyInput) {
    if (!soundtrack_.IsValid()) return;
    if (anyInput) unlocked_ = true;
    const float target = Target(), now = source_.Volume();
    const float dt = static_cast<float>(std::max(0.0, unscaledDelta));
    // The max and min stop the slide exactly at the target. With a dt of 0.1 s the volume can fall
    // by 0.25 but rise by only 0.035.
    const float next = target < now ? std::max(target, now - kDuckRate * dt) : std::min(target, now + kRecoverRate * dt);
    source_.SetVolume(next);
    // Input seen during the intro or a pause is remembered in unlocked_, so playback begins on the
    // first Step after they end. intro_ starts out true, which holds the music back until
    // SetContext clears it.
    if (!started_ && !intro_ && !paused_ && unlocked_ && level_ > 0) {
        source_.Play();
        started_ = true;
    }
}

void VexMusic::Start() {
    if (soundtrack_.IsValid()) return;
    auto clip = AudioClip::Load(device_ ? *device_ : GameAudio::Device(), GameAudio::Assets(), kSoundtrackName);
    if (clip.Ok()) SetSoundtrack(clip.value);
    else std::fprintf(stderr, "Soundtrack missing: %s\n", clip.error.c_str());
}

void VexMusic::Update() {
    App* app = App::Current();
    if (!app) return;
    const Input& in = app->GetInput();
    bool touched = false;
    for (const Touch& t : in.Touches()) touched = touched || t.phase == TouchPhase::Began;
    const bool pressed = in.AnyKeyPressed() || touched || in.MousePressed(MouseButton::Left) ||
                         in.MousePressed(MouseButton::Right) || in.MousePressed(MouseButton::Middle);
    Step(app->GetScene().Clock().unscaledDeltaTime, pressed);
}

void VexMusic::OnPause(bool paused) {
    paused_ = paused;
    // Before the first Play there is nothing to pause; paused_ alone keeps Step from starting the
    // track.
    if (!started_) return;
    if (paused) source_.Pause();
    else source_.UnPause();
}

void VexMusic::OnDisable() {
    source_.Stop();
    // Lets Step start the track again later; unlocked_ stays set, so no new key press is needed.
    started_ = false;
}

}  // namespace vex
