/*
 * Runs SQL over one libpq connection, returning false on failure and keeping the message for
 * Error. Run handles named statements with parameters, while Exec takes plain text such as
 * settings and transaction control. Begin, Commit and Rollback share a flag that tells an opened
 * transaction from a read that opened none. Nothing here locks, so only one thread at a time may
 * use a connection.
 */
#include "accounts/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

namespace vex {
namespace {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool Succeeded(const PGresult* r) {
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

}  // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& url, std::string& error) {
    PGconn* conn = PQconnectdb(url.c_str());
    // Null means only that libpq could not allocate; a refused connection still yields an object
    // that holds the message and must be finished.
    if (!conn) return error = "PostgreSQL: out of memory", nullptr;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = std::string("PostgreSQL: cannot connect: ") + PQerrorMessage(conn);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        PQfinish(conn);
        return nullptr;
    }
    // From here the object owns conn, so a failure below closes it through the destructor.
    std::unique_ptr<PostgresConnection> c(new PostgresConnection(conn));
    // Notices (e.g. "relation already exists, skipping") are not for the server's log.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    if (!c->Exec("SET client_encoding = 'UTF8'")) return error = c->Error(), nullptr;
    return c;
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

bool PostgresConnection::Healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

bool PostgresConnection::Fail(const std::string& what) {
    error_ = "PostgreSQL: " + what + ": " + PQerrorMessage(conn_);
    while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
    return false;
}

bool PostgresConnection::Run(const SqlStatement& statement, std::initializer_list<SqlParam> params, SqlRows* out) {
    // Keyed by the statement's address, so a SqlStatement must stay in place for the connection's
    // life. A second object with the same name would be prepared again and refused by the server.
    if (!prepared_.count(&statement)) {
        Result r(PQprepare(conn_, statement.name, statement.sql, 0, nullptr));
        if (!r || !Succeeded(r.get())) return Fail(std::string("preparing ") + statement.name);
        prepared_.insert(&statement);
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlParam& p : params) {
        if (const auto* number = std::get_if<int64_t>(&p)) {
            texts.push_back(std::to_string(*number));
        } else {
            texts.emplace_back(std::get<std::string_view>(p));
        }
    }
    // Pointers are taken once texts is complete, since a growing vector could move its strings.
    // The copies also supply the terminating NUL that text parameters need and a string_view may
    // lack.
    std::vector<const char*> values;
    for (const std::string& t : texts) values.push_back(t.c_str());
    Result r(PQexecPrepared(conn_, statement.name, static_cast<int>(values.size()), values.data(), nullptr, nullptr,
                            0));
    if (!r || !Succeeded(r.get())) return Fail(statement.name);
    const char* tuples = PQcmdTuples(r.get());
    // PQcmdTuples gives the count as text, "3" for three rows, and an empty string for commands
    // that have none.
    changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
    // A SQL NULL arrives as an empty string, as PQgetvalue returns one for it.
    if (out) {
        const int columns = PQnfields(r.get());
        out->Reset(columns);
        const int rows = PQntuples(r.get());
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                out->Add(std::string(PQgetvalue(r.get(), row, col), static_cast<size_t>(PQgetlength(r.get(), row, col))));
    }
    return true;
}

bool PostgresConnection::Exec(std::string_view sql) {
    const std::string text(sql);
    // The extended protocol runs exactly one statement, like a prepared one.
    Result r(PQexecParams(conn_, text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
    if (!r || !Succeeded(r.get())) {
        std::string what = "'";
        what.append(text, 0, 40).append("'");
        return Fail(what);
    }
    return true;
}

bool PostgresConnection::Begin() {
    inTransaction_ = Exec("BEGIN");
    return inTransaction_;
}

bool PostgresConnection::Commit() {
    if (!inTransaction_) return true;  // the end of a read (BeginRead opened nothing)
    inTransaction_ = false;
    return Exec("COMMIT");
}

void PostgresConnection::Rollback() {
    // Asks libpq rather than the flag, so a transaction that has already failed is ended too.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec("ROLLBACK");
    inTransaction_ = false;
}

// The lock lasts until the transaction ends, so call this after Begin; outside one it would be
// released as soon as the SELECT finished.
bool PostgresConnection::LockSchema() {
    // One server process migrates; the others wait here and then find the work done.
    return Exec("SELECT pg_advisory_xact_lock(7305480621)");
}

}  // namespace vex
