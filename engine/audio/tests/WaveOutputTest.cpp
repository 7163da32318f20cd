// What actually reaches the speakers: OpenAL Soft's "wave" backend writes the mixed output to a
// file, which our own WAV decoder reads back, so pan, volume and pitch are checked on the
// sound itself. CTest runs these in their own process with VEX_AUDIO_WAVE_TEST=1, because the
// driver is chosen once per process, before the first OpenAL call.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/files/Files.h"
#include "engine/files/tests/TempDir.h"

namespace vex {
namespace {
namespace fs = std::filesystem;

struct Heard {
    double left = 0;   // RMS, full scale = 32767
    double right = 0;
    size_t loudFrames = 0;  // frames where either side is clearly audible
};

struct Playback {
    float pan = 0.0f;
    float volume = 1.0f;
    float pitch = 1.0f;
    float listener = 1.0f;
    int channels = 1;
};

class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("VEX_AUDIO_WAVE_TEST")) GTEST_SKIP() << "run by CTest in a process of its own";
        ASSERT_TRUE(tmp.Ok()) << tmp.Error();
        std::string conf = "[general]\nchannels = stereo\nfrequency = 22050\n[wave]\nfile = " + output.string() + "\n";
        ASSERT_TRUE(WriteFileAtomic(dir / "alsoft.conf", std::string_view(conf)).Ok());
        ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    // Plays a 0.2 s tone once with the given settings and measures the written output.
    Heard Play(const Playback& p) {
        {
            AudioDevice device;
            EXPECT_FALSE(device.IsSilent()) << device.Description();
            device.SetListenerVolume(p.listener);
            std::vector<float> samples;
            for (int i = 0; i < 4410; ++i)
                for (int c = 0; c < p.channels; ++c) samples.push_back(0.5f * std::sin(0.2f * i));
            auto clip = AudioClip::FromSamples(device, samples, 22050, p.channels, "tone");
            EXPECT_TRUE(clip.Ok()) << clip.error;
            AudioSource source(device);
            source.SetPan(p.pan);
            source.SetVolume(p.volume);
            source.SetPitch(p.pitch);
            source.SetClip(clip.value);
            source.Play();
            auto start = std::chrono::steady_clock::now();
            while (source.IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));  // let the mixer write the tail
        }  // the device closes here and the backend finishes the file
        auto bytes = ReadFileBytes(output);
        EXPECT_TRUE(bytes.Ok()) << bytes.error;
        auto pcm = DecodeWav(bytes.value);
        EXPECT_TRUE(pcm.Ok()) << pcm.error;
        EXPECT_EQ(pcm.value.channels, 2);
        Heard h;
        double l2 = 0, r2 = 0;
        size_t frames = pcm.value.Frames();
        for (size_t i = 0; i < frames; ++i) {
            double l = pcm.value.samples[2 * i], r = pcm.value.samples[2 * i + 1];
            l2 += l * l;
            r2 += r * r;
            if (std::fabs(l) > 500 || std::fabs(r) > 500) ++h.loudFrames;
        }
        h.left = frames ? std::sqrt(l2 / frames) : 0;
        h.right = frames ? std::sqrt(r2 / frames) : 0;
        fs::remove(output);
        return h;
    }

    test::TempDir tmp{"vex-wave"};
    const fs::path& dir = tmp.Path();
    const fs::path output = dir / "out.wav";
};

TEST_F(WaveOutputTest, PanVolumePitchAndListenerShapeTheSound) {
    Heard centre = Play({});
    ASSERT_GT(centre.left, 100.0) << "the tone is heard at all";
    EXPECT_NEAR(centre.left / centre.right, 1.0, 0.05) << "centred sounds are balanced";

    Heard left = Play({.pan = -1.0f});
    EXPECT_GT(left.left, 4 * left.right) << "hard left";
    Heard right = Play({.pan = 1.0f});
    EXPECT_GT(right.right, 4 * right.left) << "hard right";
    Heard slight = Play({.pan = 0.4f});
    EXPECT_GT(slight.right, 1.2 * slight.left) << "a little right";
    EXPECT_LT(slight.right, 4 * slight.left) << "but not hard right";

    Heard stereo = Play({.pan = 1.0f, .channels = 2});
    EXPECT_GT(stereo.right, 2 * stereo.left) << "stereo clips follow the pan too";

    Heard half = Play({.volume = 0.5f});
    EXPECT_NEAR(half.left / centre.left, 0.5, 0.1) << "volume scales the amplitude";
    Heard quiet = Play({.listener = 0.25f});
    EXPECT_NEAR(quiet.left / centre.left, 0.25, 0.08) << "the listener volume scales everything";
    Heard muted = Play({.listener = 0.0f});
    EXPECT_EQ(muted.loudFrames, 0u);

    Heard fast = Play({.pitch = 2.0f});
    EXPECT_NEAR(double(fast.loudFrames) / double(centre.loudFrames), 0.5, 0.1) << "pitch 2 plays twice as fast";
}

}  // namespace
}  // namespace vex
