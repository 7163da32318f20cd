/*
 * Defines the account tables as numbered steps and brings a database up to the last of them.
 * MigrateSchema runs as one transaction: it takes the schema lock, makes sure the version table
 * exists, reads the version, runs the later steps in order and writes the number of each. A
 * failure on the way rolls everything back and leaves its reason in the error string. The tables
 * hang off accounts, whose rows take their dependents with them when deleted, except nonces, which
 * belong to no account.
 */
#include "accounts/AccountSchema.h"

namespace vex {
namespace {

// Flags are BIGINT 0/1 and times Unix milliseconds, so both databases read and write the very
// same values.
const char* const kAccounts =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id TEXT PRIMARY KEY,"
    " subject TEXT NOT NULL UNIQUE,"
    " nick TEXT NOT NULL DEFAULT '',"
    " avatar BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL,"
    " played BIGINT NOT NULL DEFAULT 0,"
    " wins BIGINT NOT NULL DEFAULT 0,"
    " legacy_played BIGINT NOT NULL DEFAULT 0,"
    " kills BIGINT NOT NULL DEFAULT 0,"
    " captures BIGINT NOT NULL DEFAULT 0,"
    " produced BIGINT NOT NULL DEFAULT 0,"
    " seconds BIGINT NOT NULL DEFAULT 0,"
    " abandoned BIGINT NOT NULL DEFAULT 0,"
    " history_count BIGINT NOT NULL DEFAULT 0,"
    " version BIGINT NOT NULL DEFAULT 0)";  // bumped by every change a profile shows

// One row per account and mode, held to that by the composite key.
const char* const kModeStats =
    "CREATE TABLE IF NOT EXISTS mode_stats ("
    " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    " mode TEXT NOT NULL,"
    " played BIGINT NOT NULL DEFAULT 0,"
    " wins BIGINT NOT NULL DEFAULT 0,"
    " kills BIGINT NOT NULL DEFAULT 0,"
    " captures BIGINT NOT NULL DEFAULT 0,"
    " produced BIGINT NOT NULL DEFAULT 0,"
    " eliminations BIGINT NOT NULL DEFAULT 0,"
    " seconds BIGINT NOT NULL DEFAULT 0,"
    " abandoned BIGINT NOT NULL DEFAULT 0,"
    " PRIMARY KEY (account_id, mode))";

// seq numbers an account's matches in the order they were recorded; the roster is the
// MatchParticipant list as JSON.
const char* const kMatches =
    "CREATE TABLE IF NOT EXISTS match_history ("
    " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    " match_id TEXT NOT NULL,"
    " seq BIGINT NOT NULL,"
    " at TEXT NOT NULL,"
    " mode TEXT NOT NULL,"
    " result TEXT NOT NULL,"
    " seconds BIGINT NOT NULL,"
    " humans BIGINT NOT NULL,"
    " bots BIGINT NOT NULL,"
    " kills BIGINT NOT NULL,"
    " captures BIGINT NOT NULL,"
    " produced BIGINT NOT NULL,"
    " eliminations BIGINT NOT NULL,"
    " human_opponent BIGINT NOT NULL,"
    " cooperative BIGINT NOT NULL,"
    " roster TEXT NOT NULL,"
    " PRIMARY KEY (account_id, match_id))";

// With account_id first and seq second, one account's matches can be read in recorded order, from
// either end, without a sort.
const char* const kMatchOrder = "CREATE INDEX IF NOT EXISTS match_history_recent ON match_history (account_id, seq)";

// The key is the hash AccountService makes of the token; the token itself goes only to the client.
const char* const kSessions =
    "CREATE TABLE IF NOT EXISTS sessions ("
    " hash TEXT PRIMARY KEY,"
    " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    " platform TEXT NOT NULL,"
    " created_ms BIGINT NOT NULL,"
    " expires_ms BIGINT NOT NULL)";
// Lets expired rows be found by time without reading the whole table; tickets and nonces have the
// same kind of index.
const char* const kSessionsExpiry = "CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_ms)";

// Like sessions, keyed by the token's hash, but without a platform or creation time.
const char* const kTickets =
    "CREATE TABLE IF NOT EXISTS tickets ("
    " hash TEXT PRIMARY KEY,"
    " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    " expires_ms BIGINT NOT NULL)";
const char* const kTicketsExpiry = "CREATE INDEX IF NOT EXISTS tickets_expiry ON tickets (expires_ms)";

// There is no account_id because a nonce is handed out before anyone has signed in.
const char* const kNonces = "CREATE TABLE IF NOT EXISTS nonces (hash TEXT PRIMARY KEY, expires_ms BIGINT NOT NULL)";
const char* const kNoncesExpiry = "CREATE INDEX IF NOT EXISTS nonces_expiry ON nonces (expires_ms)";

// The collection of an account as the service's JSON record: the rules work on it whole, and a
// rule change needs no change of tables.
const char* const kCollections =
    "CREATE TABLE IF NOT EXISTS collections ("
    " account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    " state TEXT NOT NULL)";

const SqlStatement kReadVersion{"schema_version_read", "SELECT version FROM schema_version"};
const SqlStatement kFirstVersion{"schema_version_first", "INSERT INTO schema_version (version) VALUES (0)"};
// Has no WHERE clause, so it relies on schema_version holding a single row.
const SqlStatement kWriteVersion{"schema_version_write", "UPDATE schema_version SET version = $1"};

}  // namespace

// The list must stay in ascending order, since MigrateSchema runs it front to back and takes the
// last entry's version as the newest. Within step 1, accounts comes first because other tables
// refer to it, and each index follows its table.
const std::vector<SchemaMigration>& AccountMigrations() {
    static const std::vector<SchemaMigration> steps = {
        {1,
         {kAccounts, kModeStats, kMatches, kMatchOrder, kSessions, kSessionsExpiry, kTickets, kTicketsExpiry, kNonces,
          kNoncesExpiry}},
        {2, {kCollections}},
    };
    return steps;
}

// Tells a version table without a row (0) from a read that failed (-1).
int SchemaVersion(SqlConnection& db) {
    SqlRows rows;
    if (!db.Run(kReadVersion, {}, &rows)) return -1;
    return rows.Empty() ? 0 : static_cast<int>(rows.Int(0, 0));
}

bool MigrateSchema(SqlConnection& db, const std::vector<SchemaMigration>& steps, std::string& error) {
    // The caller builds the message before Rollback runs, so db.Error() still describes the
    // statement that failed.
    auto fail = [&](const std::string& what) {
        error = what;
        db.Rollback();
        return false;
    };
    // The lock comes before the version is read; otherwise two processes could both see the old
    // version and both run the steps.
    if (!db.Begin() || !db.LockSchema()) return fail("schema: " + db.Error());
    // Must precede the read, which would fail on a database that has no version table yet.
    if (!db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)"))
        return fail("schema: " + db.Error());
    SqlRows rows;
    if (!db.Run(kReadVersion, {}, &rows)) return fail("schema: " + db.Error());
    // Puts in the row that the later UPDATE needs; without it the new version would be written
    // nowhere.
    if (rows.Empty() && !db.Run(kFirstVersion, {}, nullptr)) return fail("schema: " + db.Error());
    // rows still holds the read made before the insert, so an empty result means version 0.
    const int current = rows.Empty() ? 0 : static_cast<int>(rows.Int(0, 0));
    const int newest = steps.empty() ? 0 : steps.back().version;
    // With steps ending at 2, a database at 3 is refused, and one at 2 passes through with nothing
    // to run.
    if (current > newest)
        return fail("schema: the database is at version " + std::to_string(current) + ", newer than this server (" +
                    std::to_string(newest) + ")");
    for (const SchemaMigration& step : steps) {
        // A database at version 1 skips step 1, creates collections in step 2 and ends at version
        // 2.
        if (step.version <= current) continue;
        for (const char* statement : step.statements)
            if (!db.Exec(statement))
                return fail("schema: step " + std::to_string(step.version) + ": " + db.Error());
        // Written inside the same transaction as the step, so the number and the tables cannot
        // disagree after a rollback.
        if (!db.Run(kWriteVersion, {int64_t{step.version}}, nullptr)) return fail("schema: " + db.Error());
    }
    if (!db.Commit()) return fail("schema: " + db.Error());
    return true;
}

}  // namespace vex
