// libFuzzer target: sound files come from the assets folder and from updates, so the decoders
// must refuse anything broken without crashing or reading past the bytes they were given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    auto pcm = vex::DecodeAudio(bytes);
    if (pcm.Ok() && pcm.value.samples.size() % static_cast<size_t>(pcm.value.channels) != 0) __builtin_trap();
    (void)vex::DecodeWav(bytes);
    return 0;
}
