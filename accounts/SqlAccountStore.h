#pragma once
#include <functional>
#include <memory>
#include <string>

#include "accounts/AccountSchema.h"
#include "accounts/AccountStore.h"
#include "accounts/ConnectionPool.h"

namespace vex {

// The account store over SQL, the same statements for SQLite and PostgreSQL; only the
// connections differ.
class SqlAccountStore final : public AccountStore {
public:
    using Log = std::function<void(const std::string&)>;

    // Opens the first connection, brings the schema up to date and keeps the connection for the
    // pool. Nothing (and why) when the database cannot be opened or migrated.
    static std::unique_ptr<SqlAccountStore> Open(ConnectionPool::Opener open, size_t connections, Log log,
                                                 std::string& error,
                                                 const std::vector<SchemaMigration>& steps = AccountMigrations());

    StoreStatus AccountForSubject(const std::string& subject, int64_t nowMs, std::string& accountId) override;
    StoreStatus LoadProfile(const std::string& accountId, int historyLimit, AccountProfile& out,
                            int64_t* version = nullptr, std::string* collection = nullptr) override;
    StoreStatus EditCollection(const std::string& accountId, const CollectionEdit& edit) override;
    StoreStatus SetNick(const std::string& accountId, const std::string& nick) override;
    StoreStatus SetAvatar(const std::string& accountId, int32_t avatar) override;
    StoreStatus PutNonce(const std::string& hash, int64_t expiresMs) override;
    StoreStatus TakeNonce(const std::string& hash, int64_t nowMs) override;
    StoreStatus PutSession(const std::string& hash, const std::string& accountId, const std::string& platform,
                           int64_t nowMs, int64_t expiresMs) override;
    StoreStatus TouchSession(const std::string& hash, int64_t nowMs, int64_t lifeMs, int64_t refreshMs,
                             SessionOwner& owner) override;
    StoreStatus DeleteSession(const std::string& hash) override;
    StoreStatus PutTicket(const std::string& hash, const std::string& accountId, int64_t expiresMs) override;
    StoreStatus TakeTicket(const std::string& hash, int64_t nowMs, std::string& accountId) override;
    StoreStatus RecordEntry(const std::string& accountId, const MatchEntry& entry,
                            const CollectionEdit* edit = nullptr) override;
    StoreStatus Sweep(int64_t nowMs) override;
    StoreStatus Counts(StoreCounts& out) override;

private:
    SqlAccountStore(ConnectionPool::Opener open, size_t connections, Log log)
        : pool_(std::move(open), connections), log_(std::move(log)) {}
    // Borrows a connection and runs body on it; a failure is logged once with its reason.
    StoreStatus With(const char* what, const std::function<StoreStatus(SqlConnection&)>& body);
    // Inside a transaction: reads the collection, runs the edit and writes what it gives.
    enum class Edited { Failed, Unchanged, Written };
    static Edited ApplyEdit(SqlConnection& db, const std::string& accountId, const CollectionEdit& edit);

    ConnectionPool pool_;
    Log log_;
};

}  // namespace vex
