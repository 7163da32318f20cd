/*
 * Answers the account requests under "/account/" and gives the match side tickets, loadouts and
 * match records. Handle checks path, method, size and body, then passes a Call with one fixed time
 * to the handler of the operation. Handlers usually go through Limited or SignedIn first; both
 * return a ready refusal, or nothing when the request may go on. Tokens leave in plain form only
 * in the answer, while the store is given their hashes. Answers that show a profile go through
 * ProfileAnswer, which reuses cached JSON when the caller knows the current version.
 */
#include "accounts/AccountService.h"

#include <algorithm>
#include <cctype>

#include "accounts/Nickname.h"
#include "accounts/SecretToken.h"
#include "engine/json/JsonCodec.h"
#include "match/Commanders.h"

namespace vex {
namespace {

// The answers' error texts. The client shows its own texts by status; these are for people
// reading logs and for tools.
namespace Texts {
// Has no full stop because Handle adds a colon and the reader's error.
constexpr const char* BadRequest = "Nieprawidłowe zapytanie";
constexpr const char* TooLarge = "Zapytanie jest za duże.";
constexpr const char* PostOnly = "Konto przyjmuje tylko POST.";
constexpr const char* UnknownOperation = "Nieznana operacja konta.";
constexpr const char* JsonOnly = "Treść zapytania musi być JSON.";
constexpr const char* SignedOut = "Sesja wygasła. Zaloguj się ponownie.";
constexpr const char* TooMany = "Za dużo prób. Spróbuj ponownie za chwilę.";
constexpr const char* StoreDown = "Konto jest chwilowo niedostępne. Spróbuj ponownie.";
constexpr const char* GoogleOff = "Logowanie Google nie jest skonfigurowane na tym serwerze.";
constexpr const char* KeysDown = "Nie można teraz sprawdzić logowania Google. Spróbuj ponownie.";
// Left open at the end: Google appends the fault in brackets and the full stop.
constexpr const char* GoogleRefused = "Google nie potwierdził logowania";
constexpr const char* NoCredential = "Brak tokenu Google lub nonce.";
constexpr const char* DevRemote = "Logowanie deweloperskie działa tylko na tym komputerze.";
constexpr const char* NonceUsed = "Logowanie wygasło lub zostało już użyte. Spróbuj ponownie.";
constexpr const char* NickRule = "Nick musi mieć od 1 do 24 znaków, bez znaków sterujących.";
constexpr const char* NoAvatar = "Nie ma takiego avatara.";
// What the game shows for any refused collection action; the refusal's kind is in the log.
constexpr const char* CollectionRefused = "Nie zapisano kolekcji. Sprawdź wymagania i połączenie.";
constexpr const char* UnknownAction = "Nieznana akcja kolekcji.";
constexpr const char* NeedsNick = "Najpierw zapisz nick dowódcy.";
}  // namespace Texts

// Route registers this prefix and Handle strips it, so both must use the same one.
constexpr std::string_view kPrefix = "/account/";

bool IsJson(const std::string& contentType) {
    // "application/json" is exactly 16 characters, so cutting there lets parameters such as ";
    // charset=utf-8" follow.
    std::string lower = contentType.substr(0, 16);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "application/json";
}

}  // namespace

// Splices a finished profile text into the answer, so a cached profile need not be parsed or
// written again. The profileJson must be one complete JSON value, as it is copied in unchecked.
std::string WithProfile(const std::string& profileJson, const AccountResponse& rest) {
    AccountResponse withoutProfile = rest;
    withoutProfile.profile.reset();
    const std::string others = ToJson(withoutProfile);  // {"session":…}: never empty
    std::string out;
    out.reserve(profileJson.size() + others.size() + 12);
    // Starting at index 1 drops the opening brace of others: {"id":"a"} and {"session":"s"} become
    // {"profile":{"id":"a"},"session":"s"}.
    out.append("{\"profile\":").append(profileJson).append(",").append(others, 1, std::string::npos);
    return out;
}

// Reduces a client's header to a short lowercase word fit for storing: "Android" becomes
// "android", while an empty value, one over 16 characters or one with a space becomes "unknown".
// It never refuses the request.
std::string PlatformName(const std::string& header) {
    if (header.empty() || header.size() > 16) return "unknown";
    std::string name;
    for (unsigned char c : header) {
        const char lower = static_cast<char>(std::tolower(c));
        if (!((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' || lower == '_'))
            return "unknown";
        name.push_back(lower);
    }
    return name;
}

// The verifier may be null, which turns Google sign-in off; a negative devTrust means no developer
// trust. An empty clock falls back to system time, and an empty log is allowed because each use
// tests it.
AccountService::AccountService(AccountStore& store, const IdTokenVerifier* verifier, int devTrust,
                               AccountServiceOptions options, AccountClock clock, Log log)
    : store_(store),
      verifier_(verifier),
      devTrust_(devTrust),
      options_(options),
      clock_(clock ? std::move(clock) : AccountClock(&SystemMilliseconds)),
      log_(std::move(log)),
      challengeLimit_(options.challengePerMinute),
      googleLimit_(options.googlePerMinute),
      ticketLimit_(options.ticketPerMinute),
      profiles_(options.cachedProfiles),
      rules_(CollectionCatalog::BuiltIn(), options.collection) {}

// The handler captures this, so the service must outlive the route.
HttpRoute AccountService::Route() {
    return {std::string(kPrefix), [this](const ServiceRequest& r) { return Handle(r); }};
}

// Builds the answers that carry no profile text; ProfileAnswer does the same work for those that
// do, and both draw request numbers from one counter.
HttpReply AccountService::Answer(int status, AccountResponse response) {
    response.status = status;
    response.requestId = ++requestCounter_;
    HttpReply reply;
    reply.status = status;
    reply.body = ToJson(response);
    // Sessions and tickets must not linger in any cache on the way.
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

HttpReply AccountService::Refuse(int status, const std::string& error) {
    AccountResponse r;
    r.error = error;
    return Answer(status, std::move(r));
}

// The client gets one general text with status 500, whatever went wrong in the store.
HttpReply AccountService::StoreTrouble() { return Refuse(500, Texts::StoreDown); }

// The checks run from cheap to costly, and the body is parsed only after the operation, method and
// size have passed. The first failing check decides the status: 404, 405, 413, 415 or 400.
HttpReply AccountService::Handle(const ServiceRequest& request) {
    const std::string path = request.Path();
    if (path.compare(0, kPrefix.size(), kPrefix) != 0) return Refuse(404, Texts::UnknownOperation);
    const std::string op = path.substr(kPrefix.size());
    using Handler = HttpReply (AccountService::*)(const Call&);
    // Names are matched whole and in lower case, so "Me" or "me/" ends in a 404. A new operation
    // needs a row here.
    static const std::pair<const char*, Handler> kOps[] = {
        {"challenge", &AccountService::Challenge}, {"google", &AccountService::Google},
        {"me", &AccountService::Me},               {"nick", &AccountService::Nick},
        {"avatar", &AccountService::Avatar},       {"collection", &AccountService::Collection},
        {"ticket", &AccountService::Ticket},       {"logout", &AccountService::Logout},
    };
    Handler handler = nullptr;
    for (const auto& [name, h] : kOps)
        if (op == name) handler = h;
    if (!handler) return Refuse(404, Texts::UnknownOperation);
    if (request.method != "POST") {
        HttpReply reply = Refuse(405, Texts::PostOnly);
        reply.headers.emplace_back("Allow", "POST");
        return reply;
    }
    if (request.body.size() > options_.maxBodyBytes) return Refuse(413, Texts::TooLarge);
    // The clock is read once, so expiry, rate limits and day keys within a request agree on the
    // time.
    Call call{request, {}, clock_()};
    // An empty body needs no content type and leaves the fields at their defaults; "challenge",
    // "me", "ticket" and "logout" read none of them.
    if (!request.body.empty()) {
        if (!IsJson(request.Header("content-type"))) return Refuse(415, Texts::JsonOnly);
        // One parser per request thread, kept: making one costs more than reading a small body.
        thread_local JsonReader reader;
        if (!reader.Read(request.body, call.body))
            return Refuse(400, std::string(Texts::BadRequest) + ": " + reader.Error());
    }
    return (this->*handler)(call);
}

// Counts by client address. An empty result means the request may go on; otherwise the caller must
// return the 429, which tells the client when to retry.
std::optional<HttpReply> AccountService::Limited(RateLimiter& limiter, const Call& call) {
    int retryAfter = 0;
    if (limiter.Allow(call.request.clientAddress, call.now, retryAfter)) return std::nullopt;
    HttpReply reply = Refuse(429, Texts::TooMany);
    reply.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    return reply;
}

// On success returns nothing and leaves the account and its profile version in owner; owner must
// not be used when a reply comes back.
std::optional<HttpReply> AccountService::SignedIn(const Call& call, SessionOwner& owner) {
    const auto token = BearerToken(call.request.Header("authorization"));
    if (!token) return Refuse(401, Texts::SignedOut);
    // A store failure is kept apart from a bad session: a 401 would tell the client to sign in
    // again over a passing database fault.
    switch (store_.TouchSession(TokenHash(*token), call.now, options_.sessionLifeMs, options_.sessionRefreshMs,
                                owner)) {
        case StoreStatus::Ok: return std::nullopt;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);
    }
}

// Turns the stored JSON into what the client sees at the given time. It writes nothing, so a text
// that does not read stays in the store as it was.
VexCollectionProfile AccountService::PresentCollection(const std::string& account, const std::string& state,
                                                       int64_t now) {
    CollectionState kept;
    if (rules_.Read(state, kept)) return rules_.Present(kept, now);
    // Shown as unavailable rather than as a fresh collection the commander would think lost.
    if (log_) log_("Accounts: the collection of " + account + " does not read");
    return {};
}

// Fills json from the cache or the store and returns a reply only on trouble. A negative version
// skips the lookup, which callers use after a write or when they don't know the version.
std::optional<HttpReply> AccountService::ProfileJson(const std::string& account, int64_t version, int64_t now,
                                                     std::shared_ptr<const std::string>& json) {
    // The collection shows today's bot allowance and this week's quests, so a kept profile is
    // good for the day it was made on as well as its version.
    const std::string key = account + "|" + CollectionRules::DayKey(now);
    // If the session reports version 7, only a text kept for version 7 under today's key will do;
    // otherwise the store is read.
    if (version >= 0 && (json = profiles_.Find(key, version))) return std::nullopt;
    AccountProfile profile;
    int64_t readAt = 0;
    std::string collection;
    switch (store_.LoadProfile(account, options_.historyLimit, profile, &readAt, &collection)) {
        case StoreStatus::Ok: break;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);  // the account is gone
    }
    profile.collection = PresentCollection(account, collection, now);
    json = std::make_shared<const std::string>(ToJson(profile));
    // Filed under the version the store read along with the profile, not the one the caller
    // passed, which may be -1 or already out of date.
    profiles_.Put(key, readAt, json);
    return std::nullopt;
}

// The rest carries whatever goes beside the profile, such as a new session or an error text, so
// refusals can show the profile too.
HttpReply AccountService::ProfileAnswer(int status, const std::string& account, int64_t version, int64_t now,
                                        AccountResponse rest) {
    std::shared_ptr<const std::string> json;
    if (auto trouble = ProfileJson(account, version, now, json)) return *trouble;
    // Set by hand because this path does not pass through Answer.
    rest.status = status;
    rest.requestId = ++requestCounter_;
    HttpReply reply;
    reply.status = status;
    reply.body = WithProfile(*json, rest);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Clears expired rows on the back of ordinary requests, so no timer thread is needed.
void AccountService::SweepNowAndThen(int64_t now) {
    int64_t last = lastSweepMs_.load();
    // At least 60000 ms must have passed. When several threads get this far together, the exchange
    // succeeds for one and the others leave, so a single sweep runs.
    if (now - last < 60 * 1000 || !lastSweepMs_.compare_exchange_strong(last, now)) return;
    store_.Sweep(now);
}

// First step of signing in: the nonce given here must come back to Google with the token.
HttpReply AccountService::Challenge(const Call& call) {
    if (auto limited = Limited(challengeLimit_, call)) return *limited;
    SweepNowAndThen(call.now);
    AccountResponse r;
    r.nonce = NewSecretToken();
    // An empty token means none could be made; the nonce is sent only once its hash is stored,
    // since Google could not accept it otherwise.
    if (r.nonce.empty() || store_.PutNonce(TokenHash(r.nonce), call.now + options_.nonceLifeMs) != StoreStatus::Ok)
        return StoreTrouble();
    return Answer(200, std::move(r));
}

// Exchanges a Google ID token and a nonce for a session, making the account known to the store on
// the way. The nonce is taken only after the token has been verified, so a refused token does not
// use it up.
HttpReply AccountService::Google(const Call& call) {
    if (auto limited = Limited(googleLimit_, call)) return *limited;
    if (!verifier_) return Refuse(503, Texts::GoogleOff);
    if (call.body.credential.empty() || call.body.nonce.empty()) return Refuse(400, Texts::NoCredential);
    const TokenCheck check = verifier_->Verify(call.body.credential, call.body.nonce, call.now);
    // Checked before the general refusal because missing keys say nothing about the token: 503
    // invites a retry, 401 does not.
    if (check.fault == TokenFault::KeysUnavailable) return Refuse(503, Texts::KeysDown);
    if (!check.ok()) return Refuse(401, std::string(Texts::GoogleRefused) + " (" + TokenFaultText(check.fault) + ").");
    // The developer trust counts only when it is configured and is the one that vouched for this
    // token.
    const bool dev = devTrust_ >= 0 && check.trustIndex == devTrust_;
    if (dev && !call.request.loopback) return Refuse(403, Texts::DevRemote);
    // Only a nonce this server gave out, unused and fresh: a token caught on its way cannot be
    // played again.
    switch (store_.TakeNonce(TokenHash(call.body.nonce), call.now)) {
        case StoreStatus::Ok: break;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::NonceUsed);
    }
    std::string account;
    // The prefix keeps the two sources apart: sub "42" is "google:42" or "dev:42", so a developer
    // sign-in cannot land on a Google account.
    const std::string subject = (dev ? "dev:" : "google:") + check.claims.sub;
    if (store_.AccountForSubject(subject, call.now, account) != StoreStatus::Ok) return StoreTrouble();
    AccountResponse r;
    r.session = NewSecretToken();
    if (r.session.empty() ||
        store_.PutSession(TokenHash(r.session), account, PlatformName(call.request.Header("x-vex-platform")),
                          call.now, call.now + options_.sessionLifeMs) != StoreStatus::Ok)
        return StoreTrouble();
    // No version is known here, so -1 makes the profile come from the store.
    return ProfileAnswer(200, account, -1, call.now, std::move(r));
}

HttpReply AccountService::Me(const Call& call) {
    SessionOwner owner;
    if (auto refused = SignedIn(call, owner)) return *refused;
    // The version came with the session check, so an unchanged profile is answered from the cache
    // without loading it.
    return ProfileAnswer(200, owner.account, owner.profileVersion, call.now);
}

HttpReply AccountService::Nick(const Call& call) {
    SessionOwner owner;
    if (auto refused = SignedIn(call, owner)) return *refused;
    // What gets stored is the normalized form, not the text as sent.
    const auto nick = NormalizeNickname(call.body.nick);
    if (!nick) return Refuse(400, Texts::NickRule);
    switch (store_.SetNick(owner.account, *nick)) {
        case StoreStatus::Ok: break;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);
    }
    // The version from SignedIn predates the change, so it must not be used to look in the cache.
    return ProfileAnswer(200, owner.account, -1, call.now);
}

HttpReply AccountService::Avatar(const Call& call) {
    SessionOwner owner;
    if (auto refused = SignedIn(call, owner)) return *refused;
    // An avatar is a commander's portrait.
    if (call.body.avatar < 0 || call.body.avatar >= VexCommanders::Count) return Refuse(400, Texts::NoAvatar);
    // Any status other than Ok or Failed is answered as signed out, as in the other handlers that
    // write to an account.
    switch (store_.SetAvatar(owner.account, call.body.avatar)) {
        case StoreStatus::Ok: break;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);
    }
    return ProfileAnswer(200, owner.account, -1, call.now);
}

// Runs one collection action as an edit inside the store. The callback reports through refusal and
// unreadable, which are looked at only after the store has returned Ok; an Ok alone does not mean
// that something changed.
HttpReply AccountService::Collection(const Call& call) {
    SessionOwner owner;
    if (auto refused = SignedIn(call, owner)) return *refused;
    const std::string& action = call.body.action;
    if (action != "buy" && action != "equip" && action != "quest" && action != "training")
        return Refuse(400, Texts::UnknownAction);
    CollectionRefusal refusal = CollectionRefusal::None;
    bool unreadable = false;
    // Returning nothing tells the store to keep the text as it is; a returned string replaces the
    // whole record.
    const CollectionEdit edit = [&](const std::string& text) -> std::optional<std::string> {
        CollectionState state;
        if (!rules_.Read(text, state)) {
            unreadable = true;
            return std::nullopt;
        }
        refusal = rules_.Act(state, action, call.body.id, call.now);
        if (refusal != CollectionRefusal::None) return std::nullopt;
        return ToJson(state);
    };
    switch (store_.EditCollection(owner.account, edit)) {
        case StoreStatus::Ok: break;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);
    }
    // Answered as store trouble and not as a refusal, since the commander did nothing wrong, and
    // the record is left untouched.
    if (unreadable) {
        if (log_) log_("Accounts: the collection of " + owner.account + " does not read; left as it is");
        return StoreTrouble();
    }
    if (refusal != CollectionRefusal::None) {
        // Refused: the profile comes back as it was (the edit wrote nothing and the version
        // stayed), so the client keeps showing what it had.
        AccountResponse r;
        r.error = Texts::CollectionRefused;
        const bool unknown = refusal == CollectionRefusal::UnknownItem || refusal == CollectionRefusal::UnknownQuest;
        // An unknown item or quest gives 404 and any other refusal 409, both with the profile
        // attached.
        return ProfileAnswer(unknown ? 404 : 409, owner.account, -1, call.now, std::move(r));
    }
    return ProfileAnswer(200, owner.account, -1, call.now);
}

// Issues a short-lived token that RedeemTicket later turns back into an account, so the session
// token need not be shown to the match side.
HttpReply AccountService::Ticket(const Call& call) {
    if (auto limited = Limited(ticketLimit_, call)) return *limited;
    SessionOwner owner;
    if (auto refused = SignedIn(call, owner)) return *refused;
    const std::string& account = owner.account;
    AccountProfile profile;
    // Loaded with a history limit of 0 because only needsNick is read.
    switch (store_.LoadProfile(account, 0, profile)) {
        case StoreStatus::Ok: break;
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);
    }
    // Online play needs a nickname; the match would have nothing to call this commander.
    if (profile.needsNick) return Refuse(403, Texts::NeedsNick);
    AccountResponse r;
    r.ticket = NewSecretToken();
    if (r.ticket.empty() ||
        store_.PutTicket(TokenHash(r.ticket), account, call.now + options_.ticketLifeMs) != StoreStatus::Ok)
        return StoreTrouble();
    return Answer(200, std::move(r));
}

// Goes straight to the delete without SignedIn, as there is no point in refreshing a session about
// to end. A session the store does not know gets a 401.
HttpReply AccountService::Logout(const Call& call) {
    const auto token = BearerToken(call.request.Header("authorization"));
    if (!token) return Refuse(401, Texts::SignedOut);
    switch (store_.DeleteSession(TokenHash(*token))) {
        case StoreStatus::Ok: return Answer(200, {});
        case StoreStatus::Failed: return StoreTrouble();
        default: return Refuse(401, Texts::SignedOut);
    }
}

// Returns nothing for each kind of failure, so the caller cannot tell a bad ticket from a store
// fault.
std::optional<TicketHolder> AccountService::RedeemTicket(const std::string& ticket) {
    // Text of the wrong shape is turned away before it costs a hash and a store call.
    if (!LooksLikeSecretToken(ticket)) return std::nullopt;
    TicketHolder holder;
    if (store_.TakeTicket(TokenHash(ticket), clock_(), holder.account) != StoreStatus::Ok) return std::nullopt;
    AccountProfile profile;
    std::string collection;
    if (store_.LoadProfile(holder.account, 0, profile, nullptr, &collection) != StoreStatus::Ok || profile.nick.empty())
        return std::nullopt;
    holder.nick = profile.nick;
    // What he wears comes with the ticket: the room has it without asking the database again.
    CollectionState state;
    // A collection that does not read leaves the default cosmetics; it does not keep the commander
    // out of the match.
    if (rules_.Read(collection, state)) holder.cosmetics = state.equipped;
    return holder;
}

// Writes a match seat by seat, each in its own store call, and gathers the outcome. With only set,
// seats of other accounts are passed over. A match that fails CheckMatchRecord is returned before
// anything is written.
RecordOutcome AccountService::Record(const MatchRecord& match, const std::string* only) {
    RecordOutcome outcome;
    outcome.error = CheckMatchRecord(match);
    if (!outcome.ok()) return outcome;
    for (size_t i = 0; i < match.seats.size(); ++i) {
        const RecordedSeat& seat = match.seats[i];
        // Seats without an account have nowhere to be recorded.
        if (seat.account.empty() || (only && seat.account != *only)) continue;
        const MatchEntry entry = EntryForSeat(match, i);
        const int64_t now = clock_();
        bool unreadable = false;
        // The reward is worked out on the collection as the store holds it inside the match's
        // own transaction: recorded and rewarded together, or neither.
        const CollectionEdit reward = [&](const std::string& text) -> std::optional<std::string> {
            CollectionState state;
            if (!rules_.Read(text, state)) {
                unreadable = true;
                return std::nullopt;
            }
            // No reward means no new collection text; the match entry is still recorded.
            if (!rules_.RewardMatch(state, {entry, match.publicRoom, seat.motherHeld}, now)) return std::nullopt;
            return ToJson(state);
        };
        const StoreStatus status = store_.RecordEntry(seat.account, entry, &reward);
        if (unreadable && log_) log_("Accounts: match " + match.id + ": seat " + std::to_string(i) +
                                     ": the collection does not read; recorded without a reward");
        if (status == StoreStatus::Ok) {
            ++outcome.recorded;
        } else if (status == StoreStatus::Duplicate) {
            // Counted but not treated as an error, so handing in the same match again does no harm
            // to the outcome.
            ++outcome.duplicates;
        } else {
            // One seat's trouble does not cost the others their records.
            const std::string why = status == StoreStatus::Missing ? "no such account" : "the store failed";
            // Troubles are joined into one line, for example "seat 1: no such account; seat 3: the
            // store failed".
            outcome.error += (outcome.error.empty() ? "" : "; ") + ("seat " + std::to_string(i) + ": " + why);
        }
    }
    if (!outcome.error.empty() && log_) log_("Accounts: match " + match.id + ": " + outcome.error);
    return outcome;
}

RecordOutcome AccountService::RecordMatch(const MatchRecord& match) { return Record(match, nullptr); }

// Returns nothing for an unreadable collection, where RedeemTicket would fall back to the
// defaults.
std::optional<VexCosmeticLoadout> AccountService::Loadout(const std::string& account) {
    AccountProfile profile;
    std::string text;
    if (account.empty() || store_.LoadProfile(account, 0, profile, nullptr, &text) != StoreStatus::Ok)
        return std::nullopt;
    CollectionState state;
    if (!rules_.Read(text, state)) return std::nullopt;
    return state.equipped;
}

// Records a single commander's early exit: a copy of the match gets "abandoned" on his seat, and
// Record is limited to his account. The caller's match stays unchanged and the other seats are
// left for RecordMatch.
RecordOutcome AccountService::RecordDeparture(const MatchRecord& match, const std::string& account) {
    MatchRecord left = match;
    bool seated = false;
    for (RecordedSeat& seat : left.seats)
        if (!account.empty() && seat.account == account) seat.result = "abandoned", seated = true;
    // Stops here because Record would skip each seat and return an outcome with no error, hiding
    // the mistake.
    if (!seated) return {0, 0, "account " + account + " has no seat in match " + match.id};
    return Record(left, &account);
}

}  // namespace vex
