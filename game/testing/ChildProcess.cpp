/*
 * Runs a program for a test with fork and execve, its output going to a file. A positive pid_
 * marks a child not yet reaped: Start sets it, and Running, which Wait polls, clears it once
 * waitpid has collected the child. Until then Start refuses a second program. OutputTail reads the
 * file afresh on each call, so it works while the child runs and after it ended.
 */
#include "game/testing/ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace vex::test {

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ChildProcess::Start(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& outputPath,
                         std::string& error) {
    if (args.empty() || pid_ > 0) {
        error = "nothing to start, or already started";
        return false;
    }
    output_ = outputPath;
    // Close-on-exec drops this descriptor in the new program, while the copies dup2 makes on 1 and
    // 2 lack the flag and stay open.
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        error = "cannot write " + outputPath + ": " + std::strerror(errno);
        return false;
    }
    // Everything the child needs is built before the fork: after it only async-signal-safe calls.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        // The equals sign is part of the match, so an override of PATH leaves PATHEXT alone;
        // replaced entries are dropped here and added once below.
        for (const auto& [name, value] : env) replaced |= entry.substr(0, name.size() + 1) == name + "=";
        if (!replaced) envText.emplace_back(entry);
    }
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out);
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // A test killed by its time limit takes its programs with it: a followed script would
        // otherwise keep one waiting for lines for ever.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out, 1);
        dup2(out, 2);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, 0);
        // execve does not search PATH, so args[0] must be a path. If it fails, the parent sees
        // exit code 127 from Wait, not a false from Start.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    pid_ = pid;
    return true;
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    exitCode_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

int ChildProcess::Wait(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitCode_;
}

void ChildProcess::Stop(double grace) {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    // Wait also gives -1 for a child that SIGTERM ended, so Running tells that case from a timeout
    // before SIGKILL.
    if (Wait(grace) == -1 && Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

std::string ChildProcess::OutputTail(size_t bytes) const {
    std::ifstream in(output_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    return all.size() > bytes ? "..." + all.substr(all.size() - bytes) : all;
}

}  // namespace vex::test
