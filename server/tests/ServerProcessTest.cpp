// The built vexmora-server as an operator runs it: SIGTERM drains (the port is let go, the
// running match goes on), a second SIGTERM ends it at once; with nothing running, one SIGTERM
// ends it by itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/RawClient.h"
#include "server/tests/ServerFixture.h"
#include "server/tests/TestClient.h"

extern char** environ;

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;

// The server started with a free loopback port, read from the line it prints.
class ServerRun {
public:
    explicit ServerRun(const std::string& dataDir) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {VEX_SERVER_BIN, "--listen", "127.0.0.1:0", "--data", dataDir,
                                         "--time-scale", "10"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VEX_SERVER_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        // "vexmora-server: listening on ws://127.0.0.1:PORT/vex-ws (...)"
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (port_ == 0 && pid_ > 0 && std::chrono::steady_clock::now() < end) {
            ReadOutput();
            const size_t at = output_.find("ws://127.0.0.1:");
            if (at != std::string::npos && output_.find("/vex-ws", at) != std::string::npos)
                port_ = static_cast<uint16_t>(std::stoi(output_.substr(at + 15)));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    uint16_t Port() const { return port_; }
    void Signal(int sig) const { kill(pid_, sig); }
    // The exit code once the process has ended within timeout seconds; -1 while it runs.
    int Exited(double timeout) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                ReadOutput();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }
    const std::string& Output() {
        ReadOutput();
        return output_;
    }

private:
    void ReadOutput() {
        char buf[4096];
        for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) output_.append(buf, static_cast<size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1;
    uint16_t port_ = 0;
    std::string output_;
};

std::string DataDir(const char* name) { return testing::TempDir() + "vex-server-process-" + name; }

TEST(ServerProcessTest, ASecondSigtermEndsADrainAtOnce) {
    ServerRun server(DataDir("drain"));
    ASSERT_NE(server.Port(), 0) << server.Output();
    test::TestClient player;
    ASSERT_TRUE(player.Connect(server.Port()));
    player.Send(JoinText("create", "ffa"));
    ASSERT_TRUE(player.Await("lobby", 5));
    player.Send(CommandText("bot", false, "add"));
    player.Send(CommandText("ready", true));
    ASSERT_TRUE(player.Await("state", 10));

    server.Signal(SIGTERM);
    // The match goes on; the port is free for the next server.
    EXPECT_EQ(server.Exited(1), -1);
    EXPECT_TRUE(player.Await("state", 5));
    test::RawClient late;
    EXPECT_FALSE(late.Connect(server.Port()));
    EXPECT_NE(server.Output().find("draining"), std::string::npos);

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Exited(10), 0);
    EXPECT_NE(server.Output().find("stopped"), std::string::npos);
}

TEST(ServerProcessTest, WithNothingRunningOneSigtermEndsIt) {
    ServerRun server(DataDir("idle"));
    ASSERT_NE(server.Port(), 0) << server.Output();
    test::TestClient idle;
    ASSERT_TRUE(idle.Connect(server.Port()));
    idle.Send(JoinText("create", "ffa"));  // a waiting room does not hold the drain up
    ASSERT_TRUE(idle.Await("lobby", 5));
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Exited(10), 0) << server.Output();
    EXPECT_TRUE(idle.Await("error", 5));  // told why, before the close
}

}  // namespace
}  // namespace vex
