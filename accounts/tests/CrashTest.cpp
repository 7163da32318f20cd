// An acknowledged change survives the server process dying on the spot.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "accounts/OpenAccountStore.h"
#include "accounts/tests/AccountTestSupport.h"

namespace vex::test {
namespace {

TEST(CrashTest, AnAcknowledgedChangeSurvivesSigkill) {
    TempDir dir;
    const std::string database = "sqlite:" + dir.Path() + "/accounts.sqlite3";
    std::string error;
    std::string account;
    {
        auto store = OpenAccountStore(database, dir.Path(), 1, nullptr, error);
        ASSERT_TRUE(store) << error;
        ASSERT_EQ(store->AccountForSubject("google:crash", 1, account), StoreStatus::Ok);
    }
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The server: writes, says so, and then keeps working until it is killed.
        close(ack[0]);
        auto store = OpenAccountStore(database, dir.Path(), 1, nullptr, error);
        const bool ok = store && store->SetNick(account, "Przetrwał") == StoreStatus::Ok &&
                        store->PutSession("session-hash", account, "android", 1, 1LL << 50) == StoreStatus::Ok;
        const char byte = ok ? 'y' : 'n';
        if (write(ack[1], &byte, 1) != 1) _exit(3);
        for (int i = 0;; ++i) store->PutNonce("busy-" + std::to_string(i), 1LL << 50);
    }
    close(ack[1]);
    char byte = 0;
    ASSERT_EQ(read(ack[0], &byte, 1), 1);
    kill(child, SIGKILL);  // right after the acknowledgement, mid-way through later writes
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ack[0]);
    ASSERT_EQ(byte, 'y');
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = OpenAccountStore(database, dir.Path(), 1, nullptr, error);
    ASSERT_TRUE(store) << error;
    AccountProfile p;
    ASSERT_EQ(store->LoadProfile(account, 50, p), StoreStatus::Ok);
    EXPECT_EQ(p.nick, "Przetrwał");
    SessionOwner who;
    EXPECT_EQ(store->TouchSession("session-hash", 2, 1000, 1LL << 40, who), StoreStatus::Ok);
    EXPECT_EQ(who.account, account);
}

}  // namespace
}  // namespace vex::test
