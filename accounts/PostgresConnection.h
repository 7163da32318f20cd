#pragma once
#include <memory>
#include <string>
#include <unordered_set>

#include "accounts/SqlConnection.h"

typedef struct pg_conn PGconn;

namespace vex {

// A libpq connection: every statement prepared once per connection by its name and run with
// its values as separate parameters. A lost connection is reported and reopened by the pool.
class PostgresConnection final : public SqlConnection {
public:
    // url: a libpq connection URI (postgresql://user@host:port/db?...). Errors never repeat it,
    // since it may hold a password.
    static std::unique_ptr<PostgresConnection> Open(const std::string& url, std::string& error);
    ~PostgresConnection() override;

    bool Run(const SqlStatement& statement, std::initializer_list<SqlParam> params, SqlRows* out) override;
    bool Exec(std::string_view sql) override;
    bool Begin() override;
    // A read under READ COMMITTED needs no transaction; one would cost two more round trips.
    bool BeginRead() override { return true; }
    bool Commit() override;
    void Rollback() override;
    int64_t Changes() const override { return changes_; }
    const std::string& Error() const override { return error_; }
    bool Healthy() const override;
    bool LockSchema() override;

private:
    explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
    bool Fail(const std::string& what);

    PGconn* conn_;
    std::unordered_set<const SqlStatement*> prepared_;
    bool inTransaction_ = false;
    int64_t changes_ = 0;
    std::string error_;
};

}  // namespace vex
