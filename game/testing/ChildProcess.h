#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace vex::test {

// A program the test started, with its output (stdout and stderr) in a file. The destructor
// kills it if it still runs, and it dies with the test's process, so a failed or killed test
// leaves nothing behind.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `args` (the program first) with the test's environment plus `env` (NAME, value),
    // its output going to `outputPath`. False with the reason.
    bool Start(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               const std::string& outputPath, std::string& error);
    // Whether it still runs (an ended child is reaped and its exit code kept).
    bool Running();
    // Waits at most `seconds` for it to end; its exit code, or -1 when it did not end in time
    // or was killed by a signal.
    int Wait(double seconds);
    // Asks it to end (SIGTERM), then kills it after `grace` seconds.
    void Stop(double grace = 2);
    const std::string& OutputPath() const { return output_; }
    // The end of its output, for failure messages.
    std::string OutputTail(size_t bytes = 4000) const;

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::string output_;
};

}  // namespace vex::test
