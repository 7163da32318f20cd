#pragma once
// Makes small Ogg Vorbis files at test time: a sine wave written as WAV and encoded by oggenc
// (vorbis-tools), so no binary test file lives in the repository.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/tests/WavBuilder.h"
#include "engine/files/Files.h"
#include "engine/files/tests/TempDir.h"

namespace vex::test {

inline std::vector<int16_t> Sine(int frames, int channels, int sampleRate, double hz) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        double v = 0.5 * std::sin(2.0 * M_PI * hz * i / sampleRate);
        for (int c = 0; c < channels; ++c) s.push_back(static_cast<int16_t>(std::lrint(v * 32767.0 * (c ? -1 : 1))));
    }
    return s;
}

class OggFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.Ok()) << tmp.Error(); }

    // Encodes a sine into dir/<name>.ogg and returns the file's bytes.
    std::vector<uint8_t> EncodeSine(const std::string& name, int frames, int channels, int sampleRate, double hz) {
        WavSpec spec;
        spec.channels = static_cast<uint16_t>(channels);
        spec.sampleRate = static_cast<uint32_t>(sampleRate);
        std::filesystem::path wav = dir / (name + ".wav");
        std::filesystem::path ogg = dir / (name + ".ogg");
        auto bytes = Wav(spec, Pcm16(Sine(frames, channels, sampleRate, hz)));
        EXPECT_TRUE(WriteFileAtomic(wav, std::span<const uint8_t>(bytes)).Ok());
        // Only paths this fixture made go into the command.
        std::string command = "oggenc -Q -q 4 -c 'TITLE=Vexmora test' -o '" + ogg.string() + "' '" + wav.string() + "'";
        int rc = std::system(command.c_str());
        EXPECT_EQ(rc, 0) << "oggenc failed or is missing (Debian package vorbis-tools, listed in tools/deps/audio.txt)";
        std::filesystem::remove(wav);
        auto read = ReadFileBytes(ogg);
        EXPECT_TRUE(read.Ok()) << read.error;
        return read.value;
    }

    TempDir tmp{"vex-ogg"};
    const std::filesystem::path& dir = tmp.Path();
};

}  // namespace vex::test
