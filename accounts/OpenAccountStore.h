#pragma once
#include <functional>
#include <memory>
#include <string>

#include "accounts/AccountStore.h"

namespace vex {

// Opens the store a database setting names:
//   ""                      SQLite in dataDir/accounts.sqlite3 (the default)
//   "sqlite:PATH"           SQLite at PATH
//   "postgresql://…", "postgres://…"   PostgreSQL, a libpq connection URI
// connections bounds the pool (SQLite writers queue for its one write lock either way).
std::unique_ptr<AccountStore> OpenAccountStore(const std::string& database, const std::string& dataDir,
                                               size_t connections, std::function<void(const std::string&)> log,
                                               std::string& error);

// The setting as it may be shown: a password in a PostgreSQL URI is replaced by "***".
std::string RedactDatabaseUrl(const std::string& database);

}  // namespace vex
