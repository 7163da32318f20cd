/*
 * Chooses the database backend by the prefix of a setting and opens an account store over it. The
 * choice is wrapped in an opener callback, which SqlAccountStore::Open receives along with the
 * connection count. A failure returns null with error filled in, and a failed open passes the
 * setting through RedactDatabaseUrl before quoting it.
 */
#include "accounts/OpenAccountStore.h"

#include "accounts/PostgresConnection.h"
#include "accounts/SqlAccountStore.h"
#include "accounts/SqliteConnection.h"

namespace vex {
namespace {

bool IsPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

}  // namespace

std::string RedactDatabaseUrl(const std::string& database) {
    if (!IsPostgres(database)) return database;
    const size_t start = database.find("://") + 3;
    const size_t at = database.find('@', start);
    const size_t slash = database.find('/', start);
    // An @ after the first slash belongs to the path, not to a user part.
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return database;
    const size_t colon = database.find(':', start);
    // The search began after the scheme's own colon; a colon beyond the @ only introduces the
    // port.
    if (colon == std::string::npos || colon > at) return database;
    // After the scheme, user:pw@host/db becomes user:***@host/db.
    return database.substr(0, colon + 1) + "***" + database.substr(at);
}

std::unique_ptr<AccountStore> OpenAccountStore(const std::string& database, const std::string& dataDir,
                                               size_t connections, std::function<void(const std::string&)> log,
                                               std::string& error) {
    ConnectionPool::Opener opener;
    if (IsPostgres(database)) {
        // Captured by value, because the opener is moved into the store and can run after the
        // caller's string is gone.
        opener = [database](std::string& why) -> std::unique_ptr<SqlConnection> {
            return PostgresConnection::Open(database, why);
        };
    } else if (database.empty() || database.rfind("sqlite:", 0) == 0) {
        std::string path = database.empty() ? dataDir + "/accounts.sqlite3" : database.substr(7);
        if (path.empty()) return error = "database: sqlite: needs a file path", nullptr;
        opener = [path](std::string& why) -> std::unique_ptr<SqlConnection> {
            return SqliteConnection::Open(path, why);
        };
    } else {
        error = "database: expected sqlite:PATH or postgresql://USER@HOST:PORT/NAME";
        return nullptr;
    }
    std::string why;
    auto store = SqlAccountStore::Open(std::move(opener), connections, std::move(log), why);
    if (!store) return error = "database " + RedactDatabaseUrl(database) + ": " + why, nullptr;
    return store;
}

}  // namespace vex
