#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace vex {

// Opens an address in the player's browser: the program (VEX_BROWSER, else xdg-open) is run
// with the address as its one argument, straight, with no shell between, so nothing in the
// address can become a command. Children are reaped as they finish.
class BrowserLauncher {
public:
    explicit BrowserLauncher(std::string program = {});
    ~BrowserLauncher();
    BrowserLauncher(const BrowserLauncher&) = delete;
    BrowserLauncher& operator=(const BrowserLauncher&) = delete;

    // False (and why) when the program could not be started.
    bool Open(const std::string& url, std::string& error);
    const std::string& Program() const { return program_; }
    // Collects children that have ended; returns how many are still running.
    int Reap();

    static std::string ProgramFromEnvironment(const char* (*getenv)(const char*));

private:
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace vex
