#pragma once
#include <memory>
#include <string_view>

namespace vex {

// Finds an object that names one key twice. The record codec reads the first of two equal keys
// and ignores the second, so {"type":"ready","type":"join"} would mean one thing to us and
// another to a proxy or a log reader that keeps the last: inbound commands with such keys are
// refused instead. Keeps its parser and key list between calls.
class DuplicateKeys {
public:
    DuplicateKeys();
    ~DuplicateKeys();
    DuplicateKeys(const DuplicateKeys&) = delete;
    DuplicateKeys& operator=(const DuplicateKeys&) = delete;

    // True when text is JSON in which some object repeats a key. Text that is not JSON at all
    // is left for the decoder to refuse (false).
    bool Found(std::string_view text);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vex
