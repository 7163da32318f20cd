/*
 * Opens the server's services one after another and joins their routes into one list. Open makes
 * the data directory, then the accounts, then the updates and analytics if the settings ask for
 * them; the first failure puts its reason in error and drops whatever was already open. Each
 * service, on or off, adds a phrase to the summary, where a PostgreSQL URI is cut down to the bare
 * word. Routes needs accounts_, which is set in every object Open returns, while the other two may
 * be null.
 */
#include "server/ServerServices.h"

#include <filesystem>

namespace vex {
namespace {

bool IsPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// Where a database setting keeps its data, for the log: a PostgreSQL URI may carry a password.
std::string Shown(const std::string& database, const char* file) {
    if (database.empty()) return std::string("SQLite ") + file + " in the data directory";
    if (IsPostgres(database)) return "PostgreSQL";
    return database;
}

}  // namespace

std::unique_ptr<ServerServices> ServerServices::Open(const ServerSettings& settings, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir, ec);
    if (ec) return error = "data directory " + settings.dataDir + ": " + ec.message(), nullptr;
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<ServerServices> s(new ServerServices());
    s->accounts_ = AccountSystem::Open(settings.accounts, settings.dataDir, settings.Loopback(), error);
    if (!s->accounts_) return error = "accounts: " + error, nullptr;
    s->summary_ = "accounts in " + Shown(settings.accounts.database, "accounts.sqlite3") +
                  (settings.accounts.oauthClientId.empty() ? ", Google sign-in off (no oauth-client-id)"
                                                           : ", Google sign-in on") +
                  (settings.accounts.devLogin ? ", development sign-in at /dev-login/" : "");

    if (!settings.updates.folder.empty()) {
        // With ec passed, a path that is missing or cannot be examined gives false instead of
        // throwing.
        if (!std::filesystem::is_directory(settings.updates.folder, ec))
            return error = "updates: " + settings.updates.folder + " is not a readable directory", nullptr;
        s->updates_ = std::make_unique<UpdatesService>(settings.updates);
        s->summary_ += "; updates from " + settings.updates.folder + " as " + settings.updates.publicUrl;
    } else {
        s->summary_ += "; updates off";
    }

    if (settings.analytics.on) {
        // A copy, because settings is const and the data directory and database are filled in
        // here.
        AnalyticsSettings a = settings.analytics;
        a.dataDir = settings.dataDir;
        // Operators who keep the accounts in PostgreSQL keep the records there too (in tables of
        // their own); otherwise they get a file of their own beside the accounts.
        if (a.database.empty() && IsPostgres(settings.accounts.database)) a.database = settings.accounts.database;
        s->analytics_ = AnalyticsService::Open(a, nullptr, error);
        if (!s->analytics_) return error = "analytics: " + error, nullptr;
        s->summary_ += "; analytics in " + Shown(a.database, "analytics.sqlite3");
    } else {
        s->summary_ += "; analytics off";
    }
    return s;
}

std::vector<HttpRoute> ServerServices::Routes() {
    std::vector<HttpRoute> routes = accounts_->Routes();
    if (updates_) routes.push_back(updates_->Route());
    if (analytics_) routes.push_back(analytics_->Route());
    return routes;
}

}  // namespace vex
