/*
 * Drives the updates service with hand-made requests over a real folder in a temp directory. The
 * tests write package files and notes, ask for the manifest or a package, and compare the answer
 * with what was written. They cover the choice of release, the digest cache, the error statuses
 * and the names and links that must not be served. A last test checks the two name functions on
 * their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/crypto/Sha256.h"
#include "engine/files/tests/TempDir.h"
#include "engine/json/JsonCodec.h"
#include "releases/UpdatesService.h"
#include "updates/VexUpdateManifest.h"

namespace vex {
namespace {

// Repeatable content: Bytes(3, 1) is 1, 32, 63. Another seed shifts each byte, so two files of
// equal size get different digests.
std::string Bytes(size_t n, int seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 31 + seed) & 0xff);
    return out;
}

// The temporary stream is flushed and closed at the end of the statement, so the size and time are
// settled before a service looks. Writing to an existing path replaces the content but keeps the
// inode.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

ServiceRequest Get(const std::string& target, const std::string& method = "GET") {
    ServiceRequest r;
    r.method = method;
    r.target = target;
    r.clientAddress = "127.0.0.1";
    r.loopback = true;
    return r;
}

class UpdatesServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.Ok()) << tmp_.Error();
        std::filesystem::create_directories(folder_);
    }
    // The trailing slash is deliberate: the manifest test expects a URL without a doubled one. The
    // service holds a mutex through its folder and cannot be copied or moved; returning it works
    // because it is built straight in the caller's variable.
    UpdatesService Service() { return UpdatesService({folder_.string(), "https://vexmora.example/", ""}); }
    // Parses the body only when 200 is expected; for an error status the returned manifest is
    // empty and callers ignore it.
    VexUpdateManifest Manifest(UpdatesService& service, int expectStatus = 200) {
        const HttpReply reply = service.Handle(Get("/updates/latest.json"));
        EXPECT_EQ(reply.status, expectStatus) << reply.body;
        VexUpdateManifest m;
        if (expectStatus == 200) {
            EXPECT_TRUE(FromJson(reply.body, m)) << reply.body;
        }
        return m;
    }

    test::TempDir tmp_{"vex-updates-service"};
    // Built from tmp_, so it has to be declared after it.
    std::filesystem::path folder_ = tmp_ / "updates";
};

TEST_F(UpdatesServiceTest, ManifestNamesTheNewestPackageWithItsSizeDigestAndNotes) {
    const std::string older = Bytes(5000, 1), newer = Bytes(7000, 2);
    Write(folder_ / "vexmora-9.apk", older);
    Write(folder_ / "vexmora-12.apk", newer);  // 12 > 9 as numbers, though not as text
    Write(folder_ / "vexmora-12.json", R"({"versionName":"1.12","notes":"Nowe mapy.","publishedAt":"2024-05-01T10:00:00Z"})");
    Write(folder_ / "other.apk", Bytes(9000, 3));  // not a release name: served, never announced
    UpdatesService service = Service();
    const VexUpdateManifest m = Manifest(service);
    EXPECT_EQ(m.packageName, kVexPackageName);
    EXPECT_EQ(m.versionCode, 12);
    EXPECT_EQ(m.versionName, "1.12");
    EXPECT_EQ(m.notes, "Nowe mapy.");
    EXPECT_EQ(m.publishedAt, "2024-05-01T10:00:00Z");
    EXPECT_EQ(m.apkUrl, "https://vexmora.example/updates/vexmora-12.apk");
    EXPECT_EQ(m.size, 7000);
    // Hashed from the bytes in memory, which makes the expected digest independent of the
    // service's own reading of the file.
    EXPECT_EQ(m.sha256, Sha256Hex(newer));
}

TEST_F(UpdatesServiceTest, WithoutNotesTheVersionCodeNamesTheRelease) {
    Write(folder_ / "vexmora-3.apk", Bytes(2048, 1));
    UpdatesService service = Service();
    const VexUpdateManifest m = Manifest(service);
    EXPECT_EQ(m.versionName, "3");
    // No notes file gives a date, so this one comes from the package's modification time; the test
    // cannot know it and checks only that it is there.
    EXPECT_FALSE(m.publishedAt.empty());
}

TEST_F(UpdatesServiceTest, DigestIsComputedOnceAndAgainOnlyWhenThePackageChanges) {
    const auto path = folder_ / "vexmora-4.apk";
    Write(path, Bytes(4096, 1));
    UpdatesService service = Service();
    const std::string first = Manifest(service).sha256;
    Manifest(service);
    Manifest(service);
    EXPECT_EQ(service.DigestsComputed(), 1);
    // Same size, new content and time: the operator replaced the file.
    Write(path, Bytes(4096, 2));
    // The rewrite keeps size and inode, and both writes could fall within one tick of the file
    // system's clock. Moving the time 5 seconds on makes the stamp differ for certain.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    const std::string second = Manifest(service).sha256;
    EXPECT_EQ(service.DigestsComputed(), 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, Sha256Hex(Bytes(4096, 2)));
}

TEST_F(UpdatesServiceTest, NoReleaseOrNoConfigurationIsSaidPlainly) {
    // Asked while the folder exists but holds nothing, so the order matters: the package is
    // written only afterwards.
    UpdatesService empty = Service();
    Manifest(empty, 404);
    // The folder has a package by the time this one is asked, so the missing public URL alone
    // explains the 503.
    UpdatesService unconfigured({folder_.string(), "", ""});
    Write(folder_ / "vexmora-3.apk", Bytes(2048, 1));
    Manifest(unconfigured, 503);
    // A folder that does not exist cannot be listed, which is a server error and not the same as
    // having no release.
    UpdatesService missing({(tmp_ / "nowhere").string(), "https://vexmora.example", ""});
    Manifest(missing, 500);
}

TEST_F(UpdatesServiceTest, PackageIsStreamedFromItsFileWholeEvenWhenARangeIsAsked) {
    const std::string bytes = Bytes(3000, 5);
    Write(folder_ / "vexmora-5.apk", bytes);
    UpdatesService service = Service();
    for (const char* method : {"GET", "HEAD"}) {
        ServiceRequest request = Get("/updates/vexmora-5.apk", method);
        // Honouring this would give status 206, offset 100 and 2900 bytes; the checks below want
        // 200, offset 0 and all 3000.
        request.headers.emplace_back("range", "bytes=100-");
        const HttpReply reply = service.Handle(request);
        EXPECT_EQ(reply.status, 200) << method;
        EXPECT_EQ(reply.filePath, (folder_ / "vexmora-5.apk").string());
        EXPECT_EQ(reply.fileOffset, 0u);
        EXPECT_EQ(reply.fileLength, bytes.size());
        EXPECT_EQ(reply.contentType, "application/vnd.android.package-archive");
        bool noRanges = false;
        for (const auto& [k, v] : reply.headers) noRanges |= k == "Accept-Ranges" && v == "none";
        EXPECT_TRUE(noRanges);
    }
}

TEST_F(UpdatesServiceTest, NothingOutsideTheFolderOrNotAPlainPackageIsServed) {
    // The targets outside the folder really exist, so a refusal cannot be explained by a missing
    // file.
    Write(tmp_ / "secret.apk", Bytes(2048, 9));
    Write(folder_ / "vexmora-5.apk", Bytes(2048, 1));
    Write(folder_ / "notes.txt", "x");
    std::filesystem::create_directories(folder_ / "sub");
    Write(folder_ / "sub" / "inner.apk", Bytes(2048, 1));
    // "link.apk" is a plain name and passes the name check; only the lstat in the folder lookup
    // turns it away, hence 404 and not 400.
    std::filesystem::create_symlink(tmp_ / "secret.apk", folder_ / "link.apk");
    std::filesystem::create_directory_symlink(tmp_.Path(), folder_ / "up");
    UpdatesService service = Service();
    // The status tells where a request stopped. A name that ends in ".apk" but is not plain gives
    // 400; any other ending, such as ".APK" or an encoded NUL after ".apk", gives 404, as does a
    // plain name with no regular file behind it. "/updatesx/" fails at the prefix.
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/updates/../secret.apk", 400},
        {"/updates/..%2fsecret.apk", 400},
        {"/updates/%2e%2e/secret.apk", 400},
        {"/updates/%2e%2e%2fsecret.apk", 400},
        {"/updates/sub/inner.apk", 400},
        {"/updates/up/secret.apk", 400},
        {"/updates/sub%2finner.apk", 400},
        {"/updates/..\\secret.apk", 400},
        {"/updates/link.apk", 404},
        {"/updates/.vexmora-5.apk", 400},
        {"/updates/missing.apk", 404},
        {"/updates/notes.txt", 404},
        {"/updates/vexmora-5.APK", 404},
        {"/updates/vexmora-5.apk%00", 404},
        {"/updates/", 404},
        {"/updatesx/vexmora-5.apk", 404},
    };
    for (const auto& c : cases) {
        const HttpReply reply = service.Handle(Get(c.target));
        EXPECT_EQ(reply.status, c.status) << c.target;
        // A refusal must not name a file either, since the transport streams whatever filePath
        // holds.
        EXPECT_TRUE(reply.filePath.empty()) << c.target;
    }
    // Both paths would answer a GET with 200, so the method alone causes the 405.
    EXPECT_EQ(service.Handle(Get("/updates/vexmora-5.apk", "POST")).status, 405);
    EXPECT_EQ(service.Handle(Get("/updates/latest.json", "DELETE")).status, 405);
}

TEST_F(UpdatesServiceTest, ASymbolicLinkIsNeverAnnouncedAsARelease) {
    Write(tmp_ / "outside.apk", Bytes(4096, 1));
    // Its code 50 would beat 2 if the link were followed, so getting 2 proves that it was passed
    // over.
    std::filesystem::create_symlink(tmp_ / "outside.apk", folder_ / "vexmora-50.apk");
    Write(folder_ / "vexmora-2.apk", Bytes(2048, 1));
    UpdatesService service = Service();
    EXPECT_EQ(Manifest(service).versionCode, 2);
}

TEST(PackageNames, OnlyPlainApkNamesAndReleaseNamesCarryAVersion) {
    EXPECT_TRUE(PlainPackageName("vexmora-1.apk"));
    EXPECT_TRUE(PlainPackageName("Vex_mora.beta-2.apk"));
    // Each name breaks one rule or more: nothing before the ending, the ending in capitals, a
    // character outside the set, a leading dot, or two dots in a row.
    for (const char* bad : {"", ".apk", "a.APK", "../a.apk", "a/b.apk", "a%2fb.apk", ".a.apk", "a..b.apk", "a b.apk"})
        EXPECT_FALSE(PlainPackageName(bad)) << bad;
    EXPECT_EQ(PackageVersionCode("vexmora-42.apk"), 42);
    // In turn: zero, a leading zero, no digits, a stray letter, eleven digits where nine are
    // allowed, and another prefix.
    for (const char* none : {"vexmora-0.apk", "vexmora-042.apk", "vexmora-.apk", "vexmora-4x.apk",
                             "vexmora-99999999999.apk", "other-4.apk"})
        EXPECT_FALSE(PackageVersionCode(none).has_value()) << none;
}

}  // namespace
}  // namespace vex
