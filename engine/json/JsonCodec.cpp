#include "engine/json/JsonCodec.h"

namespace vex {

namespace json_detail {

// "planets[3].ships: expected integer"; a fault in the root value itself is just its text.
std::string DescribeFault(const ReadFault& fault) {
    std::string text;
    for (auto step = fault.path.rbegin(); step != fault.path.rend(); ++step) {
        if (step->key.empty()) {
            text += '[';
            text += std::to_string(step->index);
            text += ']';
        } else {
            if (!text.empty()) text += '.';
            text += step->key;
        }
    }
    if (!text.empty()) text += ": ";
    text += fault.what;
    return text;
}

bool Fail(ReadFault& fault, std::string what) {
    fault.what = std::move(what);
    return false;
}

std::string ArrayLengthText(size_t n) {
    return "expected array of " + std::to_string(n) + " elements";
}

}  // namespace json_detail

bool JsonReader::Parse(std::string_view text, simdjson::dom::element& root) {
    // The parser copies the text into its own padded buffer, kept for the next parse.
    auto result = parser_.parse(text.data(), text.size(), true);
    if (result.error() != simdjson::SUCCESS) {
        error_ = simdjson::error_message(result.error());
        return false;
    }
    root = result.value_unsafe();
    error_.clear();
    return true;
}

}  // namespace vex
