/*
 * Gives the account tests their keys, tokens, temporary files and databases. A fixture opens a
 * store on a SQLite file in its own directory or in a PostgreSQL schema of its own, and TearDown
 * takes these down in the reverse order. The token helpers build claims and sign them, while
 * Snapshot and ParseResponse turn store state and replies into values that tests can compare.
 */
#include "accounts/tests/AccountTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "accounts/Base64Url.h"
#include "accounts/OpenAccountStore.h"
#include "accounts/PostgresConnection.h"
#include "engine/crypto/RandomId.h"
#include "engine/json/JsonCodec.h"

namespace vex::test {

const RsaKey& TestKey() {
    // Generated on the first call and shared by later ones, so tokens and key files made at
    // different moments in a run agree.
    static const RsaKey key = *RsaKey::Generate();
    return key;
}

const RsaKey& OtherKey() {
    static const RsaKey key = *RsaKey::Generate();
    return key;
}

TempDir::TempDir() {
    path_ = testing::TempDir() + "vex-accounts-" + RandomHex(8);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& text) {
    // Written beside and renamed over, as a deployment replaces a key file.
    const std::string temp = path + ".new";
    {
        // The inner scope closes the stream, and so flushes it, before the rename; otherwise the
        // file could appear under its final name without all of its text.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(temp, path);
}

IdTokenClaims GoogleClaims(const std::string& nonce, int64_t nowSeconds, const std::string& sub) {
    IdTokenClaims c;
    c.iss = "https://accounts.google.com";
    c.sub = sub;
    c.aud = kClientId;
    // With nowSeconds 1750000000 the token is issued at 1749999995 and expires at 1750003600.
    c.iat = nowSeconds - 5;
    c.exp = nowSeconds + 3600;
    c.nonce = nonce;
    c.name = "Test Pilot";
    return c;
}

std::string Mint(const IdTokenClaims& claims, const std::string& kid, const RsaKey& key) {
    return SignIdToken(key, kid, claims).value_or("");
}

std::string RawToken(const std::string& header, const std::string& payload, const std::string& signature) {
    return Base64UrlEncode(header) + "." + Base64UrlEncode(payload) + "." + Base64UrlEncode(signature);
}

std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

namespace {

const char* PostgresUrl() {
    const char* url = std::getenv("VEX_TEST_POSTGRES_URL");
    // A variable that is set but empty counts as not set.
    return url && *url ? url : nullptr;
}

}  // namespace

void BackendFixture::SetUp() {
    dir_ = std::make_unique<TempDir>();
    if (GetParam() == Backend::Postgres) {
        if (!PostgresUrl())
            GTEST_SKIP() << "VEX_TEST_POSTGRES_URL is not set: PostgreSQL cases skipped "
                            "(tools/testdb/postgres.sh start DIR prints one)";
        std::string error;
        auto admin = PostgresConnection::Open(PostgresUrl(), error);
        ASSERT_TRUE(admin) << error;
        // The name is stored before the schema is created, so TearDown tries the drop even when
        // creation fails. A skipped test never gets here, and its empty name keeps TearDown away
        // from the database.
        schema_ = "vex_test_" + RandomHex(8);
        ASSERT_TRUE(admin->Exec("CREATE SCHEMA " + schema_)) << admin->Error();
    }
    std::string error;
    store_ = OpenStore(error);
    ASSERT_TRUE(store_) << error;
}

void BackendFixture::TearDown() {
    // The store goes first, since it works inside the schema and the directory removed below.
    store_.reset();
    if (!schema_.empty()) {
        std::string error;
        if (auto admin = PostgresConnection::Open(PostgresUrl(), error)) admin->Exec("DROP SCHEMA " + schema_ + " CASCADE");
    }
    dir_.reset();
}

std::string BackendFixture::DatabaseSetting() const {
    if (GetParam() == Backend::Sqlite) return "sqlite:" + dir_->Path() + "/accounts.sqlite3";
    std::string url = PostgresUrl();
    // The options parameter joins an existing query with '&' or starts one with '?'. %3D is an
    // encoded '=', so the server gets -csearch_path=vex_test_... and looks up unqualified table
    // names in the test's schema.
    url += url.find('?') == std::string::npos ? '?' : '&';
    // Each test in a schema of its own: the tables start empty and go away with it.
    return url + "options=-csearch_path%3D" + schema_;
}

std::unique_ptr<AccountStore> BackendFixture::OpenStore(std::string& error) {
    return OpenAccountStore(DatabaseSetting(), dir_->Path(), 4, nullptr, error);
}

StoreSnapshot Snapshot(AccountStore& store, const std::string& account) {
    StoreSnapshot s;
    EXPECT_EQ(store.Counts(s.counts), StoreStatus::Ok);
    // With an empty account the counts are the whole snapshot and the other fields keep their
    // defaults.
    if (!account.empty()) {
        AccountProfile p;
        int64_t version = 0;
        EXPECT_EQ(store.LoadProfile(account, 50, p, &version, &s.collection), StoreStatus::Ok);
        s.profile = ToJson(p);
        s.version = version;
    }
    return s;
}

AccountResponse ParseResponse(const HttpReply& reply) {
    AccountResponse r;
    std::string error;
    EXPECT_TRUE(FromJson(reply.body, r, &error)) << error << ": " << reply.body;
    // The status is carried twice, in the body and in the HTTP reply, and the two must agree.
    EXPECT_EQ(r.status, reply.status);
    return r;
}

}  // namespace vex::test
