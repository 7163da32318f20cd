#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "accounts/ConnectionPool.h"
#include "metrics/MetricsRecord.h"

namespace vex {

enum class StoreOutcome { Stored, Duplicate, Failed };

// The analytics records in SQLite or PostgreSQL, through the account service's connection
// layer. The table and its schema version are this store's own ("analytics_events",
// "analytics_schema_version"), so it can share a database with the accounts or have one alone.
// A record is keyed by its id: storing it again changes nothing.
class AnalyticsStore {
public:
    // database: "" = SQLite at dataDir/analytics.sqlite3, "sqlite:PATH", or a PostgreSQL URI.
    static std::unique_ptr<AnalyticsStore> Open(const std::string& database, const std::string& dataDir,
                                                size_t connections, std::string& error);

    // record must have passed CheckAnalyticsRecord.
    StoreOutcome Store(const MetricsRecord& record, const std::string& platform, int64_t receivedMs,
                       std::string& error);
    // How many records are stored, and how many with this id (0 or 1): what the tests look at.
    int64_t Count(std::string& error);
    int64_t CountId(const std::string& id, std::string& error);
    bool Find(const std::string& id, MetricsRecord& out, std::string& platform, std::string& error);

    static constexpr int kSchemaVersion = 1;

private:
    explicit AnalyticsStore(ConnectionPool::Opener opener, size_t connections)
        : pool_(std::move(opener), connections) {}
    bool Migrate(std::string& error);

    ConnectionPool pool_;
};

}  // namespace vex
