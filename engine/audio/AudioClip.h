#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/PcmData.h"
#include "engine/files/IoResult.h"

namespace vex {

class AudioDevice;
class Resources;

namespace detail {
struct ClipData;
}

class AudioClip;

// What loading a whole folder of clips gave: the clips sorted by name, and one error text per
// file that could not be used (the rest still load).
struct ClipFolder {
    std::vector<AudioClip> clips;
    std::vector<std::string> errors;
};

// A sound held by the device, ready to play on any source. Copies share the same sound data;
// the data is freed when the last copy and the last source playing it let go.
class AudioClip {
public:
    AudioClip() = default;  // no sound: playing it does nothing

    // From the bytes of a WAV or Ogg Vorbis file.
    static IoResult<AudioClip> FromBytes(AudioDevice& device, std::span<const uint8_t> bytes, std::string name);
    static IoResult<AudioClip> FromPcm(AudioDevice& device, const PcmData& pcm, std::string name);
    // From generated samples in -1..1, interleaved when there are two channels.
    static IoResult<AudioClip> FromSamples(AudioDevice& device, std::span<const float> samples, int sampleRate,
                                           int channels, std::string name);
    // From a WAV or Ogg file anywhere on disk (a downloaded pack); named after the file's stem.
    static IoResult<AudioClip> FromFile(AudioDevice& device, const std::filesystem::path& file);
    // From an audio resource ("Audio/Training/Lesson-1"); the clip is named after the last part.
    static IoResult<AudioClip> Load(AudioDevice& device, const Resources& resources, std::string_view name);
    // Every audio resource directly inside a folder ("Audio/Sfx").
    static ClipFolder LoadFolder(AudioDevice& device, const Resources& resources, std::string_view folder);

    bool IsValid() const { return data_ != nullptr; }
    const std::string& Name() const;
    float Length() const;  // seconds
    int SampleRate() const;
    int Channels() const;
    size_t Frames() const;

    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

private:
    friend class AudioSource;
    std::shared_ptr<const detail::ClipData> data_;
};

}  // namespace vex
