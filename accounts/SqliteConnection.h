#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "accounts/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vex {

// A connection to the SQLite file: write-ahead log, every commit synced to disk before it is
// acknowledged, foreign keys on, and a wait of a few seconds when another connection holds the
// write lock. Statements are prepared once and kept.
class SqliteConnection final : public SqlConnection {
public:
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, std::string& error);
    ~SqliteConnection() override;

    bool Run(const SqlStatement& statement, std::initializer_list<SqlParam> params, SqlRows* out) override;
    bool Exec(std::string_view sql) override;
    bool Begin() override;
    bool BeginRead() override;
    bool Commit() override;
    void Rollback() override;
    int64_t Changes() const override { return changes_; }
    const std::string& Error() const override { return error_; }
    bool Healthy() const override { return db_ != nullptr; }
    bool LockSchema() override { return true; }  // Begin already holds the only write lock

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    sqlite3_stmt* Prepared(const SqlStatement& statement);
    bool Step(sqlite3_stmt* stmt, SqlRows* out);
    bool Fail(const std::string& what);

    sqlite3* db_;
    std::unordered_map<const SqlStatement*, sqlite3_stmt*> prepared_;
    int64_t changes_ = 0;
    std::string error_;
};

// PostgreSQL's $N parameters spelled the way SQLite reads them (?N).
std::string SqliteParameters(std::string_view sql);

}  // namespace vex
