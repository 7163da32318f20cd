/*
 * Computes the toolkit's pictures texel by texel from distances and gradients, without keeping any
 * state. Each function fills an image of fixed size and returns it, leaving the upload to the
 * caller. Values above 1 are allowed on the way, because UiImage clamps them when they are stored.
 */
#include "ui/UiTextures.h"

#include "ui/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace vex::UiTextures {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

UiImage Tile(const Color& fill, const Color& edge) {
    UiImage img(64, 64);
    for (int y = 0; y < 64; ++y) {
        const float t = float(y) / 64.0f;
        // The bottom row starts at 0.15, which is about 76 % of the fill colour, and the full
        // colour is reached at row 55.
        const float ft = Clamp01(t + 0.15f);
        const Color rowFill{Lerp(0.72f * fill.r, fill.r, ft), Lerp(0.72f * fill.g, fill.g, ft),
                            Lerp(0.72f * fill.b, fill.b, ft), fill.a};
        // The rim brightens sooner, reaching full strength at row 42, and unlike the fill it fades
        // in alpha too.
        const float et = Clamp01(t + 0.35f);
        const Color rowEdge{Lerp(0.45f * edge.r, edge.r, et), Lerp(0.45f * edge.g, edge.g, et),
                            Lerp(0.45f * edge.b, edge.b, et), Lerp(0.45f * edge.a, edge.a, et)};
        for (int x = 0; x < 64; ++x) {
            // Steps from the nearest side, 0 on the outermost texels, which therefore stay clear.
            // In a corner the cut line takes over: dx = 4 and dy = 5 give -0.7, which is outside.
            const float dx = float(std::min(x, 63 - x)), dy = float(std::min(y, 63 - y));
            // Distance to the border of a square with its corners cut at 45 degrees.
            const float r = std::min(std::min(dx, dy), (dx + dy - 10) * 0.7071f);
            Color c = r < 3 ? rowEdge : rowFill;
            c.a *= Clamp01(r);
            if (r > 3 && r < 5) c = LerpColor(c, edge, 0.12f);
            img.Set(x, y, c);
        }
    }
    return img;
}

UiImage Shade() {
    UiImage img(1, 64);
    // Dividing by 63 makes the top row exactly clear; row 0 has alpha 0.9 and row 32 about 0.33.
    for (int i = 0; i < 64; ++i)
        img.Set(0, i, {0.005f, 0.012f, 0.026f, 0.9f * std::pow(1.0f - float(i) / 63.0f, 1.4f)});
    return img;
}

UiImage CooldownArc(int step) {
    step = std::clamp(step, 1, 20);
    const float limit = float(step) / 20.0f;
    constexpr float kTwoPi = 6.28318530718f;
    UiImage img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The centre lies between the two middle texels, so the ring is symmetric.
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            // atan2(dx, dy): 0 at twelve o'clock, growing clockwise.
            float f = std::atan2(dx, dy) / kTwoPi;
            // The left half comes out negative: nine o'clock is -0.25 and becomes 0.75. Step 5 has
            // the limit 0.25 and so ends at three o'clock.
            if (f < 0) f += 1;
            const float ring = Clamp01(2 - std::fabs(std::sqrt(dx * dx + dy * dy) - 29));
            img.Set(x, y, {1, 1, 1, f <= limit ? ring : 0});
        }
    }
    return img;
}

UiImage Halo() {
    UiImage img(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float dx = float(x) - 127.5f, dy = float(y) - 127.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The main ring is at radius 110, with a thinner and weaker one at 119.
            const float inner = Clamp01(2.2f - std::fabs(d - 110));
            const float outer = 0.45f * Clamp01(1.6f - std::fabs(d - 119));
            const float k = (d - 110) / 6;
            const float glow = std::exp(-k * k);
            // The glow peaks under the main ring, where the sum reaches 1.25 and is stored as 1.
            img.Set(x, y, {1, 1, 1, 0.25f * glow + std::max(inner, outer)});
        }
    }
    return img;
}

UiImage FleetBadge() {
    // Row 0 is the bottom, so the point at (64, 2) is the lower tip.
    static constexpr float kOutline[][2] = {{8, 38},   {33, 14},   {64, 2},   {95, 14}, {120, 38},
                                            {120, 112}, {108, 124}, {20, 124}, {8, 112}};
    constexpr int n = int(sizeof(kOutline) / sizeof(kOutline[0]));
    UiImage img(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float px = float(x), py = float(y);
            bool inside = false;
            float c = 1e9f;
            // j trails i and starts at the last point, so the closing edge is included. An edge is
            // tested only if its ends lie on different sides of the row, which skips horizontal
            // edges and so avoids dividing by zero.
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const float ax = kOutline[j][0], ay = kOutline[j][1];
                const float bx = kOutline[i][0], by = kOutline[i][1];
                // Even-odd crossing test on a ray towards +x.
                if ((by > py) != (ay > py) && px < (ax - bx) * (py - by) / (ay - by) + bx) inside = !inside;
                c = std::min(c, IconPainter::Segment(px, py, ax, ay, bx, by));
            }
            // Brightness is 0.95 up to 2 texels from the outline and falls to 0.065 at 4.
            const float e = 0.065f + 0.885f * Clamp01((4 - c) / 2);
            // Inside, alpha rises over the first texel from the outline, which smooths the edge.
            img.Set(x, y, {e, e, e, inside ? std::min(c, 1.0f) : 0.0f});
        }
    }
    return img;
}

}  // namespace vex::UiTextures
