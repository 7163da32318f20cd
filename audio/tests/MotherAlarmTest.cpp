#include "audio/MotherAlarm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace vex {
namespace {

constexpr int kRate = MotherAlarm::kSampleRate;

float Sample(const std::vector<float>& s, double seconds) { return s[static_cast<size_t>(std::lround(seconds * kRate))]; }

// Zero crossings in a stretch count the tone's frequency (two per period).
double FrequencyBetween(const std::vector<float>& s, double from, double to) {
    const size_t a = size_t(from * kRate), b = size_t(to * kRate);
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return crossings / 2.0 / (to - from);
}

TEST(MotherAlarmSignal, TwoBeepsHighThenLowWithSoftEdges) {
    const std::vector<float> s = MotherAlarm::SynthesizeSignal();
    ASSERT_EQ(s.size(), 14332u);
    EXPECT_NEAR(FrequencyBetween(s, 0.03, 0.2), 740.0, 15.0);
    EXPECT_NEAR(FrequencyBetween(s, 0.35, 0.52), 560.0, 15.0);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.65f, 0.01f);
    // Silent between the beeps (0.25..0.32 s) and after the second (0.57 s on); ramps at the edges.
    for (double t = 0.252; t < 0.318; t += 0.003) EXPECT_EQ(Sample(s, t), 0.0f) << t;
    for (double t = 0.572; t < 0.649; t += 0.003) EXPECT_EQ(Sample(s, t), 0.0f) << t;
    EXPECT_EQ(s[0], 0.0f);
    // The attack: at 5 ms a third of full level at most; the formula exactly at one sample.
    const int i = 1000;  // t = 0.04535 s: attack over, release not begun
    EXPECT_NEAR(s[i], 0.65f * std::sin(2 * 3.14159265358979 * 740.0 * i / kRate), 1e-5);
    for (int k = 0; k < int(0.005 * kRate); ++k) EXPECT_LE(std::fabs(s[k]), 0.65f * 0.34f);
    const int j = int(0.4 * kRate);  // second beep, t mod 0.32 = 0.08
    EXPECT_NEAR(s[j], 0.65f * std::sin(2 * 3.14159265358979 * 560.0 * j / kRate), 1e-5);
}

class MotherAlarmTest : public ::testing::Test {
protected:
    AudioDevice device;
    MotherAlarm alarm{&device};
};

TEST_F(MotherAlarmTest, ClipIsMadeAtCreation) {
    ASSERT_FALSE(device.IsSilent()) << device.Description();
    EXPECT_EQ(alarm.Signal().Name(), "Mother under attack");
    EXPECT_EQ(alarm.Signal().Frames(), 14332u);
    EXPECT_EQ(alarm.Signal().SampleRate(), 22050);
    EXPECT_FLOAT_EQ(alarm.Sound().Volume(), 0.22f);
    EXPECT_FALSE(alarm.Active());
    EXPECT_EQ(alarm.CaptureSeconds(), -1);
}

TEST_F(MotherAlarmTest, BeepsAtOnceThenEveryFourSecondsOfGameTime) {
    double t = 100.0;
    alarm.Tick(t);
    EXPECT_EQ(alarm.Beeps(), 0) << "no threat, no alarm";
    alarm.SetThreat(12);
    EXPECT_TRUE(alarm.Active());
    EXPECT_EQ(alarm.ThreatCount(), 12);
    alarm.Tick(t);
    EXPECT_EQ(alarm.Beeps(), 1) << "a new threat sounds at once";
    EXPECT_TRUE(alarm.Sound().IsPlaying());
    // The threat keeps being reported every frame; that does not restart the rhythm.
    for (int frame = 1; frame <= 600; ++frame) {  // ten seconds at 60 frames a second
        alarm.SetThreat(12 + frame % 3);
        alarm.Tick(t + frame / 60.0);
    }
    EXPECT_EQ(alarm.Beeps(), 3) << "at 0 s, 4 s and 8 s";
}

TEST_F(MotherAlarmTest, EndedThreatStopsAtOnceAndANewOneBeepsAgain) {
    alarm.SetThreat(3);
    alarm.Tick(10.0);
    ASSERT_TRUE(alarm.Sound().IsPlaying());
    alarm.SetThreat(0);
    EXPECT_FALSE(alarm.Active());
    EXPECT_FALSE(alarm.Sound().IsPlaying()) << "silenced the moment the threat is gone";
    alarm.Tick(20.0);
    EXPECT_EQ(alarm.Beeps(), 1);
    alarm.SetThreat(-2);
    EXPECT_FALSE(alarm.Active());
    alarm.SetThreat(5);
    alarm.Tick(10.5);  // well within four seconds of the last beep: a new threat still beeps now
    EXPECT_EQ(alarm.Beeps(), 2);
    alarm.SetCaptureSeconds(3);
    EXPECT_EQ(alarm.CaptureSeconds(), 3);
}

}  // namespace
}  // namespace vex
