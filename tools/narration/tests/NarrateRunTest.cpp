// narrate as the build runs it, on a small key file of Polish sentences with every Polish
// letter: the narration it writes, what a second run keeps, and what bad input leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "engine/files/Files.h"
#include "engine/json/JsonCodec.h"
#include "tools/narration/ClipName.h"
#include "tools/narration/NarrationCatalog.h"
#include "tools/narration/Subprocess.h"
#include "tools/narration/TempFolder.h"
#include "tools/narration/tests/NarrationChecks.h"

namespace vex::narration {
namespace {

namespace fs = std::filesystem;

// Starts at -1 so that a number never read from the report cannot pass for a real 0, which the
// second run expects for rendered.
struct Counts {
    int lines = -1, rendered = -1, reused = -1, removed = -1;
};

class NarrateRun : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = TempFolder::Create("narration-run-");
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
        // a folder that was never made.
        ASSERT_TRUE(made.Ok()) << made.error;
        folder_ = std::move(made.value);
    }

    fs::path Assets() const { return folder_.Path() / "assets"; }
    // narrate is given this folder, while ExpectNarrationMatchesKeys takes Assets() and adds
    // Audio/Training itself; the two must stay in step.
    fs::path Out() const { return Assets() / "Audio" / "Training"; }
    fs::path Log() const { return folder_.Path() / "narrate.log"; }

    // Each call replaces the same keys.json, so a path kept from an earlier call names the newest
    // keys, not the ones it was returned for.
    fs::path WriteKeys(const std::string& json) {
        const fs::path file = folder_.Path() / "keys.json";
        EXPECT_TRUE(WriteFileAtomic(file, json).Ok());
        return file;
    }

    IoResult<std::string> Narrate(const fs::path& keys, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {VEX_NARRATE_PROGRAM, "--keys", keys.string(), "--out", Out().string(),
                                         "--espeak", VEX_ESPEAK_NG, "--oggenc", VEX_OGGENC};
        // The extras go last so that they can repeat an option already given: the failing
        // synthesiser test passes a second --espeak and needs that one to win.
        args.insert(args.end(), extra.begin(), extra.end());
        // The 600 is the time limit, the same field that is 0.2 in the test of a hanging program.
        return RunProgramForOutput({args, Log(), 600});
    }

    static Counts CountsOf(const std::string& report) {
        Counts c;
        // The text searched is the program's whole log, so the report may follow other output.
        // sscanf stops at the first mismatch, and only a result of 4 means every count was read.
        const size_t at = report.find("narrate: ");
        if (at == std::string::npos ||
            std::sscanf(report.c_str() + at, "narrate: %d lines, %d rendered, %d reused, %d removed", &c.lines,
                        &c.rendered, &c.reused, &c.removed) != 4)
            ADD_FAILURE() << "no report in: " << report;
        return c;
    }

    // Every file of the narration folder with its bytes.
    std::map<std::string, std::vector<uint8_t>> Snapshot() const {
        std::map<std::string, std::vector<uint8_t>> files;
        auto names = ListFiles(Out());
        // A folder that cannot be listed gives an empty map, just as an empty folder does.
        if (!names.Ok()) return files;
        for (const auto& name : names.value) files[name] = ReadFileBytes(Out() / name).value;
        return files;
    }

    TempFolder folder_;
};

TEST_F(NarrateRun, SpeaksEveryKeyOfThePolishSampleIntoTheCatalog) {
    auto run = Narrate(VEX_NARRATION_SAMPLE_KEYS);
    ASSERT_TRUE(run.Ok()) << run.error;
    // Four distinct texts ("@ready" among them) and the two other completion lines.
    const Counts c = CountsOf(run.value);
    EXPECT_EQ(c.lines, 6);
    // The fixture's folder starts out empty, so nothing can be reused and the rendered count
    // equals the lines.
    EXPECT_EQ(c.rendered, 6);
    test::ExpectNarrationMatchesKeys(VEX_NARRATION_SAMPLE_KEYS, Assets());
}

TEST_F(NarrateRun, ASecondRunRendersOnlyChangedTextsAndDropsTheOldOnes) {
    const auto first = WriteKeys(R"(["Zażółć gęślą jaźń.", "Poczekaj na koniec walki."])");
    ASSERT_TRUE(Narrate(first).Ok());
    // A file narrate did not write. It has to outlive the run that drops an old clip, and must not
    // show up in that run's removed count.
    ASSERT_TRUE(WriteFileAtomic(Out() / "notes.txt", "not ours").Ok());
    const auto before = Snapshot();

    auto again = Narrate(first);
    ASSERT_TRUE(again.Ok()) << again.error;
    const Counts same = CountsOf(again.value);
    EXPECT_EQ(same.rendered, 0);
    // Two texts from the key file plus the three completion lines, @ready, @finished and @failed.
    EXPECT_EQ(same.reused, 5);
    const fs::path kept = Out() / ClipFileName(ClipNameFor("Zażółć gęślą jaźń."));
    // The counts are only what narrate says of itself; equal bytes show that the clip on disk is
    // still what the first run left.
    EXPECT_EQ(ReadFileBytes(kept).value, before.at(kept.filename().string()));

    // One text stays and one is swapped: the new text is rendered, the kept text and three
    // completion lines make 4 reused, and the clip of the dropped text is the 1 removed.
    const auto second = WriteKeys(R"(["Zażółć gęślą jaźń.", "Wróg atakuje twoją matkę!"])");
    auto changed = Narrate(second);
    ASSERT_TRUE(changed.Ok()) << changed.error;
    const Counts c = CountsOf(changed.value);
    EXPECT_EQ(c.rendered, 1);
    EXPECT_EQ(c.reused, 4);
    EXPECT_EQ(c.removed, 1);
    EXPECT_FALSE(FileExists(Out() / ClipFileName(ClipNameFor("Poczekaj na koniec walki."))));
    EXPECT_TRUE(FileExists(Out() / "notes.txt"));
    test::ExpectNarrationMatchesKeys(second, Assets());

    // Nothing changed since the last run, so all 5 renders (2 texts and 3 completion lines) come
    // from --force alone.
    auto forced = Narrate(second, {"--force", "--jobs", "2"});
    ASSERT_TRUE(forced.Ok()) << forced.error;
    EXPECT_EQ(CountsOf(forced.value).rendered, 5);
}

TEST_F(NarrateRun, BadKeyFilesAreRefusedAndLeaveTheNarrationAsItWas) {
    ASSERT_TRUE(Narrate(WriteKeys(R"(["Poczekaj na koniec walki."])")).Ok());
    const auto before = Snapshot();
    // Two empty snapshots would compare equal, and the checks below would then prove nothing.
    ASSERT_FALSE(before.empty());
    // The rows fail for different reasons: text that does not parse, an element of the wrong type,
    // a key of blanks only, and an unknown @ name. Keys are counted from 0, so the second one is
    // reported as key 1.
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {"[\"Tak.\"", "not a JSON array"},
        {R"(["Tak.", null])", "expected string"},
        {R"(["Tak.", "   "])", "key 1 is empty"},
        {R"(["@victory"])", "'@victory' is not a known completion line"},
    };
    for (const auto& c : cases) {
        auto run = Narrate(WriteKeys(c.json));
        ASSERT_FALSE(run.Ok()) << c.json;
        // Refused input ends with exit code 1; wrong arguments end with 2, as the usage test
        // checks.
        EXPECT_NE(run.error.find("exit code 1"), std::string::npos) << run.error;
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << run.error;
        EXPECT_EQ(Snapshot(), before) << c.json;
    }
    auto missing = Narrate(folder_.Path() / "no-such-keys.json");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("no-such-keys.json"), std::string::npos) << missing.error;
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(NarrateRun, AFailingSynthesiserFailsTheRunAndWritesNoCatalog) {
    // The standard program false ignores its arguments, prints nothing and exits with a failure,
    // so narrate has only the exit status to go by.
    auto run = Narrate(WriteKeys(R"(["Tak."])"), {"--espeak", "false"});
    ASSERT_FALSE(run.Ok());
    EXPECT_NE(run.error.find("could not be rendered"), std::string::npos) << run.error;
    // The folder was new, so a catalog found here could only come from the failed run.
    EXPECT_FALSE(FileExists(Out() / kCatalogFile));
}

TEST_F(NarrateRun, WrongArgumentsShowTheUsage) {
    // In order: no arguments, no --out, a job count of 0, an unknown option, and an option without
    // its value.
    const std::vector<std::vector<std::string>> cases = {
        {VEX_NARRATE_PROGRAM},
        {VEX_NARRATE_PROGRAM, "--keys", "k.json"},
        {VEX_NARRATE_PROGRAM, "--keys", "k.json", "--out", "o", "--jobs", "0"},
        {VEX_NARRATE_PROGRAM, "--keys", "k.json", "--out", "o", "--loud"},
        {VEX_NARRATE_PROGRAM, "--keys"},
    };
    for (const auto& args : cases) {
        // Runs the program directly because Narrate() always adds valid --keys and --out, which
        // would hide the missing ones.
        auto run = RunProgram({args, Log()});
        ASSERT_FALSE(run.Ok());
        EXPECT_NE(run.error.find("exit code 2"), std::string::npos) << run.error;
        EXPECT_NE(run.error.find("usage: narrate"), std::string::npos) << run.error;
    }
}

// espeak-ng's Polish phonemes for the letters with diacritics: read as Polish sounds, not
// spelled out or dropped (a wrong encoding or a non-Polish voice would do either).
TEST_F(NarrateRun, PolishLettersAreReadAsPolishSounds) {
    auto run = RunProgramForOutput(
        {{VEX_NARRATE_PROGRAM, "--phonemes", "--keys", VEX_NARRATION_SAMPLE_KEYS, "--espeak", VEX_ESPEAK_NG}, Log()});
    ASSERT_TRUE(run.Ok()) << run.error;
    std::map<std::string, std::string> phonemes;
    std::istringstream lines(run.value);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // A line of interest is the key, a tab, then its phonemes. The log holds both output
        // streams, so lines without a tab are skipped.
        if (tab != std::string::npos) phonemes[line.substr(0, tab)] = line.substr(tab + 1);
    }
    struct Case {
        const char* key;
        // Fragments may span neighbouring letters: "aZu" proves both the ż and the ó read as u in
        // "Zażółć".
        std::vector<const char*> sounds;
    } cases[] = {
        // ż -> Z, ł -> w, ę -> E~ or En, ś -> S;, ą -> O~, ź -> Z;, ń -> n^
        {"Zażółć gęślą jaźń.", {"aZu", "S;", "O~", "Z;", "n^"}},
        // ś, ł, ę at the end, ą before a consonant
        {"Wyślij połowę floty na wrogą planetę, zanim zgaśnie tarcza.", {"S;", "pOw", "vR'OgO~"}},
        // ź, ó -> u, ż, ę before a consonant, ć -> ts;
        {"Źródło mocy leży za księżycem; ćwicz cierpliwość, dowódco.", {"Z;R'udwO", "l'EZy", "ts;"}},
    };
    ASSERT_EQ(phonemes.size(), 6u) << run.value;
    for (const auto& c : cases) {
        // Checked before the lookups below, since operator[] would insert an empty string for a
        // missing key and blur the failure.
        ASSERT_TRUE(phonemes.contains(c.key)) << c.key << "\n" << run.value;
        for (const char* sound : c.sounds)
            EXPECT_NE(phonemes[c.key].find(sound), std::string::npos) << c.key << ": " << phonemes[c.key];
    }
}

}  // namespace
}  // namespace vex::narration
