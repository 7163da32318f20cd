#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vex {

// One statement of the account schema, written once with PostgreSQL's numbered parameters
// ($1, $2 ...); the SQLite connection reads them as ?1, ?2. Values always travel as bound
// parameters, never inside the text. Statements are constants: the connections keep them
// prepared by their address.
struct SqlStatement {
    const char* name;  // unique: the prepared statement's name on a PostgreSQL connection
    const char* sql;
};

using SqlParam = std::variant<int64_t, std::string_view>;

// The rows a statement returned, every cell as text (NULL as empty).
class SqlRows {
public:
    void Reset(int columns) {
        columns_ = columns;
        cells_.clear();
    }
    void Add(std::string cell) { cells_.push_back(std::move(cell)); }
    size_t Count() const { return columns_ == 0 ? 0 : cells_.size() / static_cast<size_t>(columns_); }
    bool Empty() const { return Count() == 0; }
    const std::string& Text(size_t row, int column) const { return cells_[row * columns_ + column]; }
    int64_t Int(size_t row, int column) const;

private:
    int columns_ = 0;
    std::vector<std::string> cells_;
};

// A connection to one database, used by one thread at a time (the store's pool sees to that).
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs a statement with its parameters; out (when given) receives the rows.
    virtual bool Run(const SqlStatement& statement, std::initializer_list<SqlParam> params, SqlRows* out) = 0;
    // Runs one fixed statement without parameters (schema changes, settings), prepared once.
    virtual bool Exec(std::string_view sql) = 0;
    // A write transaction. SQLite takes its write lock at once, so two writers never deadlock
    // halfway; PostgreSQL locks the rows as they are written.
    virtual bool Begin() = 0;
    // Several reads that should see one state and, on SQLite, take the file's locks once rather
    // than per statement. Ended with Commit (or Rollback on failure).
    virtual bool BeginRead() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    // Rows changed by the last statement.
    virtual int64_t Changes() const = 0;
    // Why the last call failed, for the log (never holds parameter values).
    virtual const std::string& Error() const = 0;
    // False once the connection is lost for good; the pool replaces it.
    virtual bool Healthy() const = 0;
    // Serialises schema migrations between processes sharing the database (inside Begin).
    virtual bool LockSchema() = 0;
};

}  // namespace vex
