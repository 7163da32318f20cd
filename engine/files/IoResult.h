#pragma once
#include <string>
#include <utility>

namespace vex {

// Outcome of an operation on the outside world (files, assets, decoders): an empty error means
// success. Errors travel as values with a readable text so no exception ever leaves the engine.
struct IoStatus {
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }

    static IoStatus Success() { return {}; }
    static IoStatus Failure(std::string text) { return IoStatus{std::move(text)}; }
};

template <class T>
struct IoResult {
    T value{};
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }

    static IoResult Success(T v) {
        IoResult r;
        r.value = std::move(v);
        return r;
    }
    static IoResult Failure(std::string text) {
        IoResult r;
        r.error = std::move(text);
        if (r.error.empty()) r.error = "unknown error";
        return r;
    }
};

}  // namespace vex
