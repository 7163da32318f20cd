#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "accounts/AccountClock.h"
#include "accounts/AccountRecords.h"
#include "accounts/AccountStore.h"
#include "accounts/CollectionRules.h"
#include "accounts/IdToken.h"
#include "accounts/MatchRecord.h"
#include "accounts/ProfileCache.h"
#include "accounts/RateLimiter.h"
#include "server/HttpEndpoint.h"
#include "server/TicketCheck.h"

namespace vex {

struct AccountServiceOptions {
    int64_t nonceLifeMs = 10 * 60 * 1000;  // the Google account chooser may take a while
    int64_t sessionLifeMs = 30LL * 24 * 60 * 60 * 1000;
    int64_t sessionRefreshMs = 24LL * 60 * 60 * 1000;  // how often the sliding expiry is written
    int64_t ticketLifeMs = 60 * 1000;
    size_t maxBodyBytes = 16 * 1024;
    int historyLimit = 50;
    size_t cachedProfiles = 1024;  // profiles kept as JSON for "me" (a full history is ~33 KB)
    uint32_t challengePerMinute = 20;
    uint32_t googlePerMinute = 10;
    uint32_t ticketPerMinute = 30;
    CollectionNumbers collection;  // experience, medals and the weekly quests
};

// What recording a match did.
struct RecordOutcome {
    int recorded = 0;    // entries written
    int duplicates = 0;  // seats on record already
    std::string error;   // why the record (or a seat of it) was not taken
    bool ok() const { return error.empty(); }
};

// The account service: POST "/account/" + "challenge", "google", "me", "nick", "avatar",
// "collection", "ticket" or "logout", each a RequestBody answered by an AccountResponse with
// the HTTP status repeated in it. Plain C++ over the server's HTTP records; safe to call from
// many request threads at once.
class AccountService {
public:
    using Log = std::function<void(const std::string&)>;

    // verifier may be null: Google sign-in is then refused as not configured. devTrust is the
    // verifier's index of the development sign-in's keys (-1: none); tokens signed by them are
    // taken from this machine only.
    AccountService(AccountStore& store, const IdTokenVerifier* verifier, int devTrust, AccountServiceOptions options,
                   AccountClock clock, Log log);

    HttpReply Handle(const ServiceRequest& request);
    HttpRoute Route();

    // Redeems a one-use match ticket: its commander when it is valid, unused and fresh.
    std::optional<TicketHolder> RedeemTicket(const std::string& ticket);

    // An online match has ended: every signed-in seat gets its entry and its figures.
    RecordOutcome RecordMatch(const MatchRecord& match);
    // A signed-in player left the match or his place in it expired: his seat alone is recorded,
    // as abandoned, with his figures so far. The match's end later skips him.
    RecordOutcome RecordDeparture(const MatchRecord& match, const std::string& account);

    // The cosmetics the commander wears, for the room and match player lists; none when the
    // account or its collection cannot be read.
    std::optional<VexCosmeticLoadout> Loadout(const std::string& account);

    const CollectionRules& Collection() const { return rules_; }

private:
    struct Call {
        const ServiceRequest& request;
        RequestBody body;
        int64_t now;
    };
    HttpReply Challenge(const Call& call);
    HttpReply Google(const Call& call);
    HttpReply Me(const Call& call);
    HttpReply Nick(const Call& call);
    HttpReply Avatar(const Call& call);
    HttpReply Collection(const Call& call);
    HttpReply Ticket(const Call& call);
    HttpReply Logout(const Call& call);

    HttpReply Answer(int status, AccountResponse response);
    HttpReply Refuse(int status, const std::string& error);
    // The signed-in account of the call; otherwise the reply to send instead.
    std::optional<HttpReply> SignedIn(const Call& call, SessionOwner& owner);
    std::optional<HttpReply> Limited(RateLimiter& limiter, const Call& call);
    // The account's profile as JSON: from the cache when it holds this version (version < 0:
    // unknown, read it), else read and kept. Otherwise the reply to send instead.
    std::optional<HttpReply> ProfileJson(const std::string& account, int64_t version, int64_t now,
                                         std::shared_ptr<const std::string>& json);
    // The collection as the profile shows it now, from its kept text.
    VexCollectionProfile PresentCollection(const std::string& account, const std::string& state, int64_t now);
    // status with the account's profile and the rest of the response (a session, an error).
    HttpReply ProfileAnswer(int status, const std::string& account, int64_t version, int64_t now,
                            AccountResponse rest = {});
    HttpReply StoreTrouble();
    void SweepNowAndThen(int64_t now);
    RecordOutcome Record(const MatchRecord& match, const std::string* only);

    AccountStore& store_;
    const IdTokenVerifier* verifier_;
    int devTrust_;
    AccountServiceOptions options_;
    AccountClock clock_;
    Log log_;
    RateLimiter challengeLimit_;
    RateLimiter googleLimit_;
    RateLimiter ticketLimit_;
    std::atomic<int64_t> requestCounter_{0};
    std::atomic<int64_t> lastSweepMs_{0};
    ProfileCache profiles_;
    CollectionRules rules_;
};

// The JSON of a response with this profile: the profile's JSON put first into the response's
// own, exactly as the codec writes the whole record (a test holds them byte for byte equal),
// so a kept profile is not encoded again for every request.
std::string WithProfile(const std::string& profileJson, const AccountResponse& rest);

// The client's platform as a session remembers it: a short lower-case word, else "unknown".
std::string PlatformName(const std::string& header);

}  // namespace vex
