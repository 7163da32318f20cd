#pragma once
// Inside the audio piece only: the OpenAL device and context every clip and source shares.
// Clips and sources hold it by shared_ptr, so the context outlives the last AL object made in
// it whatever order the owners are destroyed in.
#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

namespace vex::detail {

class AudioContext {
public:
    // A silent context has no device: everything is accepted and nothing sounds.
    static std::shared_ptr<AudioContext> Silent(std::string why);
    static std::shared_ptr<AudioContext> Open(const std::string& deviceName, bool allowDevicePause, std::string& error);
    ~AudioContext();

    AudioContext(const AudioContext&) = delete;
    AudioContext& operator=(const AudioContext&) = delete;

    bool IsSilent() const { return context_ == nullptr; }
    const std::string& Description() const { return description_; }
    bool CanSpatialize() const { return spatialize_; }

    // Several devices may exist at once (tests do it); every AL call goes to its own context.
    void Bind() const;

    void SetListenerVolume(float v);
    float ListenerVolume() const { return listenerVolume_; }
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    bool UsesDevicePause() const { return devicePause_; }

    // Voices: every AL source id made in this context, so the global pause can reach them when
    // the device cannot pause itself.
    void Register(ALuint source);
    void Unregister(ALuint source);
    void StartVoice(ALuint source);   // play from the start (held while globally paused)
    void PauseVoice(ALuint source);   // the source's own pause
    void ResumeVoice(ALuint source);  // undo the source's own pause
    void StopVoice(ALuint source);
    bool VoicePlaying(ALuint source) const;  // playing, or held by the global pause
    bool VoiceHeld(ALuint source) const;
    ALint State(ALuint source) const;

private:
    AudioContext() = default;
    void ForgetHeld(ALuint source);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string description_;
    bool spatialize_ = false;
    bool devicePause_ = false;
    bool paused_ = false;
    float listenerVolume_ = 1.0f;
    std::vector<ALuint> voices_;
    std::vector<ALuint> held_;  // sources the global pause holds (without device pause)
};

}  // namespace vex::detail
