/*
 * Starts a program with an address as its argument and keeps the child's pid until the child has
 * ended. Nothing here waits for a child: ended ones are collected at the next Open, Reap or
 * destruction.
 */
#include "accountclient/BrowserLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vex {

BrowserLauncher::BrowserLauncher(std::string program) : program_(program.empty() ? "xdg-open" : std::move(program)) {}

BrowserLauncher::~BrowserLauncher() { Reap(); }

std::string BrowserLauncher::ProgramFromEnvironment(const char* (*getenv)(const char*)) {
    const char* value = getenv ? getenv("VEX_BROWSER") : nullptr;
    return value && *value ? std::string(value) : std::string("xdg-open");
}

bool BrowserLauncher::Open(const std::string& url, std::string& error) {
    Reap();
    std::string program = program_;
    std::string argument = url;
    // argv wants writable char pointers, hence the local copies above.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        error = "cannot start " + program_ + ": " + std::strerror(rc);
        return false;
    }
    children_.push_back(pid);
    return true;
}

int BrowserLauncher::Reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 for a child still running, which stays listed.
        return r == pid || (r < 0 && errno == ECHILD);
    });
    return static_cast<int>(children_.size());
}

}  // namespace vex
