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
#include <filesystem>
#include <fstream>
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
    explicit ServerRun(const std::string& dataDir, const std::vector<std::string>& extra = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {VEX_SERVER_BIN, "--listen", "127.0.0.1:0", "--data", dataDir,
                                         "--time-scale", "10"};
        args.insert(args.end(), extra.begin(), extra.end());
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
            if (Reap()) break;  // it ended without listening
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
            if (pid_ < 0 || Reap()) return exitCode_;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }
    const std::string& Output() {
        ReadOutput();
        return output_;
    }

private:
    // True once the process has ended (its exit code kept).
    bool Reap() {
        int status = 0;
        if (pid_ < 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        ReadOutput();
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    void ReadOutput() {
        char buf[4096];
        for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) output_.append(buf, static_cast<size_t>(n));
    }
    pid_t pid_ = -1;
    int exitCode_ = -1;
    int out_ = -1;
    uint16_t port_ = 0;
    std::string output_;
};

// A data folder of this run's own, empty: the server keeps its databases there, and a folder
// left by another run (or another checkout's build, with another schema) must not be reused.
std::string DataDir(const char* name) {
    const std::string dir = testing::TempDir() + "vex-server-process-" + name + "-" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    for (const char* suffix : {"-on", "-off", "-bad", "-releases"}) std::filesystem::remove_all(dir + suffix, ec);
    return dir;
}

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

// What the operator switches on is there, on the match port: the account service and the
// development sign-in, the updates from their folder, the analytics; what is not, is not.
TEST(ServerProcessTest, TheServicesAnswerOnTheMatchPortAsTheyAreSwitched) {
    const std::string data = DataDir("services");
    const std::string releases = data + "-releases";
    std::filesystem::create_directories(releases);
    std::ofstream(releases + "/vexmora-3.apk", std::ios::binary) << std::string(2048, 'p');
    struct Probe {
        const char* method;
        const char* target;
        int on, off;  // the status with the service switched on, and without
    };
    const Probe probes[] = {
        {"POST", "/account/challenge", 200, 200},  // accounts are always there
        {"GET", "/dev-login/authorize", 400, 404},  // (a page that wants its parameters)
        {"GET", "/updates/latest.json", 200, 404},
        {"POST", "/analytics/collect", 400, 404},  // (an empty record)
    };
    for (const bool on : {true, false}) {
        std::vector<std::string> flags = {"--analytics-db", "off"};
        if (on) flags = {"--dev-login", "--updates", releases, "--updates-url", "https://vexmora.example"};
        ServerRun server(data + (on ? "-on" : "-off"), flags);
        ASSERT_NE(server.Port(), 0) << server.Output();
        for (const Probe& p : probes) {
            test::RawClient http;
            ASSERT_TRUE(http.Connect(server.Port()));
            auto reply = http.Request(p.method, p.target, p.method == std::string("POST") ? "{}" : "", 10,
                                      {{"Content-Type", "application/json"}});
            ASSERT_TRUE(reply) << p.target;
            EXPECT_EQ(reply->status, on ? p.on : p.off) << p.target << (on ? " on" : " off") << ": " << reply->body;
        }
        EXPECT_NE(server.Output().find(on ? "development sign-in" : "analytics off"), std::string::npos)
            << server.Output();
    }
    // A switch that cannot be honoured stops the start with a reason.
    ServerRun refused(data + "-bad", {"--updates", releases + "/missing", "--updates-url", "https://vexmora.example"});
    EXPECT_EQ(refused.Port(), 0);
    EXPECT_EQ(refused.Exited(10), 1);
    EXPECT_NE(refused.Output().find("not a readable directory"), std::string::npos) << refused.Output();
}

}  // namespace
}  // namespace vex
