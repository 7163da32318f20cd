#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"
#include "game/testing/ScriptedRun.h"

namespace vex {
namespace {

// The real game, headless, in a practice match (3 bots, seed 7): the stations stand on the
// mother and skill planets, the fog of war hides what the player has not explored, and a scan
// placed on unexplored space opens it for five seconds before the fog closes again.
class FogAndStationsRun : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    test::ScriptedRun run{VEX_GAME_PROGRAM, "vexmora-fog-stations", kWidth, kHeight};

    std::string Path(const std::string& name) const { return run.Path(name); }
    Image Shot(const std::string& name) {
        Image image;
        std::string err;
        EXPECT_TRUE(LoadImageFile(Path(name), image, &err)) << err;
        return image;
    }
    // Mean brightness (0..1, the three channels averaged) of a disc of the picture.
    static double Brightness(const Image& image, double cx, double cy, double radius) {
        const Color c = test::MeanColor(image, cx, cy, radius);
        return (double(c.r) + c.g + c.b) / 3;
    }
    // Pixels of a disc that look like the station's gold bands and like glowing lamps in a
    // colour whose strongest channel is `lead`.
    struct StationPixels {
        int gold = 0, glow = 0;
    };
    static StationPixels CountStation(const Image& image, double cx, double cy, double radius, int lead) {
        StationPixels s;
        for (int y = int(cy - radius); y <= int(cy + radius); ++y)
            for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const Color32 c = image.At(x, y);
                const int ch[3] = {c.r, c.g, c.b};
                if (c.r > 70 && c.r > c.b + 35 && c.g > c.b + 12) ++s.gold;
                if (lead >= 0 && ch[lead] > 200 && ch[lead] > ch[(lead + 1) % 3] + 40 && ch[lead] > ch[(lead + 2) % 3] + 40)
                    ++s.glow;
            }
        return s;
    }
};

TEST_F(FogAndStationsRun, StationsStandOnTheirPlanetsAndAScanOpensTheFogForItsTime) {
    // An empty stretch of unexplored map, far from every planet on screen.
    const double sx = 260, sy = 170;
    std::string s;
    s += "frame 40 dump " + Path("start.json") + "\nshot " + Path("start.png") + "\n";
    s += "frame 50 key press 1\n";
    for (int f : {54, 58})
        s += "frame " + std::to_string(f) + " pointer down " + std::to_string(sx) + " " + std::to_string(sy) + "\nframe " +
             std::to_string(f + 1) + " pointer up " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    s += "frame 62 dump " + Path("scanned.json") + "\n";
    s += "frame 200 shot " + Path("open.png") + "\n";
    s += "frame 440 dump " + Path("closed.json") + "\nshot " + Path("closed.png") + "\nquit\n";
    ASSERT_EQ(run.Run(s), 0) << s;

    simdjson::dom::element start = run.Load(Path("start.json"))["app"];
    // Where each shown planet is on screen, and what it carries.
    struct Shown {
        double x, y, r;
        bool station;
        int64_t owner;
    };
    std::vector<Shown> shown;
    for (auto sp : start["screenPlanets"].get_array()) {
        const int64_t id = sp["id"].get_int64();
        for (auto p : start["match"]["planets"].get_array()) {
            if (int64_t(p["id"].get_int64()) != id) continue;
            const bool station = bool(p["mother"].get_bool()) || bool(p["emp"].get_bool()) || bool(p["cannon"].get_bool()) ||
                                 bool(p["protector"].get_bool());
            shown.push_back({sp["x"].get_double(), sp["y"].get_double(), sp["radius"].get_double(), station,
                             p["owner"].get_int64()});
        }
    }
    ASSERT_GE(shown.size(), 2u);
    const Image first = Shot("start.png");

    // The stations: gold bands over the top of every station planet, the mother's lamps
    // glowing in the player's blue; plain planets have neither.
    int stations = 0, plain = 0;
    for (const Shown& p : shown) {
        if (p.x < p.r || p.y < p.r || p.x > kWidth - p.r || p.y > kHeight - p.r) continue;
        // The station sits on the planet's top, drawn a little above its centre by the tilt.
        const StationPixels px = CountStation(first, p.x, p.y + 0.25 * p.r, 0.55 * p.r, p.owner == 1 ? 2 : -1);
        const double area = 3.14159 * 0.55 * p.r * 0.55 * p.r;
        std::printf("planet at %.0f,%.0f r %.1f station %d owner %lld: gold %d glow %d of %.0f\n", p.x, p.y, p.r, p.station,
                    (long long)p.owner, px.gold, px.glow, area);
        if (p.station) {
            EXPECT_GT(px.gold, area * 0.015) << "the station's gold bands on the planet at " << p.x << "," << p.y;
            if (p.owner == 1) EXPECT_GT(px.glow, 15) << "the mother's lamps";
            ++stations;
        } else {
            EXPECT_LT(px.gold, area * 0.005) << "no station on the plain planet at " << p.x << "," << p.y;
            ++plain;
        }
    }
    EXPECT_GE(stations, 2);  // the mother and the cannon planet beside it (seed 7)
    EXPECT_GE(plain, 1);

    // The fog: the player's explored home is clear, unexplored space is dark.
    const Shown& mother = shown.front();
    const double home = Brightness(first, mother.x - 2.5 * mother.r, mother.y - 2.5 * mother.r, 25);
    const double before = Brightness(first, sx, sy, 45), far = Brightness(first, 1150, 560, 45);
    std::printf("home %.4f scan spot %.4f far %.4f\n", home, before, far);

    simdjson::dom::element scanned = run.Load(Path("scanned.json"))["app"];
    EXPECT_EQ(int64_t(scanned["selection"]["scanSource"].get_int64()), 0);  // the scan went off
    const Image open = Shot("open.png");
    const double during = Brightness(open, sx, sy, 45), farDuring = Brightness(open, 1150, 560, 45);
    const Image closed = Shot("closed.png");
    const double after = Brightness(closed, sx, sy, 45), farAfter = Brightness(closed, 1150, 560, 45);
    std::printf("scan spot open %.4f closed %.4f; far %.4f %.4f\n", during, after, farDuring, farAfter);
    EXPECT_GT(during, before * 1.6) << "the scan opens the fog";
    EXPECT_LT(after, before * 1.3) << "and it closes again after five seconds";
    EXPECT_LT(std::abs(farDuring - far), 0.2 * far + 0.004) << "far away the fog stays";
    EXPECT_GT(home, before * 1.5) << "explored space is clear";
}

}  // namespace
}  // namespace vex
