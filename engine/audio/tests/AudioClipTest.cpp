/*
 * Makes clips from generated samples, from a resource path, from a whole folder and from a file on
 * disk, and checks what each route reports. The calls that make a single clip return a result, so
 * the tests look at Ok() first and read the value or the error text after it. LoadFolder instead
 * returns the good clips and the errors side by side. The file test builds its own asset tree in a
 * temporary directory before any loading starts. The last test destroys the device before the clip
 * and the source made with it, to pin down that this order of release is allowed.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/tests/OggFixture.h"
#include "engine/resources/Resources.h"

namespace vex {
namespace {
using namespace vex::test;

// The two-tone warning the game synthesises: 14332 samples at 22050 Hz.
std::vector<float> AlarmSamples() {
    // 14332 / 22050 is just under 0.65 s.
    std::vector<float> s(14332);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = i / 22050.0;
        // The pitch changes at sample 7056, since 7056 / 22050 = 0.32. The 0.65 factor keeps the
        // values inside -1 to 1.
        s[i] = static_cast<float>(0.65 * std::sin(2 * M_PI * (t < 0.32 ? 740 : 560) * t));
    }
    return s;
}

TEST(AudioClipTest, GeneratedClipsKnowTheirLength) {
    // A clip's name, frame count and length must not depend on whether the device can play, so the
    // same checks run on both kinds.
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent device" : "null device");
        AudioDeviceOptions options;
        options.silent = silent;
        AudioDevice device(options);
        auto alarm = AudioClip::FromSamples(device, AlarmSamples(), 22050, 1, "Mother under attack");
        ASSERT_TRUE(alarm.Ok()) << alarm.error;
        EXPECT_TRUE(alarm.value.IsValid());
        EXPECT_EQ(alarm.value.Name(), "Mother under attack");
        EXPECT_EQ(alarm.value.Frames(), 14332u);
        EXPECT_FLOAT_EQ(alarm.value.Length(), 14332.0f / 22050.0f);

        // Samples are interleaved: 1000 floats on two channels are 500 frames, which at 8000 Hz
        // last 0.0625 s.
        std::vector<float> stereo(1000, 0.25f);
        stereo[3] = std::nanf("");  // a broken generator must not break the clip
        auto clip = AudioClip::FromSamples(device, stereo, 8000, 2, "stereo");
        ASSERT_TRUE(clip.Ok()) << clip.error;
        EXPECT_EQ(clip.value.Channels(), 2);
        EXPECT_EQ(clip.value.Frames(), 500u);
        EXPECT_FLOAT_EQ(clip.value.Length(), 500.0f / 8000.0f);
    }
}

TEST(AudioClipTest, BadSampleLayoutsAreRefused) {
    AudioDevice device;
    std::vector<float> three(3, 0.0f);
    // Each case breaks one rule of the layout. Three samples on two channels, for example, leave
    // one sample without a partner.
    struct Case {
        const char* what;
        std::vector<float> samples;
        int rate;
        int channels;
    };
    const Case cases[] = {
        {"no samples", {}, 22050, 1},
        {"three channels", three, 22050, 3},
        {"zero channels", three, 22050, 0},
        {"half a stereo frame", three, 22050, 2},
        {"zero rate", three, 0, 1},
        {"negative rate", three, -5, 1},
    };
    for (const Case& c : cases) {
        auto r = AudioClip::FromSamples(device, c.samples, c.rate, c.channels, "bad");
        EXPECT_FALSE(r.Ok()) << c.what;
        EXPECT_FALSE(r.value.IsValid()) << c.what;
        // The error has to contain the clip's name, "bad" here, so that a message can be traced to
        // its clip.
        EXPECT_NE(r.error.find("bad"), std::string::npos) << c.what << ": " << r.error;
    }
    // A default clip needs no device and answers queries with zero and an empty name.
    AudioClip empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(empty.Name(), "");
}

using AudioClipFiles = OggFiles;

TEST_F(AudioClipFiles, LoadsClipsFromResources) {
    std::filesystem::path sfx = dir / "assets" / "Audio" / "Sfx";
    ASSERT_TRUE(CreateDirectories(sfx).Ok());
    // The sine's mono 22050 Hz layout has to match the WavSpec defaults; 2205 frames then give the
    // 0.1 s expected below.
    auto wav = Wav(WavSpec{}, Pcm16(Sine(2205, 1, 22050, 500)));
    ASSERT_TRUE(WriteFileAtomic(sfx / "Battle-1.wav", std::span<const uint8_t>(wav)).Ok());
    // EncodeSine leaves its file in the fixture's directory, outside the asset tree, so the bytes
    // are written again under Sfx.
    auto ogg = EncodeSine("Battle-2", 11025, 2, 22050, 300);
    ASSERT_TRUE(WriteFileAtomic(sfx / "Battle-2.ogg", std::span<const uint8_t>(ogg)).Ok());
    // The RIFF and WAVE tags are in place but no fmt or data chunk follows, so this file must show
    // up as an error. The text file next to it must yield neither a clip nor an error.
    ASSERT_TRUE(WriteFileAtomic(sfx / "Broken.wav", std::string_view("RIFF....WAVEjunk")).Ok());
    ASSERT_TRUE(WriteFileAtomic(sfx / "notes.txt", std::string_view("not a sound")).Ok());

    AudioDevice device;
    Resources resources(dir / "assets");
    // Resource paths carry no extension, and the clip takes the last part of the path as its name.
    auto one = AudioClip::Load(device, resources, "Audio/Sfx/Battle-1");
    ASSERT_TRUE(one.Ok()) << one.error;
    EXPECT_EQ(one.value.Name(), "Battle-1");
    EXPECT_FLOAT_EQ(one.value.Length(), 0.1f);

    // One broken file must not cost the folder its good clips. The index checks also fix the order
    // by name.
    auto folder = AudioClip::LoadFolder(device, resources, "Audio/Sfx");
    ASSERT_EQ(folder.clips.size(), 2u);
    EXPECT_EQ(folder.clips[0].Name(), "Battle-1");
    EXPECT_EQ(folder.clips[1].Name(), "Battle-2");
    EXPECT_EQ(folder.clips[1].Channels(), 2);
    // The Ogg clip holds 11025 / 22050 = 0.5 s; the tolerance leaves room for a slightly different
    // decoded length.
    EXPECT_NEAR(folder.clips[1].Length(), 0.5f, 0.01f);
    ASSERT_EQ(folder.errors.size(), 1u);
    EXPECT_NE(folder.errors[0].find("Broken"), std::string::npos) << folder.errors[0];

    auto direct = AudioClip::FromFile(device, sfx / "Battle-2.ogg");
    ASSERT_TRUE(direct.Ok()) << direct.error;
    EXPECT_EQ(direct.value.Name(), "Battle-2");
    EXPECT_EQ(direct.value.Frames(), folder.clips[1].Frames());
    auto missingFile = AudioClip::FromFile(device, sfx / "Nope.ogg");
    EXPECT_FALSE(missingFile.Ok());
    EXPECT_NE(missingFile.error.find("Nope.ogg"), std::string::npos) << missingFile.error;

    EXPECT_FALSE(AudioClip::Load(device, resources, "Audio/Sfx/Missing").Ok());
    // A path that climbs out of the resource root is refused.
    EXPECT_FALSE(AudioClip::Load(device, resources, "../outside").Ok());
    // A folder that does not exist gives one error instead of an empty success.
    auto none = AudioClip::LoadFolder(device, resources, "Audio/Nothing");
    EXPECT_TRUE(none.clips.empty());
    EXPECT_EQ(none.errors.size(), 1u);
}

TEST(AudioClipTest, ClipsAndSourcesMayOutliveTheirDevice) {
    auto device = std::make_unique<AudioDevice>();
    auto clip = AudioClip::FromSamples(*device, std::vector<float>(2205, 0.1f), 22050, 1, "short");
    ASSERT_TRUE(clip.Ok());
    auto source = std::make_unique<AudioSource>(*device, "voice");
    source->SetClip(clip.value);
    source->Play();
    device.reset();
    // The device object is gone; what was made with it still works until released.
    EXPECT_TRUE(clip.value.IsValid());
    source->SetVolume(0.5f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // The copy is taken before the original handle is cleared and the source destroyed, so the
    // last check shows that it keeps the clip's data usable without either.
    AudioClip copy = clip.value;
    clip.value = AudioClip();
    source.reset();
    EXPECT_EQ(copy.Frames(), 2205u);
}

}  // namespace
}  // namespace vex
