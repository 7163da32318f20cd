/*
 * Owns one OpenAL device and context, and lays a global pause over the starting, pausing and
 * stopping of single voices. Where the device can be paused, the mixer itself halts. Otherwise the
 * playing voices are paused one by one and remembered in held_, which is replayed when the pause
 * ends. That fallback reaches only sources passed to Register, and Unregister removes them from
 * both lists.
 */
#include "engine/audio/AudioContext.h"

#include <AL/alext.h>

#include <algorithm>

namespace vex::detail {

namespace {

bool Contains(const std::vector<ALuint>& v, ALuint id) { return std::find(v.begin(), v.end(), id) != v.end(); }

void Erase(std::vector<ALuint>& v, ALuint id) { v.erase(std::remove(v.begin(), v.end(), id), v.end()); }

}  // namespace

std::shared_ptr<AudioContext> AudioContext::Silent(std::string why) {
    std::shared_ptr<AudioContext> c(new AudioContext());
    c->description_ = std::move(why);
    return c;
}

std::shared_ptr<AudioContext> AudioContext::Open(const std::string& deviceName, bool allowDevicePause, std::string& error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        error = deviceName.empty() ? "no sound device could be opened" : "sound device \"" + deviceName + "\" could not be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context may be null here, when creation itself failed. It goes before the device,
        // which cannot be closed while it still has contexts.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the sound device refused an OpenAL context";
        return nullptr;
    }
    std::shared_ptr<AudioContext> c(new AudioContext());
    c->device_ = device;
    c->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    c->description_ = std::string("OpenAL: ") + (name ? name : "default device");
    // This query asks the current context, so it has to follow alcMakeContextCurrent.
    c->spatialize_ = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    c->devicePause_ = allowDevicePause && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE;
    alGetError();
    return c;
}

AudioContext::~AudioContext() {
    if (!context_) return;
    // OpenAL wants a context released as current before it is destroyed.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void AudioContext::Bind() const {
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void AudioContext::SetListenerVolume(float v) {
    listenerVolume_ = v;
    if (!context_) return;
    Bind();
    alListenerf(AL_GAIN, v);
}

void AudioContext::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!context_) return;
    Bind();
    if (devicePause_) {
        // The whole mixer stops: every source keeps its state and position exactly.
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        if (pause && resume) {
            if (paused) pause(device_);
            else resume(device_);
            return;
        }
        // StartVoice and ResumeVoice read this flag to decide whether to use held_, so it must
        // turn false once the fallback takes over.
        devicePause_ = false;
    }
    if (paused) {
        for (ALuint id : voices_)
            if (State(id) == AL_PLAYING) {
                alSourcePause(id);
                held_.push_back(id);
            }
    } else {
        std::vector<ALuint> held;
        held.swap(held_);
        for (ALuint id : held) alSourcePlay(id);
    }
}

void AudioContext::Register(ALuint source) { voices_.push_back(source); }

void AudioContext::Unregister(ALuint source) {
    Erase(voices_, source);
    Erase(held_, source);
}

void AudioContext::ForgetHeld(ALuint source) { Erase(held_, source); }

ALint AudioContext::State(ALuint source) const {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void AudioContext::StartVoice(ALuint source) {
    Bind();
    alSourcePlay(source);
    if (paused_ && !devicePause_) {
        // Sounds started during the global pause begin when it ends.
        alSourcePause(source);
        // The source may already be held from an earlier start; one entry per source is enough.
        if (!Contains(held_, source)) held_.push_back(source);
    }
}

void AudioContext::PauseVoice(ALuint source) {
    Bind();
    // Leaving held_ makes this pause outlast the global one: a voice held and then paused here
    // stays paused when the global pause ends.
    ForgetHeld(source);
    if (State(source) == AL_PLAYING || State(source) == AL_PAUSED) alSourcePause(source);
}

void AudioContext::ResumeVoice(ALuint source) {
    Bind();
    // A held voice is also AL_PAUSED but is already due to restart, so it needs nothing more and
    // must not be listed twice.
    if (State(source) != AL_PAUSED || Contains(held_, source)) return;
    if (paused_ && !devicePause_) held_.push_back(source);
    else alSourcePlay(source);
}

void AudioContext::StopVoice(ALuint source) {
    Bind();
    // A stopped source left in held_ would be played again from its beginning when the pause ends.
    ForgetHeld(source);
    alSourceStop(source);
}

bool AudioContext::VoiceHeld(ALuint source) const { return Contains(held_, source); }

bool AudioContext::VoicePlaying(ALuint source) const {
    Bind();
    // A held voice reads as AL_PAUSED, yet counts as playing, so a global pause does not make it
    // look finished.
    return State(source) == AL_PLAYING || Contains(held_, source);
}

}  // namespace vex::detail
