#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "server/ServerSettings.h"

namespace vex {
namespace {

std::map<std::string, std::string> gEnv;
const char* FakeEnv(const char* name) {
    auto it = gEnv.find(name);
    return it == gEnv.end() ? nullptr : it->second.c_str();
}

bool Load(std::vector<const char*> args, ServerSettings& s, std::string& error) {
    args.insert(args.begin(), "vexmora-server");
    return LoadServerSettings(static_cast<int>(args.size()), args.data(), &FakeEnv, s, error);
}

TEST(ServerSettingsTest, FileThenEnvironmentThenFlags) {
    const std::string path = testing::TempDir() + "vex-server.conf";
    {
        std::ofstream f(path);
        f << "# development\nlisten = 127.0.0.1:9000\nsnapshot-rate = 5\nresume-window = 30\n"
             "allow-origin = https://a.example, https://b.example\n";
    }
    gEnv = {{"VEX_SERVER_CONFIG", path}, {"VEX_SERVER_RESUME_WINDOW", "45"}};
    ServerSettings s;
    std::string error;
    ASSERT_TRUE(Load({"--snapshot-rate", "20", "--data", "/tmp/vex-data", "--match-seed", "77"}, s, error)) << error;
    EXPECT_EQ(s.matchSeed, 77u);
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.snapshotRate, 20);
    EXPECT_EQ(s.resumeWindow, 45);
    EXPECT_EQ(s.dataDir, "/tmp/vex-data");
    ASSERT_EQ(s.allowedOrigins.size(), 2u);
    EXPECT_TRUE(s.OriginAllowed("https://b.example"));
    EXPECT_FALSE(s.OriginAllowed("https://evil.example"));
    std::remove(path.c_str());
    gEnv.clear();
}

TEST(ServerSettingsTest, RefusesBadValuesAndPlainOutsideLoopback) {
    const std::vector<std::vector<const char*>> bad = {
        {"--listen", "127.0.0.1"},       {"--listen", "127.0.0.1:70000"}, {"--snapshot-rate", "0"},
        {"--snapshot-rate", "fast"},     {"--resume-window", "-1"},       {"--colour", "red"},
        {"--match-seed", "1.5"},
        {"--listen"},                    {"--tls-cert", "c.pem"},         {"--listen", "0.0.0.0:8765"},
        {"stray"},
    };
    for (const auto& args : bad) {
        ServerSettings s;
        std::string error;
        EXPECT_FALSE(Load(args, s, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    gEnv = {{"VEX_SERVER_CONFIG", "/nonexistent/vex.conf"}};
    ServerSettings s;
    std::string error;
    EXPECT_FALSE(Load({}, s, error));
    gEnv.clear();
}

TEST(ServerSettingsTest, LoopbackAllowsAnyOriginUnlessSomeAreListed) {
    ServerSettings s;
    std::string error;
    ASSERT_TRUE(Load({"--listen", "[::1]:0"}, s, error)) << error;
    EXPECT_EQ(s.host, "::1");
    EXPECT_EQ(s.port, 0);
    EXPECT_TRUE(s.OriginAllowed("http://whatever"));
    EXPECT_TRUE(s.OriginAllowed(""));
    // Outside loopback (with TLS) an empty list allows nobody.
    ServerSettings remote;
    remote.host = "192.0.2.1";
    EXPECT_FALSE(remote.OriginAllowed("https://vexmora.example"));
}

}  // namespace
}  // namespace vex
