#include "server/DuplicateKeys.h"

#include <algorithm>
#include <string>
#include <vector>

#include <simdjson.h>

namespace vex {
namespace {
// Commands are flat records; this is far deeper than any of them and bounds the walk whatever
// the nesting (simdjson stops at its own depth limit before this matters).
constexpr int kMaxDepth = 64;
}  // namespace

struct DuplicateKeys::State {
    simdjson::dom::parser parser;
    std::string padded;
    std::vector<std::string_view> keys;

    bool Walk(simdjson::dom::element e, int depth) {
        if (depth > kMaxDepth) return false;
        simdjson::dom::array array;
        if (e.get(array) == simdjson::SUCCESS) {
            for (simdjson::dom::element item : array)
                if (Walk(item, depth + 1)) return true;
            return false;
        }
        simdjson::dom::object object;
        if (e.get(object) != simdjson::SUCCESS) return false;
        // This object's keys only, sorted so a repeat sits beside its twin; the list is shared
        // by the whole walk, so it is cut back before going deeper.
        const size_t first = keys.size();
        for (auto field : object) keys.push_back(field.key);
        const auto begin = keys.begin() + static_cast<std::ptrdiff_t>(first);
        std::sort(begin, keys.end());
        const bool repeated = std::adjacent_find(begin, keys.end()) != keys.end();
        keys.resize(first);
        if (repeated) return true;
        for (auto field : object)
            if (Walk(field.value, depth + 1)) return true;
        return false;
    }
};

DuplicateKeys::DuplicateKeys() : state_(std::make_unique<State>()) {}
DuplicateKeys::~DuplicateKeys() = default;

bool DuplicateKeys::Found(std::string_view text) {
    State& s = *state_;
    s.keys.clear();
    s.padded.assign(text.data(), text.size());
    s.padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
    simdjson::dom::element root;
    if (s.parser.parse(s.padded.data(), text.size(), false).get(root) != simdjson::SUCCESS) return false;
    return s.Walk(root, 0);
}

}  // namespace vex
