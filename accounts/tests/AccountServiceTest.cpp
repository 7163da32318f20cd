// The account operations as the game client calls them, against each database.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "accounts/AccountTickets.h"
#include "accounts/Base64Url.h"
#include "accounts/SecretToken.h"
#include "engine/crypto/HmacSha256.h"
#include "accounts/tests/AccountServiceTestSupport.h"

namespace vex::test {
namespace {

// Times in these tests are in milliseconds, so a day is 86,400,000.
constexpr int64_t kDay = 24LL * 60 * 60 * 1000;

// Adds nothing to ServiceFixture, but its name ties the cases below to the list of databases given
// in INSTANTIATE_TEST_SUITE_P.
class AccountServiceTest : public ServiceFixture {};

// Walks one account through the operations in the order a client would use them, each step living
// on what earlier ones returned. The order is part of the test: a ticket is refused until the
// nickname is set, and signing out comes last so that the second session can be shown to survive
// it.
TEST_P(AccountServiceTest, SignInPlayAndSignOut) {
    // challenge → google: a session and a profile that still needs a nickname.
    const std::string nonce = Challenge();
    EXPECT_TRUE(LooksLikeSecretToken(nonce));
    RequestBody google;
    // The nonce travels twice, inside the signed token and beside it in the request. The two have
    // to agree for the sign-in to pass.
    google.credential = Mint(GoogleClaims(nonce, clock_.Seconds()));
    google.nonce = nonce;
    const HttpReply signedIn = Post("google", Body(google));
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    const AccountResponse first = ParseResponse(signedIn);
    EXPECT_TRUE(LooksLikeSecretToken(first.session));
    ASSERT_TRUE(first.profile);
    EXPECT_FALSE(first.profile->id.empty());
    EXPECT_TRUE(first.profile->needsNick);
    EXPECT_TRUE(first.profile->collection.enabled);
    EXPECT_EQ(first.error, "");
    const std::string session = first.session;
    const std::string account = first.profile->id;
    // The store keeps only hashes of what it handed out.
    StoreCounts counts;
    ASSERT_EQ(store_->Counts(counts), StoreStatus::Ok);
    EXPECT_EQ(counts.sessions, 1);
    SessionOwner who;
    // The raw token finds nothing and its hash finds the session, which shows that the row is
    // keyed by the hash.
    EXPECT_EQ(store_->TouchSession(session, clock_.Now(), 30 * kDay, kDay, who), StoreStatus::Missing);
    EXPECT_EQ(store_->TouchSession(TokenHash(session), clock_.Now(), 30 * kDay, kDay, who), StoreStatus::Ok);

    // me → the same profile.
    AccountResponse me = ParseResponse(Post("me", Body({}), session));
    EXPECT_EQ(me.status, 200);
    ASSERT_TRUE(me.profile);
    EXPECT_EQ(me.profile->id, account);
    EXPECT_EQ(me.session, "");  // handed out once, at sign-in

    // Without a nickname there is no online play.
    EXPECT_EQ(Post("ticket", Body({}), session).status, 403);

    // nick, trimmed → the profile with it.
    RequestBody nick;
    nick.nick = "  Kapitan Żbik  ";
    const AccountResponse named = ParseResponse(Post("nick", Body(nick), session));
    EXPECT_EQ(named.status, 200);
    ASSERT_TRUE(named.profile);
    EXPECT_EQ(named.profile->nick, "Kapitan Żbik");
    EXPECT_FALSE(named.profile->needsNick);

    RequestBody avatar;
    avatar.avatar = 2;
    const AccountResponse pictured = ParseResponse(Post("avatar", Body(avatar), session));
    EXPECT_EQ(pictured.status, 200);
    ASSERT_TRUE(pictured.profile);
    EXPECT_EQ(pictured.profile->avatar, 2);

    // ticket → redeemed once by the match server, naming this commander.
    const AccountResponse ticket = ParseResponse(Post("ticket", Body({}), session));
    ASSERT_EQ(ticket.status, 200);
    EXPECT_TRUE(LooksLikeSecretToken(ticket.ticket));
    const auto holder = service_->RedeemTicket(ticket.ticket);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->account, account);
    EXPECT_EQ(holder->nick, "Kapitan Żbik");
    // The first call used the ticket up, so the same text now finds no holder.
    EXPECT_FALSE(service_->RedeemTicket(ticket.ticket));

    // Signing in again finds the same account.
    const std::string again = Challenge();
    // A fresh nonce and token are needed because the first nonce is spent. GoogleClaims gets no
    // third argument in either sign-in, so both tokens speak for the same Google user and must
    // lead to the same account.
    google.credential = Mint(GoogleClaims(again, clock_.Seconds()));
    google.nonce = again;
    const AccountResponse second = ParseResponse(Post("google", Body(google)));
    ASSERT_TRUE(second.profile);
    EXPECT_EQ(second.profile->id, account);
    EXPECT_NE(second.session, session);

    // logout → that session is gone; the other one still works.
    EXPECT_EQ(Post("logout", Body({}), session).status, 200);
    EXPECT_EQ(Post("me", Body({}), session).status, 401);
    EXPECT_EQ(Post("ticket", Body({}), session).status, 401);
    // Signing out twice is not a quiet success: the session no longer exists, so the second try
    // gets the same 401 as the other operations.
    EXPECT_EQ(Post("logout", Body({}), session).status, 401);
    EXPECT_EQ(Post("me", Body({}), second.session).status, 200);
}

// Sends sign-ins that are each wrong in one way and checks the status, the error text, that
// neither profile nor session comes back, and that the store is as it was. Each case is handed a
// nonce issued just before, so a refusal comes from what the case spoils and not from a nonce that
// is old or spent.
TEST_P(AccountServiceTest, RefusedSignInsChangeNothing) {
    // Gives the forged case a real account to aim at, since its claims name the same 2000002, and
    // gives the snapshots an account to compare.
    const Commander known = SignIn("2000002", "Bolek");
    // One reading serves all the claims, because this test does not advance the clock.
    const int64_t now = clock_.Seconds();
    struct Case {
        const char* what;
        int status;
        // Builds the request body from a nonce this server has just issued.
        std::function<RequestBody(const std::string& nonce)> body;
    };
    // Turns a change to the claims into a body builder. The claims are edited before Mint signs
    // them, so the signature is right and only the claim can cause the refusal. The inner lambda
    // captures by copy because it is stored in cases and called after token has returned, when the
    // parameter change is gone.
    auto token = [&](std::function<void(IdTokenClaims&)> change) {
        return [=](const std::string& nonce) {
            IdTokenClaims c = GoogleClaims(nonce, now);
            change(c);
            RequestBody b;
            b.credential = Mint(c);
            b.nonce = nonce;
            return b;
        };
    };
    // A nonce that is really on record, but was asked for from another address. It serves the two
    // cases below about another client's nonce.
    const std::string otherClientsNonce = Challenge("198.51.100.7");
    const std::vector<Case> cases = {
        {"forged signature", 401,
         [&](const std::string& nonce) {
             RequestBody b;
             // Two genuine tokens are minted, one for the default user and one for 2000002. The
             // result takes header and claims from the second, up to its last dot, and the
             // signature of the first from the last dot on. Each part is well formed; they fail
             // only together, because the signature covers other claims.
             const std::string good = Mint(GoogleClaims(nonce, now));
             const std::string other = Mint(GoogleClaims(nonce, now, "2000002"));
             b.credential = other.substr(0, other.rfind('.')) + good.substr(good.rfind('.'));
             b.nonce = nonce;
             return b;
         }},
        {"signed with another key", 401,
         [&](const std::string& nonce) {
             RequestBody b;
             // The token names kTestKid while OtherKey() signs it, so the key id gives no hint
             // that anything is wrong and the signature itself has to be checked.
             b.credential = Mint(GoogleClaims(nonce, now), kTestKid, OtherKey());
             b.nonce = nonce;
             return b;
         }},
        {"alg none", 401,
         [&](const std::string& nonce) {
             RequestBody b;
             // The claims are in order and the signature part is empty. A verifier that let the
             // token's header choose the algorithm would have nothing left to check and would
             // accept it.
             b.credential = RawToken(R"({"alg":"none","kid":"test-key-1"})", ToJson(GoogleClaims(nonce, now)), "");
             b.nonce = nonce;
             return b;
         }},
        {"HS256 with the public key as secret", 401,
         [&](const std::string& nonce) {
             RequestBody b;
             const std::string part = Base64UrlEncode(R"({"alg":"HS256","kid":"test-key-1"})") + "." +
                                      Base64UrlEncode(ToJson(GoogleClaims(nonce, now)));
             // A public key is known to everyone, so anyone can compute this HMAC over the header
             // and claims. It would match in a verifier that took the algorithm from the header
             // and used the PEM text as the shared secret. The 401 shows that the key is not used
             // that way.
             const Sha256Digest mac = HmacSha256(TestKey().PublicPem(), part);
             b.credential = part + "." + Base64UrlEncode(std::string(reinterpret_cast<const char*>(mac.data()), 32));
             b.nonce = nonce;
             return b;
         }},
        {"wrong audience", 401, token([](IdTokenClaims& c) { c.aud = "other.apps.googleusercontent.com"; })},
        {"wrong issuer", 401, token([](IdTokenClaims& c) { c.iss = "https://accounts.example"; })},
        {"expired", 401, token([&](IdTokenClaims& c) { c.iat = now - 7200, c.exp = now - 3600; })},
        {"issued in the future", 401, token([&](IdTokenClaims& c) { c.iat = now + 900, c.exp = now + 4500; })},
        {"missing nonce", 401, token([](IdTokenClaims& c) { c.nonce.clear(); })},
        {"another client's nonce in the token", 401, token([&](IdTokenClaims& c) { c.nonce = otherClientsNonce; })},
        {"another client's nonce in both", 401,
         [&](const std::string&) {
             // A nonce that is real but was issued to someone else, with a token for it: still
             // refused unless both halves agree, and here the token carries a made-up one.
             RequestBody b;
             b.credential = Mint(GoogleClaims("made-up-nonce", now));
             b.nonce = otherClientsNonce;
             return b;
         }},
        {"a nonce this server never issued", 401,
         [&](const std::string&) {
             RequestBody b;
             b.credential = Mint(GoogleClaims("made-up-nonce", now));
             // Token and request agree here, so comparing the two finds nothing wrong and only the
             // record of issued nonces can refuse the sign-in.
             b.nonce = "made-up-nonce";
             return b;
         }},
        {"no credential", 400,
         [&](const std::string& nonce) {
             // A request that lacks one of its halves is malformed, hence 400; the 401 cases above
             // bring both a credential and a nonce and are refused for what these hold. The same
             // goes for the next case.
             RequestBody b;
             b.nonce = nonce;
             return b;
         }},
        {"no nonce", 400,
         [&](const std::string& nonce) {
             RequestBody b;
             b.credential = Mint(GoogleClaims(nonce, now));
             return b;
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Must come before the snapshot. Issuing a nonce writes to the store, and a snapshot taken
        // earlier would differ for that reason alone.
        const std::string nonce = Challenge();
        const StoreSnapshot before = Snapshot(*store_, known.account);
        // Each from an address of its own, clear of the sign-in limit.
        const HttpReply reply = Post("google", Body(c.body(nonce)), "", "192.0.2." + std::to_string(10 + i));
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        const AccountResponse r = ParseResponse(reply);
        EXPECT_FALSE(r.profile) << c.what;
        EXPECT_EQ(r.session, "") << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_EQ(Snapshot(*store_, known.account), before) << c.what;
    }
}

// A nonce has two ends, use and age, and both are tried here. The first sign-in must succeed, or
// the replay after it would prove nothing.
TEST_P(AccountServiceTest, ANonceSignsInOnceAndOnlyWhileFresh) {
    const std::string nonce = Challenge();
    RequestBody b;
    b.credential = Mint(GoogleClaims(nonce, clock_.Seconds()));
    b.nonce = nonce;
    ASSERT_EQ(Post("google", Body(b)).status, 200);

    // The same token again: the nonce is spent.
    StoreCounts before;
    // Counts taken on both sides of the replay show that the refused try adds no session and
    // removes nothing either.
    ASSERT_EQ(store_->Counts(before), StoreStatus::Ok);
    EXPECT_EQ(Post("google", Body(b)).status, 401);
    StoreCounts after;
    ASSERT_EQ(store_->Counts(after), StoreStatus::Ok);
    EXPECT_EQ(after, before);

    // A nonce left standing past its life.
    const std::string stale = Challenge();
    // The clock moves before the token is minted, so the token's own times are fresh and only the
    // age of the nonce, one millisecond past its life, can cause the 401. The life is read from
    // the default options, so the test follows a change made there.
    clock_.Advance(AccountServiceOptions{}.nonceLifeMs + 1);
    b.credential = Mint(GoogleClaims(stale, clock_.Seconds()));
    b.nonce = stale;
    EXPECT_EQ(Post("google", Body(b)).status, 401);
}

// Tries five operations with no session, an unknown one and a malformed one, then lets a real
// session run out. The real one is opened first, so the clock steps below are measured from its
// sign-in.
TEST_P(AccountServiceTest, SessionsAnswer401WhenUnknownExpiredOrGone) {
    const Commander c = SignIn();
    // Stands for a session of the right form that was never issued, in contrast to "not-a-token"
    // below, which fails by its form.
    const std::string unknown = std::string(64, 'a');
    // The body is an empty request. Under a live session an empty nickname earns 400, as the next
    // test shows, so the 401 for "nick" also proves that the session is looked at before the
    // values in the body.
    for (const char* op : {"me", "ticket", "nick", "avatar", "collection"}) {
        EXPECT_EQ(Post(op, Body({}), "").status, 401) << op << " without a session";
        EXPECT_EQ(Post(op, Body({}), unknown).status, 401) << op << " with an unknown session";
        EXPECT_EQ(Post(op, Body({}), "not-a-token").status, 401) << op << " with a malformed session";
    }
    // Sliding: used every 29 days it lives on; idle for 30 it is gone.
    clock_.Advance(29 * kDay);
    EXPECT_EQ(Post("me", Body({}), c.session).status, 200);
    // After this step the session is 58 days old but was last used 29 days ago, so it must still
    // work. An expiry fixed at sign-in would have ended it at day 30. The last step then leaves it
    // unused for 30 days and 1 ms.
    clock_.Advance(29 * kDay);
    EXPECT_EQ(Post("me", Body({}), c.session).status, 200);
    clock_.Advance(30 * kDay + 1);
    EXPECT_EQ(Post("me", Body({}), c.session).status, 401);
    EXPECT_EQ(Post("ticket", Body({}), c.session).status, 401);
}

// Sends a table of names to the nick operation, all for one account. An accepted name must come
// back in its saved form, and a refused one must leave the store untouched. At the end the profile
// is read from the store itself and compared with the last name that passed.
TEST_P(AccountServiceTest, NicknamesFollowTheRules) {
    const Commander c = SignIn("1000001", "Ala");
    // The saved field is what the reply must show for an accepted name, after trimming. It stays
    // empty for refused names, where the snapshots are compared instead.
    struct Case {
        const char* what;
        std::string nick;
        int status;
        std::string saved;
    };
    // The limit of 24 counts characters, not bytes: 24 times ż is 48 bytes and passes, while 25
    // plain letters fail. Trimming comes before counting, so three spaces, 24 letters, a tab and a
    // space are 29 characters going in and 24 coming out. The NUL case gives its length, 4,
    // because a string built from the bare literal would end at the zero.
    const std::vector<Case> cases = {
        {"24 letters", std::string(24, 'x'), 200, std::string(24, 'x')},
        {"24 Polish letters (48 bytes)", [] { std::string s; for (int i = 0; i < 24; ++i) s += "ż"; return s; }(), 200,
         [] { std::string s; for (int i = 0; i < 24; ++i) s += "ż"; return s; }()},
        {"trimmed to 24", "   " + std::string(24, 'y') + "\t ", 200, std::string(24, 'y')},
        {"one letter", "Q", 200, "Q"},
        {"25 letters", std::string(25, 'z'), 400, ""},
        {"25 Polish letters", [] { std::string s; for (int i = 0; i < 25; ++i) s += "ą"; return s; }(), 400, ""},
        {"a tab inside", "Al\ta", 400, ""},
        {"a newline inside", "Al\na", 400, ""},
        {"NUL inside", std::string("Al\0a", 4), 400, ""},
        {"DEL", "Ala\x7f", 400, ""},
        {"C1 control", "Ala\xc2\x85x", 400, ""},
        {"right-to-left override", "Ala\xe2\x80\xaex", 400, ""},
        {"empty", "", 400, ""},
        {"spaces only", "    ", 400, ""},
    };
    // Follows the accepted names. After the table it holds "Q", the last one that passed, so the
    // refused names behind it must have left no trace.
    std::string current = "Ala";
    for (const Case& k : cases) {
        RequestBody b;
        b.nick = k.nick;
        // Taken anew for each case, since an accepted name changes the account and an older
        // snapshot would no longer match.
        const StoreSnapshot before = Snapshot(*store_, c.account);
        const AccountResponse r = ParseResponse(Post("nick", Body(b), c.session));
        EXPECT_EQ(r.status, k.status) << k.what;
        if (k.status == 200) {
            ASSERT_TRUE(r.profile) << k.what;
            EXPECT_EQ(r.profile->nick, k.saved) << k.what;
            current = k.saved;
        } else {
            EXPECT_EQ(Snapshot(*store_, c.account), before) << k.what;
        }
    }
    // Bytes that are not UTF-8 never reach the rules: the body does not read as JSON.
    const StoreSnapshot before = Snapshot(*store_, c.account);
    // The body is written by hand so that the broken byte arrives as it is. In the literal the
    // \xff escape ends at the backslash that follows; a hex digit directly after it would be read
    // as part of the escape.
    EXPECT_EQ(Post("nick", "{\"nick\":\"Ala\xff\"}", c.session).status, 400);
    EXPECT_EQ(Snapshot(*store_, c.account), before);
    AccountProfile p;
    // Reads from the store and not through the service, so a profile copy kept in the service's
    // memory cannot hide what was really saved.
    ASSERT_EQ(store_->LoadProfile(c.account, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.nick, current);
}

// Sends requests that are wrong in size, method, path, content type or content. They all carry a
// live session, so none of the refusals can be put down to a missing sign-in, and each must come
// with an error text and without a profile.
TEST_P(AccountServiceTest, BadRequestsAreRefusedClearly) {
    const Commander c = SignIn();
    const StoreSnapshot before = Snapshot(*store_, c.account);
    // Fills the ServiceRequest by hand so that method, target and content type can be wrong. An
    // empty type leaves the header out altogether, which the request with an empty body further
    // down depends on.
    auto request = [&](const std::string& method, const std::string& target, const std::string& type,
                       const std::string& body) {
        ServiceRequest r;
        r.method = method;
        r.target = target;
        if (!type.empty()) r.headers.emplace_back("content-type", type);
        r.headers.emplace_back("authorization", "Bearer " + c.session);
        r.body = body;
        r.clientAddress = "203.0.113.5";
        return service_->Handle(r);
    };
    RequestBody big;
    // The name alone takes 16 * 1024 = 16384 bytes, so the JSON around it carries the body over
    // the cap. The case after it sends 16385 bytes of spaces, a single byte too many.
    big.nick = std::string(16 * 1024, 'n');
    // The requests run while this list is being built, from top to bottom; the loop below only
    // inspects the replies, and one snapshot comparison after it covers them all. The text
    // nick=Ala appears twice on purpose: labelled as JSON it is unreadable and gets 400, labelled
    // as a form it gets 415 for its type.
    const std::vector<std::tuple<const char*, HttpReply, int>> cases = {
        {"oversized body", request("POST", "/account/nick", "application/json", Body(big)), 413},
        {"just over the cap", request("POST", "/account/me", "application/json", std::string(16 * 1024 + 1, ' ')), 413},
        {"not JSON", request("POST", "/account/nick", "application/json", "nick=Ala"), 400},
        {"a list, not an object", request("POST", "/account/nick", "application/json", "[1]"), 400},
        {"avatar as text", request("POST", "/account/avatar", "application/json", R"({"avatar":"2"})"), 400},
        {"avatar beyond the commanders", request("POST", "/account/avatar", "application/json", R"({"avatar":4})"), 400},
        {"negative avatar", request("POST", "/account/avatar", "application/json", R"({"avatar":-1})"), 400},
        {"form body", request("POST", "/account/nick", "application/x-www-form-urlencoded", "nick=Ala"), 415},
        {"GET", request("GET", "/account/me", "", ""), 405},
        {"unknown operation", request("POST", "/account/delete", "application/json", "{}"), 404},
        {"operation with a tail", request("POST", "/account/me/x", "application/json", "{}"), 404},
        {"the bare prefix", request("POST", "/account/", "application/json", "{}"), 404},
        {"unknown collection action", request("POST", "/account/collection", "application/json",
                                              R"({"action":"steal","id":"frame_gold"})"), 400},
    };
    for (const auto& [what, reply, status] : cases) {
        EXPECT_EQ(reply.status, status) << what << ": " << reply.body;
        const AccountResponse r = ParseResponse(reply);
        EXPECT_FALSE(r.error.empty()) << what;
        EXPECT_FALSE(r.profile) << what;
    }
    EXPECT_EQ(Snapshot(*store_, c.account), before);
    // A query string does not change the operation, and an empty body is all defaults.
    EXPECT_EQ(request("POST", "/account/me?x=1", "", "").status, 200);
    // Expects Allow to be the last header of the 405 reply. A header added behind it would fail
    // this line although Allow is still sent.
    EXPECT_EQ(request("GET", "/account/me", "", "").headers.back().first, "Allow");
}

// Follows tickets through their possible ends: redeemed, replayed, expired, or not a ticket in the
// first place. Both commanders have a nickname from the start, because a ticket is refused without
// one.
TEST_P(AccountServiceTest, TicketsAreOneUseShortLivedAndNameTheirOwnAccount) {
    const Commander ala = SignIn("1000001", "Ala");
    const Commander bolek = SignIn("2000002", "Bolek");
    // Uses EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and so
    // do not compile in a lambda that returns one.
    auto ticket = [&](const Commander& c) {
        const AccountResponse r = ParseResponse(Post("ticket", Body({}), c.session));
        EXPECT_EQ(r.status, 200);
        return r.ticket;
    };
    // Each ticket names the account it was issued to, whoever presents it.
    const std::string forAla = ticket(ala);
    // Both tickets are issued before either is redeemed, and they are redeemed in the opposite
    // order. A service that handed out holders in order of issue would mix the two up.
    const std::string forBolek = ticket(bolek);
    const auto bolekJoins = service_->RedeemTicket(forBolek);
    ASSERT_TRUE(bolekJoins);
    EXPECT_EQ(bolekJoins->account, bolek.account);
    EXPECT_EQ(bolekJoins->nick, "Bolek");
    const auto alaJoins = service_->RedeemTicket(forAla);
    ASSERT_TRUE(alaJoins);
    EXPECT_EQ(alaJoins->account, ala.account);
    EXPECT_EQ(alaJoins->nick, "Ala");

    // Replayed.
    EXPECT_FALSE(service_->RedeemTicket(forAla));
    // Expired: 60 s and it is gone (and spent by the try).
    const std::string late = ticket(ala);
    // Exactly 60 s and not a millisecond more, so a ticket whose age equals its life already
    // counts as expired.
    clock_.Advance(60 * 1000);
    EXPECT_FALSE(service_->RedeemTicket(late));
    // Not a ticket at all, or one never issued.
    EXPECT_FALSE(service_->RedeemTicket(""));
    // A session is a secret of the same form as a ticket, and a valid one here, yet it must not
    // pass for a ticket.
    EXPECT_FALSE(service_->RedeemTicket(ala.session));
    EXPECT_FALSE(service_->RedeemTicket(std::string(64, '0')));
    StoreCounts counts;
    ASSERT_EQ(store_->Counts(counts), StoreStatus::Ok);
    // Three tickets were issued up to here: two were redeemed and the expired one was spent by the
    // try. A count above zero would mean that one of them had stayed behind.
    EXPECT_EQ(counts.tickets, 0);

    // The match server's check speaks the same.
    AccountTickets check(*service_);
    std::string account;
    const std::string once = ticket(bolek);
    EXPECT_TRUE(check.Redeem(once, account));
    EXPECT_EQ(account, bolek.account);
    EXPECT_FALSE(check.Redeem(once, account));
}

// Records one match in three calls and then reads both profiles. Only two of the four seats have
// an account. The departure stores Bolek's seat, the first full record stores Ala's and counts
// Bolek's as a duplicate, and repeating it finds both already there, hence two duplicates and no
// second match in the totals.
TEST_P(AccountServiceTest, MatchesLandInTheProfiles) {
    const Commander ala = SignIn("1000001", "Ala");
    const Commander bolek = SignIn("2000002", "Bolek");
    MatchRecord match;
    match.id = "match-1";
    match.endedMs = clock_.Now();
    match.mode = "2v2";
    // Seats are filled by position, so the order of the fields matters. After the result, the
    // second number is the kills and the last the eliminations; for Ala these are the 40 and the 1
    // checked below.
    match.seats = {
        {"Ala", 1, false, ala.account, "win", 600, 40, 5, 300, 1},
        {"Bolek", 2, false, bolek.account, "loss", 600, 12, 1, 200, 0},
        {"Gość", 1, false, "", "win", 600, 3, 0, 100, 0},
        {"Bot 4", 2, true, "", "loss", 600, 9, 2, 250, 1},
    };
    // Bolek leaves first: his seat is recorded then, as abandoned; the match's end skips him.
    const RecordOutcome left = service_->RecordDeparture(match, bolek.account);
    EXPECT_TRUE(left.ok()) << left.error;
    EXPECT_EQ(left.recorded, 1);
    const RecordOutcome ended = service_->RecordMatch(match);
    EXPECT_TRUE(ended.ok()) << ended.error;
    EXPECT_EQ(ended.recorded, 1);
    EXPECT_EQ(ended.duplicates, 1);
    EXPECT_EQ(service_->RecordMatch(match).duplicates, 2);

    const AccountResponse a = ParseResponse(Post("me", Body({}), ala.session));
    ASSERT_TRUE(a.profile);
    EXPECT_EQ(a.profile->played, 1);
    EXPECT_EQ(a.profile->wins, 1);
    // A percentage and not a fraction: one win in one match gives 100.0.
    EXPECT_DOUBLE_EQ(a.profile->winRate, 100.0);
    EXPECT_EQ(a.profile->kills, 40);
    ASSERT_EQ(a.profile->history.size(), 1u);
    const MatchEntry& e = a.profile->history[0];
    EXPECT_EQ(e.id, "match-1");
    EXPECT_EQ(e.mode, "2v2");
    EXPECT_EQ(e.result, "win");
    // The guest without an account counts as a human too, and so does Bolek although he left: Ala,
    // Bolek and Gość make three.
    EXPECT_EQ(e.humans, 3);
    EXPECT_EQ(e.bots, 1);
    // Bolek sits on side 2 and Ala on side 1, so she faced a human. His early departure does not
    // turn the match into one against bots only.
    EXPECT_TRUE(e.humanOpponent);
    EXPECT_FALSE(e.cooperative);
    EXPECT_EQ(e.eliminations, 1);
    ASSERT_EQ(e.roster.size(), 4u);
    // The self mark depends on whose profile is read. This one is Ala's, so her seat has it and
    // Bolek's does not.
    EXPECT_TRUE(e.roster[0].self);
    EXPECT_FALSE(e.roster[1].self);
    EXPECT_TRUE(e.roster[3].bot);
    ASSERT_EQ(a.profile->modes.size(), 1u);
    EXPECT_EQ(a.profile->modes[0].mode, "2v2");
    EXPECT_EQ(a.profile->modes[0].wins, 1);

    const AccountResponse b = ParseResponse(Post("me", Body({}), bolek.session));
    ASSERT_TRUE(b.profile);
    EXPECT_EQ(b.profile->played, 1);
    EXPECT_EQ(b.profile->wins, 0);
    // His seat says "loss" in the record, but the departure was stored first as abandoned and the
    // later records did not replace it.
    EXPECT_EQ(b.profile->abandoned, 1);
    ASSERT_EQ(b.profile->history.size(), 1u);
    EXPECT_EQ(b.profile->history[0].result, "abandoned");
    EXPECT_EQ(b.profile->modes[0].abandoned, 1);
}

// Spoils one thing at a time in a good record and expects the whole record to be refused with
// nothing stored. The good record itself is stored at the very end, together with a seat that has
// no real account.
TEST_P(AccountServiceTest, BrokenMatchRecordsAreRefusedWhole) {
    const Commander ala = SignIn();
    MatchRecord good;
    good.id = "m";
    good.endedMs = clock_.Now();
    good.mode = "ffa";
    // This record must be valid as it stands, or the cases below would be refused for the wrong
    // reason. The last call shows that it is, by storing this seat.
    good.seats = {{"Ala", 0, false, ala.account, "win", 60, 1, 1, 1, 0}};
    const std::vector<std::pair<const char*, std::function<void(MatchRecord&)>>> cases = {
        {"no id", [](MatchRecord& m) { m.id.clear(); }},
        {"unknown mode", [](MatchRecord& m) { m.mode = "chess"; }},
        {"unknown result", [](MatchRecord& m) { m.seats[0].result = "draw"; }},
        {"no end time", [](MatchRecord& m) { m.endedMs = 0; }},
        {"negative kills", [](MatchRecord& m) { m.seats[0].kills = -1; }},
        {"a bot with an account", [](MatchRecord& m) { m.seats[0].bot = true; }},
        {"one account in two seats", [](MatchRecord& m) { m.seats.push_back(m.seats[0]); }},
    };
    const StoreSnapshot before = Snapshot(*store_, ala.account);
    for (const auto& [what, change] : cases) {
        // Each case changes a copy of its own, so that faults do not pile up from one case to the
        // next.
        MatchRecord m = good;
        change(m);
        const RecordOutcome out = service_->RecordMatch(m);
        EXPECT_FALSE(out.ok()) << what;
        EXPECT_EQ(out.recorded, 0) << what;
    }
    // The record is good, but the account named as leaving has no seat in it.
    EXPECT_FALSE(service_->RecordDeparture(good, "someone-else").ok());
    EXPECT_EQ(Snapshot(*store_, ala.account), before);
    // An account that does not exist costs the others nothing.
    good.seats.push_back({"Ghost", 0, false, "no-such-account", "loss", 60, 0, 0, 0, 0});
    // A partial success: Ala's seat is stored while the unknown account makes ok() false, so a
    // caller has to look at both values. That her seat counts as recorded and not as a duplicate
    // also shows that none of the refused tries had stored it, since they used the same match id.
    const RecordOutcome out = service_->RecordMatch(good);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.recorded, 1);
}

// Two services on one database play two server processes. The first reads the profile until it has
// a copy of its own, then the second changes the nickname and records a match. The first must show
// each change on its next read; a copy dropped only after the service's own writes would fail
// here.
TEST_P(AccountServiceTest, AKeptProfileNeverOutlivesAChange) {
    const Commander ala = SignIn("1000001", "Ala");
    // A second server process on the same database.
    std::string error;
    auto otherStore = OpenStore(error);
    ASSERT_TRUE(otherStore) << error;
    AccountService other(*otherStore, verifier_.get(), -1, {}, clock_.Fn(), nullptr);
    // Takes the service as an argument so that the same question can be put to either process. If
    // the reply has no profile, a blank one is returned, and the comparisons that follow fail
    // instead of reading an empty optional.
    auto me = [&](AccountService& service) {
        ServiceRequest r;
        r.method = "POST";
        r.target = "/account/me";
        r.headers = {{"authorization", "Bearer " + ala.session}};
        r.clientAddress = "203.0.113.5";
        const AccountResponse response = ParseResponse(service.Handle(r));
        EXPECT_TRUE(response.profile);
        return response.profile.value_or(AccountProfile{});
    };
    EXPECT_EQ(me(*service_).nick, "Ala");
    EXPECT_EQ(me(*service_).nick, "Ala");  // now from the kept copy
    // Lets the second service load the profile before it changes it, so its own earlier read is
    // part of the test as well.
    EXPECT_EQ(me(other).nick, "Ala");

    // Changed through the other process: this one sees it at once.
    ServiceRequest nick;
    nick.method = "POST";
    nick.target = "/account/nick";
    nick.headers = {{"content-type", "application/json"}, {"authorization", "Bearer " + ala.session}};
    nick.body = R"({"nick":"Ala Druga"})";
    ASSERT_EQ(other.Handle(nick).status, 200);
    EXPECT_EQ(me(*service_).nick, "Ala Druga");

    // A recorded match changes the profile by another road than a nickname does, so the kept copy
    // must give way to this as well.
    MatchRecord match;
    match.id = "m-1";
    match.endedMs = clock_.Now();
    match.mode = "ffa";
    match.seats = {{"Ala Druga", 0, false, ala.account, "win", 90, 1, 1, 1, 0}};
    ASSERT_EQ(other.RecordMatch(match).recorded, 1);
    const AccountProfile after = me(*service_);
    EXPECT_EQ(after.played, 1);
    ASSERT_EQ(after.history.size(), 1u);
    EXPECT_EQ(after.history[0].id, "m-1");
}

// WithProfile takes a profile already written as JSON and puts it into a response. Its output is
// held against ToJson of the whole response as exact text, so a difference in field order,
// escaping or separators between the two shows up here.
TEST(WithProfileTest, SplicesExactlyAsTheCodecWritesTheWholeResponse) {
    AccountResponse full;
    full.profile.emplace();
    full.profile->id = "abc";
    // Quotes and Polish letters have to come through the splice unchanged; text that was escaped a
    // second time would no longer match.
    full.profile->nick = "Zażółć \"gęślą\"";
    full.profile->winRate = 33.5;
    full.profile->modes.push_back({"ffa", 3, 1, 10, 2, 300, 1, 900, 0});
    MatchEntry e;
    e.id = "m";
    e.roster = {{"A", 1, false, true}, {"B", 2, true, false}};
    // Two entries, each with two seats, so that the separators inside nested lists are compared
    // too.
    full.profile->history = {e, e};
    full.session = "s";
    full.error = "błąd";
    full.status = 409;
    full.requestId = 77;
    EXPECT_EQ(WithProfile(ToJson(*full.profile), full), ToJson(full));
    AccountResponse bare;
    bare.profile.emplace();
    // The other extreme, with everything but an empty profile at its default. However the codec
    // treats default values, the splice has to do the same.
    EXPECT_EQ(WithProfile(ToJson(*bare.profile), bare), ToJson(bare));
}

// Runs each AccountServiceTest case once per database. WithProfileTest is a plain TEST and is not
// repeated.
INSTANTIATE_TEST_SUITE_P(Databases, AccountServiceTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

// Small limits, so a test can run into them.
class RateLimitTest : public ServiceFixture {
protected:
    // The three limits differ, so a limit applied to the wrong operation would give the wrong
    // number of accepted requests.
    AccountServiceOptions Options() const override {
        AccountServiceOptions o;
        o.challengePerMinute = 3;
        o.googlePerMinute = 2;
        o.ticketPerMinute = 4;
        return o;
    }
};

// For each limited operation this uses up what is left for one address, expects 429 on the next
// request, checks that another address still gets through, and then waits just long enough for one
// more request to pass. The order of the cases matters, because the allowances left over from
// SignIn depend on it.
TEST_P(RateLimitTest, EachLimitedOperationAnswers429PerAddress) {
    const Commander c = SignIn();  // spends one challenge of 203.0.113.5 (the google one is back
                                   // by the time its case runs)
    struct Case {
        const char* op;
        int allowed;  // still left for 203.0.113.5
        // A little more than the time one request takes to come back: 60 s / 3 = 20 s, 60 s / 2 =
        // 30 s and 60 s / 4 = 15 s, each with 100 ms added. That is enough for one request and too
        // little for two, which is why the second post after the wait must be refused.
        int periodMs;
    };
    // Challenge starts with 2 of its 3 because SignIn used one. When google's turn comes, the
    // clock has moved on by 20.1 + 60 = 80.1 s, well past the 30 s its spent request needs, so it
    // has its full 2 again.
    for (const Case& k : {Case{"challenge", 2, 20100}, Case{"google", 2, 30100}, Case{"ticket", 4, 15100}}) {
        // The google posts carry no credential and fail, yet they still count against the limit.
        // The checks therefore ask for "not 429" and not for 200.
        auto post = [&](const std::string& address) { return Post(k.op, Body({}), c.session, address).status; };
        for (int i = 0; i < k.allowed; ++i) EXPECT_NE(post("203.0.113.5"), 429) << k.op << " #" << i;
        const HttpReply limited = Post(k.op, Body({}), c.session, "203.0.113.5");
        EXPECT_EQ(limited.status, 429) << k.op;
        EXPECT_EQ(ParseResponse(limited).status, 429);
        bool retryAfter = false;
        // The header must also have a value other than 0, which would tell the client to try again
        // at once.
        for (const auto& [name, value] : limited.headers) retryAfter = retryAfter || (name == "Retry-After" && value != "0");
        EXPECT_TRUE(retryAfter) << k.op;
        // Another client is not held back.
        EXPECT_NE(post("198.51.100.9"), 429) << k.op;
        // The allowance comes back with time.
        clock_.Advance(k.periodMs);
        EXPECT_NE(post("203.0.113.5"), 429) << k.op;
        EXPECT_EQ(post("203.0.113.5"), 429) << k.op;
        // A full minute restores the whole allowance, whatever the limit per minute is.
        clock_.Advance(60000);
    }
    // Operations without a limit are not counted.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Post("me", Body({}), c.session).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Databases, RateLimitTest, testing::Values(Backend::Sqlite), BackendName);

// Many request threads at once on one store, without limits in the way.
class ConcurrencyTest : public ServiceFixture {
protected:
    // Zero turns a limit off; it does not mean that nothing is allowed.
    AccountServiceOptions Options() const override {
        AccountServiceOptions o;
        o.challengePerMinute = o.googlePerMinute = o.ticketPerMinute = 0;
        return o;
    }
};

// Eight threads run 15 rounds each of reading the profile, taking a ticket, redeeming it twice,
// recording a match and changing the nickname. Each thread keeps to its own account, so the
// outcome is known exactly although the store is shared: no failures, 8 * 15 = 120 redeemed
// tickets, and final totals that do not depend on timing.
TEST_P(ConcurrencyTest, RequestThreadsShareTheStoreSafely) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 15;
    std::vector<Commander> commanders;
    // The sign-ins finish before the first thread starts; from then on the vector is only read and
    // needs no lock.
    for (int i = 0; i < kThreads; ++i) commanders.push_back(SignIn(std::to_string(5000 + i), "Pilot " + std::to_string(i)));
    std::atomic<int> failures{0};
    std::atomic<int> redeemed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is copied because the loop moves on while the thread runs. What is captured
        // by reference stays alive until the threads are joined below.
        threads.emplace_back([&, t] {
            const Commander& c = commanders[static_cast<size_t>(t)];
            for (int round = 0; round < kRounds; ++round) {
                if (Post("me", Body({}), c.session).status != 200) ++failures;
                const AccountResponse ticket = ParseResponse(Post("ticket", Body({}), c.session));
                const auto holder = service_->RedeemTicket(ticket.ticket);
                if (holder && holder->account == c.account) ++redeemed;
                if (service_->RedeemTicket(ticket.ticket)) ++failures;  // never twice, whatever the timing
                MatchRecord match;
                // Thread and round together make the id unique, so each record must store exactly
                // one seat and cannot be taken for a duplicate.
                match.id = "m-" + std::to_string(t) + "-" + std::to_string(round);
                match.endedMs = clock_.Now();
                match.mode = "ffa";
                // Odd rounds are wins. Of rounds 0 to 14 these are 1, 3, 5, 7, 9, 11 and 13, seven
                // in all, which is also what kRounds / 2 gives.
                match.seats = {{"Pilot", 0, false, c.account, round % 2 ? "win" : "loss", 60, 2, 1, 10, 0}};
                if (service_->RecordMatch(match).recorded != 1) ++failures;
                RequestBody nick;
                nick.nick = "Pilot " + std::to_string(t) + "." + std::to_string(round);
                if (Post("nick", Body(nick), c.session).status != 200) ++failures;
            }
        });
    }
    // The counters and profiles are checked only after all threads have ended, when nothing can
    // change them any more.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(redeemed.load(), kThreads * kRounds);
    for (const Commander& c : commanders) {
        const AccountResponse me = ParseResponse(Post("me", Body({}), c.session));
        ASSERT_TRUE(me.profile);
        EXPECT_EQ(me.profile->played, kRounds);
        EXPECT_EQ(me.profile->wins, kRounds / 2);
        // Expects all 15 matches in the history, so kRounds must not grow beyond the number of
        // entries the service returns.
        EXPECT_EQ(me.profile->history.size(), static_cast<size_t>(kRounds));
        // The nickname of the last round must be the one that stayed. For thread 3 that is "Pilot
        // 3.14", and from the dot on it reads ".14".
        EXPECT_EQ(me.profile->nick.substr(me.profile->nick.find('.')), "." + std::to_string(kRounds - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, ConcurrencyTest, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

// Being a suite of its own, it can be run on another list of databases than AccountServiceTest,
// here SQLite alone.
class UnconfiguredTest : public ServiceFixture {};

// Sends one well-formed sign-in to two services that cannot check it: one whose key file does not
// exist and one without any verifier. Both must answer 503 and not 401, and neither may use up the
// nonce.
TEST_P(UnconfiguredTest, GoogleSignInWithoutKeysOrClientIdIs503) {
    const std::string nonce = Challenge();
    RequestBody b;
    b.credential = Mint(GoogleClaims(nonce, clock_.Seconds()));
    b.nonce = nonce;
    // No key file: nothing can be checked, which is not the client's fault.
    JwksFileSource missing(jwksPath_ + ".missing", nullptr);
    // Declared before the service that is given its address, so it is destroyed after that
    // service.
    IdTokenVerifier verifier;
    verifier.Trust(missing, GoogleIssuers(), kClientId);
    AccountService noKeys(*store_, &verifier, -1, {}, clock_.Fn(), nullptr);
    ServiceRequest r;
    r.method = "POST";
    r.target = "/account/google";
    r.headers.emplace_back("content-type", "application/json");
    r.body = Body(b);
    r.clientAddress = "203.0.113.5";
    EXPECT_EQ(noKeys.Handle(r).status, 503);
    AccountService noGoogle(*store_, nullptr, -1, {}, clock_.Fn(), nullptr);
    // The same request is sent again unchanged, which works because the first refusal left its
    // nonce unspent.
    EXPECT_EQ(noGoogle.Handle(r).status, 503);
    // The nonce is still good for a working server.
    EXPECT_EQ(Snapshot(*store_, "").counts.nonces, 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, UnconfiguredTest, testing::Values(Backend::Sqlite), BackendName);

}  // namespace
}  // namespace vex::test
