// The narrator of the lessons with a catalog and clips the test writes and a clock it turns by
// hand: when a line starts, what waits for what, what pauses it, and what counts as spoken.
#include "audio/VexTrainingVoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/tests/SfxFixture.h"
#include "engine/audio/AudioDevice.h"
#include "engine/resources/Resources.h"
#include "engine/settings/Settings.h"
#include "tools/sfxgen/WavFile.h"

namespace vex::test {
namespace {

// These texts are the lookup keys themselves: the same constant goes into the catalog and into
// Present, so a line is found only while both sides use identical text.
constexpr const char* kStepA = "Wybierz niebieską planetę matkę. To twoja główna baza.";
constexpr const char* kStepB = "Wybierz podświetloną szarą planetę. Poleci do niej połowa twoich statków.";

// Two clocks are at work here. The delay before a line follows `now`, which moves only when a test
// moves it, while playback runs in the mixer in real time. Tests therefore step `now` to start a
// line and really sleep to let one progress or end.
class TrainingVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = FreshFolder("voice");
        // FreshFolder creates only Audio/Sfx, so the folder for the narrator's clips and catalog
        // has to be added here.
        std::filesystem::create_directories(root / "Audio" / "Training");
        ASSERT_FALSE(device.IsSilent()) << device.Description();
        device.SetListenerVolume(1);
    }
    void TearDown() override {
        // The narrator goes first, while the settings, resources and device it was built on still
        // exist. The error_code overload below keeps a failed clean-up from throwing out of the
        // test.
        voice.reset();
        device.SetListenerVolume(1);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void WriteTrainingClip(const std::string& name, float seconds) {
        const int rate = 8000;
        std::vector<float> s(static_cast<size_t>(seconds * rate));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(6.2831853f * 330.0f * float(i) / rate);
        const auto bytes = sfx::EncodeWav16(s, rate, 1);
        std::ofstream out(root / "Audio" / "Training" / (name + ".wav"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }
    void WriteCatalog(const std::string& json) {
        // The temporary stream closes at the end of the statement, so the catalog is complete on
        // disk before a narrator reads it.
        std::ofstream(root / "Audio" / "Training" / "catalog.json") << json;
    }
    // Step A speaks for a long while, step B and the completion lines briefly.
    void StandardAssets(float stepASeconds = 30) {
        // Thirty seconds outlast the real time a test takes, so step A is still speaking whenever
        // a test interrupts, pauses or replays it. The 0.15-second clips are short enough to be
        // waited for.
        WriteTrainingClip("line-a", stepASeconds);
        WriteTrainingClip("line-b", 0.15f);
        WriteTrainingClip("line-ready", 0.15f);
        WriteTrainingClip("line-finished", 0.15f);
        WriteTrainingClip("line-failed", 0.15f);
        // Keys that begin with @ stand for completion lines, the others are the instruction texts
        // themselves. The five entries are what Lines() reports in the first test.
        WriteCatalog(std::string(R"({"entries":[)") + R"({"text":")" + kStepA + R"(","clip":"line-a"},)" +
                     R"({"text":")" + kStepB + R"(","clip":"line-b"},)" + R"({"text":"@ready","clip":"line-ready"},)" +
                     R"({"text":"@finished","clip":"line-finished"},)" + R"({"text":"@failed","clip":"line-failed"}]})");
    }
    // Settings are read again from the same file and the resources start fresh, so a second call
    // acts like a restart of the game. It also destroys the previous narrator, which makes
    // references from an earlier call invalid.
    VexTrainingVoice& Make() {
        settings = std::make_unique<Settings>(root / "settings.json");
        resources = std::make_unique<Resources>(root);
        voice = std::make_unique<VexTrainingVoice>(settings.get(), device, *resources,
                                                   [this](const std::string& line) { warnings.push_back(line); });
        // The lambda reads `now` at each call, so a test moves the narrator's time simply by
        // changing the member.
        voice->SetClock([this] { return now; });
        return *voice;
    }
    // Frames of the given length on the hand-driven clock.
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) {
            now += dt;
            voice->Step();
        }
    }
    // The narrator speaks the presented line: past its delay.
    void StartSpeaking(const std::string& id, const std::string& key) {
        voice->Present(id, key);
        // Advancing by exactly the delay is enough: a line starts when the clock reaches its start
        // time, not only once it has passed.
        now += VexTrainingVoice::kDelay;
        voice->Step();
        // ASSERT in a helper returns from the helper only; the calling test carries on after a
        // failure here.
        ASSERT_TRUE(voice->Speaking()) << key;
    }
    // Waits (in real time: the mixer plays in real time) until a short clip has played out.
    bool PlaysOut(double seconds = 5) {
        // The limit uses the real clock because `now` stands still during the wait. A clip that
        // never ends makes this return false instead of hanging the test run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (voice->Speaking() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !voice->Speaking();
    }

    AudioDevice device;
    std::filesystem::path root;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<VexTrainingVoice> voice;
    std::vector<std::string> warnings;
    double now = 100;
};

TEST_F(TrainingVoiceTest, ANewStateLoadsItsClipAndSpeaksItAfterTheDelay) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    EXPECT_EQ(v.Lines(), 5u);
    EXPECT_TRUE(v.Enabled()) << "on unless stored off";
    EXPECT_EQ(v.Source().Name(), "Admiral tutorial voice");
    EXPECT_EQ(v.Source().Priority(), 20);
    EXPECT_FLOAT_EQ(v.Source().Volume(), 0.9f);
    EXPECT_FALSE(v.Source().Loop());

    v.Present("0:0:False:False", kStepA);
    EXPECT_EQ(v.Token(), "0:0:False:False");
    EXPECT_EQ(v.Key(), kStepA);
    EXPECT_EQ(v.LoadedPath(), "line-a");
    EXPECT_TRUE(v.ClipLoaded());
    EXPECT_TRUE(v.Pending());
    EXPECT_FALSE(v.InstructionFinished("0:0:False:False")) << "a line waiting to start is not spoken";
    EXPECT_FALSE(v.InstructionFinished("0:1:False:False")) << "nor is a state never presented";
    // The two advances bracket the delay: at 0.17 s the line still waits, at 0.181 s it speaks, so
    // the delay must lie between them.
    now += 0.17;
    v.Step();
    EXPECT_FALSE(v.Speaking()) << "0.17 s: still the pause before the first word";
    EXPECT_TRUE(v.Pending());
    now += 0.011;
    v.Step();
    EXPECT_TRUE(v.Speaking());
    EXPECT_FALSE(v.Pending());
    EXPECT_EQ(v.Plays(), 1);
    EXPECT_FALSE(v.InstructionFinished("0:0:False:False"));

    // The same state presented again every frame changes nothing.
    for (int i = 0; i < 10; ++i) {
        v.Present("0:0:False:False", kStepA);
        Frames(1);
    }
    EXPECT_EQ(v.Plays(), 1);
    // The message calls front() only on failure, when there is a warning to show.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(TrainingVoiceTest, ANewInstructionInterruptsTheLineAndAShortOneEndsFinished) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    StartSpeaking("0:0:False:False", kStepA);
    v.Present("0:1:False:False", kStepB);
    EXPECT_FALSE(v.Speaking()) << "the old line stops at once";
    EXPECT_EQ(v.LoadedPath(), "line-b");
    now += VexTrainingVoice::kDelay;
    v.Step();
    ASSERT_TRUE(v.Speaking());
    EXPECT_FALSE(v.InstructionFinished("0:1:False:False"));
    // No Step runs during this wait, so the finished state checked next follows from the source
    // having stopped, not from a frame of the narrator.
    ASSERT_TRUE(PlaysOut());
    EXPECT_TRUE(v.InstructionFinished("0:1:False:False"));
    EXPECT_FALSE(v.InstructionFinished("0:0:False:False")) << "finished means the state now presented";
}

TEST_F(TrainingVoiceTest, CompletionLinesWaitForTheInstructionBeingSpoken) {
    StandardAssets();
    struct Case {
        const char* key;
        bool waits;
    };
    // The two success lines let a spoken instruction end first. A failure or a new instruction
    // cuts it off, since the old text no longer applies.
    const Case cases[] = {{"@ready", true}, {"@finished", true}, {"@failed", false}, {kStepB, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        VexTrainingVoice& v = Make();
        StartSpeaking("0:3:False:False", kStepA);
        v.Present("0:3:True:False", c.key);
        // The token names the state that was accepted. A waiting line leaves the old token in
        // place and takes over only when it is presented again after the instruction has ended, so
        // the caller has to keep presenting it every frame.
        EXPECT_EQ(v.Token(), c.waits ? "0:3:False:False" : "0:3:True:False");
        EXPECT_EQ(v.Speaking(), c.waits) << "a waiting line lets the instruction go on";
        // Presented again every frame: still waiting while the instruction speaks.
        Frames(5);
        v.Present("0:3:True:False", c.key);
        EXPECT_EQ(v.Token(), c.waits ? "0:3:False:False" : "0:3:True:False");
    }
    // Once the instruction is over, the completion line takes its turn.
    WriteTrainingClip("line-a", 0.15f);
    VexTrainingVoice& v = Make();
    StartSpeaking("0:3:False:False", kStepA);
    ASSERT_TRUE(PlaysOut());
    v.Present("0:3:True:False", "@ready");
    EXPECT_EQ(v.Token(), "0:3:True:False");
    EXPECT_EQ(v.LoadedPath(), "line-ready");
    EXPECT_TRUE(v.Pending());
}

TEST_F(TrainingVoiceTest, ACompletionLineDoesNotWaitForASilentNarrator) {
    StandardAssets();
    struct Case {
        const char* name;
        bool enabled;
        float listener;
    };
    // Either switch alone makes the narrator inaudible. In both cases step A is still pending when
    // that happens, and a pending line that cannot be heard must not hold back the completion
    // line.
    const Case cases[] = {{"narration off", false, 1}, {"sound off", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VexTrainingVoice& v = Make();
        v.Present("0:3:False:False", kStepA);  // pending: not yet spoken
        v.SetEnabled(c.enabled, false);
        device.SetListenerVolume(c.listener);
        v.Present("0:3:True:False", "@ready");
        EXPECT_EQ(v.Token(), "0:3:True:False");
        EXPECT_TRUE(v.InstructionFinished("0:3:True:False")) << "nothing can be heard: nothing to wait for";
        // The volume belongs to the device, which outlives each narrator, so it is restored before
        // the next case builds a new one.
        device.SetListenerVolume(1);
    }
}

TEST_F(TrainingVoiceTest, OffAndOnAgainReplaysTheLineFromItsStartAtOnce) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    StartSpeaking("1:0:False:False", kStepA);
    Frames(5);
    v.SetEnabled(false, true);
    EXPECT_FALSE(v.Enabled());
    EXPECT_FALSE(v.Speaking());
    EXPECT_FALSE(v.Pending());
    // A second Settings object reads the file itself, which proves the value reached the disk and
    // not just memory. The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Settings(root / "settings.json").GetInt("VexTrainingVoiceEnabled", -1), 0) << "stored and saved";
    EXPECT_TRUE(v.InstructionFinished("1:0:False:False")) << "off: nothing to wait for";
    Frames(20);
    EXPECT_FALSE(v.Speaking());

    v.SetEnabled(true, true);
    EXPECT_EQ(Settings(root / "settings.json").GetInt("VexTrainingVoiceEnabled", -1), 1);
    EXPECT_TRUE(v.Pending());
    // Switching on sets the start time to the present moment, so the very next Step speaks without
    // the clock having to move.
    EXPECT_DOUBLE_EQ(v.PlayAt(), now) << "no pause before a replayed line";
    v.Step();
    EXPECT_TRUE(v.Speaking());
    EXPECT_EQ(v.Plays(), 2);
    // The mixer may already have played a little in real time, so this allows half a second
    // instead of demanding exactly 0.
    EXPECT_LT(v.Source().Time(), 0.5f) << "from the start";

    // The replay button does the same without touching the switch.
    v.Replay();
    EXPECT_DOUBLE_EQ(v.PlayAt(), now);
    v.Step();
    EXPECT_EQ(v.Plays(), 3);

    // Stored off, the next run starts off.
    v.SetEnabled(false, true);
    // The narrator behind `v` is gone from here on, and the new one takes its switch from the file
    // saved just above.
    VexTrainingVoice& again = Make();
    EXPECT_FALSE(again.Enabled());
    again.Present("1:0:False:False", kStepA);
    // Twenty frames are 0.4 s, well past the delay, so a line that was going to start would have
    // done so.
    Frames(20);
    EXPECT_FALSE(again.Speaking());
    EXPECT_EQ(again.Plays(), 0);
    // The start time is kept for comparison: an ignored Replay must leave it unchanged, whereas an
    // accepted one would set it to `now`.
    const double playAt = again.PlayAt();
    again.Replay();
    EXPECT_DOUBLE_EQ(again.PlayAt(), playAt) << "replay only while the narration is on";
    Frames(5);
    EXPECT_EQ(again.Plays(), 0);
}

TEST_F(TrainingVoiceTest, ThePauseMenuAndTheApplicationPauseHoldTheLineWhereItIs) {
    StandardAssets();
    struct Case {
        const char* name;
        bool application;
    };
    // Both kinds of pause must behave alike, so the same steps run through either entry point.
    for (const Case c : {Case{"pause menu", false}, Case{"application", true}}) {
        SCOPED_TRACE(c.name);
        VexTrainingVoice& v = Make();
        auto hold = [&](bool on) {
            if (c.application) v.OnPause(on);
            else v.SetContextPaused(on);
        };
        StartSpeaking("2:1:False:False", kStepA);
        // Without real playing time the position could still be 0, and resuming would look the
        // same as starting over.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // let the mixer move on
        hold(true);
        EXPECT_FALSE(v.Speaking());
        EXPECT_TRUE(v.Source().IsPaused());
        EXPECT_FALSE(v.InstructionFinished("2:1:False:False")) << "a held line is not over";
        const float at = v.Source().Time();
        EXPECT_GT(at, 0.0f);
        // The clock runs on for 0.6 s during the pause, so a start that depended on time alone
        // would show up here.
        Frames(30);
        EXPECT_FALSE(v.Speaking()) << "held for as long as the pause lasts";
        hold(false);
        v.Step();
        EXPECT_TRUE(v.Speaking());
        EXPECT_GE(v.Source().Time(), at) << "it goes on where it stopped";
        // Plays counts starts from the beginning, so a restart in place of a resume would make it
        // 2.
        EXPECT_EQ(v.Plays(), 1) << "resumed, not restarted";
    }
}

TEST_F(TrainingVoiceTest, ALineWaitingToStartWaitsOutThePause) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    v.Present("3:0:False:False", kStepA);
    v.SetContextPaused(true);
    // These 0.6 s carry the clock past the line's start time, so from here on only the pause keeps
    // it from speaking.
    Frames(30);
    EXPECT_TRUE(v.Pending());
    EXPECT_FALSE(v.Speaking());
    v.SetContextPaused(false);
    // The second pause begins before any Step has run, so there is no frame in between in which
    // the overdue line could start.
    v.OnPause(true);
    Frames(30);
    EXPECT_TRUE(v.Pending());
    v.OnPause(false);
    // The delay does not begin anew after a pause: the start time is long past, so the first Step
    // speaks.
    v.Step();
    EXPECT_TRUE(v.Speaking());
}

TEST_F(TrainingVoiceTest, WithTheSoundOffEveryLineCountsAsSpokenAndNothingPlays) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    device.SetListenerVolume(0.001f);  // at the threshold: silent
    v.Present("6:0:False:False", kStepA);
    // The line counts as spoken before a single Step has run, so lessons go on at once for a
    // player without sound.
    EXPECT_TRUE(v.InstructionFinished("6:0:False:False"));
    Frames(20);
    EXPECT_EQ(v.Plays(), 0);
    EXPECT_FALSE(v.Speaking());
}

TEST_F(TrainingVoiceTest, AKeyWithoutALineIsAWarningAndCountsAsSpokenOncePresented) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    StartSpeaking("0:0:False:False", kStepA);
    const std::string unknown = "Tekst, którego nikt nie nagrał.";
    v.Present("0:1:False:False", unknown);
    // The exact count shows that loading the catalog and step A gave no warning, and it guards the
    // index on the next line.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Tutorial narration missing: " + unknown);
    EXPECT_FALSE(v.Speaking()) << "the earlier line does not go on under the new text";
    EXPECT_FALSE(v.Pending());
    EXPECT_TRUE(v.InstructionFinished("0:1:False:False"));
    v.Replay();
    EXPECT_FALSE(v.Pending()) << "the replay button does not bring back the earlier step's line";
}

TEST_F(TrainingVoiceTest, MissingAssetsAreWarningsNeverFailures) {
    struct Case {
        const char* name;
        std::string catalog;      // empty: no catalog file
        bool writeClip;
        size_t lines;
        const char* warning;      // the start of the first warning
    };
    const std::string one = std::string(R"({"entries":[{"text":")") + kStepA + R"(","clip":"line-a"}]})";
    const std::string outside = std::string(R"({"entries":[{"text":")") + kStepA + R"(","clip":"../../settings"}]})";
    // Each expected text stops at the opening bracket, because what follows is the detail of the
    // particular error. The last row climbs out of the training folder with "..", and the narrator
    // must refuse it like a missing clip.
    const Case cases[] = {
        {"no catalog", "", false, 0, "Tutorial narration missing: Audio/Training/catalog ("},
        {"catalog is not JSON", "{entries", false, 0, "Tutorial narration missing: Audio/Training/catalog ("},
        {"clip file missing", one, false, 1, "Tutorial narration missing: Audio/Training/line-a ("},
        {"clip outside the folder", outside, false, 1, "Tutorial narration missing: Audio/Training/../../settings ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each row, so a catalog written for one case cannot be found by
        // the next.
        std::filesystem::remove_all(root / "Audio" / "Training");
        std::filesystem::create_directories(root / "Audio" / "Training");
        if (!c.catalog.empty()) WriteCatalog(c.catalog);
        if (c.writeClip) WriteTrainingClip("line-a", 0.2f);
        warnings.clear();
        VexTrainingVoice& v = Make();
        // Lines counts catalog entries, not playable clips: an entry whose clip is missing still
        // counts as 1.
        EXPECT_EQ(v.Lines(), c.lines);
        v.Present("0:0:False:False", kStepA);
        Frames(20);
        EXPECT_FALSE(v.Speaking());
        EXPECT_FALSE(v.Pending());
        EXPECT_TRUE(v.InstructionFinished("0:0:False:False")) << "nothing waits for a line that cannot come";
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
}

TEST_F(TrainingVoiceTest, LaterCatalogEntriesReplaceEarlierOnes) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    // No file exists for line-x, yet reading succeeds, because the catalog only maps texts to clip
    // names and the clip is opened when its line is presented.
    ASSERT_TRUE(v.ReadCatalog(std::string(R"({"entries":[{"text":")") + kStepA + R"(","clip":"line-x"},{"text":")" + kStepA +
                              R"(","clip":"line-b"}]})"));
    EXPECT_EQ(v.ClipFor(kStepA), "line-b");
    std::string error;
    // The text here is a number instead of a string. Such a catalog is rejected as a whole, and
    // the mapping read before it stays in force.
    EXPECT_FALSE(v.ReadCatalog(R"({"entries":[{"text":1}]})", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(v.ClipFor(kStepA), "line-b") << "a bad catalog changes nothing";
}

TEST_F(TrainingVoiceTest, ClearSilencesAndForgetsTheLine) {
    StandardAssets();
    VexTrainingVoice& v = Make();
    StartSpeaking("4:1:False:False", kStepA);
    // The pause is set first so that Clear has one to lift; a pause left over would hold the first
    // line of the next lesson.
    v.SetContextPaused(true);
    v.Clear();
    EXPECT_FALSE(v.Speaking());
    EXPECT_FALSE(v.Pending());
    EXPECT_FALSE(v.ContextPaused());
    EXPECT_EQ(v.Token(), "");
    EXPECT_EQ(v.LoadedPath(), "");
    EXPECT_FALSE(v.ClipLoaded());
    // The same state presented after a clear is a new line.
    v.Present("4:1:False:False", kStepA);
    EXPECT_TRUE(v.Pending());
    EXPECT_EQ(v.LoadedPath(), "line-a");
}

}  // namespace
}  // namespace vex::test
