// The self-updater in the built game, with the touch scheme, against a scripted HTTPS server on
// loopback with the test's own certificate authority: the dialog stands in for the home screen
// at once after the splash and holds the first lesson back; the download is photographed
// halfway (the server holds the second half) and when it is ready to install; "PÓŹNIEJ" lets the
// first lesson open by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "engine/crypto/Sha256.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"
#include "game/testing/LiveRun.h"
#include "game/testing/ShotColors.h"
#include "releases/tests/support/ScriptedHttpsServer.h"
#include "updates/VexUpdateManifest.h"

namespace vex::test {
namespace {

std::string Package(size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 29 + i / 311) & 0xff);
    return out;
}

std::string Text(simdjson::dom::element e) {
    std::string_view t;
    return e["text"].get(t) ? std::string() : std::string(t);
}

bool Element(LiveRun& run, const std::string& id, const std::string& text) {
    const auto e = run.Find(id);
    return e && Text(*e) == text;
}

// The mean colour of a disc inside a rectangle of the shot (pixels, origin bottom-left) at the
// share `along` of its width.
Color ColourAlong(const std::string& png, double x, double y, double w, double h, double along) {
    Image shot;
    std::string error;
    EXPECT_TRUE(LoadImageFile(png, shot, &error)) << error;
    return MeanColor(shot, x + w * along, y + h / 2, std::max(1.0, h * 0.3));
}

bool Near(const Color& c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.06f && std::abs(c.g - g) < 0.06f && std::abs(c.b - b) < 0.06f;
}

TEST(UpdateDialogShots, TheDialogDownloadsWithItsBarAndOffersInstallThenTheFirstLessonFollows) {
    TestCertificates certs;
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    const std::string package = Package(300 * 1024);
    auto release = std::make_shared<std::atomic<bool>>(false);
    std::mutex mutex;
    std::string base;
    ScriptedHttpsServer server(certs.LocalCert(), certs.LocalKey(), [&](const ScriptedRequest& r) {
        std::lock_guard lock(mutex);
        if (r.target == "/updates/latest.json") {
            VexUpdateManifest m;
            m.packageName = kVexPackageName;
            m.versionName = "1.7.0";
            m.versionCode = 7;
            m.apkUrl = base + "/updates/vexmora-7.apk";
            m.sha256 = Sha256Hex(package);
            m.size = static_cast<int64_t>(package.size());
            m.notes = "Nowe mapy i szybsze floty.";
            return ScriptedReply{200, {{"Content-Type", "application/json"}}, ToJson(m)};
        }
        if (r.target == "/updates/vexmora-7.apk") {
            ScriptedReply reply{200, {}, package};
            reply.pauseAfter = package.size() / 2;
            reply.resume = [release] { return release->load(); };
            return reply;
        }
        return ScriptedReply{404, {}, "none"};
    });
    {
        std::lock_guard lock(mutex);
        base = server.BaseUrl();
    }

    LiveRun run(VEX_GAME_PROGRAM, "updater", /*touch=*/true);
    run.training = true;  // a fresh installation: the first lesson is due
    run.env = {{"SSL_CERT_FILE", certs.CaFile()}};
    std::string error;
    ASSERT_TRUE(run.Start("wss://127.0.0.1:" + std::to_string(server.Port()) + "/vex-ws", error)) << error;

    // Past the splash the dialog shows, and the first lesson waits behind it.
    ASSERT_TRUE(run.LookUntil([&](simdjson::dom::element) { return Element(run, "updatePrimary", "AKTUALIZUJ"); },
                              "the update dialog", 60, 10));
    simdjson::dom::element app = run.Look(20);
    EXPECT_FALSE(bool(app["training"]["active"])) << "the first lesson waits for the dialog";
    EXPECT_TRUE(Element(run, "updateRelease", "Vexmora 1.7.0 · 1 MB"));
    EXPECT_TRUE(Element(run, "updateStatus", "Dostępna wersja 1.7.0"));
    EXPECT_FALSE(run.Find("battle")) << "the home screen steps aside";

    ASSERT_TRUE(run.Press("updatePrimary"));
    ASSERT_TRUE(run.LookUntil(
        [&](simdjson::dom::element) {
            const auto bar = run.Find("updateProgress");
            return bar && int64_t((*bar)["value"]) >= 400;
        },
        "the download halfway", 30));
    const std::string downloading = run.Path("downloading.png");
    app = run.LookAndShoot(downloading);
    const auto bar = run.Find("updateProgress"), fill = run.Find("updateProgressFill");
    ASSERT_TRUE(bar && fill);
    const int64_t perMille = int64_t((*bar)["value"]);
    EXPECT_GE(perMille, 400);
    EXPECT_LT(perMille, 1000) << "the server holds the second half";
    EXPECT_TRUE(Element(run, "updatePrimary", "ANULUJ"));
    EXPECT_TRUE(Element(run, "updateStatus", "Pobieranie aktualizacji…"));
    {
        const double x = double((*bar)["x"]), y = double((*bar)["y"]), w = double((*bar)["width"]),
                     h = double((*bar)["height"]);
        const double filled = double((*fill)["width"]) / w;
        EXPECT_NEAR(filled, perMille / 1000.0, 0.01);
        const Color done = ColourAlong(downloading, x, y, w, h, filled * 0.5);
        const Color rest = ColourAlong(downloading, x, y, w, h, filled + (1 - filled) * 0.5);
        EXPECT_TRUE(Cyanish(done)) << done.r << " " << done.g << " " << done.b;
        EXPECT_TRUE(Near(rest, 0.1f, 0.19f, 0.28f)) << rest.r << " " << rest.g << " " << rest.b;
    }
    EXPECT_FALSE(Golden(MeanIn(downloading, *run.Find("updatePrimary")))) << "cancelling is no primary button";
    EXPECT_FALSE(std::filesystem::exists(run.Path("data") + "/cache/updates/update.apk"));

    release->store(true);
    ASSERT_TRUE(run.LookUntil([&](simdjson::dom::element) { return Element(run, "updatePrimary", "ZAINSTALUJ"); },
                              "the verified package", 30));
    const std::string ready = run.Path("ready.png");
    run.LookAndShoot(ready);
    EXPECT_FALSE(run.Find("updateProgress")) << "no bar once done";
    EXPECT_TRUE(Element(run, "updateStatus", "Pobrano i sprawdzono plik. Możesz rozpocząć instalację."));
    EXPECT_TRUE(Golden(MeanIn(ready, *run.Find("updatePrimary")))) << "\"ZAINSTALUJ\" is the primary button";
    EXPECT_TRUE(Cyanish(Lettering(ready, *run.Find("updateRelease"))));
    {
        std::ifstream in(run.Path("data") + "/cache/updates/update.apk", std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(stored == package) << "the package lies verified in the cache";
    }

    // A desktop installs nothing and says so.
    ASSERT_TRUE(run.Press("updatePrimary"));
    ASSERT_TRUE(run.LookUntil(
        [&](simdjson::dom::element) {
            return Element(run, "updateStatus",
                           "Instalacja aktualizacji działa tylko na Androidzie. Plik został pobrany i sprawdzony.");
        },
        "the desktop's install line", 10));

    // "PÓŹNIEJ": the dialog goes and the first lesson opens by itself.
    ASSERT_TRUE(run.Press("updateLater"));
    EXPECT_TRUE(run.LookUntil([](simdjson::dom::element a) { return bool(a["training"]["active"]); },
                              "the first lesson", 30));
    EXPECT_FALSE(run.Find("updatePrimary"));
    EXPECT_EQ(run.Quit(), 0);
}

}  // namespace
}  // namespace vex::test
