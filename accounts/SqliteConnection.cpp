#include "accounts/SqliteConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vex {

std::string SqliteParameters(std::string_view sql) {
    std::string out(sql);
    // Both markers are one byte, so the text can be changed in place: "id = $1" becomes "id = ?1".
    // Comparing i + 1 with the size also keeps an empty string from wrapping round.
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
    return out;
}

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path, std::string& error) {
    // The file holds session and ticket hashes: readable by the server's user only, from the
    // moment it exists.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return error = "cannot create " + path, nullptr;
    ::close(fd);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite usually hands back a handle even when opening fails, so it is closed here, after
        // its message has been read. Closing a null one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db));
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    // FULL: a commit reaches the disk before it returns, so an acknowledged change outlives a
    // crash of the process and of the machine.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
        if (!c->Exec(pragma)) return error = path + ": " + c->Error(), nullptr;
    return c;
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses and leaves the handle open while any of them
    // remain.
    for (auto& [_, stmt] : prepared_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

bool SqliteConnection::Fail(const std::string& what) {
    error_ = what + ": " + sqlite3_errmsg(db_);
    return false;
}

sqlite3_stmt* SqliteConnection::Prepared(const SqlStatement& statement) {
    // The key is the address of the SqlStatement, not its text, so a statement must stay in place
    // for as long as the connection lives.
    auto it = prepared_.find(&statement);
    if (it != prepared_.end()) return it->second;
    const std::string sql = SqliteParameters(statement.sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        Fail(std::string("preparing ") + statement.name);
        return nullptr;
    }
    prepared_.emplace(&statement, stmt);
    return stmt;
}

bool SqliteConnection::Step(sqlite3_stmt* stmt, SqlRows* out) {
    const int columns = sqlite3_column_count(stmt);
    if (out) out->Reset(columns);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            Fail("running a statement");
            sqlite3_reset(stmt);
            return false;
        }
        if (!out) continue;
        for (int i = 0; i < columns; ++i) {
            // The text is fetched before its length, because the conversion to UTF-8 settles the
            // byte count. A NULL column becomes an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            out->Add(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : std::string());
        }
    }
    // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so after a SELECT this is still
    // the earlier number.
    changes_ = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    return true;
}

bool SqliteConnection::Run(const SqlStatement& statement, std::initializer_list<SqlParam> params, SqlRows* out) {
    sqlite3_stmt* stmt = Prepared(statement);
    if (!stmt) return false;
    // Bindings survive a reset; without this a value from the previous run could fill a parameter
    // that is not given now.
    sqlite3_clear_bindings(stmt);
    int index = 1;
    for (const SqlParam& p : params) {
        int rc;
        if (const auto* number = std::get_if<int64_t>(&p)) {
            rc = sqlite3_bind_int64(stmt, index, *number);
        } else {
            const std::string_view text = std::get<std::string_view>(p);
            // An empty view may have no data pointer, which SQLite would bind as NULL.
            rc = sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) return Fail(std::string("binding ") + statement.name);
        ++index;
    }
    if (!Step(stmt, out)) {
        error_ = std::string(statement.name) + ": " + error_;
        return false;
    }
    return true;
}

bool SqliteConnection::Exec(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return Fail("preparing '" + std::string(sql.substr(0, 40)) + "'");
    const bool ok = Step(stmt, nullptr);
    sqlite3_finalize(stmt);
    return ok;
}

namespace {
// IMMEDIATE takes the write lock at once, so the wait for another writer happens here and not in
// the middle of the transaction.
const SqlStatement kBegin{"begin", "BEGIN IMMEDIATE"};
const SqlStatement kBeginRead{"begin_read", "BEGIN DEFERRED"};
const SqlStatement kCommit{"commit", "COMMIT"};
const SqlStatement kRollback{"rollback", "ROLLBACK"};
}  // namespace

bool SqliteConnection::Begin() { return Run(kBegin, {}, nullptr); }
bool SqliteConnection::BeginRead() { return Run(kBeginRead, {}, nullptr); }
bool SqliteConnection::Commit() { return Run(kCommit, {}, nullptr); }
void SqliteConnection::Rollback() {
    // Autocommit is off only inside a transaction. With none open, or after SQLite has rolled back
    // by itself, this does nothing.
    if (!sqlite3_get_autocommit(db_)) Run(kRollback, {}, nullptr);
}

}  // namespace vex
