#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "accounts/AccountRecords.h"

namespace vex {

enum class StoreStatus {
    Ok,
    Missing,    // no such row (or it expired, or it was used already)
    Duplicate,  // already there: a match recorded twice
    Failed,     // the database could not answer; nothing is known to have changed
};

// Whom a session belongs to, and which version of his profile the store holds now: a copy of
// the profile made at that version is still exact.
struct SessionOwner {
    std::string account;
    int64_t profileVersion = 0;
};

// How many rows each table holds: what a test compares before and after a refused request,
// and a cheap health figure for an operator.
struct StoreCounts {
    int64_t accounts = 0;
    int64_t sessions = 0;
    int64_t tickets = 0;
    int64_t nonces = 0;
    int64_t matches = 0;
    bool operator==(const StoreCounts&) const = default;
};

// Changes an account's collection inside the store's transaction: it gets the state kept (an
// empty text when there is none yet) and gives the new state, or none to change nothing. It may
// run while the account's row is locked: no calls back into the store.
using CollectionEdit = std::function<std::optional<std::string>(const std::string& state)>;

// Everything the account service keeps, behind one interface with one schema: SQLite in the
// data directory, or PostgreSQL when several server processes share the accounts. Secrets
// arrive here only as their SHA-256 hashes. Times are Unix milliseconds. Safe to call from
// many threads; every call that returns Ok has reached the database's durable storage.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    // The account of an identity ("google:" + sub), created on first sight with a new id.
    virtual StoreStatus AccountForSubject(const std::string& subject, int64_t nowMs, std::string& accountId) = 0;
    // The profile: nick, avatar, statistics and the most recent matches (at most historyLimit),
    // and (when version is given) the profile's version it was read at. The collection's kept
    // state comes as its text (empty when there is none yet) when collection is given; the
    // profile's own collection is left for the service to fill from it.
    virtual StoreStatus LoadProfile(const std::string& accountId, int historyLimit, AccountProfile& out,
                                    int64_t* version = nullptr, std::string* collection = nullptr) = 0;
    // Edits the collection and moves the profile's version on, in one transaction; Ok also when
    // the edit changed nothing.
    virtual StoreStatus EditCollection(const std::string& accountId, const CollectionEdit& edit) = 0;
    virtual StoreStatus SetNick(const std::string& accountId, const std::string& nick) = 0;
    virtual StoreStatus SetAvatar(const std::string& accountId, int32_t avatar) = 0;

    virtual StoreStatus PutNonce(const std::string& hash, int64_t expiresMs) = 0;
    // Removes the nonce; Ok only when it was there and still fresh, so each is used once.
    virtual StoreStatus TakeNonce(const std::string& hash, int64_t nowMs) = 0;

    virtual StoreStatus PutSession(const std::string& hash, const std::string& accountId, const std::string& platform,
                                   int64_t nowMs, int64_t expiresMs) = 0;
    // The session's owner when it is known and unexpired. A session used after more than
    // refreshMs of its life has passed is extended to nowMs + lifeMs (sliding expiry written
    // at most that often, not on every request).
    virtual StoreStatus TouchSession(const std::string& hash, int64_t nowMs, int64_t lifeMs, int64_t refreshMs,
                                     SessionOwner& owner) = 0;
    virtual StoreStatus DeleteSession(const std::string& hash) = 0;

    virtual StoreStatus PutTicket(const std::string& hash, const std::string& accountId, int64_t expiresMs) = 0;
    // Removes the ticket; its account when it was there and still fresh.
    virtual StoreStatus TakeTicket(const std::string& hash, int64_t nowMs, std::string& accountId) = 0;

    // Adds the match to the account's history and its figures to the totals and the mode's
    // statistics, all in one transaction. Duplicate when this match is on record already. With
    // an edit, the match's reward goes into the collection in the same transaction: a match is
    // rewarded exactly when it is recorded.
    virtual StoreStatus RecordEntry(const std::string& accountId, const MatchEntry& entry,
                                    const CollectionEdit* edit = nullptr) = 0;

    // Deletes expired nonces, sessions and tickets.
    virtual StoreStatus Sweep(int64_t nowMs) = 0;
    virtual StoreStatus Counts(StoreCounts& out) = 0;
};

}  // namespace vex
