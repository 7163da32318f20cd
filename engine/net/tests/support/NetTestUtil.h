#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/crypto/RandomId.h"

namespace vex::test {

// Waits (polling, as a frame loop would) until the condition holds; the limit only keeps a
// broken build from hanging, it is never part of what a test checks.
inline bool WaitUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps polling for a while to show that nothing more arrives.
inline void KeepPolling(const std::function<void()>& poll, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A fresh folder that is removed with the object.
class TempDir {
public:
    TempDir() : path_(std::filesystem::temp_directory_path() / ("vex-net-" + RandomId())) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vex::test
