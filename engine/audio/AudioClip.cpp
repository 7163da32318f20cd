/*
 * Turns sound from files, resources, raw bytes or generated floats into shared clip data. The
 * routes converge on FromPcm, which checks the samples, fills in the metadata and uploads them to
 * an OpenAL buffer. Failures travel back as text in the IoResult, and LoadFolder gathers them per
 * clip. With a silent context the checks and metadata are the same, but no buffer is created.
 */
#include "engine/audio/AudioClip.h"

#include <climits>
#include <cmath>

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipData.h"
#include "engine/files/Files.h"
#include "engine/resources/Resources.h"

namespace vex {

namespace {

// Name() returns a reference, so the empty name of a clip without data needs storage that outlives
// the call.
const std::string kNoName;

std::string LastPart(std::string_view name) {
    size_t slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

IoResult<AudioClip> AudioClip::FromPcm(AudioDevice& device, const PcmData& pcm, std::string name) {
    using R = IoResult<AudioClip>;
    if (pcm.channels != 1 && pcm.channels != 2) return R::Failure("clip \"" + name + "\" needs one or two channels");
    if (pcm.sampleRate <= 0 || pcm.sampleRate > kMaxSampleRate)
        return R::Failure("clip \"" + name + "\" has a bad sample rate " + std::to_string(pcm.sampleRate));
    // The channel count was checked above, so the modulo cannot divide by zero. Five samples in
    // stereo leave a remainder of 1 and are refused.
    if (pcm.samples.empty() || pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0)
        return R::Failure("clip \"" + name + "\" has no whole frames of samples");
    // alBufferData takes its size as a signed int; this bound keeps the cast below from
    // overflowing.
    if (pcm.samples.size() * sizeof(int16_t) > static_cast<size_t>(INT_MAX))
        return R::Failure("clip \"" + name + "\" is too long");

    auto data = std::make_shared<detail::ClipData>();
    data->context = device.Context();
    // The parameter is moved from here, so later messages must read data->name.
    data->name = std::move(name);
    data->sampleRate = pcm.sampleRate;
    data->channels = pcm.channels;
    data->frames = pcm.Frames();
    if (!data->context->IsSilent()) {
        data->context->Bind();
        // OpenAL keeps an error until it is read; clearing it first means the next check reports
        // on alGenBuffers alone.
        alGetError();
        alGenBuffers(1, &data->buffer);
        if (alGetError() != AL_NO_ERROR) {
            data->buffer = 0;
            return R::Failure("no sound buffer left for clip \"" + data->name + "\"");
        }
        alBufferData(data->buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
        if (ALenum e = alGetError(); e != AL_NO_ERROR)
            return R::Failure("the sound device refused clip \"" + data->name + "\" (AL error " + std::to_string(e) + ")");
    }
    AudioClip clip;
    clip.data_ = std::move(data);
    return R::Success(std::move(clip));
}

IoResult<AudioClip> AudioClip::FromBytes(AudioDevice& device, std::span<const uint8_t> bytes, std::string name) {
    auto pcm = DecodeAudio(bytes);
    if (!pcm.Ok()) return IoResult<AudioClip>::Failure("clip \"" + name + "\": " + pcm.error);
    return FromPcm(device, pcm.value, std::move(name));
}

IoResult<AudioClip> AudioClip::FromSamples(AudioDevice& device, std::span<const float> samples, int sampleRate,
                                           int channels, std::string name) {
    PcmData pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    pcm.samples.reserve(samples.size());
    for (float s : samples) {
        // NaN must be caught before the clamp, because fmin would pick 1.0 over it and give a
        // full-scale click. Infinities become silence too. Scaling by 32767 keeps +1.0 inside
        // int16_t, and -1.0 becomes -32767.
        float v = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
        pcm.samples.push_back(static_cast<int16_t>(std::lrint(v * 32767.0f)));
    }
    return FromPcm(device, pcm, std::move(name));
}

IoResult<AudioClip> AudioClip::FromFile(AudioDevice& device, const std::filesystem::path& file) {
    auto bytes = ReadFileBytes(file);
    if (!bytes.Ok()) return IoResult<AudioClip>::Failure(bytes.error);
    return FromBytes(device, bytes.value, file.stem().string());
}

IoResult<AudioClip> AudioClip::Load(AudioDevice& device, const Resources& resources, std::string_view name) {
    auto bytes = resources.LoadBytes(name, ResourceKind::Audio);
    if (!bytes.Ok()) return IoResult<AudioClip>::Failure(bytes.error);
    return FromBytes(device, bytes.value, LastPart(name));
}

ClipFolder AudioClip::LoadFolder(AudioDevice& device, const Resources& resources, std::string_view folder) {
    ClipFolder result;
    auto names = resources.List(folder, ResourceKind::Audio);
    if (!names.Ok()) {
        result.errors.push_back(names.error);
        return result;
    }
    // Trailing slashes are dropped so the join adds exactly one: "Audio/Sfx//" and "hit" give
    // "Audio/Sfx/hit". A folder of "" or "/" leaves the bare name.
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // A clip that fails adds its error and the loop goes on, so clips and errors can both be
    // filled.
    for (const std::string& name : names.value) {
        auto clip = Load(device, resources, prefix.empty() ? name : prefix + "/" + name);
        if (clip.Ok()) result.clips.push_back(std::move(clip.value));
        else result.errors.push_back(std::move(clip.error));
    }
    return result;
}

const std::string& AudioClip::Name() const { return data_ ? data_->name : kNoName; }

float AudioClip::Length() const {
    // Dividing as double keeps frame counts above 16,777,216 exact, which float could not. FromPcm
    // admits no zero rate; 66150 frames at 44100 give 1.5 seconds.
    return data_ ? static_cast<float>(static_cast<double>(data_->frames) / data_->sampleRate) : 0.0f;
}

int AudioClip::SampleRate() const { return data_ ? data_->sampleRate : 0; }
int AudioClip::Channels() const { return data_ ? data_->channels : 0; }
size_t AudioClip::Frames() const { return data_ ? data_->frames : 0; }

}  // namespace vex
