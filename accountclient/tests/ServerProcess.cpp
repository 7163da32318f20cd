/*
 * Runs a server program as a child process with its standard output on a pipe, reads the port it
 * announces there, and later ends and reaps it. Start fills pid_ and port_; Stop works from pid_
 * alone, where -1 means no child, so calling it again or after a failed start does nothing.
 */
#include "accountclient/tests/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace vex::test {

bool ServerProcess::Start(const std::string& program, const std::string& dataDir, std::string& error) {
    int out[2];
    if (::pipe(out) != 0) return error = "pipe failed", false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string prog = program, dir = dataDir;
    char* argv[] = {prog.data(), dir.data(), nullptr};
    const int rc = ::posix_spawn(&pid_, prog.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        // posix_spawn may leave pid_ unspecified on failure; -1 keeps Stop from signalling a
        // stranger.
        pid_ = -1;
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    // "port N\n", within a generous while: the server makes its database first.
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting in 200 ms slices lets the loop check its deadline while the server is silent.
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[128];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // End of file means the server closed its output, usually by exiting; that shows because
        // our own write end is closed.
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (line.rfind("port ", 0) != 0) {
        error = "the server did not report its port: '" + line + "'";
        Stop();
        return false;
    }
    // "port 4711\n" leaves "4711\n", and stoi stops at the newline.
    port_ = static_cast<uint16_t>(std::stoi(line.substr(5)));
    return true;
}

void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // 100 tries of 50 ms give the server about five seconds before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace vex::test
