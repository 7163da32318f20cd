#pragma once
#include <string>

namespace vex {

// Every speech key of the lessons (TrainingTexts::SpeechKeys) as the narration tool reads it:
// a JSON array of strings in UTF-8, `["text", "text", ...]`, one line.
std::string SpeechKeysJson();

}  // namespace vex
