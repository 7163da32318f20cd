/*
 * Keeps accounts, sessions, nonces, tickets, match history and collections in SQL tables. Each
 * operation on an open store runs as a lambda inside With, which lends it a pooled connection and,
 * on Failed, logs the reason and rolls back. A body may therefore return Failed at any point, but
 * must end its own transaction before returning any other status. Every update of an account row
 * raises its version, which LoadProfile and TouchSession hand out, so a caller can tell whether a
 * profile it read is still current. Collection edits and match records update that row first, so
 * changes to one account queue up behind it.
 */
#include "accounts/SqlAccountStore.h"

#include <algorithm>
#include <array>

#include "engine/crypto/RandomId.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

// A subject already known keeps its first id and created_ms; the new values are dropped without an
// error.
const SqlStatement kCreateAccount{
    "account_create",
    "INSERT INTO accounts (id, subject, created_ms) VALUES ($1, $2, $3) ON CONFLICT (subject) DO NOTHING"};
const SqlStatement kAccountOfSubject{"account_of_subject", "SELECT id FROM accounts WHERE subject = $1"};
const SqlStatement kAccountRow{
    "account_row",
    "SELECT nick, avatar, played, wins, legacy_played, kills, captures, produced, seconds, abandoned, version"
    " FROM accounts WHERE id = $1"};
const SqlStatement kModeRows{
    "mode_rows",
    "SELECT mode, played, wins, kills, captures, produced, eliminations, seconds, abandoned"
    " FROM mode_stats WHERE account_id = $1"};
// Newest first by seq, the account's own match counter, so the order does not depend on the at
// text.
const SqlStatement kHistoryRows{
    "history_rows",
    "SELECT match_id, at, mode, result, seconds, humans, bots, kills, captures, produced, eliminations,"
    " human_opponent, cooperative, roster FROM match_history WHERE account_id = $1 ORDER BY seq DESC LIMIT $2"};
// The version rises in the same statement as the nick, so no reader can see the new nick under the
// old version.
const SqlStatement kSetNick{"account_set_nick", "UPDATE accounts SET nick = $2, version = version + 1 WHERE id = $1"};
const SqlStatement kSetAvatar{"account_set_avatar",
                              "UPDATE accounts SET avatar = $2, version = version + 1 WHERE id = $1"};

const SqlStatement kPutNonce{"nonce_put", "INSERT INTO nonces (hash, expires_ms) VALUES ($1, $2)"};
// Reading and deleting are one statement, so when two requests present the same nonce only one
// gets the row back. kTakeTicket works the same way.
const SqlStatement kTakeNonce{"nonce_take", "DELETE FROM nonces WHERE hash = $1 RETURNING expires_ms"};

const SqlStatement kPutSession{
    "session_put",
    "INSERT INTO sessions (hash, account_id, platform, created_ms, expires_ms) VALUES ($1, $2, $3, $4, $5)"};
// The join brings the account's version along, so checking a session also tells whether its
// profile changed, without a second query.
const SqlStatement kReadSession{"session_read",
                                "SELECT s.account_id, s.expires_ms, a.version FROM sessions s"
                                " JOIN accounts a ON a.id = s.account_id WHERE s.hash = $1"};
const SqlStatement kExtendSession{"session_extend", "UPDATE sessions SET expires_ms = $2 WHERE hash = $1"};
const SqlStatement kDeleteSession{"session_delete", "DELETE FROM sessions WHERE hash = $1"};

const SqlStatement kPutTicket{"ticket_put",
                              "INSERT INTO tickets (hash, account_id, expires_ms) VALUES ($1, $2, $3)"};
const SqlStatement kTakeTicket{"ticket_take",
                               "DELETE FROM tickets WHERE hash = $1 RETURNING account_id, expires_ms"};

// Returns the raised history_count, which becomes the seq of the match being recorded. Mind the
// parameter order: abandoned is $3 here but comes last in kCountMode. Eliminations are totalled
// per mode only.
const SqlStatement kCountMatch{
    "account_count_match",
    "UPDATE accounts SET played = played + 1, wins = wins + $2, abandoned = abandoned + $3, kills = kills + $4,"
    " captures = captures + $5, produced = produced + $6, seconds = seconds + $7, history_count = history_count + 1,"
    " version = version + 1"
    " WHERE id = $1 RETURNING history_count"};
// A match already recorded for this account inserts nothing and raises no error; RecordEntry sees
// it as zero changed rows.
const SqlStatement kInsertMatch{
    "match_insert",
    "INSERT INTO match_history (account_id, match_id, seq, at, mode, result, seconds, humans, bots, kills, captures,"
    " produced, eliminations, human_opponent, cooperative, roster)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16)"
    " ON CONFLICT (account_id, match_id) DO NOTHING"};
// The first match in a mode inserts a row with played at 1; later ones add their figures, held in
// excluded, to the stored totals.
const SqlStatement kCountMode{
    "mode_count_match",
    "INSERT INTO mode_stats (account_id, mode, played, wins, kills, captures, produced, eliminations, seconds,"
    " abandoned) VALUES ($1, $2, 1, $3, $4, $5, $6, $7, $8, $9)"
    " ON CONFLICT (account_id, mode) DO UPDATE SET played = mode_stats.played + 1,"
    " wins = mode_stats.wins + excluded.wins, kills = mode_stats.kills + excluded.kills,"
    " captures = mode_stats.captures + excluded.captures, produced = mode_stats.produced + excluded.produced,"
    " eliminations = mode_stats.eliminations + excluded.eliminations,"
    " seconds = mode_stats.seconds + excluded.seconds, abandoned = mode_stats.abandoned + excluded.abandoned"};

const SqlStatement kCollectionRow{"collection_row", "SELECT state FROM collections WHERE account_id = $1"};
const SqlStatement kPutCollection{
    "collection_put",
    "INSERT INTO collections (account_id, state) VALUES ($1, $2)"
    " ON CONFLICT (account_id) DO UPDATE SET state = excluded.state"};
// Taken first in every collection change: on PostgreSQL it locks the account's row, so two
// changes of one collection at once run one after the other and neither is lost.
const SqlStatement kBumpVersion{"account_bump_version", "UPDATE accounts SET version = version + 1 WHERE id = $1"};

// A row whose expiry equals the current time goes too, matching the checks in TakeNonce,
// TouchSession and TakeTicket, which treat that moment as expired.
const SqlStatement kSweepNonces{"sweep_nonces", "DELETE FROM nonces WHERE expires_ms <= $1"};
const SqlStatement kSweepSessions{"sweep_sessions", "DELETE FROM sessions WHERE expires_ms <= $1"};
const SqlStatement kSweepTickets{"sweep_tickets", "DELETE FROM tickets WHERE expires_ms <= $1"};
// Always gives one row; its column order must match the field order that Counts fills StoreCounts
// in.
const SqlStatement kCounts{
    "store_counts",
    "SELECT (SELECT COUNT(*) FROM accounts), (SELECT COUNT(*) FROM sessions), (SELECT COUNT(*) FROM tickets),"
    " (SELECT COUNT(*) FROM nonces), (SELECT COUNT(*) FROM match_history)"};

// The order the profile lists its modes in, as the profile screen's table.
int ModeOrder(const std::string& mode) {
    // A mode not listed here gets 4, one past the last index, and so sorts after the known ones.
    static const std::array<const char*, 4> order = {"ffa", "2v2", "domination", "invasion"};
    for (size_t i = 0; i < order.size(); ++i)
        if (mode == order[i]) return static_cast<int>(i);
    return static_cast<int>(order.size());
}

StoreStatus Ran(bool ok) { return ok ? StoreStatus::Ok : StoreStatus::Failed; }

}  // namespace

// The schema is migrated on the first connection before the store exists, so no operation can run
// against old tables. On failure error holds what the opener or the migration reported.
std::unique_ptr<SqlAccountStore> SqlAccountStore::Open(ConnectionPool::Opener open, size_t connections, Log log,
                                                       std::string& error,
                                                       const std::vector<SchemaMigration>& steps) {
    auto first = open(error);
    if (!first) return nullptr;
    if (!MigrateSchema(*first, steps, error)) return nullptr;
    // open is moved away only here, after its direct use above. The constructor is private, which
    // rules out std::make_unique.
    std::unique_ptr<SqlAccountStore> store(new SqlAccountStore(std::move(open), connections, std::move(log)));
    store->pool_.Adopt(std::move(first));
    return store;
}

// Only Failed is logged and rolled back. Missing and Duplicate are ordinary answers and pass
// through untouched, which is why bodies that give them inside a transaction call Rollback
// themselves.
StoreStatus SqlAccountStore::With(const char* what, const std::function<StoreStatus(SqlConnection&)>& body) {
    std::string error;
    auto db = pool_.Borrow(error);
    if (!db) {
        if (log_) log_(std::string("Accounts: ") + what + ": " + error);
        return StoreStatus::Failed;
    }
    const StoreStatus status = body(*db);
    if (status == StoreStatus::Failed) {
        // The reason is read before the rollback, because Error speaks of the last call and
        // Rollback would be a newer one.
        if (log_) log_(std::string("Accounts: ") + what + ": " + db->Error());
        db->Rollback();
    }
    return status;
}

StoreStatus SqlAccountStore::AccountForSubject(const std::string& subject, int64_t nowMs, std::string& accountId) {
    // Made before it is known whether the subject is new; for a returning one it goes unused. An
    // empty id means the generator failed, and storing it would give an account a blank key.
    const std::string fresh = RandomId();
    if (fresh.empty()) return StoreStatus::Failed;
    return With("finding an account", [&](SqlConnection& db) {
        SqlRows rows;
        // Two first sign-ins at once both insert; the unique subject keeps one, and both read it.
        if (!db.Run(kCreateAccount, {fresh, subject, nowMs}, nullptr)) return StoreStatus::Failed;
        if (!db.Run(kAccountOfSubject, {subject}, &rows)) return StoreStatus::Failed;
        if (rows.Empty()) return StoreStatus::Missing;
        accountId = rows.Text(0, 0);
        return StoreStatus::Ok;
    });
}

// Reads the account, its modes, its history and, if asked, its collection in one read transaction,
// so the version returned belongs to the same state as the rows. The results are built in locals
// and handed over only after the commit, so on any other outcome the caller's variables stay as
// they were.
StoreStatus SqlAccountStore::LoadProfile(const std::string& accountId, int historyLimit, AccountProfile& out,
                                         int64_t* version, std::string* collection) {
    return With("reading a profile", [&](SqlConnection& db) {
        SqlRows rows;
        if (!db.BeginRead()) return StoreStatus::Failed;
        if (!db.Run(kAccountRow, {accountId}, &rows)) return StoreStatus::Failed;
        if (rows.Empty()) {
            // With rolls back only on Failed, so the read transaction has to be ended here.
            db.Rollback();
            return StoreStatus::Missing;
        }
        AccountProfile p;
        p.id = accountId;
        p.nick = rows.Text(0, 0);
        p.needsNick = p.nick.empty();
        p.avatar = static_cast<int32_t>(rows.Int(0, 1));
        p.played = rows.Int(0, 2);
        p.wins = rows.Int(0, 3);
        p.legacyPlayed = rows.Int(0, 4);
        p.kills = rows.Int(0, 5);
        p.captures = rows.Int(0, 6);
        p.produced = rows.Int(0, 7);
        p.seconds = rows.Int(0, 8);
        p.abandoned = rows.Int(0, 9);
        const int64_t readAt = rows.Int(0, 10);
        // A percentage: 3 wins in 8 matches give 37.5. An account without matches gets 0 rather
        // than a division by zero.
        p.winRate = p.played > 0 ? 100.0 * static_cast<double>(p.wins) / static_cast<double>(p.played) : 0.0;

        if (!db.Run(kModeRows, {accountId}, &rows)) return StoreStatus::Failed;
        for (size_t r = 0; r < rows.Count(); ++r) {
            ModeStats m;
            m.mode = rows.Text(r, 0);
            m.played = rows.Int(r, 1);
            m.wins = rows.Int(r, 2);
            m.kills = rows.Int(r, 3);
            m.captures = rows.Int(r, 4);
            m.produced = rows.Int(r, 5);
            m.eliminations = rows.Int(r, 6);
            m.seconds = rows.Int(r, 7);
            m.abandoned = rows.Int(r, 8);
            p.modes.push_back(std::move(m));
        }
        // Known modes come in ModeOrder's order. Unlisted modes all share the value 4, so the name
        // decides between them and the list comes out the same on each load.
        std::stable_sort(p.modes.begin(), p.modes.end(), [](const ModeStats& a, const ModeStats& b) {
            return ModeOrder(a.mode) < ModeOrder(b.mode) || (ModeOrder(a.mode) == ModeOrder(b.mode) && a.mode < b.mode);
        });

        // A negative limit becomes 0 and gives no history. Passed on as it is, SQLite would take
        // it as no limit and PostgreSQL would refuse it.
        if (!db.Run(kHistoryRows, {accountId, int64_t{std::max(historyLimit, 0)}}, &rows)) return StoreStatus::Failed;
        JsonReader rosterReader;  // one parser for all the rosters
        for (size_t r = 0; r < rows.Count(); ++r) {
            MatchEntry e;
            e.id = rows.Text(r, 0);
            e.at = rows.Text(r, 1);
            e.mode = rows.Text(r, 2);
            e.result = rows.Text(r, 3);
            e.seconds = rows.Int(r, 4);
            e.humans = static_cast<int32_t>(rows.Int(r, 5));
            e.bots = static_cast<int32_t>(rows.Int(r, 6));
            e.kills = rows.Int(r, 7);
            e.captures = rows.Int(r, 8);
            e.produced = rows.Int(r, 9);
            e.eliminations = rows.Int(r, 10);
            e.humanOpponent = rows.Int(r, 11) != 0;
            e.cooperative = rows.Int(r, 12) != 0;
            // A roster that no longer reads leaves the list empty rather than losing the match.
            if (!rosterReader.Read(rows.Text(r, 13), e.roster) && log_)
                log_("Accounts: match " + e.id + " has an unreadable roster");
            p.history.push_back(std::move(e));
        }
        std::string state;
        // An account without a collection row yields an empty string, the same starting value
        // ApplyEdit gives an edit.
        if (collection) {
            if (!db.Run(kCollectionRow, {accountId}, &rows)) return StoreStatus::Failed;
            if (!rows.Empty()) state = rows.Text(0, 0);
        }
        if (!db.Commit()) return StoreStatus::Failed;
        out = std::move(p);
        if (version) *version = readAt;
        if (collection) *collection = std::move(state);
        return StoreStatus::Ok;
    });
}

StoreStatus SqlAccountStore::SetNick(const std::string& accountId, const std::string& nick) {
    return With("saving a nickname", [&](SqlConnection& db) {
        if (!db.Run(kSetNick, {accountId, nick}, nullptr)) return StoreStatus::Failed;
        // Zero changed rows means no account has this id. Saving the nick it already has still
        // matches the row, so that gives Ok and raises the version.
        return db.Changes() == 1 ? StoreStatus::Ok : StoreStatus::Missing;
    });
}

StoreStatus SqlAccountStore::SetAvatar(const std::string& accountId, int32_t avatar) {
    return With("saving an avatar", [&](SqlConnection& db) {
        if (!db.Run(kSetAvatar, {accountId, int64_t{avatar}}, nullptr)) return StoreStatus::Failed;
        return db.Changes() == 1 ? StoreStatus::Ok : StoreStatus::Missing;
    });
}

StoreStatus SqlAccountStore::PutNonce(const std::string& hash, int64_t expiresMs) {
    return With("storing a nonce", [&](SqlConnection& db) { return Ran(db.Run(kPutNonce, {hash, expiresMs}, nullptr)); });
}

// The nonce is spent by the attempt itself: an expired one is deleted as well and reported as
// Missing, just like one that never existed.
StoreStatus SqlAccountStore::TakeNonce(const std::string& hash, int64_t nowMs) {
    return With("using a nonce", [&](SqlConnection& db) {
        SqlRows rows;
        if (!db.Run(kTakeNonce, {hash}, &rows)) return StoreStatus::Failed;
        return !rows.Empty() && rows.Int(0, 0) > nowMs ? StoreStatus::Ok : StoreStatus::Missing;
    });
}

StoreStatus SqlAccountStore::PutSession(const std::string& hash, const std::string& accountId,
                                        const std::string& platform, int64_t nowMs, int64_t expiresMs) {
    return With("storing a session", [&](SqlConnection& db) {
        return Ran(db.Run(kPutSession, {hash, accountId, platform, nowMs, expiresMs}, nullptr));
    });
}

// Checks a session and slides its expiry forward while it is in use. owner is filled only on Ok.
StoreStatus SqlAccountStore::TouchSession(const std::string& hash, int64_t nowMs, int64_t lifeMs, int64_t refreshMs,
                                          SessionOwner& owner) {
    return With("checking a session", [&](SqlConnection& db) {
        SqlRows rows;
        if (!db.Run(kReadSession, {hash}, &rows)) return StoreStatus::Failed;
        if (rows.Empty()) return StoreStatus::Missing;
        const int64_t expires = rows.Int(0, 1);
        // An expired session is removed on sight instead of waiting for Sweep, and the caller
        // cannot tell it from an unknown one.
        if (expires <= nowMs) {
            if (!db.Run(kDeleteSession, {hash}, nullptr)) return StoreStatus::Failed;
            return StoreStatus::Missing;
        }
        // The left side is how far the expiry would move if renewed now; smaller gains are skipped
        // to spare a write on each request. With lifeMs 1000, refreshMs 100 and an expiry of 1050,
        // a check at 100 would gain 50 and writes nothing, while one at 150 gains 100 and moves
        // the expiry to 1150.
        if (nowMs + lifeMs - expires >= refreshMs && !db.Run(kExtendSession, {hash, nowMs + lifeMs}, nullptr))
            return StoreStatus::Failed;
        owner.account = rows.Text(0, 0);
        owner.profileVersion = rows.Int(0, 2);
        return StoreStatus::Ok;
    });
}

StoreStatus SqlAccountStore::DeleteSession(const std::string& hash) {
    return With("ending a session", [&](SqlConnection& db) {
        if (!db.Run(kDeleteSession, {hash}, nullptr)) return StoreStatus::Failed;
        // Missing tells the caller that the session had already ended or never was.
        return db.Changes() == 1 ? StoreStatus::Ok : StoreStatus::Missing;
    });
}

StoreStatus SqlAccountStore::PutTicket(const std::string& hash, const std::string& accountId, int64_t expiresMs) {
    return With("storing a ticket",
                [&](SqlConnection& db) { return Ran(db.Run(kPutTicket, {hash, accountId, expiresMs}, nullptr)); });
}

// Like a nonce, a ticket is used up by the first attempt, even a late one. accountId is set only
// when the ticket was still valid.
StoreStatus SqlAccountStore::TakeTicket(const std::string& hash, int64_t nowMs, std::string& accountId) {
    return With("redeeming a ticket", [&](SqlConnection& db) {
        SqlRows rows;
        if (!db.Run(kTakeTicket, {hash}, &rows)) return StoreStatus::Failed;
        if (rows.Empty() || rows.Int(0, 1) <= nowMs) return StoreStatus::Missing;
        accountId = rows.Text(0, 0);
        return StoreStatus::Ok;
    });
}

// Leaves the transaction to its caller, which must already hold the account's row through an
// earlier update; otherwise two edits could read the same state and the later write would drop the
// other's change.
SqlAccountStore::Edited SqlAccountStore::ApplyEdit(SqlConnection& db, const std::string& accountId,
                                                   const CollectionEdit& edit) {
    SqlRows rows;
    if (!db.Run(kCollectionRow, {accountId}, &rows)) return Edited::Failed;
    // With no row yet the edit starts from an empty string. Returning nothing means there is
    // nothing to write, which is not a failure.
    const std::optional<std::string> next = edit(rows.Empty() ? std::string() : rows.Text(0, 0));
    if (!next) return Edited::Unchanged;
    return db.Run(kPutCollection, {accountId, *next}, nullptr) ? Edited::Written : Edited::Failed;
}

// The edit runs while the transaction is open, so the time it takes is time other changes to this
// account wait.
StoreStatus SqlAccountStore::EditCollection(const std::string& accountId, const CollectionEdit& edit) {
    return With("changing a collection", [&](SqlConnection& db) {
        if (!db.Begin()) return StoreStatus::Failed;
        if (!db.Run(kBumpVersion, {accountId}, nullptr)) return StoreStatus::Failed;
        // This also proves that the account exists before a collection row is written for it.
        if (db.Changes() != 1) {
            db.Rollback();
            return StoreStatus::Missing;
        }
        switch (ApplyEdit(db, accountId, edit)) {
            case Edited::Failed: return StoreStatus::Failed;
            case Edited::Unchanged: db.Rollback(); return StoreStatus::Ok;  // the version stays too
            case Edited::Written: break;
        }
        return Ran(db.Commit());
    });
}

// Counts one match in the account's totals, its history and its mode's totals, and applies the
// optional collection edit, all in one transaction: either everything is stored or nothing is.
// Sending the same match again is harmless, as it ends in Duplicate with no total changed.
StoreStatus SqlAccountStore::RecordEntry(const std::string& accountId, const MatchEntry& e,
                                         const CollectionEdit* edit) {
    // Prepared before a connection is borrowed, so the transaction does not wait for it.
    const std::string roster = ToJson(e.roster);
    // Results other than "win" and "abandoned" raise only played and the match's own figures.
    const int64_t win = e.result == "win" ? 1 : 0;
    const int64_t abandoned = e.result == "abandoned" ? 1 : 0;
    return With("recording a match", [&](SqlConnection& db) {
        if (!db.Begin()) return StoreStatus::Failed;
        SqlRows rows;
        if (!db.Run(kCountMatch, {accountId, win, abandoned, e.kills, e.captures, e.produced, e.seconds}, &rows))
            return StoreStatus::Failed;
        if (rows.Empty()) {
            db.Rollback();
            return StoreStatus::Missing;
        }
        // An account with a history_count of 7 gets 8 here. If the match turns out to be a
        // duplicate, the rollback restores 7, so seq has no gap.
        const int64_t seq = rows.Int(0, 0);
        if (!db.Run(kInsertMatch,
                    {accountId, e.id, seq, e.at, e.mode, e.result, e.seconds, int64_t{e.humans}, int64_t{e.bots},
                     e.kills, e.captures, e.produced, e.eliminations, int64_t{e.humanOpponent ? 1 : 0},
                     int64_t{e.cooperative ? 1 : 0}, roster},
                    nullptr))
            return StoreStatus::Failed;
        // Must be checked before the next statement, since Changes speaks only of the last one.
        if (db.Changes() != 1) {
            // On record already: the counts above are undone with the transaction.
            db.Rollback();
            return StoreStatus::Duplicate;
        }
        if (!db.Run(kCountMode,
                    {accountId, e.mode, win, e.kills, e.captures, e.produced, e.eliminations, e.seconds, abandoned},
                    nullptr))
            return StoreStatus::Failed;
        // Unchanged is no reason to stop: the match is still committed, and kCountMatch has
        // already raised the version.
        if (edit && ApplyEdit(db, accountId, *edit) == Edited::Failed) return StoreStatus::Failed;
        return Ran(db.Commit());
    });
}

StoreStatus SqlAccountStore::Sweep(int64_t nowMs) {
    return With("sweeping expired rows", [&](SqlConnection& db) {
        // The first failing delete skips the rest. Expired rows left behind are still refused when
        // read, so a later sweep can pick them up.
        return Ran(db.Run(kSweepNonces, {nowMs}, nullptr) && db.Run(kSweepSessions, {nowMs}, nullptr) &&
                   db.Run(kSweepTickets, {nowMs}, nullptr));
    });
}

StoreStatus SqlAccountStore::Counts(StoreCounts& out) {
    return With("counting rows", [&](SqlConnection& db) {
        SqlRows rows;
        // The query always yields a row, so an empty result is treated as a failure rather than as
        // zero counts.
        if (!db.Run(kCounts, {}, &rows) || rows.Empty()) return StoreStatus::Failed;
        out = {rows.Int(0, 0), rows.Int(0, 1), rows.Int(0, 2), rows.Int(0, 3), rows.Int(0, 4)};
        return StoreStatus::Ok;
    });
}

}  // namespace vex
