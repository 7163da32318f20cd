// The lessons' words: the step table, the fallbacks, and the speech keys the narration's
// clips are rendered from.
#include <gtest/gtest.h>

#include <set>
#include <simdjson.h>
#include <string>
#include <vector>

#include "training/SpeechKeyList.h"
#include "training/TrainingTexts.h"

namespace vex::test {
namespace {

namespace TT = TrainingTexts;

// Walks the flat step table once with a running lesson and step counter, so a gap, a swap or a
// repeat shows up at the entry where it happens.
TEST(TrainingTexts, EveryLessonHasItsStepsInOrder) {
    // The counts add up to 47, the number of steps that the speech key test further down builds
    // its total on.
    const int expected[TT::LessonCount] = {4, 3, 4, 7, 4, 4, 3, 3, 4, 3, 4, 4};
    for (int lesson = 0; lesson < TT::LessonCount; ++lesson) EXPECT_EQ(TT::StepCount(lesson), expected[lesson]) << lesson;
    int lesson = 0, step = 0;
    for (const TT::StepInstruction& s : TT::Steps()) {
        // A change of lesson may only go to the next number, and the step counter restarts so that
        // the new lesson has to begin at step 0.
        if (s.lesson != lesson) {
            EXPECT_EQ(s.lesson, lesson + 1);
            lesson = s.lesson;
            step = 0;
        }
        EXPECT_EQ(s.step, step++) << "lesson " << s.lesson;
        EXPECT_NE(std::string(s.text), "");
    }
    // Index 12 is the first past the table and -1 lies before it; both count as lessons without
    // steps.
    EXPECT_EQ(TT::StepCount(12), 0);
    EXPECT_EQ(TT::StepCount(-1), 0);
}

// The touch flag matters only where a step has two wordings. A step that is too high falls back to
// the lesson's last step, while a lesson outside the table gets one general sentence.
TEST(TrainingTexts, InstructionsFollowTheSchemeTheLastStepAndUnknownLessons) {
    struct Case {
        const char* name;
        int lesson, step;
        bool touch;
        const char* expected;
    } cases[] = {
        {"same words in both schemes", 0, 0, false, "Wybierz niebieską planetę matkę. To twoja główna baza."},
        {"the touch scheme's words", 5, 1, true,
         "Wybierz podświetloną planetę, na której walczą twoje statki. Dotknij matki dwa razy w ciągu dwóch sekund, aby wycofać "
         "do niej całą flotę."},
        {"the mouse scheme's words", 5, 1, false,
         "Wybierz podświetloną planetę, na której walczą twoje statki. Kliknij matkę dwa razy w ciągu dwóch sekund, aby wycofać "
         "do niej całą flotę."},
        {"a step past the last keeps the last words", 3, 9, false,
         "Obserwuj salwę trzech pocisków. Zniszczy połowę atakujących statków. Twoje wojska są bezpieczne."},
        {"an unknown lesson", 12, 0, true, "Wykonaj podświetlone zadanie."},
        {"a negative lesson", -1, 0, false, "Wykonaj podświetlone zadanie."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(TT::Instruction(c.lesson, c.step, c.touch), c.expected);
    }
}

TEST(TrainingTexts, StatusAndCompletionLines) {
    EXPECT_EQ(TT::LessonStarted(3), "Szkolenie: Trzy pociski");
    EXPECT_EQ(TT::Ready(7), "Zadanie wykonane! Następna lekcja: Admirał — mobilność.");
    EXPECT_EQ(TT::PickCommander("ADMIRAŁ"), "W tej lekcji wybierz: ADMIRAŁ");
}

// Compares the keys as a set for their content and as a list for their order and number.
TEST(TrainingTexts, SpeechKeysListEveryInstructionOnceAndTheThreeEndKeys) {
    const std::vector<std::string> keys = TT::SpeechKeys();
    const std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size()) << "no key twice";
    std::set<std::string> expected = {"@ready", "@finished", "@failed"};
    // Both wordings go in, and the set merges them where they are equal, so only a step worded
    // differently for the mouse adds two entries.
    for (const TT::StepInstruction& s : TT::Steps()) {
        expected.insert(s.For(true));
        expected.insert(s.For(false));
    }
    EXPECT_EQ(unique, expected);
    // The total of 53 also requires that no two steps share a sentence, since a shared one would
    // be listed once.
    EXPECT_EQ(keys.size(), 47u + 3u + 3u) << "47 steps, 3 of them worded apart for the mouse, and the end keys";
    EXPECT_EQ(keys.front(), TT::Instruction(0, 0, true)) << "lesson and step order";
    EXPECT_EQ(keys.back(), "@failed");
    EXPECT_EQ(TT::SpeechKeys(), keys) << "the same order every time";
    EXPECT_EQ(unique.count(TT::Failed), 0u) << "the end lines are spoken by their keys";
}

// Checks the raw text at both ends, then parses it and compares the result with the list, order
// included.
TEST(TrainingTexts, TheSpeechKeyFileIsAJsonArrayOfTheKeys) {
    const std::string json = SpeechKeysJson();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(json.rfind("[\"Wybierz niebieską planetę matkę. To twoja główna baza.\", \"", 0), 0u) << json.substr(0, 80);
    EXPECT_TRUE(json.ends_with(", \"@failed\"]\n")) << json.substr(json.size() - 20);
    // The parser owns the memory behind the parsed array and its strings, so it has to outlive the
    // loop below.
    simdjson::dom::parser parser;
    simdjson::dom::array array;
    ASSERT_EQ(parser.parse(json).get_array().get(array), simdjson::SUCCESS);
    std::vector<std::string> read;
    for (simdjson::dom::element e : array) {
        std::string_view s;
        ASSERT_EQ(e.get_string().get(s), simdjson::SUCCESS);
        // Copies the characters out of the parser's buffer.
        read.emplace_back(s);
    }
    EXPECT_EQ(read, TT::SpeechKeys());
}

}  // namespace
}  // namespace vex::test
