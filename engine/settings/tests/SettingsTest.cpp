/*
 * Checks that settings come back from disk unchanged, that bad values and bad files are turned
 * away without losing data, and that a failed save is reported. The fixture gives each of its
 * tests a temporary directory and the path of a settings.json in it. A test writes that file
 * through Settings::Save or as raw text and then builds a new Settings on the same path. Loading
 * happens only in the constructor, so it takes a new object to show what is on disk.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/files/Files.h"
#include "engine/files/tests/TempDir.h"

namespace vex {
namespace {
namespace fs = std::filesystem;

// A failed ASSERT_TRUE in SetUp makes GoogleTest skip the test body, so no test runs without its
// directory.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.Ok()) << tmp.Error(); }

    // A failed assertion leaves only this helper; the calling test runs on.
    void WriteRaw(std::string_view text) { ASSERT_TRUE(WriteFileAtomic(file, text).Ok()); }
    std::vector<std::string> Entries() const { return tmp.Entries(); }

    // tmp has to be declared before dir and file: members are initialised in this order, dir
    // refers to a path that tmp holds, and file is built from dir.
    test::TempDir tmp{"vex-settings"};
    const fs::path& dir = tmp.Path();
    const fs::path file = dir / "settings.json";
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    {
        Settings s(file);
        EXPECT_TRUE(s.LoadProblem().empty());
        EXPECT_TRUE(s.SetInt("VexSound", 1));
        // The lowest int, written as a subtraction because 2147483648 does not fit an int.
        EXPECT_TRUE(s.SetInt("VexTrainingLesson_3", -2147483647 - 1));
        EXPECT_TRUE(s.SetFloat("VexMusicLevel", 0.7f));
        EXPECT_TRUE(s.SetFloat("VexTiny", 1.17549435e-38f));
        EXPECT_TRUE(s.SetString("VexCommanderNick", "Zwiadowczyni Łucja \"Żółw\" ąęśćźń"));
        // Quotes, a backslash, a newline and a tab all need escaping in JSON, in the key as well
        // as in the value.
        EXPECT_TRUE(s.SetString("Vex\"Quoted\"\\Key\n", "line1\nline2\ttab"));
        EXPECT_TRUE(s.SetString("VexEmpty", ""));
        EXPECT_TRUE(s.SetString("Klucz żółty", "wartość"));
        ASSERT_TRUE(s.Save().Ok());
    }
    // The first object is gone by now, so these values can only come from the file.
    Settings again(file);
    EXPECT_TRUE(again.LoadProblem().empty()) << again.LoadProblem();
    EXPECT_EQ(again.GetInt("VexSound", 5), 1);
    EXPECT_EQ(again.GetInt("VexTrainingLesson_3"), -2147483647 - 1);
    EXPECT_EQ(again.GetFloat("VexMusicLevel"), 0.7f);  // bit-exact, not merely close
    EXPECT_EQ(again.GetFloat("VexTiny"), 1.17549435e-38f);
    EXPECT_EQ(again.GetString("VexCommanderNick"), "Zwiadowczyni Łucja \"Żółw\" ąęśćźń");
    EXPECT_EQ(again.GetString("Vex\"Quoted\"\\Key\n"), "line1\nline2\ttab");
    EXPECT_TRUE(again.HasKey("VexEmpty"));
    // An empty text is a stored value, so the fallback must not replace it.
    EXPECT_EQ(again.GetString("VexEmpty", "fallback"), "");
    EXPECT_EQ(again.GetString("Klucz żółty"), "wartość");
    EXPECT_EQ(again.Count(), 8u);
}

TEST_F(SettingsTest, DefaultsTypesAndDeletion) {
    Settings s(file);
    EXPECT_EQ(s.GetInt("VexVibrate", 1), 1);
    EXPECT_EQ(s.GetFloat("VexMusicLevel", 0.7f), 0.7f);
    EXPECT_EQ(s.GetString("VexCommanderNick", "Dowódca"), "Dowódca");
    EXPECT_FALSE(s.HasKey("VexVibrate"));

    s.SetInt("VexMixed", 3);
    EXPECT_EQ(s.GetFloat("VexMixed", -1.0f), -1.0f) << "another type gives the default";
    EXPECT_EQ(s.GetString("VexMixed", "x"), "x");
    s.SetString("VexMixed", "tekst");
    EXPECT_EQ(s.GetInt("VexMixed", 9), 9) << "the last Set decides the type";
    EXPECT_EQ(s.GetString("VexMixed"), "tekst");

    s.DeleteKey("VexMixed");
    // Deleting a key that is not there does nothing.
    s.DeleteKey("VexNeverThere");
    EXPECT_FALSE(s.HasKey("VexMixed"));
    ASSERT_TRUE(s.Save().Ok());
    EXPECT_FALSE(Settings(file).HasKey("VexMixed"));
}

TEST_F(SettingsTest, UnstorableValuesAreRefused) {
    Settings s(file);
    s.SetFloat("VexLevel", 0.5f);
    EXPECT_FALSE(s.SetFloat("VexLevel", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(s.SetFloat("VexLevel", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(s.GetFloat("VexLevel"), 0.5f) << "a refused value leaves the old one";
    // The byte 0xff never occurs in UTF-8. In the key on the next line, 0xc3 opens a two-byte
    // sequence, but the key ends before the second byte.
    EXPECT_FALSE(s.SetString("VexNick", std::string_view("\xff\xfe bad", 6)));
    EXPECT_FALSE(s.SetInt(std::string_view("Vex\xc3", 4), 1));
    EXPECT_FALSE(s.SetInt("", 1));
    // Only VexLevel is there: the refused calls did not add entries of their own.
    EXPECT_EQ(s.Count(), 1u);
    // What was accepted can always be read back.
    ASSERT_TRUE(s.Save().Ok());
    Settings again(file);
    EXPECT_TRUE(again.LoadProblem().empty()) << again.LoadProblem();
    EXPECT_EQ(again.GetFloat("VexLevel"), 0.5f);
}

TEST_F(SettingsTest, CorruptFilesAreKeptAsideAndDefaultsUsed) {
    struct Case {
        const char* what;
        std::string_view content;
    };
    // The truncated text and the invalid UTF-8 are refused by simdjson itself, while the wrong
    // types and version 99 are well-formed JSON and are refused by the checks in Settings::Parse.
    // 4294967296 is 2 to the power of 32, which would turn into 0 if it were simply cut to 32
    // bits.
    const Case cases[] = {
        {"truncated", R"({"version":1,"ints":{"VexSound":1)"},
        {"not an object", R"([1,2,3])"},
        {"int out of range", R"({"version":1,"ints":{"VexSound":4294967296}})"},
        {"text where an int belongs", R"({"version":1,"ints":{"VexSound":"1"}})"},
        {"section not an object", R"({"version":1,"floats":[0.5]})"},
        {"newer format", R"({"version":99,"ints":{"VexSound":1}})"},
        {"invalid UTF-8", "{\"version\":1,\"texts\":{\"VexNick\":\"\xff\"}}"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(c.content);
        Settings s(file);
        EXPECT_FALSE(s.LoadProblem().empty());
        EXPECT_EQ(s.Count(), 0u);
        EXPECT_EQ(s.GetInt("VexSound", 7), 7);
        EXPECT_FALSE(FileExists(file));
        auto kept = ReadFileText(fs::path(file.string() + ".corrupt"));
        ASSERT_TRUE(kept.Ok()) << kept.error;
        EXPECT_EQ(kept.value, c.content) << "kept byte for byte";
        // Frees the first name for the next case. With this copy still there, the next file would
        // go to ".corrupt.1" and the check above would read the old content.
        fs::remove(file.string() + ".corrupt");
    }
}

TEST_F(SettingsTest, RepeatedCorruptionKeepsEveryCopy) {
    // Each Settings built on a broken file moves it to the next free name: ".corrupt", then
    // ".corrupt.1", then ".corrupt.2". That leaves the original path empty, so the next WriteRaw
    // creates a new file.
    WriteRaw("first broken");
    { Settings s(file); }
    WriteRaw("second broken");
    { Settings s(file); }
    WriteRaw("third broken");
    // This object is kept alive because its LoadProblem and a later Save are checked.
    Settings s(file);
    EXPECT_NE(s.LoadProblem().find("settings.json.corrupt.2"), std::string::npos) << s.LoadProblem();
    EXPECT_EQ(ReadFileText(dir / "settings.json.corrupt").value, "first broken");
    EXPECT_EQ(ReadFileText(dir / "settings.json.corrupt.1").value, "second broken");
    EXPECT_EQ(ReadFileText(dir / "settings.json.corrupt.2").value, "third broken");

    // Saving afterwards writes a fresh file and never touches the kept copies.
    s.SetInt("VexSound", 0);
    ASSERT_TRUE(s.Save().Ok());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"settings.json", "settings.json.corrupt",
                                                   "settings.json.corrupt.1",
                                                   "settings.json.corrupt.2"}));
    EXPECT_EQ(Settings(file).GetInt("VexSound", 1), 0);
}

// Here the read fails before any parsing, which takes the other failure branch of Settings::Load.
// The rename moves the directory just as it would a file, and that frees the path for the Save
// below.
TEST_F(SettingsTest, UnreadableFileIsKeptAsideToo) {
    fs::create_directory(file);  // a directory where the file should be cannot be read
    Settings s(file);
    EXPECT_FALSE(s.LoadProblem().empty());
    EXPECT_TRUE(IsDirectory(dir / "settings.json.corrupt"));
    s.SetInt("VexSound", 1);
    EXPECT_TRUE(s.Save().Ok());
    EXPECT_EQ(Settings(file).GetInt("VexSound"), 1);
}

TEST_F(SettingsTest, UnknownSectionsAreIgnoredAndSaveCreatesTheDirectory) {
    // "later" is skipped whatever it holds, and the sections after it are still read.
    WriteRaw(R"({"version":1,"later":{"x":[1]},"ints":{"VexSound":0},"floats":{"VexMusicLevel":1}})");
    Settings s(file);
    EXPECT_TRUE(s.LoadProblem().empty()) << s.LoadProblem();
    EXPECT_EQ(s.GetInt("VexSound", 1), 0);
    EXPECT_EQ(s.GetFloat("VexMusicLevel"), 1.0f) << "an integer literal reads as a float";

    // Neither "a" nor "a/b" exists yet, so loading finds no file and Save has to create both.
    Settings nested(dir / "a" / "b" / "settings.json");
    nested.SetString("VexCommanderNick", "Kelda");
    ASSERT_TRUE(nested.Save().Ok());
    EXPECT_EQ(Settings(dir / "a" / "b" / "settings.json").GetString("VexCommanderNick"), "Kelda");
}

TEST_F(SettingsTest, SaveFailureIsReported) {
    // "blocker" is a plain file, so it cannot serve as the directory that settings.json needs.
    ASSERT_TRUE(WriteFileAtomic(dir / "blocker", std::string_view("x")).Ok());
    Settings s(dir / "blocker" / "settings.json");
    s.SetInt("VexSound", 1);
    IoStatus saved = s.Save();
    EXPECT_FALSE(saved.Ok());
    EXPECT_FALSE(saved.error.empty());
}

// Needs no fixture, as only a path is worked out and nothing is written. The variable is removed
// at the end so that it does not reach tests that run later in the same process.
TEST(SettingsPathTest, DefaultPathIsInTheDataDirectory) {
    ::setenv("VEX_DATA_DIR", "/tmp/vex-data-test", 1);
    EXPECT_EQ(Settings::DefaultPath(), fs::path("/tmp/vex-data-test/settings.json"));
    ::unsetenv("VEX_DATA_DIR");
}

}  // namespace
}  // namespace vex
