// A game killed while it records: whatever moment the kill comes, the stored queue reads whole
// and holds every record the game had finished adding (the newest 128 of them), at most one more.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/tests/TempDir.h"
#include "engine/json/JsonCodec.h"
#include "engine/settings/Settings.h"
#include "metrics/VexClientMetrics.h"

namespace vex::test {
namespace {

// Starts the recording loop with its stdout on a pipe; reads ids until `killAfter` have come,
// kills it and reads what it wrote before it died.
std::vector<std::string> RecordAndKill(const std::string& settingsPath, size_t killAfter) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(VEX_RECORD_LOOP, VEX_RECORD_LOOP, settingsPath.c_str(), "100000", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    std::string out;
    const auto lines = [&] { return static_cast<size_t>(std::count(out.begin(), out.end(), '\n')); };
    bool killed = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
        if (!killed && lines() >= killAfter) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(killed) << "the loop ended by itself: " << out.substr(0, 200);
    std::vector<std::string> ids;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.size() == 32) ids.push_back(line);  // a line cut by the kill was not finished
    return ids;
}

TEST(MetricsKill, AKilledGameLosesAtMostTheRecordBeingAdded) {
    for (const size_t killAfter : {1u, 20u, 300u}) {
        TempDir tmp("vex-metrics-kill");
        const std::string path = (tmp.Path() / "settings.json").string();
        const std::vector<std::string> done = RecordAndKill(path, killAfter);
        ASSERT_GE(done.size(), killAfter);
        Settings stored(path);
        MetricsQueue queue;
        ASSERT_TRUE(FromJson(stored.GetString(kMetricsQueueKey), queue)) << "after " << killAfter;
        std::vector<std::string> ids;
        for (const MetricsRecord& r : queue.items) ids.push_back(r.id);
        // The newest finished records in order, perhaps followed by the one that was being added.
        const size_t kept = std::min(done.size(), kMetricsQueueCap);
        const std::vector<std::string> newest(done.end() - static_cast<std::ptrdiff_t>(kept), done.end());
        const bool exact = ids == newest;
        bool oneMore = false;
        if (!exact && !ids.empty() && std::find(done.begin(), done.end(), ids.back()) == done.end()) {
            const size_t before = ids.size() - 1;
            const std::vector<std::string> head(ids.begin(), ids.end() - 1);
            oneMore = before <= done.size() &&
                      head == std::vector<std::string>(done.end() - static_cast<std::ptrdiff_t>(before), done.end()) &&
                      (before == kept || before + 1 == kMetricsQueueCap);
        }
        EXPECT_TRUE(exact || oneMore) << "killed after " << done.size() << " records, the queue holds " << ids.size();
    }
}

}  // namespace
}  // namespace vex::test
