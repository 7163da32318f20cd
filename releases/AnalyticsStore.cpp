/*
 * Keeps analytics records in SQLite or PostgreSQL behind one set of SQL statements. Open picks the
 * database from the address, builds a connection pool and brings the schema up to date before it
 * hands out a store. Afterwards each call borrows a connection from the pool for its own duration.
 * The record's id is the primary key, and that is what makes storing the same record twice
 * harmless.
 */
#include "releases/AnalyticsStore.h"

#include <cmath>

#include "accounts/OpenAccountStore.h"
#include "accounts/PostgresConnection.h"
#include "accounts/SqliteConnection.h"

namespace vex {

namespace {

// Seconds travel as whole milliseconds, so both databases hold the very same integer.
const char* const kCreateVersion = "CREATE TABLE IF NOT EXISTS analytics_schema_version (version BIGINT NOT NULL)";
// The order of these columns is independent of the queries, which name their columns; the insert
// and the find each have to match the code that fills or reads them by position.
const char* const kCreateEvents =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    " id TEXT PRIMARY KEY,"
    " event TEXT NOT NULL,"
    " visitor TEXT NOT NULL,"
    " version TEXT NOT NULL,"
    " match_id TEXT NOT NULL,"
    " mode TEXT NOT NULL,"
    " result TEXT NOT NULL,"
    " seconds_ms BIGINT NOT NULL,"
    " lesson BIGINT NOT NULL,"
    " platform TEXT NOT NULL,"
    " received_ms BIGINT NOT NULL)";
const char* const kEventsByVisitor =
    "CREATE INDEX IF NOT EXISTS analytics_events_visitor ON analytics_events (visitor, received_ms)";

const SqlStatement kReadVersion{"analytics_version_read", "SELECT version FROM analytics_schema_version"};
const SqlStatement kFirstVersion{"analytics_version_first",
                                 "INSERT INTO analytics_schema_version (version) VALUES ($1)"};
// A second insert with a known id changes nothing and raises no error, so the first version of a
// record stays. Store tells the two cases apart by the number of changed rows.
const SqlStatement kInsert{
    "analytics_insert",
    "INSERT INTO analytics_events (id, event, visitor, version, match_id, mode, result, seconds_ms, lesson, platform,"
    " received_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT (id) DO NOTHING"};
const SqlStatement kCount{"analytics_count", "SELECT COUNT(*) FROM analytics_events"};
const SqlStatement kCountId{"analytics_count_id", "SELECT COUNT(*) FROM analytics_events WHERE id = $1"};
const SqlStatement kFind{"analytics_find",
                         "SELECT event, visitor, version, match_id, mode, result, seconds_ms, lesson, platform"
                         " FROM analytics_events WHERE id = $1"};

bool IsPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

}  // namespace

std::unique_ptr<AnalyticsStore> AnalyticsStore::Open(const std::string& database, const std::string& dataDir,
                                                     size_t connections, std::string& error) {
    // The openers capture the address or path by value, because the pool keeps them after Open has
    // returned.
    ConnectionPool::Opener opener;
    if (IsPostgres(database)) {
        opener = [database](std::string& why) -> std::unique_ptr<SqlConnection> {
            return PostgresConnection::Open(database, why);
        };
    } else if (database.empty() || database.rfind("sqlite:", 0) == 0) {
        // An empty setting means a file in the data directory. Otherwise the seven characters of
        // "sqlite:" are cut off, so "sqlite:/data/a.db" opens "/data/a.db".
        const std::string path = database.empty() ? dataDir + "/analytics.sqlite3" : database.substr(7);
        // Reached by a bare "sqlite:". The comma sets the error first and then returns null.
        if (path.empty()) return error = "analytics database: sqlite: needs a file path", nullptr;
        opener = [path](std::string& why) -> std::unique_ptr<SqlConnection> {
            return SqliteConnection::Open(path, why);
        };
    } else {
        error = "analytics database: expected sqlite:PATH or postgresql://USER@HOST:PORT/NAME";
        return nullptr;
    }
    // A pool size of 0 is raised to 1, since Migrate already needs a connection.
    std::unique_ptr<AnalyticsStore> store(new AnalyticsStore(std::move(opener), connections == 0 ? 1 : connections));
    std::string why;
    // The address may contain a password, so it is redacted before it goes into the message.
    if (!store->Migrate(why)) return error = "analytics database " + RedactDatabaseUrl(database) + ": " + why, nullptr;
    return store;
}

bool AnalyticsStore::Migrate(std::string& error) {
    auto db = pool_.Borrow(error);
    if (!db) return false;
    // Reads the error before rolling back, so the message is the one from the step that failed.
    auto fail = [&](const std::string& what) {
        error = what + ": " + db->Error();
        db->Rollback();
        return false;
    };
    // Under the schema lock, so two servers starting on one database create the table once.
    if (!db->Begin() || !db->LockSchema()) return fail("schema");
    if (!db->Exec(kCreateVersion)) return fail("schema");
    SqlRows rows;
    if (!db->Run(kReadVersion, {}, &rows)) return fail("schema");
    // No row means a new database and counts as version 0.
    const int current = rows.Empty() ? 0 : static_cast<int>(rows.Int(0, 0));
    // Tables from a newer server are refused, not used, because this code cannot know their
    // layout. The rollback is called directly here as there is no database error to report.
    if (current > kSchemaVersion) {
        db->Rollback();
        error = "schema: analytics tables at version " + std::to_string(current) + ", newer than this server (" +
                std::to_string(kSchemaVersion) + ")";
        return false;
    }
    if (current < 1) {
        // The tables and the version row are committed together, so a failure in between leaves
        // neither behind and the next start tries the step again.
        if (!db->Exec(kCreateEvents) || !db->Exec(kEventsByVisitor)) return fail("schema step 1");
        if (!db->Run(kFirstVersion, {int64_t{1}}, nullptr)) return fail("schema");
    }
    if (!db->Commit()) return fail("schema");
    return true;
}

StoreOutcome AnalyticsStore::Store(const MetricsRecord& r, const std::string& platform, int64_t receivedMs,
                                   std::string& error) {
    auto db = pool_.Borrow(error);
    if (!db) return StoreOutcome::Failed;
    // Rounded, not cut off: 12.3456 seconds becomes 12346 ms. The field rules cap seconds at
    // 604800, or 604800000 ms, which fits easily.
    const int64_t secondsMs = static_cast<int64_t>(std::llround(r.seconds * 1000.0));
    // The values must follow the order of the columns in kInsert. The texts are passed as views
    // into r and platform, which stay alive during the call.
    if (!db->Run(kInsert,
                 {std::string_view(r.id), std::string_view(r.event), std::string_view(r.visitor),
                  std::string_view(r.version), std::string_view(r.match), std::string_view(r.mode),
                  std::string_view(r.result), secondsMs, int64_t{r.lesson}, std::string_view(platform), receivedMs},
                 nullptr)) {
        error = db->Error();
        return StoreOutcome::Failed;
    }
    // Zero changed rows means the id was already there.
    return db->Changes() > 0 ? StoreOutcome::Stored : StoreOutcome::Duplicate;
}

int64_t AnalyticsStore::Count(std::string& error) {
    auto db = pool_.Borrow(error);
    SqlRows rows;
    // A count is never negative, so -1 marks a failure and cannot be confused with an empty table,
    // which gives 0.
    if (!db || !db->Run(kCount, {}, &rows) || rows.Empty()) return -1;
    return rows.Int(0, 0);
}

int64_t AnalyticsStore::CountId(const std::string& id, std::string& error) {
    auto db = pool_.Borrow(error);
    SqlRows rows;
    if (!db || !db->Run(kCountId, {std::string_view(id)}, &rows) || rows.Empty()) return -1;
    return rows.Int(0, 0);
}

bool AnalyticsStore::Find(const std::string& id, MetricsRecord& out, std::string& platform, std::string& error) {
    auto db = pool_.Borrow(error);
    SqlRows rows;
    // False covers an unknown id as well as a failure, and out and platform are then left as they
    // were.
    if (!db || !db->Run(kFind, {std::string_view(id)}, &rows) || rows.Empty()) return false;
    // Starts from a fresh record so that nothing the caller had in it survives. The indexes below
    // follow the column order in kFind.
    out = MetricsRecord{};
    out.id = id;
    out.event = rows.Text(0, 0);
    out.visitor = rows.Text(0, 1);
    out.version = rows.Text(0, 2);
    out.match = rows.Text(0, 3);
    out.mode = rows.Text(0, 4);
    out.result = rows.Text(0, 5);
    // Undoes the conversion made when storing, to the millisecond: 12346 comes back as 12.346.
    out.seconds = static_cast<double>(rows.Int(0, 6)) / 1000.0;
    out.lesson = static_cast<int32_t>(rows.Int(0, 7));
    platform = rows.Text(0, 8);
    return true;
}

}  // namespace vex
