/*
 * Joins the speech keys into a one-line JSON array in the order they come, leaving the quoting and
 * escaping of each string to JsonWriter.
 */
#include "training/SpeechKeyList.h"

#include "engine/json/JsonWriter.h"
#include "training/TrainingTexts.h"

namespace vex {

std::string SpeechKeysJson() {
    std::string out = "[";
    bool first = true;
    for (const std::string& key : TrainingTexts::SpeechKeys()) {
        if (!first) out += ", ";
        first = false;
        JsonWriter w(out);  // one quoted, escaped string
        w.Value(key);
    }
    out += "]\n";
    return out;
}

}  // namespace vex
