// VexAccount against a scripted account service and sign-in helper: every request's shape,
// every status line, the busy rules, the generation counter and the callbacks queue.
#include <gtest/gtest.h>

#include <thread>

#include "accountclient/AccountTexts.h"
#include "accountclient/VexAccount.h"
#include "accountclient/tests/AccountFakes.h"

namespace vex::test {
namespace {

namespace T = AccountTexts;

constexpr const char* kBase = "https://game.example/account/";
// Bodies are compared as exact text, so the order of the fields counts, and the ones an operation
// does not use still go out as "" or 0.
const std::string kEmptyBody = R"({"credential":"","nonce":"","nick":"","action":"","id":"","avatar":0})";

// Plays both the account service and the sign-in helper. Requests pile up in net_->sent until
// Answer or Offline settles the oldest; the helper's outcome is given through google_.callback.
// Either way the account acts on it in Update, which stands for one frame of the game.
class VexAccountTest : public testing::Test {
public:  // the case tables below play the service through the fixture
    void SetUp() override { Make(); }

    // Builds a fresh account on the same net_ and google_. The old one is destroyed first, so that
    // two never live at once: the class has a shared instance. The request counter and changes_
    // carry over, so tests that make several accounts compare against a count taken before or
    // clear the list.
    void Make() {
        VexAccount::Options options;
        options.baseUrl = kBase;
        options.clientId = "client-1";
        options.platform = "desktop";
        options.warn = [](const std::string&) {};
        account_.reset();
        account_ = std::make_unique<VexAccount>(options, std::make_unique<FakeTransport>(net_), &google_);
        account_->Changed = [this](const std::optional<AccountProfile>& p) { changes_.push_back(p); };
    }

    // The operation of the oldest request not answered yet ("" when there is none).
    std::string Pending() const {
        if (net_->sent.empty()) return "";
        return net_->sent.front().request.url.substr(std::string(kBase).size());
    }
    // Needs a request waiting. The reference points into the queue and ends when that request is
    // answered.
    const HttpRequest& PendingRequest() const { return net_->sent.front().request; }

    // Answers the oldest request and runs a frame; returns its operation.
    std::string Answer(int status, const std::string& body) {
        HttpResponse r;
        r.ok = true;
        r.status = status;
        r.body = body;
        return Deliver(std::move(r));
    }
    // A request that got no HTTP answer: a connect error, with no status or body set.
    std::string Offline() {
        HttpResponse r;
        r.error = HttpError::Connect;
        r.errorText = "connection refused";
        return Deliver(std::move(r));
    }
    // Takes the request off the queue before Update runs its callback, because that callback may
    // send the next request, which must then be the oldest one. With nothing waiting it records a
    // failure and returns "", so the test goes on without touching an empty queue.
    std::string Deliver(HttpResponse r) {
        EXPECT_FALSE(net_->sent.empty());
        if (net_->sent.empty()) return "";
        const std::string op = Pending();
        net_->ready.emplace_back(std::move(net_->sent.front().done), std::move(r));
        net_->sent.pop_front();
        account_->Update();
        return op;
    }

    // The body of a successful challenge answer, written by the same ToJson the account's messages
    // use.
    static std::string Nonce(const std::string& nonce) {
        AccountResponse r;
        r.nonce = nonce;
        return ToJson(r);
    }

    // Walks the whole sign-in: challenge, the helper's token, then its exchange at "google". The
    // Update in between is needed because the helper's result only waits in a queue until a frame
    // runs. changes_ is emptied at the end, so a test counts only what happens after signing in. A
    // failed ASSERT here leaves this helper, not the calling test.
    void SignInAs(const AccountProfile& profile, const std::string& session = "sess-1") {
        account_->SignIn();
        ASSERT_EQ(Answer(200, Nonce("n-1")), "challenge");
        ASSERT_TRUE(google_.callback);
        google_.callback->Success("id-token");
        account_->Update();
        ASSERT_EQ(Answer(200, ProfileBody(profile, session)), "google");
        ASSERT_TRUE(account_->SignedIn());
        changes_.clear();
    }

    // Shared with the transport that the account owns, so the test can still look at the traffic
    // after handing the transport over.
    std::shared_ptr<FakeTransport::Shared> net_ = std::make_shared<FakeTransport::Shared>();
    // Declared before account_, which holds a pointer to it: members are destroyed in reverse
    // order, so the account goes first.
    FakeGoogle google_;
    std::unique_ptr<VexAccount> account_;
    std::vector<std::optional<AccountProfile>> changes_;
};

std::string Header(const HttpRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
        if (k == name) return v;
    return "<none>";
}

TEST_F(VexAccountTest, EveryRequestIsAPostOfTheSixFieldsWithThePlatformAndTheBearerOnceSignedIn) {
    account_->SignIn();
    // Read fully before the Answer below, which removes the request this refers to.
    const HttpRequest& challenge = PendingRequest();
    EXPECT_EQ(challenge.method, "POST");
    EXPECT_EQ(challenge.url, std::string(kBase) + "challenge");
    EXPECT_EQ(challenge.body, kEmptyBody);
    EXPECT_EQ(Header(challenge, "Content-Type"), "application/json");
    EXPECT_EQ(Header(challenge, "X-Vex-Platform"), "desktop");
    EXPECT_EQ(Header(challenge, "Authorization"), "<none>");
    EXPECT_DOUBLE_EQ(challenge.timeoutSeconds, 20);
    EXPECT_EQ(challenge.redirectLimit, 0);
    Answer(200, Nonce("n-1"));
    EXPECT_EQ(google_.lastClientId, "client-1");
    EXPECT_EQ(google_.lastNonce, "n-1");
    // The token is exchanged together with the nonce of the same challenge, and still without a
    // bearer, since no session exists yet.
    google_.callback->Success("id-token");
    account_->Update();
    EXPECT_EQ(PendingRequest().body, R"({"credential":"id-token","nonce":"n-1","nick":"","action":"","id":"","avatar":0})");
    EXPECT_EQ(Header(PendingRequest(), "Authorization"), "<none>");
    Answer(200, ProfileBody(MakeProfile("acc-1", "Ala"), "sess-1"));

    struct Case {
        std::function<void()> start;
        std::string op;
        std::string body;
    };
    // The order matters: the cases share one signed-in account, and signing out has to come last
    // because it ends the session the others send as their bearer.
    const std::vector<Case> cases = {
        {[&] { account_->Refresh(); }, "me", kEmptyBody},
        {[&] { account_->SaveNick("Kelda"); }, "nick", R"({"credential":"","nonce":"","nick":"Kelda","action":"","id":"","avatar":0})"},
        {[&] { account_->SaveAvatar(3); }, "avatar", R"({"credential":"","nonce":"","nick":"","action":"","id":"","avatar":3})"},
        {[&] { account_->CollectionAction("equip", "frame-2"); }, "collection",
         R"({"credential":"","nonce":"","nick":"","action":"equip","id":"frame-2","avatar":0})"},
        {[&] { account_->Ticket([](std::optional<std::string>) {}); }, "ticket", kEmptyBody},
        {[&] { account_->SignOut(); }, "logout", kEmptyBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        c.start();
        // Exactly one request: the case before was fully answered, and this operation sends no
        // more than its own.
        ASSERT_EQ(net_->sent.size(), 1u);
        EXPECT_EQ(Pending(), c.op);
        EXPECT_EQ(PendingRequest().body, c.body);
        EXPECT_EQ(Header(PendingRequest(), "Authorization"), "Bearer sess-1");
        EXPECT_EQ(Header(PendingRequest(), "X-Vex-Platform"), "desktop");
        // Each operation gets the kind of answer it expects, so that the account is idle and
        // signed in for the next case. These profile answers bring no new session, and the bearer
        // stays sess-1.
        if (c.op == "ticket") {
            AccountResponse t;
            t.ticket = "tk";
            Answer(200, ToJson(t));
        } else if (c.op == "logout") {
            Answer(200, "{}");
        } else {
            Answer(200, ProfileBody(MakeProfile("acc-1", "Ala")));
        }
    }
    // Signed out: no bearer any more.
    account_->SignIn();
    EXPECT_EQ(Header(PendingRequest(), "Authorization"), "<none>");
}

// Follows the state between the steps: busy from the first call until the profile arrives, with
// AwaitingGoogle set while the helper has the turn. The session is handed to the helper to keep,
// and Changed fires once, at the end.
TEST_F(VexAccountTest, SignInShowsEachStepAndEndsSignedInWithTheSessionKept) {
    account_->SignIn();
    EXPECT_TRUE(account_->Busy());
    EXPECT_EQ(account_->StatusLine(), T::ConnectingGoogle);
    Answer(200, Nonce("n-1"));
    EXPECT_TRUE(account_->Busy());
    EXPECT_TRUE(account_->AwaitingGoogle());
    google_.callback->Success("id-token");
    EXPECT_EQ(Pending(), "") << "the helper's result waits for the frame";
    account_->Update();
    EXPECT_EQ(account_->StatusLine(), T::LoadingProfile);
    Answer(200, ProfileBody(MakeProfile("acc-1", "Ala", false, 3, 1), "sess-1"));
    EXPECT_FALSE(account_->Busy());
    EXPECT_TRUE(account_->SignedIn());
    // The status line is built from the profile: 3 matches and 1 win, the last two arguments of
    // MakeProfile above.
    EXPECT_EQ(account_->StatusLine(), "Konto Google · 3 meczów · 1 zwycięstw");
    EXPECT_EQ(account_->Status(), account_->StatusLine());
    EXPECT_EQ(google_.kept, "sess-1");
    ASSERT_EQ(changes_.size(), 1u);
    ASSERT_TRUE(changes_[0]);
    EXPECT_EQ(changes_[0]->nick, "Ala");
    EXPECT_TRUE(account_->Ready());
}

TEST_F(VexAccountTest, ANewAccountAsksForItsNickAndIsNotReady) {
    SignInAs(MakeProfile("acc-1", "", true));
    // The empty nick replaces the usual line with the match counts, and the account is signed in
    // but not ready.
    EXPECT_EQ(account_->StatusLine(), T::SetNick);
    EXPECT_TRUE(account_->NeedsNick());
    EXPECT_FALSE(account_->Ready());
}

// Each case begins with the challenge waiting and plays the sign-in up to its own point of
// failure. Wherever that is, the account must end idle, without a session, and with no request
// left over.
TEST_F(VexAccountTest, EverySignInFailureEndsAGuestWithItsText) {
    struct Case {
        const char* name;
        std::function<void(VexAccountTest&)> play;
        std::string_view status;
    };
    const std::vector<Case> cases = {
        {"challenge offline", [](VexAccountTest& t) { t.Offline(); }, T::NoAccountConnection},
        {"challenge refused", [](VexAccountTest& t) { t.Answer(429, R"({"error":"x"})"); }, T::NoAccountConnection},
        {"challenge garbled", [](VexAccountTest& t) { t.Answer(200, "<html>"); }, T::NoAccountConnection},
        {"helper cannot open",
         [](VexAccountTest& t) {
             // The helper refuses to start, so the attempt ends within the answer to the
             // challenge, and no callback or further frame is needed.
             t.google_.opens = false;
             t.Answer(200, Nonce("n"));
         },
         T::CannotOpenGoogle},
        {"helper failure",
         [](VexAccountTest& t) {
             t.Answer(200, Nonce("n"));
             // The helper's text is shown to the player word for word, unlike the service's
             // errors, which are replaced by fixed lines.
             t.google_.callback->Failure("Anulowano.");
             t.account_->Update();
         },
         "Anulowano."},
        {"google refused",
         [](VexAccountTest& t) {
             t.Answer(200, Nonce("n"));
             t.google_.callback->Success("tok");
             t.account_->Update();
             t.Answer(401, R"({"error":"bad token"})");
         },
         T::GoogleNotConfirmed},
        {"google answers a profile with no id",
         [](VexAccountTest& t) {
             t.Answer(200, Nonce("n"));
             t.google_.callback->Success("tok");
             t.account_->Update();
             // A 200 alone is not enough: without an account id the answer counts as a refusal,
             // even though it carries a session.
             t.Answer(200, ProfileBody(MakeProfile("", "Ala"), "s"));
         },
         T::GoogleNotConfirmed},
        {"google offline",
         [](VexAccountTest& t) {
             t.Answer(200, Nonce("n"));
             t.google_.callback->Success("tok");
             t.account_->Update();
             t.Offline();
         },
         T::GoogleNotConfirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets what a case changed, such as opens = false, before a new account is made on it.
        google_ = FakeGoogle();
        Make();
        account_->SignIn();
        c.play(*this);
        EXPECT_FALSE(account_->Busy());
        EXPECT_FALSE(account_->SignedIn());
        EXPECT_FALSE(account_->HasSession());
        EXPECT_EQ(account_->StatusLine(), c.status);
        EXPECT_TRUE(net_->sent.empty());
    }
}

TEST_F(VexAccountTest, ASessionThatCannotBeKeptStillSignsInAndSaysSo) {
    // Keeping the session fails, which costs only the next start: the player is signed in for this
    // run, and the status line says so in place of the match counts.
    google_.keeps = false;
    account_->SignIn();
    Answer(200, Nonce("n"));
    google_.callback->Success("tok");
    account_->Update();
    Answer(200, ProfileBody(MakeProfile("acc-1", "Ala"), "sess-1"));
    EXPECT_TRUE(account_->SignedIn());
    EXPECT_EQ(account_->StatusLine(), T::SessionNotKept);
    EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(VexAccountTest, SigningInTwiceQuicklyMakesOneAttempt) {
    account_->SignIn();
    // Ignored because the first attempt is still busy with its challenge.
    account_->SignIn();
    EXPECT_EQ(net_->requests, 1);
    Answer(200, Nonce("n"));
    account_->SignIn();  // still waiting for the player in the browser
    EXPECT_EQ(net_->requests, 1);
    EXPECT_EQ(google_.signIns, 1);
}

// Each attempt belongs to a generation, and signing out raises it. A helper that answers late
// still carries the old number, so its result is dropped when the frame gets to it.
TEST_F(VexAccountTest, AGoogleSuccessAfterTheAttemptWasCalledOffLandsNowhere) {
    account_->SignIn();
    Answer(200, Nonce("n-1"));
    // A copy, because the next sign-in replaces google_.callback and the old one has to speak
    // after that.
    const auto first = google_.callback;
    const uint64_t before = account_->Generation();
    // While the account waits for the browser it is busy, yet SignOut is accepted: it ends the
    // attempt at once and tells the helper. With no session there is nothing to revoke at the
    // service.
    account_->SignOut();  // called off while the browser is open
    EXPECT_GT(account_->Generation(), before);
    EXPECT_FALSE(account_->Busy());
    EXPECT_EQ(account_->StatusLine(), T::SignedOut);
    EXPECT_EQ(google_.signOuts, 1);
    EXPECT_EQ(net_->requests, 1) << "nothing to tell the service";

    first->Success("late-token");
    account_->Update();
    EXPECT_TRUE(net_->sent.empty());

    // A newer attempt is not disturbed by the older one's late words either.
    account_->SignIn();
    Answer(200, Nonce("n-2"));
    first->Failure("stare");
    first->Success("old-token");
    account_->Update();
    EXPECT_TRUE(net_->sent.empty()) << "the old attempt's token is not exchanged";
    EXPECT_EQ(account_->StatusLine(), T::ConnectingGoogle);
    EXPECT_TRUE(account_->Busy());
    // Only the newer attempt goes on, and its token tok-2 is paired with its own nonce n-2.
    google_.callback->Success("tok-2");
    account_->Update();
    EXPECT_EQ(PendingRequest().body, R"({"credential":"tok-2","nonce":"n-2","nick":"","action":"","id":"","avatar":0})");
}

TEST_F(VexAccountTest, AnAnswerFromBeforeASignOutIsDropped) {
    SignInAs(MakeProfile("acc-1", "Ala"));
    account_->SignOut();
    // The service's agreement completes the sign-out, which raises the generation and so cuts off
    // the callback kept from signing in.
    Answer(200, "{}");
    // The old sign-in's helper speaks again: its generation is gone.
    google_.callback->Success("again");
    account_->Update();
    EXPECT_TRUE(net_->sent.empty());
    EXPECT_FALSE(account_->SignedIn());
}

TEST_F(VexAccountTest, HelperResultsFromAnotherThreadRunOnTheFrameInOrder) {
    account_->SignIn();
    Answer(200, Nonce("n"));
    // The callback may be used from any thread, as it only queues the result. Joining first makes
    // sure both results are queued before the check that nothing has been applied yet.
    std::thread platform([cb = google_.callback] {
        cb->Failure("pierwsza");
        cb->Failure("druga");
    });
    platform.join();
    EXPECT_EQ(account_->StatusLine(), T::ConnectingGoogle) << "nothing applied off the frame";
    account_->Update();
    // The first clears Busy; the second belongs to the same attempt and sets its text as well.
    EXPECT_EQ(account_->StatusLine(), "druga");
    EXPECT_FALSE(account_->Busy());
}

// A kept session is tried with "me" at start. Only a 401 proves it dead and clears it; when the
// service is offline or in trouble the player starts as a guest, but the session stays kept for
// another try.
TEST_F(VexAccountTest, RestoreChecksTheKeptSessionAtStart) {
    struct Case {
        const char* name;
        std::optional<std::string> kept;
        std::function<void(VexAccountTest&)> answer;
        bool signedIn;
        std::string_view status;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {"no session", std::nullopt, nullptr, false, "", false},
        {"valid", "sess-9", [](VexAccountTest& t) { t.Answer(200, ProfileBody(MakeProfile("acc-9", "Bo", false, 2, 2))); },
         true, "Konto Google · 2 meczów · 2 zwycięstw", false},
        {"expired", "sess-9", [](VexAccountTest& t) { t.Answer(401, R"({"error":"x"})"); }, false, T::SignInAgain, true},
        {"offline", "sess-9", [](VexAccountTest& t) { t.Offline(); }, false, T::RefreshFailed, false},
        {"server trouble", "sess-9", [](VexAccountTest& t) { t.Answer(503, ""); }, false, T::RefreshFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        google_ = FakeGoogle();
        google_.kept = c.kept;
        Make();
        // Make leaves changes_ alone, and the expired case below counts exactly one change.
        changes_.clear();
        account_->Start();
        // A null answer marks the case with nothing kept: no request is sent, and the status line
        // stays empty.
        if (c.answer) {
            EXPECT_EQ(Pending(), "me");
            EXPECT_TRUE(account_->Busy());
            EXPECT_EQ(account_->StatusLine(), T::LoadingProfile);
            EXPECT_EQ(Header(PendingRequest(), "Authorization"), "Bearer " + *c.kept);
            c.answer(*this);
        }
        EXPECT_TRUE(net_->sent.empty());
        EXPECT_FALSE(account_->Busy());
        EXPECT_EQ(account_->SignedIn(), c.signedIn);
        EXPECT_EQ(account_->StatusLine(), c.status);
        // Clearing stores an empty session, so "" and no value both count as gone. For "offline"
        // the left side is false, as sess-9 is still there, and so is the right; for "expired"
        // both are true.
        EXPECT_EQ(!google_.kept || google_.kept->empty(), c.cleared || !c.kept);
        if (c.cleared) {
            ASSERT_EQ(changes_.size(), 1u);
            EXPECT_FALSE(changes_[0]);
        }
    }
}

// Runs each operation twice, once accepted and once refused with a 400. Success takes over the
// returned profile and reports one change; a refusal shows the operation's own text and leaves the
// profile as it was.
TEST_F(VexAccountTest, EachChangeShowsItsOwnSuccessAndFailure) {
    struct Case {
        const char* name;
        std::function<void(VexAccount&)> start;
        std::string_view whileRunning;  // "" where the operation sets no line of its own
        std::string_view success;
        std::string_view failure;
    };
    // Matches the 5 matches and 4 wins in the successful answer below. The collection actions show
    // a text of their own instead, chosen by the action's name.
    const std::string profileLine = "Konto Google · 5 meczów · 4 zwycięstw";
    const std::vector<Case> cases = {
        {"nick", [](VexAccount& a) { a.SaveNick("Kelda"); }, T::SavingNick, profileLine, T::NickFailed},
        {"refresh", [](VexAccount& a) { a.Refresh(); }, T::LoadingProfile, profileLine, T::RefreshFailed},
        {"avatar", [](VexAccount& a) { a.SaveAvatar(2); }, "", profileLine, T::AvatarFailed},
        {"quest", [](VexAccount& a) { a.CollectionAction("quest", "q1"); }, T::SavingCollection, T::QuestClaimed,
         T::CollectionFailed},
        {"training", [](VexAccount& a) { a.CollectionAction("training", "t1"); }, T::SavingCollection,
         T::TrainingClaimed, T::CollectionFailed},
        {"equip", [](VexAccount& a) { a.CollectionAction("equip", "f1"); }, T::SavingCollection, T::CollectionSaved,
         T::CollectionFailed},
    };
    for (const Case& c : cases) {
        for (const bool succeed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (succeed ? " ok" : " refused"));
            google_ = FakeGoogle();
            Make();
            SignInAs(MakeProfile("acc-1", "Ala"));
            // Saving an avatar sets no line while it runs, so the line from signing in must still
            // stand.
            const std::string before = account_->StatusLine();
            c.start(*account_);
            EXPECT_TRUE(account_->Busy());
            EXPECT_EQ(account_->StatusLine(), c.whileRunning.empty() ? std::string_view(before) : c.whileRunning);
            // The answer changes the nick for each operation, not just for "nick", so ProfileNick
            // shows whether the returned profile was taken over.
            if (succeed)
                Answer(200, ProfileBody(MakeProfile("acc-1", "Kelda", false, 5, 4)));
            else
                Answer(400, R"({"error":"nie"})");
            EXPECT_FALSE(account_->Busy());
            EXPECT_EQ(account_->StatusLine(), succeed ? c.success : c.failure);
            EXPECT_TRUE(account_->SignedIn()) << "a refusal keeps the account";
            EXPECT_EQ(account_->ProfileNick(), succeed ? "Kelda" : "Ala");
            EXPECT_EQ(changes_.size(), succeed ? 1u : 0u);
        }
    }
}

// An ignored call sends nothing and leaves the status line alone. For a guest the line stays
// empty; with a refresh running it stays at loading.
TEST_F(VexAccountTest, ChangesAreIgnoredWhileBusyOrForAGuest) {
    const std::vector<std::function<void(VexAccount&)>> changes = {
        [](VexAccount& a) { a.SaveNick("X"); },      [](VexAccount& a) { a.Refresh(); },
        [](VexAccount& a) { a.SaveAvatar(1); },      [](VexAccount& a) { a.CollectionAction("quest", "q"); },
    };
    for (const auto& change : changes) change(*account_);  // a guest
    EXPECT_EQ(net_->requests, 0);
    EXPECT_EQ(account_->StatusLine(), "");

    SignInAs(MakeProfile("acc-1", "Ala"));
    const int before = net_->requests;
    account_->Refresh();
    for (const auto& change : changes) change(*account_);
    // Unlike the wait for the browser, a running request cannot be called off: SignOut is ignored
    // here, as are SignIn and the changes. The counter therefore rises by one, for the refresh
    // itself.
    account_->SignOut();
    account_->SignIn();
    EXPECT_EQ(net_->requests, before + 1);
    EXPECT_EQ(account_->StatusLine(), T::LoadingProfile);
}

// The callback has three outcomes: an empty string lets a guest join without a ticket, no value
// means the player may not join now, and a text is the ticket itself.
TEST_F(VexAccountTest, TicketsForGuestsNicklessCommandersAndSignedInOnes) {
    std::vector<std::optional<std::string>> got;
    const auto collect = [&](std::optional<std::string> t) { got.push_back(std::move(t)); };

    account_->Ticket(collect);  // a guest joins without one, at once
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string());
    EXPECT_EQ(net_->requests, 0);

    SignInAs(MakeProfile("acc-1", "", true));
    const int before = net_->requests;
    account_->Ticket(collect);
    // The refusal comes within the call, without a request or a frame.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[1]);
    EXPECT_EQ(account_->StatusLine(), T::NickFirst);
    EXPECT_EQ(net_->requests, before) << "no request without a nick";

    google_ = FakeGoogle();
    Make();
    SignInAs(MakeProfile("acc-1", "Ala"));
    account_->Ticket(collect);
    EXPECT_TRUE(account_->Busy());
    // The second call is refused at once with the same line as a missing nick, while the first
    // stays in flight. Its ticket therefore arrives as the fourth result, after the refusal.
    account_->Ticket(collect);  // while one is running
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[2]);
    EXPECT_EQ(account_->StatusLine(), T::NickFirst);
    AccountResponse t;
    t.ticket = "ticket-1";
    Answer(200, ToJson(t));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3], "ticket-1");
    EXPECT_FALSE(account_->Busy());
}

TEST_F(VexAccountTest, ATicketRefusedKeepsTheAccountUnlessTheSessionIsGone) {
    struct Case {
        const char* name;
        int status;
        bool offline;
        bool staysSignedIn;
    };
    // Status 0 is only a filler, as the offline case sends no answer. The "{}" body makes the 200
    // a success without a ticket, which counts as a failure.
    for (const Case& c : {Case{"refused", 403, false, true}, Case{"offline", 0, true, true},
                          Case{"ticketless 200", 200, false, true}, Case{"expired", 401, false, false}}) {
        SCOPED_TRACE(c.name);
        google_ = FakeGoogle();
        Make();
        SignInAs(MakeProfile("acc-1", "Ala"));
        std::vector<std::optional<std::string>> got;
        account_->Ticket([&](std::optional<std::string> t) { got.push_back(std::move(t)); });
        if (c.offline)
            Offline();
        else
            Answer(c.status, "{}");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_FALSE(got[0]);
        // The line is the same for each failure, even for the 401 that also ends the session; only
        // that one reports a change, to no profile.
        EXPECT_EQ(account_->StatusLine(), T::TicketFailed);
        EXPECT_FALSE(account_->Busy());
        EXPECT_EQ(account_->SignedIn(), c.staysSignedIn);
        EXPECT_EQ(account_->HasSession(), c.staysSignedIn);
        EXPECT_EQ(changes_.size(), c.staysSignedIn ? 0u : 1u);
    }
}

// The session is dropped only when the service confirms it is gone. A 401 says just that, so it
// counts as done like a 200. Offline or on a 500 the player stays signed in with the session kept,
// and can try again.
TEST_F(VexAccountTest, SigningOutNeedsTheServerToAgree) {
    struct Case {
        const char* name;
        int status;
        bool offline;
        bool done;
    };
    for (const Case& c : {Case{"ok", 200, false, true}, Case{"session already gone", 401, false, true},
                          Case{"offline", 0, true, false}, Case{"server trouble", 500, false, false}}) {
        SCOPED_TRACE(c.name);
        google_ = FakeGoogle();
        Make();
        SignInAs(MakeProfile("acc-1", "Ala"));
        const uint64_t generation = account_->Generation();
        account_->SignOut();
        EXPECT_TRUE(account_->Busy());
        if (c.offline)
            Offline();
        else
            Answer(c.status, "{}");
        EXPECT_FALSE(account_->Busy());
        EXPECT_EQ(account_->SignedIn(), !c.done);
        EXPECT_EQ(account_->HasSession(), !c.done);
        EXPECT_EQ(account_->StatusLine(), c.done ? T::SignedOut : T::SignOutNeedsServer);
        EXPECT_EQ(google_.signOuts, c.done ? 1 : 0);
        // A failed sign-out must not raise the generation, as the account goes on as before.
        EXPECT_EQ(account_->Generation(), generation + (c.done ? 1 : 0));
        // The helper is given an empty session to keep, which is how a kept one is cleared; hence
        // "" here and not an empty optional.
        EXPECT_EQ(google_.kept, c.done ? std::optional<std::string>("") : std::optional<std::string>("sess-1"));
        ASSERT_EQ(changes_.size(), c.done ? 1u : 0u);
        if (c.done) {
            EXPECT_FALSE(changes_[0]);
        }
    }
}

// The account registers itself while it lives and takes itself back when destroyed, so callers of
// Instance must expect null.
TEST_F(VexAccountTest, TheComponentIsTheSharedInstanceWhileItLives) {
    EXPECT_EQ(VexAccount::Instance(), account_.get());
    account_.reset();
    EXPECT_EQ(VexAccount::Instance(), nullptr);
}

}  // namespace
}  // namespace vex::test
