/*
 * Plays short tones through sources and checks the state they report, first on a mixing device and
 * then on silent ones. The mixer advances in real time, so the tests poll with WaitFor until a
 * state is reached and use fixed sleeps where nothing should change or a loop should continue. The
 * parameterised fixture builds a fresh device for each test and runs the suite once per setting of
 * devicePause, so both pause methods must behave alike. The silent tests share one routine that
 * makes the same calls and expects settings to be kept while nothing ever counts as playing.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/audio/AudioDevice.h"

namespace vex {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps changes to the system time from distorting a measured wait.
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Polls until the condition holds; the limit only keeps a broken build from hanging.
bool WaitFor(const std::function<bool()>& condition, double limitSeconds = 5.0) {
    // The condition is tested before the limit, so one that already holds returns at once without
    // sleeping. A timeout returns false and leaves the failure to the caller's assertion.
    auto start = Clock::now();
    while (!condition()) {
        if (SecondsSince(start) > limitSeconds) return false;
        Sleep(0.005);
    }
    return true;
}

// Makes a quiet sine clip of the given length. A failure is recorded with EXPECT because the fatal
// ASSERT macros need a function that returns void.
AudioClip Tone(AudioDevice& device, float seconds, int channels = 1) {
    const int rate = 22050;
    // The cast cuts to whole frames before the channels are multiplied in, so the layout is valid
    // for any channel count: 0.1 s in stereo is 2205 * 2 = 4410 samples.
    std::vector<float> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.05f * i);
    auto clip = AudioClip::FromSamples(device, s, rate, channels, "tone");
    EXPECT_TRUE(clip.Ok()) << clip.error;
    return clip.value;
}

// OpenAL Soft's null backend: a real mixer running in real time without any sound card.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
protected:
    // Static, because it runs in the constructor's initialiser list before the device exists.
    static AudioDeviceOptions Options() {
        AudioDeviceOptions o;
        o.devicePause = GetParam();
        return o;
    }
    AudioSourceTest() : device(Options()) {}
    // On a silent device the playback checks could not hold. A fatal failure in SetUp keeps the
    // test body from running.
    void SetUp() override { ASSERT_FALSE(device.IsSilent()) << device.Description(); }

    AudioDevice device;
};

TEST_P(AudioSourceTest, PlaysUntilTheClipHasPassed) {
    AudioSource source(device, "Effect voice 0");
    EXPECT_EQ(source.Name(), "Effect voice 0");
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "no clip, nothing to play";

    AudioClip clip = Tone(device, 0.3f);
    source.SetClip(clip);
    EXPECT_EQ(source.Clip(), clip);
    // Taken before Play so that the measured time covers the whole playback. The 0.2 s bound
    // further down leaves slack below the clip's 0.3 s.
    auto start = Clock::now();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    ASSERT_TRUE(WaitFor([&] { return source.Time() > 0.05f; })) << "time moves while playing";
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
    EXPECT_GT(SecondsSince(start), 0.2) << "a 0.3 s clip plays for about 0.3 s";
}

TEST_P(AudioSourceTest, StopAndRestart) {
    AudioSource source(device);
    source.SetClip(Tone(device, 1.5f));
    source.Play();
    ASSERT_TRUE(WaitFor([&] { return source.Time() > 0.1f; }));
    // Unlike Pause, Stop drops the position: the source is neither playing nor paused and its time
    // is back to zero.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    EXPECT_EQ(source.Time(), 0.0f);

    source.Play();
    // Playback has to be well past 0.4 s first. A Play that merely carried on would then read more
    // than 0.6 s and fail the next check.
    ASSERT_TRUE(WaitFor([&] { return source.Time() > 0.6f; }));
    source.Play();  // playing again starts over (the margin allows for a busy machine)
    EXPECT_LT(source.Time(), 0.4f);
    EXPECT_TRUE(source.IsPlaying());

    source.SetClip(Tone(device, 1.0f));
    EXPECT_FALSE(source.IsPlaying()) << "a new clip stops the old one";
}

TEST_P(AudioSourceTest, LoopingKeepsPlaying) {
    AudioSource source(device);
    source.SetClip(Tone(device, 0.1f));
    source.SetLoop(true);
    EXPECT_TRUE(source.Loop());
    source.Play();
    // 0.35 s is more than three passes of the 0.1 s clip, so a source that did not loop would have
    // ended by now.
    Sleep(0.35);
    EXPECT_TRUE(source.IsPlaying());
    // Loop can be cleared during playback; the current pass then runs out and the source ends by
    // itself.
    source.SetLoop(false);
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
}

TEST_P(AudioSourceTest, OneShotsPlayOverTheSourceAndEnd) {
    AudioSource source(device, "Menu click");
    AudioClip click = Tone(device, 0.1f);
    // The source has no clip of its own here, so IsPlaying can be true only because of the
    // one-shot.
    source.PlayOneShot(click, 0.28f);
    EXPECT_TRUE(source.IsPlaying()) << "a one-shot counts as playing";
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));

    // More one-shots than voices: the oldest are cut, nothing fails.
    for (int i = 0; i < AudioSource::kMaxOneShots + 4; ++i) source.PlayOneShot(click);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying()) << "Stop ends the one-shots too";

    // A one-shot does not disturb the source's own clip.
    source.SetClip(Tone(device, 1.0f));
    source.Play();
    source.PlayOneShot(click);
    // The click lasts 0.1 s, so a time past 0.2 s must come from the source's own clip.
    ASSERT_TRUE(WaitFor([&] { return source.Time() > 0.2f; }));
    EXPECT_TRUE(source.IsPlaying());
    source.PlayOneShot(AudioClip(), 1.0f);  // an empty clip is ignored
    source.Stop();
}

TEST_P(AudioSourceTest, PauseHoldsThePosition) {
    AudioSource source(device);
    source.SetClip(Tone(device, 0.4f));
    // Pausing a source that is not playing leaves no pause behind that a later Play would have to
    // undo.
    source.Pause();
    EXPECT_FALSE(source.IsPaused()) << "nothing to pause";
    source.Play();
    ASSERT_TRUE(WaitFor([&] { return source.Time() > 0.05f; }));
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    float held = source.Time();
    Sleep(0.5);  // longer than the rest of the clip
    // Compared exactly, because a held position must not move at all.
    EXPECT_EQ(source.Time(), held);
    EXPECT_FALSE(source.IsPlaying());

    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
    // UnPause resumes a paused source; it must not restart one that reached its end.
    source.UnPause();
    EXPECT_FALSE(source.IsPlaying()) << "a finished clip does not come back";
}

// Four sources cover the ways a sound can meet the global pause: two already playing, one started
// during it, and one that is also paused by itself.
TEST_P(AudioSourceTest, GlobalPauseHoldsEverySource) {
    AudioSource music(device, "Soundtrack");
    AudioSource voice(device, "Admiral tutorial voice");
    AudioSource late(device, "late");
    AudioSource held(device, "held by its own pause");
    music.SetClip(Tone(device, 0.4f));
    voice.SetClip(Tone(device, 0.4f));
    late.SetClip(Tone(device, 0.3f));
    held.SetClip(Tone(device, 0.4f));
    music.Play();
    voice.Play();
    held.Play();
    ASSERT_TRUE(WaitFor([&] { return music.Time() > 0.05f; }));

    device.SetPaused(true);
    EXPECT_TRUE(device.IsPaused());
    // Read after the pause took effect, as the reference for checking that the position stays put.
    // The 0.03 s tolerance below is far less than the 0.5 s sleep.
    float musicAt = music.Time();
    late.Play();  // started during the pause: begins on resume
    late.PlayOneShot(Tone(device, 0.1f));
    // The source's own pause is set while the global one is active, and the two must be tracked
    // apart: lifting the global pause may not release it.
    held.Pause();
    Sleep(0.5);
    // A globally paused source still counts as playing, so code that waits for a sound to end does
    // not take the pause for the end. A source's own Pause makes IsPlaying false.
    EXPECT_TRUE(music.IsPlaying()) << "held by the pause, not finished";
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_FALSE(held.IsPlaying());
    EXPECT_NEAR(music.Time(), musicAt, 0.03f);
    EXPECT_LT(late.Time(), 0.15f) << "held at its start";

    device.SetPaused(false);
    EXPECT_FALSE(device.IsPaused());
    EXPECT_TRUE(held.IsPaused()) << "its own pause outlasts the global one";
    ASSERT_TRUE(WaitFor([&] { return late.Time() > 0.05f; })) << "the late sound starts now";
    ASSERT_TRUE(WaitFor([&] { return !music.IsPlaying() && !voice.IsPlaying() && !late.IsPlaying(); }));
    // This source was held early in its 0.4 s clip, so there is sound left to resume.
    held.UnPause();
    EXPECT_TRUE(held.IsPlaying());
}

TEST_P(AudioSourceTest, SettingsAreClampedAndNonsenseIgnored) {
    AudioSource source(device);
    EXPECT_EQ(source.Priority(), AudioSource::kDefaultPriority);
    source.SetPriority(20);
    EXPECT_EQ(source.Priority(), 20);

    source.SetVolume(0.42f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.42f);
    source.SetVolume(3.0f);
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.Volume(), 0.0f);
    // NaN is dropped and the volume stays at the 0 left by the clamp before it.
    source.SetVolume(std::nanf(""));
    EXPECT_EQ(source.Volume(), 0.0f);

    source.SetPan(0.4f);
    EXPECT_FLOAT_EQ(source.Pan(), 0.4f);
    source.SetPan(-7.0f);
    EXPECT_EQ(source.Pan(), -1.0f);
    // The pan stays at -1, which shows that NaN is ignored and does not centre the sound.
    source.SetPan(std::nanf(""));
    EXPECT_EQ(source.Pan(), -1.0f);

    source.SetPitch(1.04f);
    EXPECT_FLOAT_EQ(source.Pitch(), 1.04f);
    // Pitch differs from volume and pan: a value out of range is ignored, not clamped, so the last
    // good pitch remains.
    for (float bad : {0.0f, -1.0f, 100.0f, std::nanf("")}) source.SetPitch(bad);
    EXPECT_FLOAT_EQ(source.Pitch(), 1.04f);

    // The listener volume is clamped to 0 to 1 like a source's volume. It is left at 0 for the
    // playback check that follows.
    device.SetListenerVolume(0.5f);
    EXPECT_EQ(device.ListenerVolume(), 0.5f);
    device.SetListenerVolume(2.0f);
    EXPECT_EQ(device.ListenerVolume(), 1.0f);
    device.SetListenerVolume(0.0f);
    EXPECT_EQ(device.ListenerVolume(), 0.0f);
    // Muted, the mixer still runs: playing state is the same as when audible.
    source.SetClip(Tone(device, 0.1f, 2));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
}

TEST_P(AudioSourceTest, MovedSourcesKeepPlaying) {
    AudioSource first(device, "first");
    first.SetClip(Tone(device, 0.5f));
    first.SetVolume(0.3f);
    first.Play();
    // The running sound and its settings move to the new source; the test goes on to call Play and
    // Stop on the emptied one.
    AudioSource second(std::move(first));
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FLOAT_EQ(second.Volume(), 0.3f);
    EXPECT_FALSE(first.IsPlaying());  // NOLINT: a moved-from source is mute, not broken
    first.Play();
    first.Stop();

    AudioSource third(device, "third");
    // Assignment replaces a source that was already set up, and the sound must survive this second
    // move too.
    third = std::move(second);
    EXPECT_TRUE(third.IsPlaying());
    third.Stop();
    EXPECT_FALSE(third.IsPlaying());
}

// The generator turns the parameter into a readable test name, DevicePause for true and
// PerSourcePause for false.
INSTANTIATE_TEST_SUITE_P(Pause, AudioSourceTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DevicePause" : "PerSourcePause"; });

// Everything a game does with sound must work the same with no sound at all.
void ExerciseSilently(AudioDevice& device) {
    // A fatal failure here leaves this helper only; the calling test carries on.
    ASSERT_TRUE(device.IsSilent());
    EXPECT_FALSE(device.Description().empty());
    auto clip = AudioClip::FromSamples(device, std::vector<float>(2205, 0.5f), 22050, 1, "beep");
    ASSERT_TRUE(clip.Ok()) << clip.error;
    EXPECT_FLOAT_EQ(clip.value.Length(), 0.1f);

    AudioSource source(device, "voice");
    source.SetClip(clip.value);
    source.SetVolume(0.5f);
    source.SetPan(0.4f);
    source.SetPitch(1.02f);
    // Even a looping source must not report that it plays, or code waiting for its end would never
    // continue.
    source.SetLoop(true);
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "silence never plays, so nothing waits for it";
    source.PlayOneShot(clip.value, 0.3f);
    source.Pause();
    source.UnPause();
    EXPECT_FALSE(source.IsPaused());
    EXPECT_EQ(source.Time(), 0.0f);
    source.Stop();
    // Settings are remembered on a silent device, so reading them back gives the same answers as
    // with sound.
    EXPECT_FLOAT_EQ(source.Volume(), 0.5f);
    EXPECT_FLOAT_EQ(source.Pan(), 0.4f);

    device.SetListenerVolume(0.25f);
    EXPECT_EQ(device.ListenerVolume(), 0.25f);
    device.SetPaused(true);
    EXPECT_TRUE(device.IsPaused());
    device.SetPaused(false);
}

TEST(SilentDeviceTest, MissingDeviceRunsSilentAndSaysSoOnce) {
    ::testing::internal::CaptureStderr();
    // Each round opens a new device with the same missing name, which is what could repeat the
    // message.
    for (int i = 0; i < 3; ++i) {
        AudioDeviceOptions missing;
        missing.deviceName = "Vexmora test: no such device";
        AudioDevice device(missing);
        ExerciseSilently(device);
    }
    // Ends the capture, so the requested silent device below is not part of the counted log.
    std::string log = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = log.find("Audio: "); at != std::string::npos; at = log.find("Audio: ", at + 1)) ++count;
    // Zero also passes, so a message printed earlier in the process does not fail the test.
    EXPECT_LE(count, 1u) << log;

    AudioDeviceOptions silent;
    silent.silent = true;
    AudioDevice requested(silent);
    ExerciseSilently(requested);
}

// Run by CTest with a driver list that names no existing driver: OpenAL has no output at all.
TEST(NoDeviceTest, DefaultDeviceIsSilentWithoutAnyDriver) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // The null check comes first because a std::string may not be built from a null pointer. The
    // test main sets this variable without overwriting, so a value given from outside reaches this
    // point.
    if (!drivers || std::string(drivers) != "vex-no-such-driver")
        GTEST_SKIP() << "needs ALSOFT_DRIVERS=vex-no-such-driver (CTest sets it)";
    AudioDevice device;
    ExerciseSilently(device);
}

}  // namespace
}  // namespace vex
