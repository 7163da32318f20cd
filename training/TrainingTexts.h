#pragma once
#include <array>
#include <string>
#include <vector>

namespace vex {

// Every word the lessons show or speak: the lesson names, each step's instruction in both
// control schemes, the completion and failure lines, and the lessons' status texts. Nothing
// else in training/ holds Polish words; nothing decides anything by comparing them.
namespace TrainingTexts {

inline constexpr int LessonCount = 12;

// By lesson index.
inline constexpr std::array<const char*, LessonCount> Names = {
    "Pierwszy podbój",     "Za mgłą",
    "Osłona i posiłki",    "Trzy pociski",
    "Odetnij wsparcie",    "Ratuj matkę",
    "Produkcja i szlaki",  "Admirał — mobilność",
    "Strażniczka — obrona", "Inżynier — umiejętności",
    "Zwiadowczyni — widoczność", "Przechwyć flotę",
};

// One step's instruction. Most steps say the same in both schemes; where tapping and clicking
// differ, `text` is the touch scheme's and `desktopText` the mouse scheme's.
struct StepInstruction {
    int lesson = 0;
    int step = 0;
    const char* text = "";
    const char* desktopText = nullptr;  // null: `text` in both schemes
    const char* For(bool touchScheme) const { return touchScheme || !desktopText ? text : desktopText; }
};

// Every step of every lesson, in lesson and step order.
const std::vector<StepInstruction>& Steps();
// Steps of a lesson; 0 outside 0..11.
int StepCount(int lesson);
// The step's instruction; a step past the last one reads as the last (the lesson stays on its
// final words), a lesson outside 0..11 reads UnknownLesson.
const char* Instruction(int lesson, int step, bool touchScheme);

inline constexpr const char* UnknownLesson = "Wykonaj podświetlone zadanie.";
inline constexpr const char* Failed = "Nie udało się? To szkolenie. Powtórz tę misję i spróbuj ponownie.";
inline constexpr const char* Finished = "Szkolenie ukończone! Wszystkie aktualne lekcje są zaliczone.";
// "Zadanie wykonane! Następna lekcja: " + the next lesson's name + ".".
std::string Ready(int nextLesson);

// The status line: a lesson has started, an order the step does not ask for, and the wrong
// commander picked (followed by the expected one's name in capitals).
std::string LessonStarted(int lesson);
inline constexpr const char* OrderRefused = "Wykonaj podświetlone zadanie szkolenia.";
std::string PickCommander(const char* expectedName);

// What the narration looks up instead of the completion and failure lines.
inline constexpr const char* ReadyKey = "@ready";
inline constexpr const char* FinishedKey = "@finished";
inline constexpr const char* FailedKey = "@failed";

// Every key the narration can look up, once each, in a stable order: the step instructions in
// lesson and step order (the touch words, then the mouse words where they differ), then the
// three completion and failure keys. The narration clips are rendered from this list.
std::vector<std::string> SpeechKeys();

}  // namespace TrainingTexts
}  // namespace vex
