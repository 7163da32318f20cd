#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "accounts/AccountClock.h"
#include "accounts/AccountRecords.h"
#include "accounts/AccountStore.h"
#include "accounts/IdToken.h"
#include "accounts/RsaKey.h"
#include "server/HttpEndpoint.h"

namespace vex::test {

// Time that moves only when a test says so.
struct TestClock {
    std::shared_ptr<std::atomic<int64_t>> ms = std::make_shared<std::atomic<int64_t>>(1750000000000);
    AccountClock Fn() const {
        auto t = ms;
        return [t] { return t->load(); };
    }
    int64_t Now() const { return ms->load(); }
    int64_t Seconds() const { return Now() / 1000; }
    void Advance(int64_t deltaMs) { *ms += deltaMs; }
};

inline constexpr const char* kClientId = "1234-test.apps.googleusercontent.com";
inline constexpr const char* kTestKid = "test-key-1";

// Keys made once per test run (a 2048-bit key takes a moment).
const RsaKey& TestKey();
const RsaKey& OtherKey();

// A fresh directory under the test temp dir, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& text);

// Claims Google would sign for this nonce at the given time.
IdTokenClaims GoogleClaims(const std::string& nonce, int64_t nowSeconds, const std::string& sub = "1000001");
std::string Mint(const IdTokenClaims& claims, const std::string& kid = kTestKid, const RsaKey& key = TestKey());
// A token from raw header and payload JSON and signature bytes (for the forgeries).
std::string RawToken(const std::string& header, const std::string& payload, const std::string& signature);

// The databases the store tests run against.
enum class Backend { Sqlite, Postgres };
std::string BackendName(const testing::TestParamInfo<Backend>& info);
inline void PrintTo(Backend b, std::ostream* out) { *out << (b == Backend::Sqlite ? "SQLite" : "PostgreSQL"); }

// A store of the test's backend in a place of its own: a SQLite file in a temp dir, or a
// PostgreSQL schema made for the test and dropped after it. PostgreSQL cases are skipped when
// VEX_TEST_POSTGRES_URL is not set.
class BackendFixture : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens another store on the same database (a second server process, or a restart).
    std::unique_ptr<AccountStore> OpenStore(std::string& error);
    std::string DatabaseSetting() const;

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<AccountStore> store_;
    std::string schema_;
};

// The whole state a refused request must leave as it found it.
struct StoreSnapshot {
    StoreCounts counts;
    std::string profile;  // the profile's JSON, or empty without an account
    std::string collection;  // the collection as the store keeps it
    int64_t version = 0;     // the profile's version
    bool operator==(const StoreSnapshot&) const = default;
};
StoreSnapshot Snapshot(AccountStore& store, const std::string& account);
inline std::ostream& operator<<(std::ostream& out, const StoreSnapshot& s) {
    return out << "{accounts " << s.counts.accounts << ", sessions " << s.counts.sessions << ", tickets "
               << s.counts.tickets << ", nonces " << s.counts.nonces << ", matches " << s.counts.matches << ", "
               << s.profile << ", version " << s.version << ", " << s.collection << "}";
}

AccountResponse ParseResponse(const HttpReply& reply);

}  // namespace vex::test
