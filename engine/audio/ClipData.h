#pragma once
// Inside the audio piece only: the AL buffer behind an AudioClip.
#include <AL/al.h>

#include <memory>
#include <string>

#include "engine/audio/AudioContext.h"

namespace vex::detail {

struct ClipData {
    std::shared_ptr<AudioContext> context;
    ALuint buffer = 0;  // 0 on a silent device
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    size_t frames = 0;

    ClipData() = default;
    ClipData(const ClipData&) = delete;
    ClipData& operator=(const ClipData&) = delete;
    ~ClipData() {
        if (buffer == 0) return;
        context->Bind();
        alDeleteBuffers(1, &buffer);
    }
};

}  // namespace vex::detail
