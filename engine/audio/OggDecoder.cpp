#include <climits>
#include <memory>
#include <string>

#include "engine/audio/AudioDecoding.h"

#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_HEADER_ONLY 1
#include <stb/stb_vorbis.h>

namespace vex {
namespace {

using Result = IoResult<PcmData>;

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

std::string VorbisError(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_unexpected_eof: return "the file ends too early";
        case VORBIS_invalid_first_page:
        case VORBIS_missing_capture_pattern: return "not an Ogg file";
        case VORBIS_invalid_stream:
        case VORBIS_invalid_stream_structure_version: return "not a Vorbis stream";
        case VORBIS_invalid_setup: return "broken Vorbis setup header";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg Skeleton streams are not supported";
        case VORBIS_feature_not_supported: return "a Vorbis feature this decoder lacks (floor 0)";
        default: return "broken Ogg Vorbis data (decoder error " + std::to_string(code) + ")";
    }
}

}  // namespace

IoResult<PcmData> DecodeOgg(std::span<const uint8_t> bytes) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Result::Failure("Ogg file is too large");
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) return Result::Failure("cannot decode Ogg Vorbis: " + VorbisError(error));

    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels != 1 && info.channels != 2)
        return Result::Failure("unsupported Ogg channel count " + std::to_string(info.channels) + " (mono or stereo only)");
    if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(kMaxSampleRate))
        return Result::Failure("bad Ogg sample rate " + std::to_string(info.sample_rate));

    PcmData pcm;
    pcm.sampleRate = static_cast<int>(info.sample_rate);
    pcm.channels = info.channels;
    const size_t maxFrames = static_cast<size_t>(pcm.sampleRate) * kMaxDecodedSeconds;
    const int chunkFrames = 4096;
    size_t frames = 0;
    for (;;) {
        pcm.samples.resize((frames + chunkFrames) * static_cast<size_t>(pcm.channels));
        int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), pcm.channels,
                                                           pcm.samples.data() + frames * pcm.channels,
                                                           chunkFrames * pcm.channels);
        if (got <= 0) break;
        frames += static_cast<size_t>(got);
        if (frames > maxFrames)
            return Result::Failure("Ogg file is longer than " + std::to_string(kMaxDecodedSeconds) + " seconds");
    }
    pcm.samples.resize(frames * static_cast<size_t>(pcm.channels));
    pcm.samples.shrink_to_fit();
    if (frames == 0) {
        int late = stb_vorbis_get_error(vorbis.get());
        return Result::Failure(late ? "cannot decode Ogg Vorbis: " + VorbisError(late)
                                    : std::string("Ogg file contains no samples"));
    }
    return Result::Success(std::move(pcm));
}

}  // namespace vex
