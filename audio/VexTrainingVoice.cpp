/*
 * Speaks one line per lesson state in two stages: Present picks the clip and gives it a due time,
 * and Step, run every frame, starts it once that time has come. Two flags carry the progress
 * between them: pending_ marks a line chosen but not started, wasPlaying_ one that a pause has
 * interrupted. InstructionFinished reads both, so the paths that silence the source reset them
 * along with it.
 */
#include "audio/VexTrainingVoice.h"

#include <cstdio>

#include "engine/audio/AudioDevice.h"
#include "engine/json/JsonCodec.h"
#include "engine/json/JsonWriter.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

namespace vex {
namespace {

void LogToStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// "@failed" is left out, so it cuts off the line being spoken instead of waiting for it.
bool CompletionKey(const std::string& key) { return key == "@ready" || key == "@finished"; }

}  // namespace

VexTrainingVoice::VexTrainingVoice(Settings* settings, AudioDevice& device, const Resources& assets, LogFn log)
    : settings_(settings), device_(device), assets_(assets), source_(device, kSourceName), log_(log ? std::move(log) : LogToStderr) {
    // Without settings or a stored value the voice is on; any stored number but 0 also means on.
    enabled_ = !settings_ || settings_->GetInt(kEnabledKey, 1) != 0;
    auto text = assets_.LoadText(kCatalogName);
    std::string error;
    if (!text.Ok())
        Warn(std::string(kMissing) + kCatalogName + " (" + text.error + ")");
    else if (!ReadCatalog(text.value, &error))
        Warn(std::string(kMissing) + kCatalogName + " (" + error + ")");
    source_.SetLoop(false);
    source_.SetPriority(kPriority);
    source_.SetVolume(kVolume);
    unlocked_ = true;
}

// A clock set before Start is kept.
void VexTrainingVoice::Start() {
    if (!clock_) clock_ = [this] { return GetScene().Clock().realTime; };
}

void VexTrainingVoice::SetLog(LogFn log) { log_ = log ? std::move(log) : LogToStderr; }

void VexTrainingVoice::Warn(const std::string& line) const {
    if (log_) log_(line);
}

// Parsing goes into a local catalog, so text that fails to parse leaves lines_ untouched. A second
// successful read merges: keys it doesn't mention keep their old clip.
bool VexTrainingVoice::ReadCatalog(const std::string& text, std::string* error) {
    Catalog catalog;
    if (!FromJson(text, catalog, error)) return false;
    for (const Catalog::Entry& e : catalog.entries) lines_.insert_or_assign(e.text, e.clip);
    return true;
}

double VexTrainingVoice::Now() const { return clock_ ? clock_() : 0.0; }

bool VexTrainingVoice::ListenerAudible() const { return device_.ListenerVolume() > kAudible; }

bool VexTrainingVoice::Audible() const { return enabled_ && unlocked_ && ListenerAudible(); }

bool VexTrainingVoice::Speaking() const { return source_.IsPlaying() && ListenerAudible() && !device_.IsPaused(); }

const std::string& VexTrainingVoice::Token() const {
    static const std::string none;
    return token_ ? *token_ : none;
}

const std::string& VexTrainingVoice::LoadedPath() const {
    static const std::string none;
    return loadedPath_ ? *loadedPath_ : none;
}

std::string VexTrainingVoice::ClipFor(const std::string& key) const {
    auto it = lines_.find(key);
    return it == lines_.end() ? std::string() : it->second;
}

// The name is recorded before the load is tried, so a clip that fails is neither reloaded nor
// warned about again while later states ask for the same name.
void VexTrainingVoice::LoadClip(const std::string& clip) {
    source_.SetClip({});
    loaded_ = {};
    loadedPath_ = clip;
    auto loaded = AudioClip::Load(device_, assets_, kClipFolder + clip);
    if (loaded.Ok()) loaded_ = loaded.value;
    else Warn(std::string(kMissing) + kClipFolder + clip + " (" + loaded.error + ")");
}

void VexTrainingVoice::Present(const std::string& identity, const std::string& key) {
    if (token_ && *token_ == identity) return;
    // "Done!" waits until the instruction before it has been heard to its end.
    if (Audible() && CompletionKey(key) && (pending_ || Speaking() || wasPlaying_)) return;
    // Taken before the lookup, so a key without a clip warns once and not every frame. The waiting
    // return above leaves the token alone, which lets the next frame's call try again.
    token_ = identity;
    key_ = key;
    source_.Stop();
    wasPlaying_ = pending_ = false;
    auto line = lines_.find(key);
    if (line == lines_.end()) {
        // loaded_ may still hold the previous state's clip; this flag keeps Replay from speaking
        // it here.
        lineHere_ = false;
        Warn(kMissing + key);
        return;
    }
    if (!loadedPath_ || *loadedPath_ != line->second) LoadClip(line->second);
    source_.SetClip(loaded_);
    lineHere_ = loaded_.IsValid();
    pending_ = lineHere_;
    // Presented at 10.0 s, the line is due at 10.18 s and starts in the first Step at or after
    // that.
    playAt_ = Now() + kDelay;
}

bool VexTrainingVoice::InstructionFinished(const std::string& identity) const {
    if (!enabled_ || !unlocked_ || !ListenerAudible()) return true;
    // A state not yet accepted by Present, such as a waiting "@finished", is not finished either.
    if (!token_ || *token_ != identity || pending_) return false;
    // A line held by a pause is not over: it goes on where it stopped.
    return !Speaking() && !wasPlaying_;
}

void VexTrainingVoice::SetEnabled(bool value, bool persist) {
    enabled_ = value;
    if (persist && settings_) {
        settings_->SetInt(kEnabledKey, value ? 1 : 0);
        const IoStatus saved = settings_->Save();
        if (!saved.Ok()) Warn("Training voice switch not saved: " + saved.error);
    }
    if (value) {
        Replay();
        return;
    }
    source_.Stop();
    // The token and the loaded clip stay, so switching on again can replay the line.
    wasPlaying_ = pending_ = false;
}

void VexTrainingVoice::Replay() {
    if (!enabled_ || !loaded_.IsValid() || !lineHere_) return;
    source_.Stop();
    wasPlaying_ = false;
    pending_ = true;
    playAt_ = Now();
}

void VexTrainingVoice::SetContextPaused(bool value) {
    contextPaused_ = value;
    ApplyPauseRule();
}

void VexTrainingVoice::OnPause(bool paused) {
    appPaused_ = paused;
    ApplyPauseRule();
}

// Either hold is enough to pause, and both must lift to resume: if the application returns while
// the menu is open, the line stays held. Only a line interrupted here is resumed, not one that had
// already ended.
void VexTrainingVoice::ApplyPauseRule() {
    const bool held = contextPaused_ || appPaused_;
    if (held && source_.IsPlaying()) {
        wasPlaying_ = true;
        source_.Pause();
    } else if (!held && wasPlaying_) {
        source_.UnPause();
        wasPlaying_ = false;
    }
}

// With the token gone, the same identity can be presented again. appPaused_ is kept, since only
// OnPause changes it.
void VexTrainingVoice::Clear() {
    source_.Stop();
    source_.SetClip({});
    loadedPath_.reset();
    token_.reset();
    key_.clear();
    lineHere_ = false;
    wasPlaying_ = pending_ = contextPaused_ = false;
    loaded_ = {};
}

void VexTrainingVoice::Step() {
    ApplyPauseRule();
    // pending_ survives these returns, so a line that falls due while paused or muted starts late
    // instead of being lost.
    if (!pending_ || !Audible() || contextPaused_ || appPaused_ || device_.IsPaused()) return;
    if (Now() < playAt_) return;
    // The engine decodes a clip when it loads, so a loaded clip is ready to play.
    if (loaded_.IsValid()) {
        source_.Play();
        ++plays_;
    }
    pending_ = false;
}

void VexTrainingVoice::Dump(JsonWriter& w) const {
    w.Key("voice");
    w.BeginObject();
    w.Field("enabled", enabled_);
    w.Field("token", Token());
    w.Field("key", key_);
    // The name is written even if its load failed; clipLoaded tells the two cases apart.
    w.Field("clip", LoadedPath());
    w.Field("clipLoaded", loaded_.IsValid());
    w.Field("pending", pending_);
    w.Field("speaking", Speaking());
    w.Field("playAt", playAt_);
    w.Field("contextPaused", contextPaused_);
    w.Field("appPaused", appPaused_);
    w.Field("held", wasPlaying_);
    w.Field("lines", int64_t(lines_.size()));
    w.Field("plays", plays_);
    w.EndObject();
}

}  // namespace vex
