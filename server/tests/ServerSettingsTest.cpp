/*
 * Checks how LoadServerSettings fills a ServerSettings from a configuration file, environment
 * variables and flags, each overriding the one before. Tests put variables into gEnv, which
 * FakeEnv reads in place of the real environment, and call Load with the flags alone. The file is
 * found through a variable too, so a test that needs one writes it first and then names it in
 * gEnv. The map is shared by the tests here, so those that fill it clear it when they finish.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "server/ServerSettings.h"

namespace vex {
namespace {

std::map<std::string, std::string> gEnv;
// Answers as getenv does, null for a variable that is not set. The pointer leads into the map's
// own string, so it holds until that entry or the whole map changes.
const char* FakeEnv(const char* name) {
    auto it = gEnv.find(name);
    return it == gEnv.end() ? nullptr : it->second.c_str();
}

bool Load(std::vector<const char*> args, ServerSettings& s, std::string& error) {
    // Flags are read from index 1, as in main, so a program name has to stand first. The list is a
    // copy, and the caller's table stays as it was.
    args.insert(args.begin(), "vexmora-server");
    return LoadServerSettings(static_cast<int>(args.size()), args.data(), &FakeEnv, s, error);
}

TEST(ServerSettingsTest, FileThenEnvironmentThenFlags) {
    const std::string path = testing::TempDir() + "vex-server.conf";
    {
        // The inner block closes the stream, which writes the text out before Load opens the file.
        std::ofstream f(path);
        f << "# development\nlisten = 127.0.0.1:9000\nsnapshot-rate = 5\nresume-window = 30\n"
             "allow-origin = https://a.example, https://b.example\n";
    }
    // The resume window stands in two places: 30 in the file and 45 here, so 45 must come out. The
    // snapshot rate is 5 in the file and 20 as a flag, so the flag wins.
    gEnv = {{"VEX_SERVER_CONFIG", path}, {"VEX_SERVER_RESUME_WINDOW", "45"}};
    ServerSettings s;
    std::string error;
    ASSERT_TRUE(Load({"--snapshot-rate", "20", "--data", "/tmp/vex-data", "--match-seed", "77"}, s, error)) << error;
    EXPECT_EQ(s.matchSeed, 77u);
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.snapshotRate, 20);
    EXPECT_EQ(s.resumeWindow, 45);
    EXPECT_EQ(s.dataDir, "/tmp/vex-data");
    // The list is split at the comma and the blank after it dropped; otherwise the second origin
    // would not match below.
    ASSERT_EQ(s.allowedOrigins.size(), 2u);
    EXPECT_TRUE(s.OriginAllowed("https://b.example"));
    EXPECT_FALSE(s.OriginAllowed("https://evil.example"));
    std::remove(path.c_str());
    gEnv.clear();
}

TEST(ServerSettingsTest, RefusesBadValuesAndPlainOutsideLoopback) {
    // Each row is refused by itself: a missing or too large port, a number out of range or not a
    // number, an unknown flag, a flag without its value, a certificate without a key, a public
    // address without TLS, a stray word.
    const std::vector<std::vector<const char*>> bad = {
        {"--listen", "127.0.0.1"},       {"--listen", "127.0.0.1:70000"}, {"--snapshot-rate", "0"},
        {"--snapshot-rate", "fast"},     {"--resume-window", "-1"},       {"--colour", "red"},
        {"--match-seed", "1.5"},
        {"--max-connections", "-1"},     {"--max-rooms-per-address", "1.5"}, {"--join-deadline", "0"},
        {"--http-workers", "0"},         {"--http-header-limit", "100"},     {"--write-deadline", "soon"},
        {"--drain-limit", "-5"},
        {"--listen"},                    {"--tls-cert", "c.pem"},         {"--listen", "0.0.0.0:8765"},
        {"stray"},
    };
    for (const auto& args : bad) {
        ServerSettings s;
        std::string error;
        EXPECT_FALSE(Load(args, s, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    // A configuration file that is named but cannot be read stops the load; it does not fall back
    // to the defaults.
    gEnv = {{"VEX_SERVER_CONFIG", "/nonexistent/vex.conf"}};
    ServerSettings s;
    std::string error;
    EXPECT_FALSE(Load({}, s, error));
    gEnv.clear();
}

// Every limit is a setting of its own, from the file, a variable named after it, or a flag.
TEST(ServerSettingsTest, LimitsComeFromTheFileTheEnvironmentAndFlags) {
    const std::string path = testing::TempDir() + "vex-server-limits.conf";
    {
        std::ofstream f(path);
        f << "max-connections = 500\njoin-deadline = 2.5\nhttp-body-limit = 1024\n";
    }
    // A variable's name is the setting's in capitals, with dashes turned to underscores and
    // VEX_SERVER_ in front: max-connections-per-address becomes the first one after the path.
    gEnv = {{"VEX_SERVER_CONFIG", path}, {"VEX_SERVER_MAX_CONNECTIONS_PER_ADDRESS", "3"},
            {"VEX_SERVER_JOIN_DEADLINE", "4"}};
    ServerSettings s;
    std::string error;
    // Zero is a valid value for these two limits, though the test above has it refused for the
    // join deadline and the worker count.
    ASSERT_TRUE(Load({"--drain-limit", "30", "--max-rooms-per-address", "0", "--send-buffer", "0"}, s, error)) << error;
    EXPECT_EQ(s.maxConnections, 500);
    EXPECT_EQ(s.maxConnectionsPerAddress, 3);
    EXPECT_EQ(s.joinDeadline, 4);  // the variable over the file
    EXPECT_EQ(s.httpBodyLimit, 1024);
    EXPECT_EQ(s.drainLimit, 30);
    EXPECT_EQ(s.maxRoomsPerAddress, 0);
    EXPECT_EQ(s.sendBuffer, 0);
    EXPECT_EQ(s.joinsPerMinute, ServerSettings{}.joinsPerMinute);  // untouched: the default
    // This replaces the whole map, so the file is no longer read. The error must name the
    // variable, because that is where the operator has to look.
    gEnv = {{"VEX_SERVER_HTTP_WORKERS", "many"}};
    EXPECT_FALSE(Load({}, s, error));
    EXPECT_NE(error.find("VEX_SERVER_HTTP_WORKERS"), std::string::npos) << error;
    std::remove(path.c_str());
    gEnv.clear();
}

// The services on the server's port take their settings through the same chain: the accounts'
// (database, sign-in), the updates' folder and address, the analytics' database and rate.
TEST(ServerSettingsTest, ServiceSettingsComeFromTheFileTheEnvironmentAndFlags) {
    const std::string path = testing::TempDir() + "vex-server-services.conf";
    {
        std::ofstream f(path);
        f << "database = postgresql://vex@127.0.0.1:5432/vex\nupdates = /srv/vexmora/releases\n"
             "updates-url = https://vexmora.example/\nanalytics-rate = 10\n";
    }
    gEnv = {{"VEX_SERVER_CONFIG", path},
            {"VEX_SERVER_OAUTH_CLIENT_ID", "123.apps.googleusercontent.com"},
            {"VEX_SERVER_ANALYTICS_RATE", "12"},
            {"VEX_SERVER_UPDATES_PACKAGE", "com.example.vexmora"}};
    ServerSettings s;
    std::string error;
    // The word after --dev-login begins with dashes, so it is the next flag and not this one's
    // value.
    ASSERT_TRUE(Load({"--dev-login", "--google-keys", "/etc/vexmora/google.jwks", "--analytics-db", "sqlite:/tmp/a.db"},
                     s, error))
        << error;
    EXPECT_EQ(s.accounts.database, "postgresql://vex@127.0.0.1:5432/vex");
    EXPECT_EQ(s.accounts.oauthClientId, "123.apps.googleusercontent.com");
    EXPECT_EQ(s.accounts.googleKeys, "/etc/vexmora/google.jwks");
    EXPECT_TRUE(s.accounts.devLogin);  // a bare switch
    EXPECT_EQ(s.updates.folder, "/srv/vexmora/releases");
    // The closing slash is kept as written.
    EXPECT_EQ(s.updates.publicUrl, "https://vexmora.example/");
    EXPECT_EQ(s.updates.packageName, "com.example.vexmora");
    EXPECT_TRUE(s.analytics.on);
    EXPECT_EQ(s.analytics.database, "sqlite:/tmp/a.db");
    EXPECT_EQ(s.analytics.perVisitorPerMinute, 12u);  // the variable over the file
    std::remove(path.c_str());
    gEnv.clear();

    // Off unless asked for: no development sign-in, no updates; analytics on until switched off.
    ServerSettings plain;
    // Here the switch takes a value, and "off" in place of a database turns the analytics off.
    ASSERT_TRUE(Load({"--dev-login", "off", "--analytics-db", "off"}, plain, error)) << error;
    EXPECT_FALSE(plain.accounts.devLogin);
    EXPECT_TRUE(plain.updates.folder.empty());
    EXPECT_FALSE(plain.analytics.on);
    ServerSettings defaults;
    ASSERT_TRUE(Load({}, defaults, error)) << error;
    EXPECT_FALSE(defaults.accounts.devLogin);
    EXPECT_TRUE(defaults.accounts.database.empty());
    EXPECT_TRUE(defaults.analytics.on);

    // One refused command line and a piece of text its error must contain, so that a row cannot
    // pass for some other reason.
    struct Bad {
        std::vector<const char*> args;
        const char* says;
    };
    // In the second row a certificate and key satisfy the rule about public addresses, which
    // leaves the development sign-in itself as the ground for refusal. The address for updates
    // must be given with the folder, and may hold neither a user nor a path.
    const Bad bad[] = {
        {{"--dev-login", "maybe"}, "dev-login"},
        {{"--dev-login", "--listen", "0.0.0.0:8765", "--tls-cert", "c", "--tls-key", "k"}, "this machine only"},
        {{"--database-connections", "0"}, "database-connections"},
        {{"--rate-ticket", "-1"}, "rate-ticket"},
        {{"--google-keys", ""}, "google-keys"},
        {{"--updates", "/srv/releases"}, "updates-url"},
        {{"--updates-url", "ftp://vexmora.example"}, "updates-url"},
        {{"--updates-url", "http://vexmora.example"}, "updates-url"},  // plain only on this machine
        {{"--updates-url", "https://user@vexmora.example"}, "updates-url"},
        {{"--updates-url", "https://vexmora.example/other"}, "updates-url"},
        {{"--updates-package", "../evil"}, "updates-package"},
        {{"--analytics-rate", "fast"}, "analytics-rate"},
        {{"--analytics-rate", "1.5"}, "analytics-rate"},
    };
    for (const Bad& b : bad) {
        ServerSettings r;
        EXPECT_FALSE(Load(b.args, r, error)) << b.args[0];
        EXPECT_NE(error.find(b.says), std::string::npos) << b.args[0] << ": " << error;
    }
    gEnv = {{"VEX_SERVER_DEV_LOGIN", "yes please"}};
    EXPECT_FALSE(Load({}, s, error));
    EXPECT_NE(error.find("VEX_SERVER_DEV_LOGIN"), std::string::npos) << error;
    gEnv.clear();
    ServerSettings local;
    // The same plain http that was refused above for a public name passes for a loopback address.
    EXPECT_TRUE(Load({"--updates", "/tmp/r", "--updates-url", "http://127.0.0.1:8765"}, local, error)) << error;
}

TEST(ServerSettingsTest, LoopbackAllowsAnyOriginUnlessSomeAreListed) {
    ServerSettings s;
    std::string error;
    // An IPv6 host is written in brackets to keep its colons apart from the port's; the stored
    // host has none. Port 0 is accepted and asks the system for a free one.
    ASSERT_TRUE(Load({"--listen", "[::1]:0"}, s, error)) << error;
    EXPECT_EQ(s.host, "::1");
    EXPECT_EQ(s.port, 0);
    EXPECT_TRUE(s.OriginAllowed("http://whatever"));
    // A client that sends no Origin header, as programs other than browsers commonly do, has an
    // empty one here.
    EXPECT_TRUE(s.OriginAllowed(""));
    // Outside loopback (with TLS) an empty list allows nobody.
    ServerSettings remote;
    remote.host = "192.0.2.1";
    EXPECT_FALSE(remote.OriginAllowed("https://vexmora.example"));
}

}  // namespace
}  // namespace vex
