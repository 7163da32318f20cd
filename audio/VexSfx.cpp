/*
 * Plays short effects through a fixed pool of voices, plus a separate voice for menu clicks. The
 * static Play and Click go through the shared player and do nothing without a current app. PlayAt
 * drops positions outside the view and its margin; Emit then applies the cue's cooldown, finds a
 * voice, takes the next clip variant and starts it. Clips are loaded in the constructor and
 * grouped by name prefix.
 */
#include "audio/VexSfx.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "audio/GameAudio.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"

namespace vex {
namespace {

constexpr const char* kFolder = "Audio/Sfx";

double SteadySeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The frame's unscaled clock while the game runs, so scripted runs with a fixed step hear the
// same thing every time; a wall clock otherwise.
double DefaultClock() {
    if (App* app = App::Current()) return app->GetScene().Clock().realTime;
    return SteadySeconds();
}

// Null when the node is missing or inactive, or its camera is absent or disabled; Play then makes
// no sound.
const Camera* MainCamera(App& app) {
    Node* node = app.GetScene().Find("Main Camera");
    if (!node || !node->ActiveInHierarchy()) return nullptr;
    const Camera* cam = node->GetComponent<Camera>();
    return cam && cam->Enabled() ? cam : nullptr;
}

bool StartsWith(const std::string& s, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    return s.size() >= n && s.compare(0, n, prefix) == 0;
}

}  // namespace

VexSfx* VexSfx::instance_ = nullptr;

VexSfx::VexSfx(AudioDevice& device, const Resources& assets, ClockFn clock)
    : clock_(std::move(clock)), uiVoice_(device, "Menu click") {
    voices_.reserve(kVoiceCount);
    for (int i = 0; i < kVoiceCount; ++i) {
        voices_.emplace_back(device, "Effect voice " + std::to_string(i));
        voices_.back().SetPriority(kVoicePriority);
    }
    uiVoice_.SetPriority(Info(Cue::Click).priority);
    uiVoice_.SetVolume(1.0f);
    LoadClips(device, assets);
    instance_ = this;
}

VexSfx::~VexSfx() {
    // Only the registered player clears the pointer, so destroying an older one leaves a newer one
    // in use.
    if (instance_ == this) instance_ = nullptr;
}

VexSfx& VexSfx::Shared() {
    // Lives until the process ends; effects outlast scenes and matches.
    static std::unique_ptr<VexSfx> shared;
    // A player made elsewhere takes precedence. Otherwise one is built here, and its constructor
    // sets instance_, so later calls return at this check.
    if (instance_) return *instance_;
    shared = std::make_unique<VexSfx>(GameAudio::Device(), GameAudio::Assets());
    return *shared;
}

// Load errors and cues left without clips are collected in problems_ and printed, but do not stop
// construction; NextVariant returns null for an empty cue.
void VexSfx::LoadClips(AudioDevice& device, const Resources& assets) {
    ClipFolder folder = AudioClip::LoadFolder(device, assets, kFolder);
    for (std::string& e : folder.errors) problems_.push_back("Sound effect not loaded: " + e);
    // LoadFolder gives the clips in bytewise name order, which is the order variants rotate in.
    for (const AudioClip& clip : folder.clips)
        for (int c = 0; c < kCueCount; ++c)
            if (StartsWith(clip.Name(), kCues[c].prefix)) clips_[c].push_back(clip);
    for (int c = 0; c < kCueCount; ++c)
        if (clips_[c].empty()) problems_.push_back(std::string("Missing sound effects: ") + kCues[c].prefix);
    for (const std::string& p : problems_) std::fprintf(stderr, "%s\n", p.c_str());
}

double VexSfx::Now() const { return clock_ ? clock_() : DefaultClock(); }

// The centre, 0.5, gives pan 0 and the right edge, 1.0, gives 0.4; positions in the margin beyond
// it stay at 0.4.
float VexSfx::PanFor(float viewportX) { return std::clamp((viewportX - 0.5f) * 0.8f, -0.4f, 0.4f); }

void VexSfx::Play(Cue cue, const glm::vec3& world) {
    App* app = App::Current();
    if (!app) return;
    const Camera* cam = MainCamera(*app);
    if (!cam) return;
    Shared().PlayAt(cue, world, *cam);
}

void VexSfx::Click(bool primary) {
    if (!App::Current()) return;
    Shared().PlayClick(primary);
}

void VexSfx::Clear() {
    // Without a player there is nothing to silence, so none is created for it.
    if (instance_) instance_->StopAll();
}

bool VexSfx::PlayAt(Cue cue, const glm::vec3& world, const Camera& camera) {
    const glm::vec3 v = camera.WorldToViewportPoint(world);
    if (!(v.z >= 0)) return false;  // behind the camera (or not a number)
    const float lo = -kViewportMargin, hi = 1 + kViewportMargin;
    // The negated form also turns away a NaN coordinate, since its comparisons are false.
    if (!(v.x >= lo && v.x <= hi && v.y >= lo && v.y <= hi)) return false;
    return Emit(cue, v.x);
}

AudioSource* VexSfx::FreeVoice() {
    for (AudioSource& v : voices_)
        if (!v.IsPlaying()) return &v;
    return nullptr;
}

// Picks the least important voice, that with the highest number, among those no more important
// than the new cue. For a cue of priority 145 and voices at 190, 145 and 110 it takes 190; if all
// were at 85 it would return null.
AudioSource* VexSfx::StealVoice(int priority) {
    AudioSource* best = nullptr;
    for (AudioSource& v : voices_)
        if (v.Priority() >= priority && (!best || v.Priority() > best->Priority())) best = &v;  // first wins ties
    return best;
}

// Rotates through the cue's clips: three clips play as 0, 1, 2, 0. The pointer leads into clips_,
// so it holds only while that list is unchanged.
const AudioClip* VexSfx::NextVariant(Cue cue) {
    auto& list = clips_[Index(cue)];
    if (list.empty()) return nullptr;
    size_t& turn = variants_[Index(cue)];
    const AudioClip* clip = &list[turn % list.size()];
    turn = (turn + 1) % list.size();
    return clip;
}

bool VexSfx::Emit(Cue cue, float viewportX) {
    if (cue == Cue::Click) return PlayClick(false);
    const CueInfo& info = Info(cue);
    const double now = Now();
    double& next = next_[Index(cue)];
    if (now < next) return false;
    // The cooldown is spent before a voice is sought, so a cue refused for lack of one still
    // waits. Battle tried at 10 s is next accepted at 10.18 s.
    next = now + info.cooldown;

    AudioSource* voice = FreeVoice();
    if (!voice) {
        if (cue == Cue::Battle) return false;  // battle chatter never cuts another sound
        voice = StealVoice(info.priority);
        if (!voice) return false;
    }
    // Taken after a voice is secured, so a cue refused for lack of one does not advance the
    // rotation.
    const AudioClip* clip = NextVariant(cue);
    if (!clip) return false;

    // A stolen voice may still be sounding. Priority, pan, volume and pitch are all rewritten
    // because the voice last served another cue, and StealVoice later compares the priority set
    // here.
    voice->Stop();
    voice->SetClip(*clip);
    voice->SetPriority(info.priority);
    voice->SetPan(PanFor(viewportX));
    voice->SetVolume(info.volume);
    float pitch = info.pitchMin;
    if (info.pitchMax > info.pitchMin)
        pitch = info.pitchMin + (info.pitchMax - info.pitchMin) * static_cast<float>(pitchRandom_.NextDouble());
    voice->SetPitch(pitch);
    voice->Play();
    ++playedCount_;
    ++playedPerCue_[Index(cue)];
    return true;
}

bool VexSfx::PlayClick(bool primary) {
    const double now = Now();
    if (now < nextClick_) return false;
    nextClick_ = now + kClickSpacing;
    uiVoice_.SetPitch(primary ? 1.04f : 1.0f);
    const AudioClip* clip = NextVariant(Cue::Click);
    if (!clip) return false;
    uiVoice_.PlayOneShot(*clip, Info(Cue::Click).volume);
    ++clickCount_;
    return true;
}

// The click voice is not in voices_, so a menu click rings on when the effects are cleared.
void VexSfx::StopAll() {
    for (AudioSource& v : voices_) v.Stop();
}

}  // namespace vex
