/*
 * Plays a source through one OpenAL voice for its own clip and a pool of further voices for
 * one-shots, made on demand and kept until Release. A main_ of 0, on a silent device or when no
 * voice was left, means mute: setters still store what they accept, while playback calls return
 * early. Starting, pausing and resuming go through the shared AudioContext, which knows what the
 * global pause holds. A voice must let go of its buffer before the clip that owns the buffer is
 * dropped.
 */
#include "engine/audio/AudioSource.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioContext.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipData.h"

namespace vex {

namespace {

ALuint NewSource(detail::AudioContext& context) {
    if (context.IsSilent()) return 0;
    context.Bind();
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of voices: this one stays mute
    context.Register(id);
    return id;
}

ALuint BufferOf(const AudioClip& clip, const std::shared_ptr<const detail::ClipData>& data) {
    return clip.IsValid() && data ? data->buffer : 0;
}

}  // namespace

AudioSource::AudioSource(AudioDevice& device, std::string name)
    : context_(device.Context()), name_(std::move(name)) {
    main_ = NewSource(*context_);
    if (main_) ApplyCommon(main_, volume_);
}

AudioSource::~AudioSource() { Release(); }

// The other source is left without a context, voices or shots, so its destructor has nothing to
// release and its playback calls return early.
AudioSource::AudioSource(AudioSource&& other) noexcept
    : context_(std::move(other.context_)),
      name_(std::move(other.name_)),
      main_(std::exchange(other.main_, 0)),
      clip_(std::move(other.clip_)),
      shots_(std::move(other.shots_)),
      serial_(other.serial_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      pan_(other.pan_),
      loop_(other.loop_),
      priority_(other.priority_) {
    other.shots_.clear();
}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this == &other) return *this;
    // Must come before context_ is replaced: the old ids belong to the old context and mean
    // nothing in another one.
    Release();
    context_ = std::move(other.context_);
    name_ = std::move(other.name_);
    main_ = std::exchange(other.main_, 0);
    clip_ = std::move(other.clip_);
    shots_ = std::move(other.shots_);
    other.shots_.clear();
    serial_ = other.serial_;
    volume_ = other.volume_;
    pitch_ = other.pitch_;
    pan_ = other.pan_;
    loop_ = other.loop_;
    priority_ = other.priority_;
    return *this;
}

// Gives back the voices and then the clips they played. A moved-from source has no context and
// returns at once; ids are zeroed as they go, so a second call deletes nothing twice.
void AudioSource::Release() {
    if (!context_) return;
    auto drop = [&](ALuint& id) {
        if (!id) return;
        context_->Bind();
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);  // the clip may be freed once no source holds it
        context_->Unregister(id);
        alDeleteSources(1, &id);
        id = 0;
    };
    drop(main_);
    for (OneShot& s : shots_) drop(s.id);
    shots_.clear();
    clip_ = AudioClip();
}

void AudioSource::ApplyPan(unsigned id) const {
    // On the unit circle in front of the listener: the direction alone decides the balance,
    // and the distance is always one.
    float x = pan_;
    // Pan 0 gives z = -1, straight ahead; pan 0.6 gives z = -0.8, and 0.36 + 0.64 keeps the
    // distance at one.
    float z = -std::sqrt(std::max(0.0f, 1.0f - x * x));
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, x, 0.0f, z);
    if (context_->CanSpatialize()) alSourcei(id, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
}

void AudioSource::ApplyCommon(unsigned id, float gain) const {
    alSourcef(id, AL_GAIN, gain);
    alSourcef(id, AL_PITCH, pitch_);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    ApplyPan(id);
}

void AudioSource::SetClip(const AudioClip& clip) {
    if (main_) {
        // OpenAL refuses a new buffer on a voice that is playing or paused, so the voice is
        // stopped first.
        context_->StopVoice(main_);
        alSourcei(main_, AL_BUFFER, static_cast<ALint>(BufferOf(clip, clip.data_)));
    }
    // Assigned after the voice has its new buffer: this may drop the last hold on the old clip,
    // and OpenAL will not delete a buffer that is still attached.
    clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!main_) return;
    context_->Bind();
    alSourcef(main_, AL_GAIN, volume_);
    // The scale is kept uncapped. With scale 3, volume 0.5 gives 1.5, cut to 1, and lowering the
    // volume to 0.2 then gives 0.6.
    for (const OneShot& s : shots_) alSourcef(s.id, AL_GAIN, std::min(1.0f, volume_ * s.scale));
}

void AudioSource::SetPitch(float pitch) {
    // NaN fails both comparisons, so the negated form refuses it along with values out of range.
    if (!(pitch >= 0.01f && pitch <= 4.0f)) return;
    pitch_ = pitch;
    if (!main_) return;
    context_->Bind();
    alSourcef(main_, AL_PITCH, pitch_);
}

void AudioSource::SetPan(float pan) {
    if (std::isnan(pan)) return;
    pan_ = std::clamp(pan, -1.0f, 1.0f);
    if (!main_) return;
    context_->Bind();
    ApplyPan(main_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (!main_) return;
    context_->Bind();
    alSourcei(main_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::Play() {
    if (!main_ || !clip_.IsValid()) return;
    context_->Bind();
    // Without the stop, a paused voice would go on from where it was instead of from the start.
    context_->StopVoice(main_);
    context_->StartVoice(main_);
}

// Picks a voice in three steps: one that has finished, a new one while under the limit, else the
// one started longest ago. The pointer goes into shots_, so it is good only until the vector next
// grows.
AudioSource::OneShot* AudioSource::FreeOneShot() {
    // The AL state is not enough: a shot started during a global pause is held without playing
    // yet, and must not be taken for a free one.
    for (OneShot& s : shots_)
        if (context_->State(s.id) != AL_PLAYING && context_->State(s.id) != AL_PAUSED && !context_->VoiceHeld(s.id))
            return &s;
    if (shots_.size() < static_cast<size_t>(kMaxOneShots)) {
        ALuint id = NewSource(*context_);
        if (id) {
            shots_.push_back(OneShot{id, {}, 1.0f, 0});
            return &shots_.back();
        }
    }
    if (shots_.empty()) return nullptr;
    return &*std::min_element(shots_.begin(), shots_.end(),
                              [](const OneShot& a, const OneShot& b) { return a.serial < b.serial; });
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!main_ || !clip.IsValid() || std::isnan(volumeScale)) return;
    context_->Bind();
    OneShot* shot = FreeOneShot();
    if (!shot) return;
    context_->StopVoice(shot->id);
    alSourcei(shot->id, AL_BUFFER, static_cast<ALint>(BufferOf(clip, clip.data_)));
    // As in SetClip, the old clip goes only after its buffer has been detached.
    shot->clip = clip;
    shot->scale = std::max(0.0f, volumeScale);
    // A reused voice gets a fresh number, so the smallest serial marks the oldest shot.
    shot->serial = ++serial_;
    ApplyCommon(shot->id, std::min(1.0f, volume_ * shot->scale));
    context_->StartVoice(shot->id);
}

void AudioSource::Pause() {
    if (!main_) return;
    context_->PauseVoice(main_);
    for (const OneShot& s : shots_) context_->PauseVoice(s.id);
}

void AudioSource::UnPause() {
    if (!main_) return;
    context_->ResumeVoice(main_);
    for (const OneShot& s : shots_) context_->ResumeVoice(s.id);
}

void AudioSource::Stop() {
    if (!main_) return;
    context_->StopVoice(main_);
    for (const OneShot& s : shots_) context_->StopVoice(s.id);
}

bool AudioSource::IsPlaying() const {
    if (!main_) return false;
    if (context_->VoicePlaying(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [&](const OneShot& s) { return context_->VoicePlaying(s.id); });
}

bool AudioSource::IsPaused() const {
    if (!main_) return false;
    context_->Bind();
    // The global pause can also leave voices in AL_PAUSED; leaving out held ones counts just the
    // source's own Pause.
    auto paused = [&](ALuint id) { return context_->State(id) == AL_PAUSED && !context_->VoiceHeld(id); };
    if (paused(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [&](const OneShot& s) { return paused(s.id); });
}

float AudioSource::Time() const {
    if (!main_) return 0.0f;
    context_->Bind();
    ALfloat seconds = 0.0f;
    alGetSourcef(main_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

}  // namespace vex
