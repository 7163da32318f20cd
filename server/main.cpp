// vexmora-server: the game server: matches, and on the same port the account service, the
// updates and the analytics.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "accounts/AccountSystem.h"
#include "releases/AnalyticsService.h"
#include "releases/UpdatesService.h"
#include "server/ServerSettings.h"
#include "server/WebSocketServer.h"

namespace {

const char* Env(const char* name) { return std::getenv(name); }

bool IsPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "vexmora-server: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(vex::ServerUsage().c_str(), stdout);
            return 0;
        }
    vex::ServerSettings settings;
    std::string error;
    if (!vex::LoadServerSettings(argc, argv, &Env, settings, error)) {
        std::fprintf(stderr, "vexmora-server: %s\n%s", error.c_str(), vex::ServerUsage().c_str());
        return 2;
    }
    std::error_code fsError;
    std::filesystem::create_directories(settings.dataDir, fsError);
    if (fsError) return Fail("data directory " + settings.dataDir + ": " + fsError.message());

    auto accounts = vex::AccountSystem::Open(settings.accounts, settings.dataDir, settings.Loopback(), error);
    if (!accounts) return Fail("accounts: " + error);
    std::vector<vex::HttpRoute> routes = accounts->Routes();

    std::unique_ptr<vex::UpdatesService> updates;
    if (!settings.updates.folder.empty()) {
        if (!std::filesystem::is_directory(settings.updates.folder, fsError))
            return Fail("updates: " + settings.updates.folder + " is not a readable directory");
        updates = std::make_unique<vex::UpdatesService>(settings.updates);
        routes.push_back(updates->Route());
    }

    std::unique_ptr<vex::AnalyticsService> analytics;
    if (settings.analytics.on) {
        vex::AnalyticsSettings a = settings.analytics;
        a.dataDir = settings.dataDir;
        // Operators who keep the accounts in PostgreSQL keep the records there too (the tables
        // are apart); otherwise they get a file of their own beside the accounts.
        if (a.database.empty() && IsPostgres(settings.accounts.database)) a.database = settings.accounts.database;
        analytics = vex::AnalyticsService::Open(a, nullptr, error);
        if (!analytics) return Fail("analytics: " + error);
        routes.push_back(analytics->Route());
    }

    vex::WebSocketServer server(settings, accounts->Tickets(), std::move(routes));
    if (!server.Start(error)) return Fail(error);
    // SIGTERM (or Ctrl-C) drains: running matches finish, then the process ends; a second
    // one ends it at once.
    server.StopOnSignals();
    const bool v6 = settings.host.find(':') != std::string::npos;
    std::printf("vexmora-server: listening on %s://%s%s%s:%u/vex-ws (data in %s, at most %d connections)\n",
                settings.Tls() ? "wss" : "ws", v6 ? "[" : "", settings.host.c_str(), v6 ? "]" : "",
                static_cast<unsigned>(server.Port()), settings.dataDir.c_str(), server.ConnectionCap());
    std::printf("vexmora-server: accounts in %s%s%s; updates %s; analytics %s\n",
                settings.accounts.database.empty() ? "SQLite in the data directory"
                : IsPostgres(settings.accounts.database) ? "PostgreSQL"
                                                         : settings.accounts.database.c_str(),
                settings.accounts.oauthClientId.empty() ? ", Google sign-in off" : ", Google sign-in on",
                settings.accounts.devLogin ? ", development sign-in at /dev-login/" : "",
                updates ? settings.updates.folder.c_str() : "off", analytics ? "on" : "off");
    std::fflush(stdout);
    server.Run();
    std::printf("vexmora-server: stopped\n");
    return 0;
}
