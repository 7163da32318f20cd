/*
 * Takes the updater through checks, downloads, cancelling and installing, and reads the outcome
 * from its status line, its dialog model and the files on disk. The server tests shape the
 * manifest or the package reply first and then run a check, because Download does nothing until a
 * check has found a release. The tables of cases build a new updater for each row, so its state
 * starts fresh, while the server, the client, the cache folder and the request counters are shared
 * by the rows. The last two tests call plain functions and need no server.
 */
#include <atomic>
#include <memory>
#include <thread>

#include "updates/UpdateTexts.h"
#include "updates/tests/UpdaterFixture.h"

namespace vex::test {
namespace {

namespace texts = update_texts;

TEST_F(UpdaterFixture, ANewerReleaseIsOfferedDownloadedVerifiedAndReadyToInstall) {
    CheckNow();
    EXPECT_EQ(updater_->Status(), "Dostępna wersja 1.7");
    EXPECT_TRUE(updater_->Available());
    EXPECT_TRUE(updater_->Visible());
    EXPECT_FALSE(updater_->Ready());
    EXPECT_EQ(updater_->Dialog(1280).primaryText, "AKTUALIZUJ");

    // Presses whatever action the dialog itself offers, so a button whose text and action disagree
    // would be caught as well.
    updater_->Press(updater_->Dialog(1280).primaryAction);
    // No Poll has run since the press, so these four checks see the state that Download sets by
    // itself, before any answer can arrive.
    EXPECT_TRUE(updater_->Busy());
    EXPECT_EQ(updater_->Status(), texts::kDownloading);
    EXPECT_EQ(updater_->Dialog(1280).primaryText, "ANULUJ");
    EXPECT_TRUE(updater_->Dialog(1280).showProgress);
    Settle();
    EXPECT_EQ(updater_->Status(), texts::kDownloaded);
    EXPECT_TRUE(updater_->Ready());
    EXPECT_DOUBLE_EQ(updater_->Progress(), 1.0);
    EXPECT_EQ(ReadFile(updater_->PackagePath()), package_);
    EXPECT_FALSE(std::filesystem::exists(updater_->PartPath()));
    EXPECT_EQ(updater_->PackagePath(), tmp_.Path() / "updates" / "update.apk");

    const UpdateDialogModel dialog = updater_->Dialog(1280);
    EXPECT_EQ(dialog.primaryText, "ZAINSTALUJ");
    // The desktop build installs nothing and says why.
    updater_->Press(dialog.primaryAction);
    EXPECT_EQ(updater_->Status(), texts::kInstallUnsupported);
    // The desktop installer counts the call although it installs nothing, which shows that the
    // package passed the check made before the hand-over.
    EXPECT_EQ(installer_.InstallCalls(), 1);
}

TEST_F(UpdaterFixture, TheDialogFollowsTheDownloadWhileItRuns) {
    package_ = PackageBytes(256 * 1024, 5);
    // The manifest from SetUp still describes the 4096-byte package; without a new one the larger
    // download would be stopped for passing the announced size.
    manifest_ = GoodManifest();
    SetManifest(manifest_);
    // Shared ownership, because the server's reply keeps its own copy of the flag and may look at
    // it independently of this function's locals.
    auto go = std::make_shared<std::atomic<bool>>(false);
    SetPackageReply([this, go] {
        ScriptedReply reply{200, {}, package_};
        // Half of 256 * 1024 is 131072 bytes, so progress can reach 0.5 and then stands still
        // until go is set. That makes the checks below independent of timing.
        reply.pauseAfter = package_.size() / 2;  // the server holds the second half
        reply.resume = [go] { return go->load(); };
        return reply;
    });
    CheckNow();
    updater_->Download();
    ASSERT_TRUE(WaitUntil([&] {
        http_->Poll();
        updater_->Frame();
        return updater_->Progress() >= 0.5;
    }));
    const UpdateDialogModel halfway = updater_->Dialog(1280);
    EXPECT_TRUE(halfway.showProgress);
    EXPECT_GE(halfway.progress, 0.5f);
    EXPECT_LT(halfway.progress, 1.0f);
    EXPECT_EQ(halfway.primaryText, "ANULUJ");
    EXPECT_EQ(halfway.statusText, texts::kDownloading);
    // The helper looks at both paths, so the half that has already arrived must not lie under
    // update.apk.part either.
    EXPECT_TRUE(NothingAtThePackagePath()) << "nothing is at the package path before it verified";
    // The flag has to be set before Settle, or the held second half would keep the updater busy
    // until the wait gives up.
    go->store(true);
    Settle();
    EXPECT_TRUE(updater_->Ready());
    EXPECT_FLOAT_EQ(updater_->Dialog(1280).progress, 1.0f);
    // A finished download keeps its progress at 1 but no longer shows the bar.
    EXPECT_FALSE(updater_->Dialog(1280).showProgress);
    EXPECT_EQ(ReadFile(updater_->PackagePath()), package_);
}

TEST_F(UpdaterFixture, TheDialogShowsTheReleaseItsSizeAndTheFooterInItsPlaces) {
    manifest_.notes = "Nowe mapy i poprawki.";
    // The served package is still 4096 bytes. That does not matter here, since this test never
    // downloads and the check takes the size from the manifest.
    manifest_.size = 3 * 1024 * 1024 + 1;  // rounded up: 4 MB
    SetManifest(manifest_);
    CheckNow();
    const UpdateDialogModel m = updater_->Dialog(1280);
    EXPECT_TRUE(m.shown);
    EXPECT_EQ(m.titleText, "NOWA WERSJA GRY");
    EXPECT_EQ(m.releaseText, "Vexmora 1.7 · 4 MB");
    EXPECT_EQ(m.notesText, "Nowe mapy i poprawki.");
    EXPECT_EQ(m.footerText, "Twoja wersja: 1.6 · Instalację potwierdzisz w systemie Android.");
    EXPECT_EQ(m.laterText, "PÓŹNIEJ");
    EXPECT_FLOAT_EQ(m.card.x, 310);
    EXPECT_FLOAT_EQ(m.card.y, 39);
    EXPECT_FLOAT_EQ(m.primary.x, 338);
    EXPECT_FLOAT_EQ(m.later.x, 646);
    EXPECT_FLOAT_EQ(m.later.y, 400);
    // Later clears only visible_. The release stays available, and Visible() needs both flags, so
    // the dialog closes without the release being forgotten.
    updater_->Press(UpdateAction::Later);
    EXPECT_FALSE(updater_->Visible());
    EXPECT_FALSE(updater_->Dialog(1280).shown);
    // Closed for the rest of the run: a later check of the same version does not reopen it.
    updater_->Check();
    Settle();
    EXPECT_FALSE(updater_->Visible());
}

TEST_F(UpdaterFixture, WithoutAReleaseTheDialogUsesItsDefaultTexts) {
    // No check has run, so there is no release to describe. The model is filled with texts all the
    // same, and only shown tells that it must not be drawn.
    const UpdateDialogModel m = updater_->Dialog(800);
    EXPECT_FALSE(m.shown);
    EXPECT_EQ(m.releaseText, "Aktualizacja Vexmora");
    EXPECT_EQ(m.notesText, "Zainstaluj najnowszą wersję gry.");
    EXPECT_EQ(m.statusText, "Sprawdź dostępność aktualizacji.");
}

TEST_F(UpdaterFixture, AnInstalledVersionEqualToTheReleaseHidesTheDialog) {
    // The release has to be strictly newer: 2 against 2 is up to date.
    manifest_.versionCode = 2;  // the desktop installer reports 2
    SetManifest(manifest_);
    CheckNow();
    EXPECT_EQ(updater_->Status(), texts::kUpToDate);
    EXPECT_FALSE(updater_->Available());
    EXPECT_FALSE(updater_->Visible());
    // Called directly, past the hidden dialog: Download itself has to refuse when no newer release
    // is available, without becoming busy or sending a request.
    updater_->Download();
    EXPECT_FALSE(updater_->Busy());
    EXPECT_EQ(packageRequests_, 0);
}

TEST_F(UpdaterFixture, APackageLeftFromAnEarlierRunThatVerifiesOffersInstallAtOnce) {
    // Written before the check, because it is the check that looks for a finished package and
    // compares it with the manifest. These are the very bytes the manifest was built from, so
    // Ready is set without a download.
    WriteFile(tmp_.Path() / "updates" / "update.apk", package_);
    CheckNow();
    EXPECT_TRUE(updater_->Ready());
    EXPECT_EQ(updater_->Dialog(1280).primaryText, "ZAINSTALUJ");
    EXPECT_EQ(packageRequests_, 0);
}

TEST_F(UpdaterFixture, APackageLeftFromAnEarlierRunThatNoLongerVerifiesMustBeDownloadedAgain) {
    // The same 4096 bytes in length but from seed 2 instead of 1, so the size matches and only the
    // digest can tell the files apart.
    WriteFile(tmp_.Path() / "updates" / "update.apk", PackageBytes(4096, 2));
    CheckNow();
    EXPECT_FALSE(updater_->Ready());
    EXPECT_EQ(updater_->Dialog(1280).primaryText, "AKTUALIZUJ");
}

TEST_F(UpdaterFixture, AnUpperCaseDigestIsAcceptedAndComparedWithoutRegardToCase) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : manifest_.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SetManifest(manifest_);
    CheckNow();
    ASSERT_TRUE(updater_->Available());
    DownloadNow();
    EXPECT_TRUE(updater_->Ready());
}

TEST_F(UpdaterFixture, APackageChangedAfterDownloadMustBeDownloadedAgain) {
    CheckNow();
    DownloadNow();
    ASSERT_TRUE(updater_->Ready());
    // Ready is still set at this point and the length is unchanged. Install therefore has to
    // compute the digest again instead of relying on the earlier result.
    WriteFile(updater_->PackagePath(), PackageBytes(4096, 3));
    updater_->Install();
    EXPECT_EQ(updater_->Status(), texts::kRedownload);
    EXPECT_FALSE(updater_->Ready());
    // The installer must not even be called with a package that fails the second check.
    EXPECT_EQ(installer_.InstallCalls(), 0);
}

// Every manifest the rules refuse is refused as a whole: nothing is offered or fetched.
TEST_F(UpdaterFixture, AManifestBreakingAnyRuleIsRefusedAndNothingIsDownloaded) {
    const std::string base = server_->BaseUrl();
    const std::string port = std::to_string(server_->Port());
    // The port has to differ and still be a valid number, so that the row tests the comparison of
    // ports. At 65535 adding one would give 65536, which is no port, so 65534 is used.
    const std::string otherPort = std::to_string(server_->Port() == 65535 ? 65534 : server_->Port() + 1);
    const struct {
        const char* what;
        // Each change is applied to a fresh good manifest, so a row breaks one thing only. Some
        // rows are chosen to pass a neighbouring rule: 63 digits plus a line break still make 64
        // characters, so a length check alone would accept that digest. The size 157286401 is 150
        // * 1024 * 1024 + 1, one byte over 150 MB.
        std::function<void(VexUpdateManifest&)> change;
    } cases[] = {
        {"another package", [](auto& m) { m.packageName = "pl.other.game"; }},
        {"no version code", [](auto& m) { m.versionCode = 0; }},
        {"negative version code", [](auto& m) { m.versionCode = -3; }},
        {"no version name", [](auto& m) { m.versionName = ""; }},
        {"plain http", [&](auto& m) { m.apkUrl = "http://127.0.0.1:" + port + "/updates/vexmora-7.apk"; }},
        {"another host", [&](auto& m) { m.apkUrl = "https://localhost:" + port + "/updates/vexmora-7.apk"; }},
        {"another port", [&](auto& m) { m.apkUrl = "https://127.0.0.1:" + otherPort + "/updates/vexmora-7.apk"; }},
        {"the default port", [&](auto& m) { m.apkUrl = "https://127.0.0.1/updates/vexmora-7.apk"; }},
        {"user information", [&](auto& m) { m.apkUrl = "https://user@127.0.0.1:" + port + "/updates/vexmora-7.apk"; }},
        {"outside /updates/", [&](auto& m) { m.apkUrl = base + "/files/vexmora-7.apk"; }},
        {"/Updates/ in capitals", [&](auto& m) { m.apkUrl = base + "/Updates/vexmora-7.apk"; }},
        {"climbing out", [&](auto& m) { m.apkUrl = base + "/updates/../vexmora-7.apk"; }},
        {"encoded slash", [&](auto& m) { m.apkUrl = base + "/updates/..%2Fvexmora-7.apk"; }},
        {"not an apk", [&](auto& m) { m.apkUrl = base + "/updates/vexmora-7.zip"; }},
        {"no file name", [&](auto& m) { m.apkUrl = base + "/updates/.apk"; }},
        {"relative address", [](auto& m) { m.apkUrl = "/updates/vexmora-7.apk"; }},
        {"too small", [](auto& m) { m.size = 1023; }},
        {"too large", [](auto& m) { m.size = 157286401; }},
        {"short digest", [](auto& m) { m.sha256.pop_back(); }},
        {"long digest", [](auto& m) { m.sha256 += "0"; }},
        {"digest not hex", [](auto& m) { m.sha256[5] = 'g'; }},
        {"digest with a line break", [](auto& m) { m.sha256 = m.sha256.substr(0, 63) + "\n"; }},
        {"no digest", [](auto& m) { m.sha256 = ""; }},
    };
    for (const auto& c : cases) {
        VexUpdateManifest m = GoodManifest();
        c.change(m);
        SetManifest(m);
        // The new updater has no status or release from the row before, so the results below come
        // from this manifest alone.
        MakeUpdater();
        CheckNow();
        EXPECT_EQ(updater_->Status(), texts::kBadManifest) << c.what;
        EXPECT_FALSE(updater_->Available()) << c.what;
        EXPECT_FALSE(updater_->Visible()) << c.what;
        // Download is tried although nothing was offered: a refused manifest must not leave an
        // address behind that could still be fetched.
        updater_->Download();
        EXPECT_FALSE(updater_->Busy()) << c.what;
        EXPECT_TRUE(NothingAtThePackagePath()) << c.what;
    }
    // The counter is not reset between rows, so zero here covers every row together.
    EXPECT_EQ(packageRequests_, 0);
}

TEST_F(UpdaterFixture, ABadManifestAnswerEndsWithTheRightStatus) {
    VexUpdateManifest padded = manifest_;
    // The notes alone are longer than the limit, whatever the other fields add. Otherwise the
    // manifest is a good one, so only its length can be the reason for the refusal.
    padded.notes = std::string(33000, 'x');  // the body passes 32768 bytes
    const struct {
        const char* what;
        ScriptedReply reply;
        // The status depends on how far the answer got: a 200 whose body cannot be used is a bad
        // manifest, while any other code in this table is a failed check. The row without a length
        // shows that the limit also holds for the bytes received, not just for an announced
        // length.
        const char* status;
    } cases[] = {
        {"over 32768 bytes", ScriptedReply{200, {}, ToJson(padded)}, texts::kBadManifest},
        {"over 32768 bytes without a length", ScriptedReply{200, {}, ToJson(padded), "", 0, 0, true}, texts::kBadManifest},
        {"not JSON", ScriptedReply{200, {}, "<html>"}, texts::kBadManifest},
        {"a JSON list", ScriptedReply{200, {}, "[]"}, texts::kBadManifest},
        {"a server error", ScriptedReply{500, {}, "oops"}, texts::kCheckFailed},
        {"not found", ScriptedReply{404, {}, "none"}, texts::kCheckFailed},
        {"a redirect, not followed",
         ScriptedReply{302, {{"Location", server_->BaseUrl() + "/updates/latest.json"}}, ""}, texts::kCheckFailed},
    };
    for (const auto& c : cases) {
        SetManifestReply(c.reply);
        MakeUpdater();
        // The server counts requests over the whole test, so the redirect row needs the difference
        // from here.
        const int before = server_->Requests();
        CheckNow();
        EXPECT_EQ(updater_->Status(), c.status) << c.what;
        EXPECT_FALSE(updater_->Available()) << c.what;
        EXPECT_FALSE(updater_->Busy()) << c.what;
        // The redirect points back at the manifest's own path, so following it would raise the
        // count above one. The row is found by the word in its label; renaming the label would
        // silently drop this check.
        if (std::string(c.what).find("redirect") != std::string::npos) {
            EXPECT_EQ(server_->Requests() - before, 1) << c.what;
        }
    }
}

TEST_F(UpdaterFixture, AServerThatCannotBeReachedIsACheckFailure) {
    uint16_t closed = 0;
    {
        // A server is started only to obtain a port number. It is destroyed at the end of the
        // block, so nothing of ours listens there when the updater connects.
        ScriptedHttpsServer gone(certs_.LocalCert(), certs_.LocalKey(), [](const ScriptedRequest&) { return ScriptedReply{}; });
        closed = gone.Port();
    }
    updater_.reset();
    // Built by hand because MakeUpdater always uses the address of the running server_.
    updater_ = std::make_unique<VexUpdater>(
        VexUpdaterConfig{"https://127.0.0.1:" + std::to_string(closed), "", tmp_.Path(), "1.6"}, *http_,
        installer_);
    CheckNow();
    EXPECT_EQ(updater_->Status(), texts::kCheckFailed);
}

// A download that is not exactly the announced package is never moved to the package path.
TEST_F(UpdaterFixture, ADownloadThatIsNotTheAnnouncedPackageIsThrownAway) {
    const std::string other = PackageBytes(4096, 9);
    // Eleven bytes more than announced: 4107 instead of 4096.
    const std::string longer = package_ + "extra bytes";
    const std::string base = server_->BaseUrl();
    const struct {
        const char* what;
        std::function<ScriptedReply()> reply;
        // A complete answer that does not go past the announced size is judged by its content and
        // ends as a mismatch, even when it is a byte short. Going past the size, or any code other
        // than 200 in this table, ends as a broken download. Both kinds of oversize are covered,
        // with and without an announced length.
        const char* status;
    } cases[] = {
        {"other bytes of the same size", [&] { return ScriptedReply{200, {}, other}; }, texts::kMismatch},
        {"one byte short", [&] { return ScriptedReply{200, {}, package_.substr(1)}; }, texts::kMismatch},
        {"growing past the size", [&] { return ScriptedReply{200, {}, longer, "", 0, 0, true}; }, texts::kDownloadBroken},
        {"announcing more than the size", [&] { return ScriptedReply{200, {}, longer}; }, texts::kDownloadBroken},
        {"not found", [&] { return ScriptedReply{404, {}, "gone"}; }, texts::kDownloadBroken},
        {"a redirect", [&] { return ScriptedReply{302, {{"Location", base + "/updates/x.apk"}}, ""}; },
         texts::kDownloadBroken},
    };
    for (const auto& c : cases) {
        // These functions refer to locals of this test, so no package request may outlive it;
        // DownloadNow waits for each one.
        SetPackageReply(c.reply);
        MakeUpdater();
        CheckNow();
        // The manifest is good in every row, so the release must be offered and the failure can
        // only come from the download.
        ASSERT_TRUE(updater_->Available()) << c.what;
        DownloadNow();
        EXPECT_EQ(updater_->Status(), c.status) << c.what;
        EXPECT_FALSE(updater_->Ready()) << c.what;
        EXPECT_TRUE(NothingAtThePackagePath()) << c.what;
        // Still usable: the primary button offers the download again.
        EXPECT_EQ(updater_->Dialog(1280).primaryText, "AKTUALIZUJ") << c.what;
    }
}

TEST_F(UpdaterFixture, CancellingADownloadLeavesNothingAndATryAgainSucceeds) {
    SetPackageReply([this] {
        // Holds the answer back so that the download is still running when Cancel is pressed. The
        // sleep happens inside Answer, with the fixture's mutex held.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return ScriptedReply{200, {}, package_};
    });
    CheckNow();
    updater_->Download();
    ASSERT_TRUE(updater_->Busy());
    updater_->Press(UpdateAction::Cancel);
    // Cancelling takes effect at once, without a Poll or Frame in between.
    EXPECT_FALSE(updater_->Busy());
    EXPECT_EQ(updater_->Status(), texts::kDownloadBroken);
    // Polling goes on after the cancel, so an answer still on its way has the chance to be
    // delivered. It must be ignored and leave no file.
    KeepPolling([&] { http_->Poll(); }, 0.5);
    EXPECT_TRUE(NothingAtThePackagePath());
    // An empty function makes Answer serve package_ again, without the delay.
    SetPackageReply({});
    // Download may refuse at first, because the worker of the cancelled request can still hold the
    // file. It is therefore repeated until the updater reports busy.
    ASSERT_TRUE(WaitUntil([&] {
        updater_->Download();
        return updater_->Busy();
    }));
    Settle();
    EXPECT_TRUE(updater_->Ready());
}

TEST(UpdaterWanted, OnDesktopOnlyWithTheTouchScheme) {
    EXPECT_TRUE(VexUpdater::Wanted(true, false));
    EXPECT_TRUE(VexUpdater::Wanted(false, true));
    EXPECT_FALSE(VexUpdater::Wanted(false, false));
}

TEST(UpdateOriginRules, OnlyAnHttpsServerAddressWithoutAPathIsAnOrigin) {
    UpdateOrigin o;
    EXPECT_TRUE(ParseUpdateOrigin("https://vexmora.example", "", o));
    // The address names no port, so the https default applies.
    EXPECT_EQ(o.port, 443);
    EXPECT_EQ(o.packageName, kVexPackageName);
    // Each address fails for a different reason: the wrong scheme, a path after the host, no
    // scheme, nothing at all.
    for (const char* bad : {"http://vexmora.example", "https://vexmora.example/api", "vexmora.example", ""})
        EXPECT_FALSE(ParseUpdateOrigin(bad, "", o)) << bad;
}

}  // namespace
}  // namespace vex::test
