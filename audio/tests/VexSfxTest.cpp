/*
 * Exercises a sound effect player with a fixed pool of effect voices and a separate voice for menu
 * clicks. Each test prepares the clip files first, then builds the player with Make, and moves
 * time by changing the fixture's now. A cue has to get past its cooldown and then find a free or
 * stealable voice, so most tests step now far enough that only the rule under test can refuse a
 * play. Results are read back from the return value, the play counters and the state of the
 * voices. Priorities run backwards: a lower number is more important.
 */
#include <gtest/gtest.h>

#include "audio/tests/SfxFixture.h"

namespace vex::test {
namespace {

// ---- Cooldowns: a cue inside its cooldown is ignored, measured on the unscaled clock ----

struct CooldownCase {
    // Becomes the suffix of the test's name, so it has to be unique in its table and use only
    // letters, digits or underscores.
    const char* name;
    Cue cue;
    double gap;  // seconds between two tries
    // Plays after both tries: 1 when the second is refused, 2 when it is heard.
    int played;
};

class CueCooldown : public SfxFixture, public ::testing::WithParamInterface<CooldownCase> {};

// The first try is expected to play in each row, so the count depends on the gap alone. Battle
// cools down for 0.18 s: a gap of 0.1 leaves the count at 1, a gap of 0.19 brings it to 2.
TEST_P(CueCooldown, SecondTryPlaysOnlyAfterTheCooldown) {
    const CooldownCase& c = GetParam();
    WriteAllCues();
    VexSfx& s = Make();
    now = 5.0;
    s.Emit(c.cue, 0.5f);
    now += c.gap;
    s.Emit(c.cue, 0.5f);
    EXPECT_EQ(s.PlayedCount(), c.played);
    EXPECT_EQ(s.PlayedCount(c.cue), c.played);
}

INSTANTIATE_TEST_SUITE_P(Table, CueCooldown, ::testing::Values(
    CooldownCase{"BattleAfterATenth", Cue::Battle, 0.1, 1},
    CooldownCase{"BattleAfterFiveHundredths", Cue::Battle, 0.05, 1},
    CooldownCase{"BattleAfterItsCooldown", Cue::Battle, 0.19, 2},
    CooldownCase{"ShieldWithinAThird", Cue::Shield, 0.29, 1},
    CooldownCase{"ShieldAfterItsCooldown", Cue::Shield, 0.31, 2},
    CooldownCase{"EmpSameFrame", Cue::Emp, 0.0, 1},
    CooldownCase{"EmpAfterItsCooldown", Cue::Emp, 0.09, 2},
    CooldownCase{"CannonWithin", Cue::Cannon, 0.07, 1},
    CooldownCase{"ImpactAfter", Cue::Impact, 0.081, 2},
    CooldownCase{"DispatchWithin", Cue::Dispatch, 0.05, 1},
    CooldownCase{"CaptureAfter", Cue::Capture, 0.1, 2},
    CooldownCase{"ScanWithin", Cue::Scan, 0.02, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock stands still here, so all four tries share one moment. Battle, Impact and Scan play
// once each and the second Battle is refused, which gives 3 in total.
TEST_F(SfxFixture, CooldownsAreKeptPerCue) {
    WriteAllCues();
    VexSfx& s = Make();
    s.Emit(Cue::Battle, 0.5f);
    s.Emit(Cue::Impact, 0.5f);  // another cue is not held back by Battle's cooldown
    s.Emit(Cue::Scan, 0.5f);
    s.Emit(Cue::Battle, 0.5f);
    EXPECT_EQ(s.PlayedCount(), 3);
    EXPECT_EQ(s.PlayedCount(Cue::Battle), 1);
}

TEST_F(SfxFixture, DroppedTryStillStartsTheCooldown) {
    WriteAllCues();
    VexSfx& s = Make();
    // Steps of 0.1 s are longer than Emp's cooldown, so each try takes another voice until none is
    // free.
    for (int i = 0; i < VexSfx::kVoiceCount; ++i, now += 0.1) ASSERT_TRUE(s.Emit(Cue::Emp, 0.5f));
    EXPECT_FALSE(s.Emit(Cue::Battle, 0.5f)) << "all voices busy: Battle does not steal";
    // With the voices freed, the next refusal can only come from the cooldown.
    s.StopAll();
    now += 0.1;
    EXPECT_FALSE(s.Emit(Cue::Battle, 0.5f)) << "the dropped Battle still started its 0.18 s cooldown";
    // Now 0.2 s after the dropped try, past 0.18 s. The try refused halfway must not have
    // restarted the cooldown, or only 0.1 s would have passed and this one would fail too.
    now += 0.1;
    EXPECT_TRUE(s.Emit(Cue::Battle, 0.5f));
}

// ---- Voice stealing ----

struct StealCase {
    const char* name;
    Cue busyWith;  // all ten voices play this
    Cue incoming;
    bool plays;
};

class VoiceStealing : public SfxFixture, public ::testing::WithParamInterface<StealCase> {};

// Fills the pool with one cue, then sends one more. An equal priority is enough for Capture to
// take a voice from Impact, yet Battle gets none even from another Battle.
TEST_P(VoiceStealing, FullPoolStealsOnlyAVoiceNoMoreImportant) {
    const StealCase& c = GetParam();
    WriteAllCues();
    VexSfx& s = Make();
    // The step also runs after the last fill, so the incoming cue is 0.5 s clear of any cooldown
    // even when it is the same cue. A refusal below is therefore about voices.
    for (int i = 0; i < VexSfx::kVoiceCount; ++i, now += 0.5) ASSERT_TRUE(s.Emit(c.busyWith, 0.5f)) << i;
    ASSERT_EQ(BusyVoices(), VexSfx::kVoiceCount);
    EXPECT_EQ(s.Emit(c.incoming, 0.5f), c.plays);
    // When both cues are the same, the fill is in the count as well and is taken off: for Battle
    // on Battle, 10 - 10 = 0.
    EXPECT_EQ(s.PlayedCount(c.incoming) - (c.incoming == c.busyWith ? VexSfx::kVoiceCount : 0), c.plays ? 1 : 0);
    int withIncoming = 0;
    for (int i = 0; i < VexSfx::kVoiceCount; ++i) withIncoming += s.Voice(i).Priority() == Info(c.incoming).priority ? 1 : 0;
    // With equal priorities all the voices match whether or not one was stolen, so the count says
    // something only when they differ.
    if (Info(c.incoming).priority != Info(c.busyWith).priority) {
        EXPECT_EQ(withIncoming, c.plays ? 1 : 0);
    }
    // A steal swaps one sound for another, so the pool stays exactly full either way.
    EXPECT_EQ(BusyVoices(), VexSfx::kVoiceCount);
}

INSTANTIATE_TEST_SUITE_P(Table, VoiceStealing, ::testing::Values(
    StealCase{"EmpStealsFromImpacts", Cue::Impact, Cue::Emp, true},
    StealCase{"ShieldStealsFromBattle", Cue::Battle, Cue::Shield, true},
    StealCase{"CaptureStealsFromEqualPriority", Cue::Impact, Cue::Capture, true},
    StealCase{"ImpactCannotStealFromEmp", Cue::Emp, Cue::Impact, false},
    StealCase{"ScanCannotStealFromCannon", Cue::Cannon, Cue::Scan, false},
    StealCase{"BattleNeverSteals", Cue::Battle, Cue::Battle, false},
    StealCase{"BattleNeverStealsFromImpacts", Cue::Impact, Cue::Battle, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SfxFixture, StealsTheLeastImportantVoiceAndTheFirstOnATie) {
    WriteAllCues();
    VexSfx& s = Make();
    // The order matters: the pool fills from voice 0, so the index here is the voice number. The
    // two Battles sit in voices 1 and 3, and the checks below rely on that.
    const Cue fill[VexSfx::kVoiceCount] = {Cue::Impact, Cue::Battle, Cue::Cannon, Cue::Battle, Cue::Impact,
                                           Cue::Emp,    Cue::Impact, Cue::Shield, Cue::Impact, Cue::Impact};
    for (Cue c : fill) {
        now += 0.5;
        ASSERT_TRUE(s.Emit(c, 0.5f));
    }
    now += 0.5;
    ASSERT_TRUE(s.Emit(Cue::Dispatch, 0.5f));  // 145 may take a Battle voice (190): the first one
    EXPECT_EQ(s.Voice(1).Priority(), Info(Cue::Dispatch).priority);
    EXPECT_EQ(s.Voice(3).Priority(), Info(Cue::Battle).priority);
    now += 0.5;
    ASSERT_TRUE(s.Emit(Cue::Dispatch, 0.5f));  // then the second Battle voice
    EXPECT_EQ(s.Voice(3).Priority(), Info(Cue::Dispatch).priority);
    now += 0.5;
    ASSERT_TRUE(s.Emit(Cue::Emp, 0.5f));  // now the least important are the 145s: voice 0 first
    EXPECT_EQ(s.Voice(0).Priority(), Info(Cue::Emp).priority);
    EXPECT_EQ(s.Voice(2).Priority(), Info(Cue::Cannon).priority) << "the cannon (110) is more important than 145s";
}

// Emp could steal from any of the four Battles, so a player that looked for a victim before a free
// voice would overwrite voice 0 instead of taking voice 4.
TEST_F(SfxFixture, AFreeVoiceIsTakenBeforeAnyIsStolen) {
    WriteAllCues();
    VexSfx& s = Make();
    for (int i = 0; i < 4; ++i, now += 0.5) ASSERT_TRUE(s.Emit(Cue::Battle, 0.5f));
    now += 0.5;
    ASSERT_TRUE(s.Emit(Cue::Emp, 0.5f));
    EXPECT_EQ(s.Voice(4).Priority(), Info(Cue::Emp).priority);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Voice(i).Priority(), Info(Cue::Battle).priority);
    EXPECT_EQ(BusyVoices(), 5);
}

// ---- What a voice is given ----

TEST_F(SfxFixture, VoicesAreNamedAndWaitAtTheirDefaultPriority) {
    WriteAllCues();
    VexSfx& s = Make();
    for (int i = 0; i < VexSfx::kVoiceCount; ++i) {
        EXPECT_EQ(s.Voice(i).Name(), "Effect voice " + std::to_string(i));
        // The idle value differs from Battle's 190 and Dispatch's 145; a voice takes on its cue's
        // priority when it plays.
        EXPECT_EQ(s.Voice(i).Priority(), 160);
        EXPECT_FALSE(s.Voice(i).IsPlaying());
    }
    EXPECT_EQ(s.UiVoice().Name(), "Menu click");
    EXPECT_EQ(s.UiVoice().Priority(), 80);
    EXPECT_EQ(VexSfx::Instance(), &s);
    // From here on s refers to a destroyed object, so only the static accessor may be used.
    sfx.reset();
    EXPECT_EQ(VexSfx::Instance(), nullptr) << "a destroyed player is no longer the shared one";
}

TEST_F(SfxFixture, EachCuePlaysAtItsVolumeAndPitch) {
    WriteAllCues();
    VexSfx& s = Make();
    // Relies on the click being the last cue and on kCues being in the order of the enum.
    for (int c = 0; c < kCueCount - 1; ++c) {  // every cue but the click, which has its own voice
        // Freeing the pool makes each cue land in voice 0, the one read below.
        s.StopAll();
        now += 1.0;
        ASSERT_TRUE(s.Emit(static_cast<Cue>(c), 0.5f)) << kCues[c].prefix;
        const AudioSource& v = s.Voice(0);
        EXPECT_FLOAT_EQ(v.Volume(), kCues[c].volume) << kCues[c].prefix;
        EXPECT_EQ(v.Priority(), kCues[c].priority) << kCues[c].prefix;
        EXPECT_GE(v.Pitch(), kCues[c].pitchMin);
        EXPECT_LE(v.Pitch(), kCues[c].pitchMax);
    }
    // Battle's pitch wanders a little so repeated shots do not sound mechanical.
    float lo = 2, hi = 0;
    for (int i = 0; i < 40; ++i) {
        s.StopAll();
        now += 1.0;
        ASSERT_TRUE(s.Emit(Cue::Battle, 0.5f));
        lo = std::min(lo, s.Voice(0).Pitch());
        hi = std::max(hi, s.Voice(0).Pitch());
    }
    EXPECT_GE(lo, 0.98f);
    EXPECT_LE(hi, 1.02f);
    // A constant pitch would pass both bounds above but give a spread of 0 here.
    EXPECT_GT(hi - lo, 0.01f);
}

TEST_F(SfxFixture, VariantsRotateInNameOrder) {
    // Written out of order, so a player that kept the order of creation would fail the rotation
    // check.
    for (const char* name : {"Capture-3", "Capture-1", "Capture-2", "Scanner-1"}) WriteClip(root, name, 20, 300);
    WriteClip(root, "Scan-1", 20, 400);
    VexSfx& s = Make();
    ASSERT_EQ(s.Clips(Cue::Capture).size(), 3u);
    ASSERT_EQ(s.Clips(Cue::Scan).size(), 1u) << "\"Scanner-1\" does not start with \"Scan-\"";
    std::vector<std::string> heard;
    // Nothing is stopped between plays, so play i sits in voice i. The fourth play wraps round to
    // the first variant.
    for (int i = 0; i < 4; ++i) {
        now += 1.0;
        ASSERT_TRUE(s.Emit(Cue::Capture, 0.5f));
        heard.push_back(s.Voice(i).Clip().Name());  // the pool fills from voice 0 upwards
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Capture-1", "Capture-2", "Capture-3", "Capture-1"}));
}

TEST_F(SfxFixture, CueWithoutClipsIsReportedAndStaysSilent) {
    WriteClip(root, "Battle-1", 20, 300);
    WriteClip(root, "EMP-1", 20, 300);
    // Starts like a WAV file but cannot be decoded. It should lead to two reports: one naming the
    // file, and one saying that Impact has no variant left.
    ASSERT_TRUE(WriteFileAtomic(root / "Audio" / "Sfx" / "Impact-1.wav", std::string("RIFF broken")).Ok());
    VexSfx& s = Make();
    const auto& p = s.Problems();
    // Compares whole messages, so the wording and the trailing hyphen are part of what is tested.
    auto has = [&](const std::string& text) { return std::find(p.begin(), p.end(), text) != p.end(); };
    EXPECT_TRUE(has("Missing sound effects: Shield-"));
    EXPECT_TRUE(has("Missing sound effects: Impact-")) << "a broken file is no variant";
    EXPECT_TRUE(has("Missing sound effects: Click-"));
    EXPECT_FALSE(has("Missing sound effects: Battle-"));
    EXPECT_FALSE(has("Missing sound effects: EMP-"));
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& e) { return e.find("Impact-1") != std::string::npos && e.find("Missing") == std::string::npos; }))
        << "the unreadable file is named";
    EXPECT_FALSE(s.Emit(Cue::Shield, 0.5f));
    EXPECT_FALSE(s.PlayClick(false));
    EXPECT_TRUE(s.Emit(Cue::Emp, 0.5f));
    EXPECT_EQ(s.PlayedCount(), 1);
    EXPECT_EQ(BusyVoices(), 1);
}

TEST_F(SfxFixture, MissingFolderLeavesEverythingSilent) {
    std::filesystem::remove_all(root / "Audio");
    VexSfx& s = Make();
    // Counts only messages that begin with this text, so other problems may be listed too. One is
    // expected per cue, the click included.
    EXPECT_EQ(std::count_if(s.Problems().begin(), s.Problems().end(),
                            [](const std::string& e) { return e.rfind("Missing sound effects: ", 0) == 0; }),
              kCueCount);
    for (int c = 0; c < kCueCount; ++c) EXPECT_FALSE(s.Emit(static_cast<Cue>(c), 0.5f));
    EXPECT_EQ(s.PlayedCount(), 0);
}

// ---- Panning by screen position ----

struct PanCase {
    const char* name;
    float viewportX, viewportY, depth;
    bool plays;
    // Expected values fit (viewportX - 0.5) * 0.8, held to the range -0.4 to 0.4: 0.25 gives -0.2,
    // while 1.05 would give 0.44 and is held at 0.4.
    float pan;
};

class ScreenPan : public SfxFixture, public ::testing::WithParamInterface<PanCase> {};

TEST_P(ScreenPan, PanFollowsTheViewportAndFarOffScreenIsSilent) {
    const PanCase& c = GetParam();
    WriteAllCues();
    VexSfx& s = Make();
    Camera& cam = MakeCamera();
    // Goes from viewport to world with the same camera that PlayAt receives, so projecting back
    // should return the row's coordinates up to rounding, hence the tolerance on the pan.
    const glm::vec3 world = cam.ViewportToWorldPoint({c.viewportX, c.viewportY, c.depth});
    EXPECT_EQ(s.PlayAt(Cue::Capture, world, cam), c.plays);
    EXPECT_EQ(s.PlayedCount(), c.plays ? 1 : 0);
    if (c.plays) {
        EXPECT_NEAR(s.Voice(0).Pan(), c.pan, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenPan, ::testing::Values(
    PanCase{"Centre", 0.5f, 0.5f, 30, true, 0.0f},
    PanCase{"QuarterLeft", 0.25f, 0.5f, 30, true, -0.2f},
    PanCase{"RightEdge", 1.0f, 0.3f, 30, true, 0.4f},
    PanCase{"JustOffRightIsFullyRight", 1.05f, 0.5f, 30, true, 0.4f},
    PanCase{"JustOffLeftIsFullyLeft", -0.05f, 0.9f, 30, true, -0.4f},
    PanCase{"TooFarRight", 1.1f, 0.5f, 30, false, 0},
    PanCase{"TooFarLeft", -0.1f, 0.5f, 30, false, 0},
    PanCase{"AboveTheTop", 0.5f, 1.09f, 30, false, 0},
    PanCase{"BelowTheBottomMargin", 0.5f, -0.07f, 30, true, 0.0f},
    PanCase{"BehindTheCamera", 0.5f, 0.5f, -5, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Clicks and clearing ----

TEST_F(SfxFixture, ClicksAreSpacedAndAccentButtonsClickHigher) {
    WriteAllCues();
    VexSfx& s = Make();
    EXPECT_TRUE(s.PlayClick(true));
    EXPECT_FLOAT_EQ(s.UiVoice().Pitch(), 1.04f);
    now += 0.03;
    EXPECT_FALSE(s.PlayClick(false)) << "within 0.045 s of the last click";
    // 0.05 s after the first click but only 0.02 s after the refused one, so a refused click must
    // not restart the spacing.
    now += 0.02;
    EXPECT_TRUE(s.PlayClick(false));
    // Both kinds of click share one voice, so a plain click has to set the pitch back from 1.04.
    EXPECT_FLOAT_EQ(s.UiVoice().Pitch(), 1.0f);
    EXPECT_EQ(s.ClickCount(), 2);
    EXPECT_EQ(s.PlayedCount(), 0) << "clicks are not effects and take no effect voice";
    EXPECT_TRUE(s.UiVoice().IsPlaying());
    EXPECT_EQ(BusyVoices(), 0);
}

TEST_F(SfxFixture, ClearStopsEveryEffectVoice) {
    WriteAllCues();
    VexSfx& s = Make();
    for (int i = 0; i < 6; ++i, now += 0.5) s.Emit(Cue::Impact, 0.5f);
    ASSERT_EQ(BusyVoices(), 6);
    // Called without an object, so it must find the live player itself. It silences the voices but
    // leaves the play count at 6.
    VexSfx::Clear();
    EXPECT_EQ(BusyVoices(), 0);
    EXPECT_EQ(s.PlayedCount(), 6);
}

}  // namespace
}  // namespace vex::test
