/*
 * Draws each icon by asking, for every texel, how far it lies from the nearest stroke and turning
 * that distance into alpha. The public functions choose the shape, Segment and Ring measure the
 * distances, and Paint runs the resulting function over the picture. Skill glyphs are lists of
 * points joined by Strokes, while menu glyphs combine their distances in MenuDistance. Nothing is
 * kept between calls, so the same kind gives the same picture each time.
 */
#include "ui/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vex::IconPainter {
namespace {

constexpr float kPi = 3.14159265359f;
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Distance to the circle's outline, not to its disc: 0 on the line and growing both inwards and
// outwards.
float Ring(float x, float y, float cx, float cy, float radius) { return std::fabs(std::hypot(x - cx, y - cy) - radius); }

// Alpha from a per-texel value (distances are turned into coverage by the caller).
UiImage Paint(const std::function<float(float x, float y)>& alpha) {
    // Only alpha varies, and it is clamped here, so the function passed in may return any value,
    // such as a large negative one far from a stroke.
    UiImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) img.Set(x, y, {1, 1, 1, Clamp01(alpha(float(x), float(y)))});
    return img;
}

struct Point {
    float x, y;
};
using Polyline = std::vector<Point>;

// Skill glyphs: every segment of every polyline adds its own soft stroke (the maximum wins).
UiImage Strokes(const std::vector<Polyline>& lines) {
    // A stroke is opaque up to 1.5 texels from its centre line and gone at 2.5; a distance of 2
    // gives 0.5. Taking the maximum keeps the soft edges from adding up where segments meet. A
    // polyline with fewer than two points draws nothing.
    return Paint([&](float x, float y) {
        float a = 0;
        for (const Polyline& l : lines)
            for (size_t i = 1; i < l.size(); ++i)
                a = std::max(a, Clamp01(2.5f - Segment(x, y, l[i - 1].x, l[i - 1].y, l[i].x, l[i].y)));
        return a;
    });
}

// Returns the distance to the nearest part of the glyph. It starts out huge, so a texel whose row
// skips some part is simply left clear by it. Kind 2 does not get here, because MenuIcon hands it
// to SkillIcon.
float MenuDistance(int kind, float x, float y) {
    float c = 1e9f;
    auto seg = [&](float ax, float ay, float bx, float by) { c = std::min(c, Segment(x, y, ax, ay, bx, by)); };
    auto ring = [&](float cx, float cy, float r) { c = std::min(c, Ring(x, y, cx, cy, r)); };
    // Limits the shoulder circle to the rows above its centre at y = 12, up to its top at 12 + 18
    // = 30, which leaves an arch over the base line.
    const bool shoulderRows = y >= 13 && y <= 30;
    switch (kind) {
        case 0:
            ring(32, 43, 9);
            if (shoulderRows) ring(32, 12, 18);
            seg(14, 12, 50, 12);
            break;
        case 1:
            // The two sides are measured as endless vertical lines, so the row test is what ends
            // them at the top and bottom edges.
            if (y >= 8 && y <= 56) c = std::min({c, std::fabs(x - 16), std::fabs(x - 48)});
            seg(16, 8, 48, 8);
            seg(16, 56, 48, 56);
            for (float row : {20.0f, 31.0f, 42.0f}) seg(23, row, 41, row);
            break;
        case 3: {
            ring(32, 32, 9);
            const float a = std::atan2(y - 32, x - 32);
            // The radius swings between 18 and 24 eight times per turn, which makes the teeth. The
            // jump of atan2 from pi to -pi leaves no seam, since the cosine of 8a is equal on both
            // sides.
            c = std::min(c, std::fabs(std::hypot(x - 32, y - 32) - (21 + 3 * std::cos(8 * a))));
            break;
        }
        case 4:
            seg(14, 14, 49, 49);
            seg(14, 49, 49, 14);
            seg(36, 49, 49, 49);
            seg(49, 36, 49, 49);
            seg(14, 36, 14, 49);
            seg(14, 49, 27, 49);
            break;
        case 5:
            ring(22, 42, 7);
            ring(43, 42, 7);
            // Cuts both circles down to arches, as for the single figure.
            if (y >= 12 && y <= 28) {
                ring(22, 12, 13);
                ring(43, 12, 13);
            }
            break;
        case 6:
            seg(14, 32, 49, 32);
            seg(14, 32, 30, 48);
            seg(14, 32, 30, 16);
            break;
        case 7:
            seg(15, 15, 49, 49);
            seg(15, 49, 49, 15);
            break;
        default:  // 8: forward
            seg(24, 14, 43, 32);
            seg(43, 32, 24, 50);
            break;
    }
    return c;
}

}  // namespace

float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    // Clamping the projection makes the ends round: for the point (5, 3) and the segment (0,
    // 0)-(4, 0), t is 20 / 16, limited to 1, and the distance is measured to (4, 0). A segment of
    // no length is treated as the point a.
    const float t = len2 > 0 ? Clamp01(((px - ax) * vx + (py - ay) * vy) / len2) : 0;
    return std::hypot(px - (ax + vx * t), py - (ay + vy * t));
}

UiImage MenuIcon(int kind) {
    // Has to come before the drawing below, because MenuDistance has no case for 2 and would draw
    // the forward chevron.
    if (kind == 2) return SkillIcon(0);
    kind = std::clamp(kind, 0, 8);
    return Paint([kind](float x, float y) { return 2.6f - MenuDistance(kind, x, y); });
}

UiImage SkillIcon(int kind) {
    switch (std::clamp(kind, 0, 3)) {
        case 0: {
            std::vector<Polyline> lines = {{{14, 14}, {14, 50}}, {{14, 14}, {50, 14}}};
            for (float r : {14.0f, 25.0f, 36.0f}) {
                Polyline arc;
                // 25 points from (14 + r, 14) round to (14, 14 + r), so each arc begins and ends
                // on the two straight lines.
                for (int i = 0; i <= 24; ++i) {
                    const float a = float(i) / 24.0f * kPi / 2;
                    arc.push_back({14 + r * std::cos(a), 14 + r * std::sin(a)});
                }
                lines.push_back(std::move(arc));
            }
            return Strokes(lines);
        }
        case 1:
            // The first point is repeated at the end because Strokes does not close an outline by
            // itself.
            return Strokes({{{32, 53}, {50, 46}, {48, 27}, {40, 17}, {32, 10}, {24, 17}, {16, 27}, {14, 46}, {32, 53}}});
        case 2:
            return Strokes({{{38, 55}, {18, 31}, {31, 31}, {24, 9}, {47, 36}, {34, 36}, {38, 55}}});
        default:
            return Strokes({{{15, 17}, {49, 17}, {46, 29}, {18, 29}, {15, 17}},
                            {{19, 29}, {19, 53}, {27, 53}, {27, 29}},
                            {{37, 29}, {37, 53}, {45, 53}, {45, 29}}});
    }
}

UiImage NavigationIcon(int kind) {
    if (std::clamp(kind, 0, 1) == 0) {
        return Paint([](float x, float y) {
            const float d = std::hypot(x - 32, y - 32);
            // A ring of radius 22 around a disc that is solid up to 9 texels and clear at 10.
            float a = std::max(Clamp01(2.5f - std::fabs(d - 22)), Clamp01(10 - d));
            // The three dots sit on the ring, each about 22 texels from the centre.
            for (Point m : {Point{32, 54}, Point{13, 21}, Point{51, 21}})
                a = std::max(a, Clamp01(5 - std::hypot(x - m.x, y - m.y)));
            return a;
        });
    }
    return Paint([](float x, float y) {
        float a = 0;
        for (float row : {17.0f, 32.0f, 47.0f}) a = std::max(a, Clamp01(3 - Segment(x, y, 13, row, 51, row)));
        return a;
    });
}

}  // namespace vex::IconPainter
