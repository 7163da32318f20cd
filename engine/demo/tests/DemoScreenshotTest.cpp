#include <gtest/gtest.h>
#include <simdjson.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/Image.h"

namespace vex {
namespace {

// Runs the real demo program headless with a script and reads back what it wrote.
class DemoRun : public ::testing::Test {
protected:
    std::string dir = ::testing::TempDir();
    std::string shot, dump, script, output;  // per test: ctest runs them side by side
    Image image;
    simdjson::dom::parser parser;
    simdjson::dom::element root;

    int Run(const std::string& scriptText, const std::string& extra = "") {
        std::ofstream(script) << scriptText;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Sanitizer builds: the GL driver's own leftovers at exit are not the demo's leaks.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        const std::string cmd = std::string("'") + VEX_DEMO_PROGRAM + "' --headless --size 800x600 --fixed-dt 0.0166 --script '" +
                                script + "' " + extra + " > '" + output + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    void SetUp() override {
        // Unique per test and process: ctest and other checkouts run these side by side.
        const std::string tag = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                std::to_string(getpid());
        shot = dir + "/demo-" + tag + ".png";
        dump = dir + "/demo-" + tag + ".json";
        script = dir + "/demo-" + tag + ".txt";
        output = dir + "/demo-" + tag + ".out";
    }
    void Load() {
        std::string err;
        ASSERT_TRUE(LoadImageFile(shot, image, &err)) << err;
        ASSERT_FALSE(parser.load(dump).get(root));
    }
    // Pixel at screen coordinates with the origin at the bottom-left (the image keeps row 0 at
    // the bottom too).
    Color32 At(double x, double y) const { return image.At(int(x), int(y)); }
    simdjson::dom::element Probe(std::string_view name) {
        for (auto p : root["app"]["probes"].get_array())
            if (std::string_view(p["name"].get_string()) == name) return p;
        ADD_FAILURE() << "no probe " << name;
        return root;
    }
};

TEST_F(DemoRun, ScreenshotShowsTheSceneWhereItMustBe) {
    ASSERT_EQ(Run("frame 3 shot " + shot + "\ndump " + dump + "\nquit\n"), 0);
    Load();
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    int checked = 0;
    for (auto p : root["app"]["probes"].get_array()) {
        const std::string_view name = p["name"].get_string();
        const double x = p["x"].get_double(), y = p["y"].get_double();
        ASSERT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600) << name;
        auto c = p["color"].get_array();
        const double want[3] = {double(c.at(0)), double(c.at(1)), double(c.at(2))};
        const Color32 got = At(x, y);
        const double have[3] = {got.r / 255.0, got.g / 255.0, got.b / 255.0};
        if (std::string_view(p["expect"].get_string()) == "exact") {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(have[i], want[i], 2.5 / 255) << name << " channel " << i;
        } else {
            // A lit surface: its brightest channel is the colour's brightest channel, clearly so.
            const int wantMax = want[0] >= want[1] && want[0] >= want[2] ? 0 : want[1] >= want[2] ? 1 : 2;
            for (int i = 0; i < 3; ++i)
                if (i != wantMax) EXPECT_GT(have[wantMax], have[i] + 0.2) << name << " channel " << i;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4);
    // The picture quad's frame edge: just outside it the main scene continues, inside the
    // picture's own background.
    auto corner = Probe("pictureCorner");
    const double cx = corner["x"].get_double(), cy = corner["y"].get_double();
    EXPECT_NE(At(cx + 12, cy), At(cx, cy));
}

TEST_F(DemoRun, InstancingKeepsTheSceneUnderTwentyTwoDrawCalls) {
    ASSERT_EQ(Run("frame 2 dump " + dump + "\nframe 4 shot " + shot + "\ndump " + dump + "\nquit\n", "--stats"), 0);
    Load();
    auto counters = root["counters"];
    const int64_t draws = counters["drawCalls"].get_int64();
    const int64_t instances = counters["instances"].get_int64();
    EXPECT_LE(draws, 22);
    EXPECT_GE(draws, 6);  // at least: picture, world, bodies, spheres, lines, overlay
    // Everything was drawn: the bodies, the spheres twice (main view and picture), the rest.
    EXPECT_GE(instances, 10000 + 40);
    EXPECT_GE(int64_t(counters["triangles"].get_int64()), 10000 * 12);
    EXPECT_EQ(int64_t(root["frame"].get_int64()), 4);
    // --stats printed a line per frame.
    std::ifstream out(output);
    std::string line;
    int lines = 0;
    while (std::getline(out, line))
        if (line.rfind("frame ", 0) == 0 && line.find(" draws ") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 4);
}

TEST_F(DemoRun, ScriptedClicksAndTypingReachTheGuiPanel) {
    // Button centre at GUI (88, 81) and text field at (230, 81): screen y = 600 - 81.
    ASSERT_EQ(Run("frame 2 pointer down 88 519\n"
                  "frame 3 pointer up 88 519\n"
                  "frame 4 pointer down 230 519\n"
                  "frame 5 pointer up 230 519\n"
                  "frame 6 text \"gęś\"\n"
                  "frame 8 dump " + dump + "\nshot " + shot + "\nquit\n"),
              0);
    Load();
    ASSERT_TRUE(bool(root["app"]["guiPanel"].get_bool()));
    EXPECT_EQ(int64_t(root["app"]["buttonClicks"].get_int64()), 1);
    EXPECT_EQ(std::string_view(root["app"]["fieldText"].get_string()), "gęś");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int StatsLines(const std::string& path) {
    std::ifstream out(path);
    std::string line;
    int lines = 0;
    while (std::getline(out, line))
        if (line.rfind("frame ", 0) == 0 && line.find(" draws ") != std::string::npos) ++lines;
    return lines;
}

// Skipping the frames before the shot changes nothing the run shows or dumps: the GUI still takes
// the click and the typing, the scene moves on the same clock, only the drawing is left out.
TEST_F(DemoRun, SkippedFramesLeaveTheShotAndDumpAsTheyWere) {
    const std::string body = "frame 2 pointer down 230 519\n"
                             "frame 3 pointer up 230 519\n"
                             "frame 4 text \"gęś\"\n"
                             "frame 9 shot " + shot + "\ndump " + dump + "\nquit\n";
    struct Result {
        std::string png, json;
        int statsLines;
    };
    Result runs[2];
    for (int skipped = 0; skipped < 2; ++skipped) {
        ASSERT_EQ(Run(std::string(skipped ? "skip 30\n" : "") + body, "--stats"), 0);
        runs[skipped] = {ReadFile(shot), ReadFile(dump), StatsLines(output)};
    }
    ASSERT_FALSE(runs[0].png.empty());
    EXPECT_NE(runs[0].json.find("\"fieldText\":\"gęś\""), std::string::npos) << runs[0].json;
    EXPECT_TRUE(runs[1].png == runs[0].png) << "the skipped run's picture differs";
    EXPECT_EQ(runs[1].json, runs[0].json);
    // Only the shot's frame was drawn in the skipped run.
    EXPECT_EQ(runs[0].statsLines, 9);
    EXPECT_EQ(runs[1].statsLines, 1);
}

TEST_F(DemoRun, BadArgumentsAndScriptsFailWithAMessage) {
    EXPECT_EQ(Run("jump\n"), 2);
    std::ifstream out(output);
    std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(":1: unknown command 'jump'"), std::string::npos) << text;
    EXPECT_EQ(Run("quit\n", "--size 12"), 2);
    EXPECT_EQ(Run("quit\n", "--frobnicate"), 2);
}

}  // namespace
}  // namespace vex
