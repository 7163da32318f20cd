// The hangar as a guest sees it in the built game: screenshots checked where the dump says its
// pieces are. A frame's portrait in the detail card wears the frame's colour, the row's
// thumbnail wears its own, and the studio's fleet and mother pictures show a model on the card.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"
#include "game/testing/ScreenDriver.h"
#include "game/testing/ScriptedRun.h"
#include "game/testing/ShotColors.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::Cyanish;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSplashFrames = 150;

double D(element e, const char* key) { return double(e[key]); }

// The elements of a look of one kind, in the order they were drawn.
std::vector<element> OfKind(element app, const std::string& kind) {
    std::vector<element> out;
    for (element e : app["frontEnd"]["elements"].get_array())
        if (std::string_view(e["kind"].get_string()) == kind) out.push_back(e);
    return out;
}

// The share of a rectangle's pixels that stand out from the dark card behind them.
double Lit(const Image& shot, element e) {
    const int x0 = int(D(e, "x")), y0 = int(D(e, "y")), w = int(D(e, "width")), h = int(D(e, "height"));
    int lit = 0, all = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Color32 p = shot.At(x, y);
            lit += p.r + p.g + p.b > 150;
            ++all;
        }
    return all ? double(lit) / all : 0;
}

// The colour of a framed portrait's band, in the middle of its left side (the frame is drawn
// over the rectangle grown by 4 units; the band lies 85..93 of 96 out from the middle).
Color FrameBand(const Image& shot, element portrait, double pixelsPerUnit) {
    const double grow = 4 * pixelsPerUnit;
    const double left = D(portrait, "x") - grow, width = D(portrait, "width") + 2 * grow;
    const double x = left + width * (95.5 - 89) / 192, y = D(portrait, "y") + D(portrait, "height") / 2;
    return test::MeanColor(shot, x, y, 1.5);
}

TEST(HangarShots, FramesFleetsAndMothersAsAGuestSeesThem) {
    test::ScriptedRun run{VEX_GAME_PROGRAM, "vexmora-hangar", kWidth, kHeight};
    run.gameSwitches = "--seed 7";
    test::ScreenDriver screen{run, false};
    screen.Skip(kSplashFrames);
    screen.Look();
    ASSERT_TRUE(screen.Press("hangar"));
    screen.Look();
    ASSERT_TRUE(screen.Press("hangarRow1"));  // the pilot's frame, style 1: cyan

    const std::string frames = run.Path("hangar-frames.png");
    element app = screen.LookAndShoot(frames);
    ASSERT_TRUE(bool(app["frontEnd"]["hangar"]["hangarOpen"].get_bool()));
    EXPECT_EQ(std::string_view(app["frontEnd"]["hangar"]["hangarSelection"].get_string()), "frame_pilot");
    Image shot;
    std::string error;
    ASSERT_TRUE(LoadImageFile(frames, shot, &error)) << error;
    const double ppu = kHeight / 540.0;
    const std::vector<element> portraits = OfKind(app, "portrait");
    ASSERT_EQ(portraits.size(), 4u);  // the detail card's and the three rows'
    EXPECT_EQ(int64_t(portraits[0]["value"]), 10) << "commander 0 in frame style 1";
    const Color detail = FrameBand(shot, portraits[0], ppu);
    EXPECT_TRUE(Cyanish(detail)) << detail.r << " " << detail.g << " " << detail.b;
    const Color recruitThumb = FrameBand(shot, portraits[1], ppu);
    EXPECT_FALSE(Cyanish(recruitThumb)) << "the recruit's frame is steel, not the pilot's cyan";
    const Color pilotThumb = FrameBand(shot, portraits[2], ppu);
    EXPECT_TRUE(Cyanish(pilotThumb)) << pilotThumb.r << " " << pilotThumb.g << " " << pilotThumb.b;
    EXPECT_FALSE(std::string_view(app["frontEnd"]["elements"].get_array().at(0)["kind"].get_string()).empty());

    // The studio's pictures: rendered once each, shown in the detail card and the rows.
    for (const char* tab : {"hangarTab1", "hangarTab2"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(screen.Press(tab));
        const std::string png = run.Path(std::string(tab) + ".png");
        app = screen.LookAndShoot(png);
        ASSERT_TRUE(LoadImageFile(png, shot, &error)) << error;
        const std::vector<element> pictures = OfKind(app, "picture");
        ASSERT_GE(pictures.size(), 2u);
        for (element p : pictures) EXPECT_TRUE(bool(p["enabled"].get_bool())) << "a picture was not rendered";
        const double model = Lit(shot, pictures[0]);
        EXPECT_GT(model, 0.04) << "the model stands on the card";
        EXPECT_LT(model, 0.8) << "the studio's ground is see-through";
        EXPECT_GT(int64_t(app["collection"]["studioPictures"]), 0);
    }
}

}  // namespace
}  // namespace vex
