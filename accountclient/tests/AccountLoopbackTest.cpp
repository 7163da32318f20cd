// VexAccount and the desktop sign-in against the real account service on loopback: the game
// server's HTTP side with the development sign-in in a process of its own, and a small program
// in the browser's place that fills in the sign-in form and follows the redirect back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "accountclient/AccountTexts.h"
#include "accountclient/DesktopAccount.h"
#include "accountclient/SessionFile.h"
#include "accountclient/VexAccount.h"
#include "accountclient/tests/ServerProcess.h"
#include "online/VexNetwork.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;
namespace T = AccountTexts;

// A plain function whose address can be handed over as the environment lookup; taking the address
// of a standard library function is not something the standard promises to work.
const char* Env(const char* name) { return std::getenv(name); }

// One game run: the desktop helper and the account component, as the game makes them.
struct Client {
    // The server's address goes in through VEX_SERVER_URL, which wins over the default address
    // passed below. It is set for the length of MakeDesktopAccount and then removed, because the
    // environment belongs to the whole process and would otherwise reach whatever is made next.
    Client(const std::string& serverUrl, const fs::path& sessionFile, double signInSeconds = 60) {
        ::setenv("VEX_SERVER_URL", serverUrl.c_str(), 1);
        DesktopAccount made = MakeDesktopAccount("wss://unused.example/vex-ws", &Env,
                                                 [&](DesktopGoogleAccount::Settings& s) {
                                                     s.sessionFile = sessionFile;
                                                     s.signInSeconds = signInSeconds;
                                                     s.warn = [](const std::string&) {};
                                                 });
        ::unsetenv("VEX_SERVER_URL");
        helper = std::move(made.helper);
        account = std::move(made.account);
    }

    // Frames until the account is no longer busy; false when it stays busy too long.
    bool Settle(double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        // Updates before looking at the clock, so an account that is already idle returns true at
        // once, without a sleep, and whatever has arrived is applied at least once even with a
        // limit of zero.
        do {
            account->Update();
            if (!account->Busy()) return true;
            // Gives the server process and the helper time to work instead of spinning; the
            // answers they produce are applied by the next Update.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    std::unique_ptr<DesktopGoogleAccount> helper;  // outlives the component that uses it
    // Declared last and so destroyed first, while the helper it points to still exists.
    std::unique_ptr<VexAccount> account;
};

// Gives each test a server process, a directory and a session path of its own. The browser program
// and its mode travel through environment variables, which are process-wide, so they are set
// before a test and removed after it.
class AccountLoopbackTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs that go on side by side apart; what an
        // earlier run left under the same name is deleted first.
        dir_ = fs::path(testing::TempDir()) / ("account-loopback-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "server");
        std::string error;
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown.
        ASSERT_TRUE(server_.Start(VEX_TEST_SERVER, (dir_ / "server").string(), error)) << error;
        serverUrl_ = server_.WebSocketUrl();
        // The "data" directory is not created here, so a stored session also shows that its
        // directory gets made on the way.
        sessionFile_ = dir_ / "data" / "account-session.json";
        ::setenv("VEX_BROWSER", VEX_TEST_BROWSER, 1);
        ::unsetenv("VEX_TEST_BROWSER_MODE");
        // Values set in the developer's shell would take the place of the development sign-in on
        // loopback and send the test to another provider.
        for (const char* name : {"VEX_OAUTH_AUTH_URL", "VEX_OAUTH_TOKEN_URL", "VEX_OAUTH_CLIENT_ID"}) ::unsetenv(name);
    }
    void TearDown() override {
        // Stopped before the directory is deleted, since the server was started with its own
        // directory inside it.
        server_.Stop();
        ::unsetenv("VEX_BROWSER");
        ::unsetenv("VEX_TEST_BROWSER_MODE");
        fs::remove_all(dir_);
    }

    fs::path dir_;
    ServerProcess server_;
    std::string serverUrl_;
    fs::path sessionFile_;
};

// Follows one commander through three runs of the game. The order matters: the name must be saved
// before a ticket is given, the second run must restore the session before the first one ends it,
// and the third needs the session that has been ended by then.
TEST_F(AccountLoopbackTest, SignInNickTicketRestoreSignOutAndTheOldSessionRefused) {
    Client first(serverUrl_, sessionFile_);
    std::vector<std::optional<AccountProfile>> changes;
    first.account->Changed = [&](const std::optional<AccountProfile>& p) { changes.push_back(p); };
    first.account->Start();
    EXPECT_FALSE(first.account->Busy()) << "nothing stored yet: a guest";

    first.account->SignIn();
    // Checked before any Update: SignIn sets this text itself, without waiting for an answer.
    EXPECT_EQ(first.account->StatusLine(), T::ConnectingGoogle);
    ASSERT_TRUE(first.Settle()) << first.account->StatusLine();
    ASSERT_TRUE(first.account->SignedIn()) << first.account->StatusLine();
    const std::string& url = first.helper->LastAuthorizationUrl();
    // The port is different in each run, so the last part stops right after the escaped colon in
    // front of it.
    for (const char* part : {"/dev-login/authorize?", "response_type=code", "code_challenge_method=S256", "state=",
                             "nonce=", "redirect_uri=http%3A%2F%2F127.0.0.1%3A"})
        EXPECT_NE(url.find(part), std::string::npos) << part << " in " << url;
    // One sign-in raises Changed once; the earlier Start, which found no session, raised nothing.
    ASSERT_EQ(changes.size(), 1u);

    // The session is on disk, for this user only.
    struct stat st {};
    ASSERT_EQ(::stat(sessionFile_.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions: read
    // and write for the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Read through a separate SessionFile, so it is what the disk holds and not what the account
    // remembers. The copy is needed again at the end, when the ended session is put back.
    const std::optional<std::string> session = SessionFile(sessionFile_).Load();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->empty());

    // A brand-new commander names himself before he may play.
    ASSERT_TRUE(first.account->NeedsNick());
    EXPECT_EQ(first.account->StatusLine(), T::SetNick);
    // The outer optional tells whether the callback ran at all, the inner one is its answer. Here
    // the callback must have run and brought nothing.
    std::optional<std::optional<std::string>> refused;
    first.account->Ticket([&](std::optional<std::string> t) { refused = t; });
    ASSERT_TRUE(refused) << "refused at once, without asking the service";
    EXPECT_FALSE(*refused);
    EXPECT_EQ(first.account->StatusLine(), T::NickFirst);
    // Too long a name comes back as a failure that leaves the account idle again, so the next
    // SaveNick is not ignored as it would be while Busy is set.
    first.account->SaveNick(std::string(25, 'x'));
    ASSERT_TRUE(first.Settle());
    EXPECT_EQ(first.account->StatusLine(), T::NickFailed);
    first.account->SaveNick("Kelda");
    EXPECT_EQ(first.account->StatusLine(), T::SavingNick);
    ASSERT_TRUE(first.Settle());
    EXPECT_EQ(first.account->ProfileNick(), "Kelda");
    EXPECT_FALSE(first.account->NeedsNick());
    EXPECT_EQ(first.account->StatusLine(), "Konto Google · 0 meczów · 0 zwycięstw");

    std::optional<std::optional<std::string>> ticket;
    first.account->Ticket([&](std::optional<std::string> t) { ticket = t; });
    ASSERT_TRUE(first.Settle());
    ASSERT_TRUE(ticket);
    ASSERT_TRUE(*ticket);
    // An empty ticket would mean a guest, so having one is not enough for a signed-in commander.
    EXPECT_FALSE((*ticket)->empty());

    // The network client asks the account for a ticket before its "join", and the server
    // seats the commander on it.
    {
        VexNetwork::Settings settings;
        settings.defaultUrl = serverUrl_;
        // Hides the real environment from the network client, which leaves defaultUrl as the
        // address in use.
        settings.getenv = [](const char*) -> const char* { return nullptr; };
        settings.origin = "http://127.0.0.1";
        settings.warn = [](const std::string&) {};
        VexNetwork network(settings, first.account.get());
        std::vector<NetMessage> received;
        network.Received = [&](const NetMessage& m) { received.push_back(m); };
        network.Connect("Kelda", "quick", "", "ffa", 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // An "error" ends the wait as well, so a refused join fails at once with the server's
        // message instead of after 30 seconds.
        const auto welcomed = [&] {
            for (const NetMessage& m : received)
                if (m.type == "welcome" || m.type == "error") return true;
            return false;
        };
        while (!welcomed() && std::chrono::steady_clock::now() < until) {
            // Both have to be driven: the ticket's answer reaches the network client through the
            // account's Update, and the join can follow only then.
            first.account->Update();
            network.Update(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(welcomed()) << network.Error;
        // Looks at the first message, so an error that came before the welcome fails the test too.
        EXPECT_EQ(received.front().type, "welcome") << received.front().message;
        EXPECT_FALSE(first.account->Busy());
        network.Leave();
    }

    // The next run of the game finds the session and the commander again.
    Client second(serverUrl_, sessionFile_);
    second.account->Start();
    EXPECT_EQ(second.account->StatusLine(), T::LoadingProfile);
    ASSERT_TRUE(second.Settle());
    ASSERT_TRUE(second.account->SignedIn()) << second.account->StatusLine();
    EXPECT_EQ(second.account->ProfileNick(), "Kelda");

    first.account->SignOut();
    ASSERT_TRUE(first.Settle());
    EXPECT_FALSE(first.account->SignedIn());
    EXPECT_EQ(first.account->StatusLine(), T::SignedOut);
    EXPECT_FALSE(fs::exists(sessionFile_)) << "signing out forgets the session on disk";
    ASSERT_FALSE(changes.empty());
    // The last change carries no profile, which is how a sign-out is told to the listener.
    EXPECT_FALSE(changes.back());

    // The second run still holds the ended session: its next ticket is refused with 401.
    std::optional<std::optional<std::string>> late;
    second.account->Ticket([&](std::optional<std::string> t) { late = t; });
    ASSERT_TRUE(second.Settle());
    ASSERT_TRUE(late);
    EXPECT_FALSE(*late);
    EXPECT_EQ(second.account->StatusLine(), T::TicketFailed);
    // The refusal drops the profile as well, so this run becomes a guest without having signed out
    // itself.
    EXPECT_FALSE(second.account->SignedIn());

    // And a run that starts with the ended session on disk comes back as a guest.
    ASSERT_TRUE(SessionFile(sessionFile_).Store(*session).Ok());
    Client third(serverUrl_, sessionFile_);
    third.account->Start();
    ASSERT_TRUE(third.Settle());
    EXPECT_FALSE(third.account->SignedIn());
    // A different text from the one after a sign-out the player asked for, since here the stored
    // session was turned down.
    EXPECT_EQ(third.account->StatusLine(), T::SignInAgain);
    EXPECT_FALSE(SessionFile(sessionFile_).Load()) << "the refused session is cleared";
}

TEST_F(AccountLoopbackTest, TheSameCommanderSignsInAgainAfterSigningOut) {
    Client client(serverUrl_, sessionFile_);
    client.account->SignIn();
    ASSERT_TRUE(client.Settle());
    ASSERT_TRUE(client.account->SignedIn()) << client.account->StatusLine();
    // A copy, because signing out discards the profile it is read from.
    const std::string id = client.account->Profile()->id;
    client.account->SignOut();
    ASSERT_TRUE(client.Settle());
    client.account->SignIn();
    ASSERT_TRUE(client.Settle());
    ASSERT_TRUE(client.account->SignedIn()) << client.account->StatusLine();
    // The service recognises the same person by the sign-in and finds the old account instead of
    // making a second one.
    EXPECT_EQ(client.account->Profile()->id, id);
}

TEST_F(AccountLoopbackTest, BrowsersThatDoNotFinishTheSignInEndWithAText) {
    struct Case {
        const char* mode;
        double signInSeconds;
        std::string status;
    };
    // Only the idle browser is meant to reach its limit, so it gets one second. The other two have
    // 60, more than the 30 Settle allows, so a sign-in that ended by timing out would fail the
    // test instead of passing late.
    const std::vector<Case> cases = {
        {"wrong-state", 60, "Odpowiedź logowania nie pasuje do tej próby. Spróbuj ponownie."},
        {"deny", 60, "Logowanie Google zostało przerwane."},
        {"idle", 1, "Logowanie Google trwało zbyt długo. Spróbuj ponownie."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ::setenv("VEX_TEST_BROWSER_MODE", c.mode, 1);
        // A new client for each case, since the sign-in limit is fixed when the helper is made.
        Client client(serverUrl_, sessionFile_, c.signInSeconds);
        client.account->SignIn();
        ASSERT_TRUE(client.Settle());
        EXPECT_FALSE(client.account->SignedIn());
        EXPECT_EQ(client.account->StatusLine(), c.status);
        EXPECT_FALSE(fs::exists(sessionFile_));
    }
}

// The listener has to turn the stray away and keep waiting, or the real redirect would find nobody
// there.
TEST_F(AccountLoopbackTest, AStrayRequestToTheListenerDoesNotSpoilTheSignIn) {
    ::setenv("VEX_TEST_BROWSER_MODE", "stray", 1);
    Client client(serverUrl_, sessionFile_);
    client.account->SignIn();
    ASSERT_TRUE(client.Settle());
    EXPECT_TRUE(client.account->SignedIn()) << client.account->StatusLine();
}

TEST_F(AccountLoopbackTest, ABrowserThatCannotStartAndASignInCalledOff) {
    {
        ::setenv("VEX_BROWSER", (dir_ / "no-such-browser").c_str(), 1);
        Client client(serverUrl_, sessionFile_);
        client.account->SignIn();
        ASSERT_TRUE(client.Settle());
        // A browser that does not start ends the attempt with a text of its own, not with the wait
        // running out.
        EXPECT_EQ(client.account->StatusLine(), T::CannotOpenGoogle);
    }
    {
        ::setenv("VEX_BROWSER", VEX_TEST_BROWSER, 1);
        ::setenv("VEX_TEST_BROWSER_MODE", "idle", 1);
        // Ten minutes, far beyond the test's length, so that only the sign-out can end the wait.
        Client client(serverUrl_, sessionFile_, 600);
        client.account->SignIn();
        // Waits for up to about ten seconds (2000 rounds of 5 ms). Update must run meanwhile,
        // because the helper is asked only after the service's first answer has been applied.
        for (int i = 0; i < 2000 && !client.account->AwaitingGoogle(); ++i) {
            client.account->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(client.account->AwaitingGoogle());
        EXPECT_TRUE(client.helper->Waiting());
        client.account->SignOut();
        // No Update lies between SignOut and this check: calling the attempt off takes effect at
        // once and waits for no answer.
        EXPECT_FALSE(client.account->Busy());
        EXPECT_FALSE(client.helper->Waiting()) << "the browser wait ended with the attempt";
        EXPECT_EQ(client.account->StatusLine(), T::SignedOut);
    }
}

}  // namespace
}  // namespace vex::test
