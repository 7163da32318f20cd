/*
 * Runs one outside program to its end and turns the outcome into a status. The redirections and
 * the optional folder change are collected first; the child is then started with them and polled
 * until it exits, dies by a signal or overruns its time. The log file links the steps: the child
 * writes it, a failure quotes its end, and RunProgramForOutput reads it back whole. The caller is
 * blocked for the entire run.
 */
#include "tools/narration/Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/files/Files.h"

extern char** environ;

namespace vex::narration {
namespace {

using Clock = std::chrono::steady_clock;

// The file actions of a spawn, released on every way out.
class SpawnActions {
public:
    // A failed init is only remembered here; the later steps then return false and the caller
    // reports it.
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // Empty input, both output streams into the log. The child opens the files itself, so no
    // descriptor of ours leaks into a program another thread starts at the same time.
    bool Redirect(const std::filesystem::path& log) {
        // Absolute, so the log's place does not hang on the child's working directory.
        const std::filesystem::path absolute = std::filesystem::absolute(log);
        // Actions run in the order they are added: stream 1 must already be the log when stream 2
        // becomes its copy, or errors would go to our own output.
        return ok_ && posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, 1, absolute.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, 1, 2) == 0;
    }
    // The child starts there; files named relative to it are opened after the move.
    bool ChangeDirectory(const std::filesystem::path& folder) {
        return ok_ && posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

// Quotes at most the last 600 bytes; an unreadable or empty log adds nothing to the message.
std::string LogTail(const std::filesystem::path& log) {
    auto text = ReadFileText(log);
    if (!text.Ok() || text.value.empty()) return {};
    constexpr size_t kTail = 600;
    std::string tail = text.value.size() > kTail ? text.value.substr(text.value.size() - kTail) : text.value;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    return ": " + tail;
}

// Waits for the child, killing it when the time is up. Polling keeps this free of signal
// handlers, which other threads' children would also trigger.
IoStatus Await(pid_t pid, const ProgramRun& run) {
    const std::string& name = run.arguments.front();
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto deadline = Clock::now() + std::chrono::duration<double>(run.timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return IoStatus::Failure(name + ": cannot wait for it: " + std::strerror(errno));
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return IoStatus::Success();
            if (WIFEXITED(status))
                return IoStatus::Failure(name + " failed with exit code " + std::to_string(WEXITSTATUS(status)) +
                                         LogTail(run.log));
            return IoStatus::Failure(name + " was ended by signal " + std::to_string(WTERMSIG(status)) +
                                     LogTail(run.log));
        }
        // Tested after the poll, so even a time-out of 0 accepts a child that has already ended.
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // A killed child still has to be collected, or it would stay behind as a zombie.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return IoStatus::Failure(name + " did not finish within " + std::to_string(run.timeoutSeconds) +
                                     " s and was stopped");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

IoStatus RunProgram(const ProgramRun& run) {
    if (run.arguments.empty() || run.arguments.front().empty())
        return IoStatus::Failure("no program to run");
    SpawnActions actions;
    if (!actions.Redirect(run.log)) return IoStatus::Failure("cannot prepare the output of " + run.arguments.front());
    if (!run.workingDirectory.empty() && !actions.ChangeDirectory(run.workingDirectory))
        return IoStatus::Failure("cannot prepare the working directory of " + run.arguments.front());

    // posix_spawnp wants non-const pointers and a closing null; they borrow the strings in run,
    // which outlive the call.
    std::vector<char*> argv;
    for (const auto& a : run.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error comes back as the result, not in errno.
    const int err = posix_spawnp(&pid, argv[0], actions.Get(), nullptr, argv.data(), environ);
    if (err != 0) return IoStatus::Failure("cannot start " + run.arguments.front() + ": " + std::strerror(err));
    return Await(pid, run);
}

// The text includes what went to the error stream, since both streams share the log.
IoResult<std::string> RunProgramForOutput(const ProgramRun& run) {
    auto status = RunProgram(run);
    if (!status.Ok()) return IoResult<std::string>::Failure(status.error);
    return ReadFileText(run.log);
}

}  // namespace vex::narration
