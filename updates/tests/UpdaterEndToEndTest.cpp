// The updater against the real updates service, hosted in a process of its own.
#include "updates/UpdateTexts.h"
#include "updates/tests/UpdaterFixture.h"

namespace vex::test {
namespace {

TEST(UpdaterEndToEnd, ThePackageDroppedIntoTheServersFolderEndsReadyToInstall) {
    TestCertificates certs;
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TempDir tmp("vex-updater-e2e");
    const std::string package = PackageBytes(300 * 1024, 4);
    WriteFile(tmp / "server" / "vexmora-7.apk", package);
    // The JSON beside the package carries only the version name and the notes. The 7 stands in the
    // file names alone, and the updater has to see it as newer than the installed 6.
    WriteFile(tmp / "server" / "vexmora-7.json", R"({"versionName":"1.7.0","notes":"Nowe mapy."})");
    HostProcess host(VEX_RELEASES_TEST_HOST, {"--cert", certs.LocalCert(), "--key", certs.LocalKey(), "--updates",
                                              (tmp / "server").string(), "--analytics-db",
                                              "sqlite:" + tmp.File("analytics.sqlite3")});
    ASSERT_TRUE(host.Ok()) << host.Error();

    HttpClient http(HttpClientOptions{certs.CaFile()});
    DesktopUpdateInstaller installer(6);
    VexUpdater updater({"https://127.0.0.1:" + std::to_string(host.Port()), "", tmp / "cache", "1.6.0"}, http,
                       installer);
    // Each round needs both calls: Poll delivers the web answers and Frame watches the running
    // download. Without Poll no answer would arrive and Busy would stay set.
    const auto settle = [&] {
        return WaitUntil([&] {
            http.Poll();
            updater.Frame();
            return !updater.Busy();
        });
    };
    updater.Start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(updater.Visible()) << updater.Status();
    // 300 * 1024 = 307200 bytes is less than one megabyte, and the dialog rounds up, hence 1 MB.
    EXPECT_EQ(updater.Dialog(1280).releaseText, "Vexmora 1.7.0 · 1 MB");
    EXPECT_EQ(updater.Dialog(1280).notesText, "Nowe mapy.");
    updater.Press(UpdateAction::Download);
    ASSERT_TRUE(settle());
    EXPECT_EQ(updater.Status(), update_texts::kDownloaded);
    EXPECT_EQ(updater.Dialog(1280).primaryText, "ZAINSTALUJ");
    // Compared byte for byte, so a shortened or altered copy fails here even when the status line
    // reports a finished download.
    EXPECT_EQ(ReadFile(updater.PackagePath()), package);
}

}  // namespace
}  // namespace vex::test
