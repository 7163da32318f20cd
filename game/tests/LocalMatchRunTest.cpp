#include <gtest/gtest.h>
#include <simdjson.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "engine/render/Image.h"

namespace vex {
namespace {

// Runs the real game headless on a fixed map with a script and reads back what it wrote.
class LocalMatchRun : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    std::string dir = ::testing::TempDir();
    std::string tag, script, output;
    simdjson::dom::parser parser;

    std::string Path(const std::string& name) const { return dir + "/vexmora-" + tag + "-" + name; }
    void SetUp() override {
        tag = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(getpid());
        script = Path("script.txt");
        output = Path("out.txt");
    }
    int Run(const std::string& scriptText, const std::string& extra = "") {
        std::ofstream(script) << scriptText;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        const std::string cmd = std::string("'") + VEX_GAME_PROGRAM + "' --headless --size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " --fixed-dt 0.02 --practice 3 --seed 7 --script '" + script + "' " +
                                extra + " > '" + output + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    simdjson::dom::element Load(const std::string& path) {
        simdjson::dom::element root;
        EXPECT_FALSE(parser.load(path).get(root)) << path;
        return root;
    }
    static simdjson::dom::element PlanetRecord(simdjson::dom::element app, int64_t id) {
        for (auto p : app["match"]["planets"].get_array())
            if (int64_t(p["id"].get_int64()) == id) return p;
        ADD_FAILURE() << "no planet " << id;
        return app;
    }
    // Screen position of each planet on screen, by id (pixels, origin bottom-left).
    static std::map<int64_t, std::pair<double, double>> Screen(simdjson::dom::element app) {
        std::map<int64_t, std::pair<double, double>> out;
        for (auto p : app["screenPlanets"].get_array())
            out[int64_t(p["id"].get_int64())] = {double(p["x"].get_double()), double(p["y"].get_double())};
        return out;
    }
    static std::string Click(int frame, double x, double y) {
        return "frame " + std::to_string(frame) + " pointer down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               "frame " + std::to_string(frame + 1) + " pointer up " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    static std::string Tap(int frame, int id, double x, double y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
        return "frame " + std::to_string(frame) + " touch " + std::to_string(id) + " began " + at + "frame " +
               std::to_string(frame + 1) + " touch " + std::to_string(id) + " ended " + at;
    }
    // Mean colour of a disc of the picture (row 0 at the bottom, like the dump's y).
    static Color MeanColor(const Image& image, double cx, double cy, double radius) {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = int(cy - radius); y <= int(cy + radius); ++y)
            for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const Color32 c = image.At(x, y);
                sum[0] += c.r / 255.0;
                sum[1] += c.g / 255.0;
                sum[2] += c.b / 255.0;
                ++n;
            }
        return n ? Color{float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1} : Color{0, 0, 0, 1};
    }
};

TEST_F(LocalMatchRun, PlanetsAppearInTheirColoursWhereTheDumpSaysAndStayFewDraws) {
    const std::string shot = Path("start.png"), dump = Path("start.json");
    ASSERT_EQ(Run("frame 4 shot " + shot + "\ndump " + dump + "\nquit\n", "--stats"), 0);
    Image image;
    std::string err;
    ASSERT_TRUE(LoadImageFile(shot, image, &err)) << err;
    ASSERT_EQ(image.width, kWidth);
    auto root = Load(dump);
    auto app = root["app"];
    EXPECT_TRUE(bool(app["match"]["running"].get_bool()));
    EXPECT_EQ(app["match"]["players"].get_array().size(), 4u);
    // The local player's mother is the first planet, centred by the camera at the start.
    int checked = 0, owned = 0, neutral = 0;
    for (auto p : app["screenPlanets"].get_array()) {
        const double x = p["x"].get_double(), y = p["y"].get_double(), r = p["radius"].get_double();
        if (x < r || y < r || x > kWidth - r || y > kHeight - r) continue;
        auto c = p["color"].get_array();
        const double want[3] = {double(c.at(0)), double(c.at(1)), double(c.at(2))};
        const Color got = MeanColor(image, x, y, r * 0.6);
        const double have[3] = {got.r, got.g, got.b};
        if (int64_t(p["displayOwner"].get_int64()) > 0) {
            // Owned: the owner colour's strongest channel leads clearly.
            const int lead = want[0] >= want[1] && want[0] >= want[2] ? 0 : want[1] >= want[2] ? 1 : 2;
            for (int i = 0; i < 3; ++i)
                if (i != lead) EXPECT_GT(have[lead], have[i] + 0.12) << "planet " << p["id"].get_int64() << " channel " << i;
            ++owned;
        } else {
            // Neutral grey: lit, with no channel far ahead of the others.
            EXPECT_GT(have[0] + have[1] + have[2], 0.3);
            EXPECT_LT(std::max({have[0], have[1], have[2]}) - std::min({have[0], have[1], have[2]}), 0.12);
            ++neutral;
        }
        // Just outside the planet (beyond its garrison ring) the dark backdrop shows.
        const Color out = MeanColor(image, x + r * 2.2, y - r * 2.2, 2);
        EXPECT_LT(out.r + out.g + out.b, 0.5) << "around planet " << p["id"].get_int64();
        ++checked;
    }
    EXPECT_GE(owned, 1);
    EXPECT_GE(neutral, 1);
    auto first = app["screenPlanets"].at(0);
    EXPECT_EQ(int64_t(first["id"].get_int64()), 1);
    EXPECT_NEAR(double(first["x"].get_double()), kWidth / 2.0, 1);
    EXPECT_NEAR(double(first["y"].get_double()), kHeight / 2.0, 1);
    // Garrison fighters circle the visible planets; the whole frame stays a handful of draws.
    EXPECT_GT(int64_t(app["fighters"].get_int64()), 10);
    const int64_t draws = root["counters"]["drawCalls"].get_int64();
    EXPECT_LE(draws, 20);
    EXPECT_GE(draws, 4);
}

}  // namespace
}  // namespace vex
