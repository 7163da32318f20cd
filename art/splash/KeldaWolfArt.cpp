#include "art/splash/KeldaWolfArt.h"

#include <algorithm>
#include <vector>

#include "art/portraits/PortraitCanvas.h"

namespace vex::KeldaWolfArt {
namespace {

using glm::vec2;
using glm::vec4;
namespace S = Shape;

// The head is drawn in a 900 x 720 design space, its axis at x = 450. Points of a plane are
// given for the right half as (distance from the axis, y); planes that cross the axis list both
// halves themselves.
constexpr float kAxis = 450;

const vec4 kSeam = Hex(0x15120f);
const vec4 kDark = Hex(0x3d3833);
const vec4 kShade = Hex(0x534d47);
const vec4 kMid = Hex(0x6b645c);
const vec4 kLight = Hex(0x968c80);
const vec4 kPale = Hex(0xc3b8a8);
const vec4 kBone = Hex(0xebe4d2);
const vec4 kNose = Hex(0x1c1916);
const vec4 kAmber = Hex(0xe8a23a);

struct Plane {
    std::vector<vec2> points;  // right half (mirrored) or whole (centre)
    vec4 colour;
    bool centre = false;
};

// The planes from the back forwards; the seams between them are the dark outline showing
// through, so no plane needs an edge of its own.
const std::vector<Plane>& Planes() {
    static const std::vector<Plane> planes = [] {
        std::vector<Plane> p;
        // Ears: the outer shell and the shadowed hollow.
        p.push_back({{{64, 196}, {188, 34}, {272, 262}, {196, 256}, {128, 238}}, kMid});
        p.push_back({{{106, 204}, {180, 90}, {232, 246}, {188, 246}, {140, 234}}, kDark});
        // Crown between the ears.
        p.push_back({{{-64, 196}, {0, 210}, {64, 196}, {128, 238}, {0, 262}, {-128, 238}}, kLight, true});
        // Brows, catching the light above the eyes.
        p.push_back({{{128, 238}, {196, 256}, {272, 262}, {300, 330}, {120, 300}}, kPale});
        // The dark saddle from the forehead down the bridge of the nose.
        p.push_back({{{-128, 238}, {0, 262}, {128, 238}, {120, 300}, {46, 420}, {0, 432}, {-46, 420}, {-120, 300}}, kDark, true});
        // The bone mask around the eyes.
        p.push_back({{{120, 300}, {300, 330}, {150, 440}, {46, 420}}, kBone});
        // Cheek ruff: tufts that darken downwards, away from the light.
        p.push_back({{{300, 330}, {368, 436}, {312, 432}, {150, 440}}, kLight});
        p.push_back({{{150, 440}, {312, 432}, {352, 530}, {292, 520}, {250, 548}, {118, 560}}, kMid});
        // Muzzle: a grey bridge between bone-white sides.
        p.push_back({{{-46, 420}, {0, 432}, {46, 420}, {56, 540}, {0, 548}, {-56, 540}}, kLight, true});
        p.push_back({{{46, 420}, {150, 440}, {118, 560}, {56, 540}}, kBone});
        // Jaw ruff and chin.
        p.push_back({{{118, 560}, {250, 548}, {300, 620}, {232, 598}, {206, 668}, {150, 632}, {96, 632}}, kShade});
        p.push_back({{{-118, 560}, {-56, 540}, {0, 548}, {56, 540}, {118, 560}, {96, 632}, {-96, 632}}, kPale, true});
        p.push_back({{{-96, 632}, {96, 632}, {56, 676}, {0, 708}, {-56, 676}}, kMid, true});
        return p;
    }();
    return planes;
}

std::vector<vec2> Placed(const std::vector<vec2>& points, float side) {
    std::vector<vec2> out;
    out.reserve(points.size());
    for (const vec2& q : points) out.push_back({kAxis + side * q.x, q.y});
    return out;
}

// The key light comes from the upper left: the left half of the head is lit, the right half
// turns away from it. Splitting along the axis gives the ridge of a carved face.
vec4 Lit(vec4 colour, float x) {
    const float f = x < kAxis ? 1.06f : 0.84f;
    return {glm::min(glm::vec3(colour) * f, glm::vec3(1)), colour.a};
}

// Every plane placed on the canvas, each as a closed polygon in design space.
struct Placement {
    std::vector<vec2> polygon;
    vec4 colour;
};

std::vector<Placement> Placements() {
    std::vector<Placement> out;
    for (const Plane& plane : Planes()) {
        if (plane.centre) {
            out.push_back({Placed(plane.points, 1), plane.colour});
        } else {
            out.push_back({Placed(plane.points, -1), plane.colour});
            out.push_back({Placed(plane.points, 1), plane.colour});
        }
    }
    return out;
}

}  // namespace

void Paint(PortraitCanvas& canvas) {
    // Design space to canvas pixels: fit the height, centre the width.
    const float k = float(canvas.Height()) / float(kHeight);
    const vec2 offset{(float(canvas.Width()) - float(kWidth) * k) * 0.5f, 0};
    auto design = [&](vec2 p) { return (p - offset) / k; };

    const std::vector<Placement> placed = Placements();
    constexpr float kSeamHalf = 2.0f;  // half the seam between planes, design units
    constexpr float kOutline = 5.0f;   // how far the dark outline reaches past the planes

    // The outline: every plane grown, in the seam colour.
    canvas.Fill(
        [&](vec2 p) {
            const vec2 q = design(p);
            float d = 1e9f;
            for (const Placement& pl : placed) d = std::min(d, S::Polygon(q, pl.polygon));
            return (d - kOutline) * k;
        },
        kSeam);
    for (const Placement& pl : placed) {
        canvas.Fill([&](vec2 p) { return (S::Polygon(design(p), pl.polygon) + kSeamHalf) * k; },
                    [&](vec2 p) { return Lit(pl.colour, design(p).x); });
    }

    // The nose, rounded, with a glint.
    const std::vector<vec2> nose = {{kAxis - 52, 552}, {kAxis + 52, 552}, {kAxis + 24, 596}, {kAxis - 24, 596}};
    canvas.Fill([&](vec2 p) { return (S::Polygon(design(p), nose) - 8) * k; }, kNose);
    canvas.Fill([&](vec2 p) { return S::Ellipse(design(p), {kAxis - 20, 560}, {14, 5}, -0.1f) * k; }, Hex(0x5a534c));

    // Eyes: the one warm accent, slanting up and out, with a slit pupil.
    for (const float side : {-1.0f, 1.0f}) {
        const vec2 inner{kAxis + side * 60, 362}, outer{kAxis + side * 164, 316};
        const vec2 mid = (inner + outer) * 0.5f;
        const std::vector<vec2> eye = {inner, mid + vec2(side * -8, -20), outer, mid + vec2(side * 14, 14)};
        // A dark lid around the amber gives the stare its edge.
        canvas.Fill([&](vec2 p) { return (S::Polygon(design(p), eye) - 6) * k; }, kSeam);
        canvas.Fill([&](vec2 p) { return (S::Polygon(design(p), eye) - 1) * k; }, kAmber);
        canvas.Fill([&](vec2 p) { return S::Ellipse(design(p), mid + vec2(side * 4, -2), {5, 13}) * k; }, kNose);
    }
}

Image PaintImage() {
    PortraitCanvas canvas(kWidth, kHeight);
    Paint(canvas);
    return canvas.ToImage();
}

}  // namespace vex::KeldaWolfArt
