#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The switches every rendering program accepts. Anything else on the command line is kept, in
// order, for the program itself (the game's --practice N, --seed S).
struct AppOptions {
    bool headless = false;      // --headless: offscreen video driver, no display needed
    int width = 1280;           // --size WxH
    int height = 720;
    bool sizeGiven = false;
    double fixedDt = 0;         // --fixed-dt D: every frame advances D seconds (0: real time)
    std::string script;         // --script FILE
    bool scriptFollow = false;  // --script-follow: keep reading lines appended to the script
    bool stats = false;         // --stats: print the renderer's counters every frame
    bool mobilePreview = false; // --mobile-preview: the touch scheme on a desktop
    std::vector<std::string> rest;

    bool Has(std::string_view arg) const;
    // The argument after `name` in rest ("--seed 7" -> "7"); empty when absent.
    std::string ValueOf(std::string_view name) const;
};

// False with a message naming the switch when a value is missing or malformed; out keeps the
// defaults then.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error);
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);

}  // namespace vex
