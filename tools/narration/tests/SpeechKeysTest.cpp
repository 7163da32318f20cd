// The key file as the narrator reads it, and the clip names it gives the lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/narration/ClipName.h"
#include "tools/narration/CompletionLines.h"
#include "tools/narration/SpeechKeys.h"

namespace vex::narration {
namespace {

// Keeps order and duplicates, so comparing with the expected list catches a misplaced or repeated
// key as well as a missing one.
std::vector<std::string> KeysOf(const std::vector<SpeechLine>& lines) {
    std::vector<std::string> keys;
    for (const auto& line : lines) keys.push_back(line.key);
    return keys;
}

TEST(NarrationKeys, KeepsTheFirstOfEachKeyInOrderAndAddsTheCompletionLines) {
    // A completion key named in the file keeps its place there and is not added again: with
    // "@failed" and "@ready" already listed, only "@finished" is appended.
    struct Case {
        const char* json;
        std::vector<std::string> expect;
    } cases[] = {
        {R"(["Wybierz matkę.", "Poczekaj.", "Wybierz matkę."])",
         {"Wybierz matkę.", "Poczekaj.", "@ready", "@finished", "@failed"}},
        {R"(["@failed", "Poczekaj.", "@ready"])", {"@failed", "Poczekaj.", "@ready", "@finished"}},
        {R"([])", {"@ready", "@finished", "@failed"}},
        // Texts differing only in spacing are different keys: the game looks them up exactly.
        {R"(["Tak.", "Tak. "])", {"Tak.", "Tak. ", "@ready", "@finished", "@failed"}},
    };
    for (const auto& c : cases) {
        auto lines = ReadSpeechKeys(c.json);
        ASSERT_TRUE(lines.Ok()) << c.json << ": " << lines.error;
        EXPECT_EQ(KeysOf(lines.value), c.expect) << c.json;
    }
}

TEST(NarrationKeys, RefusesWhatCannotBeNarratedWithTheReason) {
    // One byte over the limit. The letter a is a single byte in UTF-8, so the count of letters is
    // the count of bytes.
    const std::string overlong = "[\"" + std::string(kMaxKeyBytes + 1, 'a') + "\"]";
    // Text that does not parse and valid JSON of the wrong type give different reasons, "not a
    // JSON array" and "expected array". The row with \\n and \\t holds JSON escapes, so its key
    // turns into pure whitespace only once decoded, and is refused as empty all the same.
    struct Case {
        std::string json;
        const char* reason;
    } cases[] = {
        {"not json", "not a JSON array"},
        {R"({"keys": []})", "expected array"},
        {R"(["Tak.", 7])", "expected string"},
        {R"(["Tak.", ""])", "key 1 is empty"},
        {"[\" \\n\\t \"]", "key 0 is empty"},
        {R"(["@victory"])", "'@victory' is not a known completion line"},
        {overlong, "at most 2000"},
        {"[\"\xC5\"]", "not a JSON array"},  // a broken UTF-8 sequence
    };
    for (const auto& c : cases) {
        auto lines = ReadSpeechKeys(c.json);
        ASSERT_FALSE(lines.Ok()) << c.json;
        EXPECT_NE(lines.error.find(c.reason), std::string::npos) << c.json << " -> " << lines.error;
    }
}

TEST(NarrationKeys, CompletionKeysAreSpokenInWordsAndTextsAsTheyStand) {
    // In the raw string \n and \t are JSON escapes, so the decoded key holds a real line break, a
    // double space, a tab and a trailing space. Each run becomes one space and the end is trimmed.
    auto lines = ReadSpeechKeys(R"(["Wyślij\nstatki  na\tplanetę. "])");
    ASSERT_TRUE(lines.Ok()) << lines.error;
    EXPECT_EQ(lines.value[0].spoken, "Wyślij statki na planetę.");
    // Entry 0 is the file's only key; the entries after it are the completion lines that were
    // added.
    for (size_t i = 1; i < lines.value.size(); ++i) {
        const auto& line = lines.value[i];
        const CompletionLine* completion = FindCompletionLine(line.key);
        ASSERT_NE(completion, nullptr) << line.key;
        EXPECT_EQ(line.spoken, completion->words);
        // An @ here would mean that the key itself is spoken in place of its words.
        EXPECT_EQ(line.spoken.find('@'), std::string::npos);
        EXPECT_GT(line.spoken.size(), 20u) << "a sentence, not a word";
    }
}

TEST(NarrationKeys, SpokenTextFlattensControlCharactersOnly) {
    // A line break of two characters becomes one space, and blanks at the ends go. Polish letters
    // and the dash, which are several bytes each in UTF-8, must pass unchanged, while a key of
    // control characters alone leaves nothing to speak.
    struct Case {
        const char* key;
        const char* spoken;
    } cases[] = {
        {"Zażółć gęślą jaźń.", "Zażółć gęślą jaźń."},
        {"  Dwie\r\nlinie  ", "Dwie linie"},
        {"Admirał — mobilność", "Admirał — mobilność"},
        {"\x01\x7f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SpokenText(c.key), c.spoken) << c.key;
}

TEST(NarrationClipNames, AreStableDigestsOfTheText) {
    // SHA-256("abc") starts ba7816bf8f01cfea4141: the name must not change between builds.
    EXPECT_EQ(ClipNameFor("abc"), "line-ba7816bf8f01cfea4141");
    // Near twins on purpose: a trailing space, ę against e, a full stop against an exclamation
    // mark, ż against ź. The empty text gets a name too.
    const std::vector<std::string> texts = {"Wybierz matkę.", "Wybierz matkę. ", "Wybierz matke.", "Wybierz matkę!",
                                            "żaba", "źaba", "@ready", "@failed", ""};
    std::set<std::string> names;
    for (const auto& t : texts) {
        const std::string name = ClipNameFor(t);
        EXPECT_EQ(name, ClipNameFor(t));
        // ClipNameFor and IsClipFileName must agree on the form of a name, so each generated one
        // is put to the recogniser.
        EXPECT_TRUE(IsClipFileName(ClipFileName(name))) << name;
        names.insert(name);
    }
    // A set drops repeats, so 9 names for 9 texts means no two share one.
    EXPECT_EQ(names.size(), texts.size());
}

TEST(NarrationClipNames, OnlyTheNarratorsOwnFilesLookLikeClips) {
    // Each refused line- name breaks one rule: the extension, upper-case hex, 19 digits, 21
    // digits, the non-hex letter g, or a leading dot.
    struct Case {
        const char* file;
        bool clip;
    } cases[] = {
        {"line-ba7816bf8f01cfea4141.ogg", true},  {"catalog.json", false},
        {"line-ba7816bf8f01cfea4141.wav", false}, {"line-BA7816BF8F01CFEA4141.ogg", false},
        {"line-ba7816bf8f01cfea414.ogg", false},  {"line-ba7816bf8f01cfea41411.ogg", false},
        {"line-ba7816bf8f01cfea414g.ogg", false}, {".line-ba7816bf8f01cfea4141.ogg", false},
        {"Lesson-1.ogg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsClipFileName(c.file), c.clip) << c.file;
}

}  // namespace
}  // namespace vex::narration
