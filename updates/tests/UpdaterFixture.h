/*
 * Runs a whole update round inside the test process: a real HttpClient talks HTTPS to a scripted
 * server, and a desktop installer stands at the end. Tests choose the replies through the setters,
 * Answer hands them out under the same mutex, and Settle drives the frame loop until the updater
 * is idle. A manifest describes package_ as it was when GoodManifest ran, so a test that changes
 * package_ has to build and set the manifest again.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/crypto/Sha256.h"
#include "engine/files/tests/TempDir.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/HttpClient.h"
#include "engine/net/tests/support/NetTestUtil.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "releases/tests/support/ScriptedHttpsServer.h"
#include "updates/DesktopUpdateInstaller.h"
#include "updates/VexUpdater.h"

namespace vex::test {

// The same size and seed give the same bytes on every run. The seed shifts each byte, so seeds 1
// and 2 give packages of equal length with different digests. Example: i = 100, seed 1 gives 1300
// + 1 + 1 = 1302, and its low byte is 22.
inline std::string PackageBytes(size_t n, int seed = 1) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 13 + i / 97 + seed) & 0xff);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the bytes can be
    // read back at once. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An updater against a scripted HTTPS server on loopback: the test sets what the manifest
// and the package paths answer.
class UpdaterFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certs_.Ok()) << certs_.Error();
        ASSERT_TRUE(tmp_.Ok()) << tmp_.Error();
        server_ = std::make_unique<ScriptedHttpsServer>(certs_.LocalCert(), certs_.LocalKey(),
                                                        [this](const ScriptedRequest& r) { return Answer(r); });
        // The package has to be set before GoodManifest, which takes its size and digest from it.
        package_ = PackageBytes(4096);
        manifest_ = GoodManifest();
        SetManifest(manifest_);
        http_ = std::make_unique<HttpClient>(HttpClientOptions{certs_.CaFile()});
        MakeUpdater();
    }
    void TearDown() override {
        // The updater goes first because it holds a reference to the client and aborts its request
        // through it. The server is stopped here rather than by the member destructors, since its
        // handler uses mutex_ and the replies, which are declared later and would be destroyed
        // earlier.
        updater_.reset();
        http_.reset();
        server_.reset();
    }

    void MakeUpdater() {
        // Without this reset the old updater would still be alive while the new one is constructed
        // on the same client.
        updater_.reset();
        updater_ = std::make_unique<VexUpdater>(
            VexUpdaterConfig{server_->BaseUrl(), "", tmp_.Path(), "1.6"}, *http_, installer_);
    }

    VexUpdateManifest GoodManifest() const {
        VexUpdateManifest m;
        m.packageName = kVexPackageName;
        m.versionName = "1.7";
        m.apkUrl = server_->BaseUrl() + "/updates/vexmora-7.apk";
        m.sha256 = Sha256Hex(package_);
        m.notes = "";
        m.publishedAt = "2024-05-01T10:00:00Z";
        m.versionCode = 7;
        m.size = static_cast<int64_t>(package_.size());
        return m;
    }
    void SetManifest(const VexUpdateManifest& m) { SetManifestText(ToJson(m)); }
    void SetManifestText(std::string text) {
        std::lock_guard lock(mutex_);
        manifestReply_ = ScriptedReply{200, {{"Content-Type", "application/json"}}, std::move(text)};
    }
    void SetManifestReply(ScriptedReply reply) {
        std::lock_guard lock(mutex_);
        manifestReply_ = std::move(reply);
    }
    // What "/updates/*.apk" answers; the package itself by default.
    void SetPackageReply(std::function<ScriptedReply()> make) {
        std::lock_guard lock(mutex_);
        packageReply_ = std::move(make);
    }

    ScriptedReply Answer(const ScriptedRequest& r) {
        std::lock_guard lock(mutex_);
        // With no '?' in the target, find gives npos and substr keeps the whole string.
        const std::string path = r.target.substr(0, r.target.find('?'));
        if (path == "/updates/latest.json") return manifestReply_;
        if (path.rfind("/updates/", 0) == 0) {
            ++packageRequests_;
            // Runs with mutex_ held, so a reply function must not call the setters: the mutex is
            // not recursive.
            if (packageReply_) return packageReply_();
            return ScriptedReply{200, {}, package_};
        }
        return ScriptedReply{404, {}, "nothing here"};
    }

    // Runs the frame loop (the client's Poll, the updater's Frame) until the updater is idle.
    void Settle() {
        // A timeout fails the test but returns only from Settle; the caller carries on with its
        // next line.
        ASSERT_TRUE(WaitUntil([&] {
            http_->Poll();
            updater_->Frame();
            return !updater_->Busy();
        }));
    }
    void CheckNow() {
        updater_->Start();
        Settle();
    }
    void DownloadNow() {
        updater_->Download();
        Settle();
    }
    bool NothingAtThePackagePath() const {
        return !std::filesystem::exists(updater_->PackagePath()) && !std::filesystem::exists(updater_->PartPath());
    }

    TestCertificates certs_;
    TempDir tmp_{"vex-updater"};
    std::unique_ptr<ScriptedHttpsServer> server_;
    std::unique_ptr<HttpClient> http_;
    // Reports version 2 as installed, below the 7 of GoodManifest, so the default manifest counts
    // as an update.
    DesktopUpdateInstaller installer_{2};
    std::unique_ptr<VexUpdater> updater_;
    std::string package_;
    VexUpdateManifest manifest_;

    std::mutex mutex_;
    ScriptedReply manifestReply_;
    std::function<ScriptedReply()> packageReply_;
    int packageRequests_ = 0;
};

}  // namespace vex::test
