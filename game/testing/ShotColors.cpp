/*
 * Samples a screenshot inside a dumped element's rectangle and judges the mean colour by channel
 * ratios. Each sampling call loads the PNG again; a failed load fails the running test without
 * aborting it and yields a default Color.
 */
#include "game/testing/ShotColors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"

namespace vex::test {
namespace {

bool Load(const std::string& png, Image& shot) {
    std::string error;
    const bool ok = LoadImageFile(png, shot, &error);
    EXPECT_TRUE(ok) << png << ": " << error;
    return ok;
}

}  // namespace

Color MeanIn(const std::string& png, const simdjson::dom::element& e) {
    Image shot;
    if (!Load(png, shot)) return {};
    const double x = double(e["x"]), y = double(e["y"]), w = double(e["width"]), h = double(e["height"]);
    // The radius is 0.3 of the shorter side, so a 200x50 button is sampled within 15 pixels of its
    // centre, clear of its edges.
    return MeanColor(shot, x + w / 2, y + h / 2, std::min(w, h) * 0.3);
}

Color Lettering(const std::string& png, const simdjson::dom::element& e, int* letters) {
    Image shot;
    // Zeroed before loading, so a failed load also reports no letters.
    if (letters) *letters = 0;
    if (!Load(png, shot)) return {};
    const int x0 = int(double(e["x"])), y0 = int(double(e["y"]));
    const int w = int(double(e["width"])), h = int(double(e["height"]));
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < y0 + h && y < shot.height; ++y)
        for (int x = std::max(0, x0); x < x0 + w && x < shot.width; ++x) {
            const Color32 p = shot.At(x, y);
            // The sum runs to 765: grey 100,100,100 counts, grey 90,90,90 is backdrop.
            if (p.r + p.g + p.b < 300) continue;
            r += p.r, g += p.g, b += p.b, ++n;
        }
    if (letters) *letters = n;
    return n ? Color{float(r / n / 255), float(g / n / 255), float(b / n / 255), 1} : Color{};
}

// 0.9,0.7,0.3 passes here but not as Reddish, where red must exceed 1.5 times green (1.05).
bool Golden(const Color& c) { return c.r > 0.5f && c.r > c.b * 1.6f && c.g > c.b * 1.2f; }
bool Reddish(const Color& c) { return c.r > 0.5f && c.r > c.g * 1.5f && c.r > c.b * 1.5f; }
bool Cyanish(const Color& c) { return c.b > 0.4f && c.g > 0.4f && c.b > c.r * 1.4f; }

}  // namespace vex::test
