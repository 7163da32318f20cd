/*
 * Paints four commander portraits from signed distance shapes, negative inside, and packs them
 * side by side into one picture. Each painter lays an opaque backdrop first, then fills a
 * FaceStyle and works from back to front: DrawNeck, clothes, DrawFace, then whatever lies over the
 * face, such as a beard, helmet, goggles or fringe. That order is what hides one layer behind the
 * next, so moving a call changes what covers what. Many details sit at fixed rows chosen to match
 * the default head centre, and the random-looking ones come from Hash, so repeated runs give the
 * same picture.
 */
#include "art/portraits/CommanderPortraitArt.h"

#include <algorithm>
#include <cmath>

#include "art/portraits/PortraitCanvas.h"
#include "match/Commanders.h"

namespace vex::CommanderPortraitArt {
namespace {

using glm::vec2;
using glm::vec4;
namespace S = Shape;

constexpr float kW = float(kPortraitWidth);
constexpr float kH = float(kPortraitHeight);
// The middle column. Nearly everything is placed as an offset from it, and mirrored pairs multiply
// the offset by a side of -1 or 1.
constexpr float kCx = kW / 2;

// A cheap, repeatable hash for grain, stars and stubble (no generator state to thread around).
float Hash(vec2 p) {
    // The sine is blown up so far that its fractional part looks random, and taking off the floor
    // leaves a value from 0 to 1 for negative products too. Equal inputs give equal results, which
    // is why callers vary an index or a seed to get a different number.
    const float h = std::sin(p.x * 127.1f + p.y * 311.7f) * 43758.5453f;
    return h - std::floor(h);
}

// What sets one face apart from another; the drawing order is the same for all four.
struct FaceStyle {
    // The five colours have no default here, so a painter has to set them all before it calls
    // DrawNeck or DrawFace. The measurements below do have defaults and are set only where a face
    // differs.
    vec4 skin;
    vec4 rim;             // the commander's colour, caught on the shadow side
    vec4 iris;
    vec4 brow;
    vec4 lips;
    // None of the painters changes this. The eyes, nose and mouth follow its y but take their x
    // from kCx, and the cheeks, wrinkles, beard and headgear use fixed rows, so moving the head
    // here would leave them behind.
    vec2 headCentre{kCx, 150};
    vec2 headRadii{49, 62};
    float jaw = 36;       // half width of the jaw at the chin line
    // The row of the jaw polygon's flat bottom. HeadShape grows that polygon by 6, so the chin
    // really ends at chinY + 6, which is 220 for the default.
    float chinY = 214;
    float browTilt = 0;   // positive: inner ends lower (stern)
    float browWeight = 3.2f;
    float smile = 0;      // mouth corners up
    bool feminine = false;
    // Right means the picture's right, side 1 in DrawFace. Only the eye is left out; the brow
    // above it is still drawn.
    bool coverRightEye = false;  // the scout's eyepiece sits there
};

// The head's outline, also used by DrawFace and the engineer's stubble to keep shading inside the
// face and to cut the chin's shadow off at its edge.
float HeadShape(vec2 p, const FaceStyle& f) {
    const vec2 c = f.headCentre;
    // With the default sizes the skull spans rows 82 to 206, so by itself it would stop short of
    // the chin. The jaw polygon supplies the rest, narrowing from just inside the skull's width to
    // a flat 0.45 of the jaw's half width.
    const float skull = S::Ellipse(p, c - vec2(0, 6), f.headRadii);
    const float jaw = S::Polygon(p, {{c.x - f.headRadii.x + 2, c.y - 4},
                                     {c.x + f.headRadii.x - 2, c.y - 4},
                                     {c.x + f.jaw, f.chinY - 14},
                                     {c.x + f.jaw * 0.45f, f.chinY},
                                     {c.x - f.jaw * 0.45f, f.chinY},
                                     {c.x - f.jaw, f.chinY - 14}});
    // Taking 6 off the distance pushes the polygon's edge out by 6 pixels and rounds its corners,
    // which keeps the hexagon from showing in the finished face.
    return S::Union(skull, jaw - 6) ;
}

vec4 SkinAt(vec2 p, const FaceStyle& f) {
    // The shading ellipse is larger than the skull and sits lower, so that it takes in the chin as
    // well: rows 80 to 236 by default, around a head that spans 82 to 220.
    vec4 c = Dome(f.skin, p, f.headCentre + vec2(0, 8), f.headRadii + vec2(4, 16), f.rim, 0.55f);
    // Warm cheeks, a cooler jaw.
    const float cheek = std::max(0.0f, 1 - glm::length((p - vec2(kCx - 26, 172)) / vec2(16, 11))) +
                        std::max(0.0f, 1 - glm::length((p - vec2(kCx + 26, 172)) / vec2(16, 11)));
    // Each cheek fades from 1 at its centre to 0 at the edge of a 16 by 11 ellipse. The centres
    // are 52 pixels apart, so the two never overlap and the sum stays at or below 1. At a centre
    // the mix is one half, which lifts red by about 4% and lowers green by 5%.
    c = Mix(c, c * vec4(1.08f, 0.9f, 0.88f, 1), cheek * 0.5f);
    return c;
}

// The neck goes under the clothes, so each portrait draws it before them.
void DrawNeck(PortraitCanvas& cv, const FaceStyle& f) {
    const vec4 shadow = f.skin * vec4(0.62f, 0.55f, 0.55f, 1);
    // The box runs from chinY - 18 to chinY + 62. Its top is meant to vanish under the jaw and its
    // bottom under the clothes, so no gap opens at either end. The shade is deepest at the chin
    // line and lightens over the next 60 rows.
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, f.chinY + 22}, {f.jaw * 0.72f, 40}, 10); },
            [&](vec2 p) { return Mix(shadow, f.skin * 0.85f, (p.y - f.chinY) / 60); });
}

void DrawEars(PortraitCanvas& cv, const FaceStyle& f) {
    const vec4 shadow = f.skin * vec4(0.62f, 0.55f, 0.55f, 1);
    for (int side : {-1, 1}) {
        // The centre lies one pixel outside the skull's widest point, so roughly half of each ear
        // is covered when DrawFace fills the head straight afterwards. Drawn after the head, the
        // ears would lie on top of the cheeks.
        const vec2 ear{kCx + float(side) * (f.headRadii.x + 1), f.headCentre.y + 6};
        cv.Fill([&](vec2 p) { return S::Ellipse(p, ear, {8, 15}, float(side) * 0.15f); },
                [&](vec2 p) { return Dome(f.skin * 0.92f, p, ear, {9, 16}, f.rim, 0.4f); });
        cv.Fill([&](vec2 p) { return S::Ellipse(p, ear + vec2(float(side) * 1.5f, 1), {3.5f, 8}); }, shadow * vec4(1, 1, 1, 0.7f));
    }
}

// Draws one eye centred on c. The side, -1 or 1, mirrors the tilt and the lashes; the layers go
// from the white outwards to the lid so that the lid line covers the almond's upper edge.
void DrawEye(PortraitCanvas& cv, const FaceStyle& f, vec2 c, int side) {
    const vec4 white = Hex(0xf4efe8);
    const float lift = f.feminine ? 0.5f : 0.0f;
    auto almond = [c, side, lift](vec2 p) {
        return S::Ellipse(p, c, {11.5f, 5.6f + lift}, float(side) * -0.08f);
    };
    // The mix grows upwards, from about 0 at the lower edge through 0.6 at the centre to past 1 at
    // the top, so the white is darkest just under the upper lid, as if the lid shaded it.
    cv.Fill(almond, [&](vec2 p) { return Mix(white, white * 0.72f, (c.y - p.y + 6) / 10); });
    // Iris and pupil, clipped by the lids.
    cv.Fill([&](vec2 p) { return S::Intersect(S::Circle(p, c + vec2(0, 0.5f), 5.3f), almond(p)); },
            [&](vec2 p) { return Mix(f.iris * 1.25f, f.iris * 0.55f, glm::length(p - c) / 5.5f); });
    cv.Fill([&](vec2 p) { return S::Intersect(S::Circle(p, c + vec2(0, 0.5f), 2.4f), almond(p)); }, Hex(0x0b0a0c));
    // The glint is offset to the upper left in both eyes rather than mirrored by side, so both
    // seem lit by the same source. It comes after the pupil, which would otherwise cover part of
    // it.
    cv.Fill([&](vec2 p) { return S::Circle(p, c + vec2(-1.6f, -1.4f), 1.3f); }, Rgb(1, 1, 1, 0.9f));
    // Upper lid line and crease.
    const vec4 lid = f.skin * vec4(0.32f, 0.25f, 0.24f, 1);
    cv.Fill([&](vec2 p) { return S::Curve(p, c + vec2(-12, 1), c + vec2(0, -9.5f - lift), c + vec2(12, 0), 1.0f, 1.3f); }, lid);
    cv.Fill([&](vec2 p) { return S::Curve(p, c + vec2(-10, -5), c + vec2(0, -13), c + vec2(11, -5), 0.6f, 0.6f); },
            f.skin * vec4(0.7f, 0.62f, 0.6f, 0.7f));
    if (f.feminine) {
        for (int i = 0; i < 3; ++i) {
            // The roots step outwards and down along the lid: 6, 8.5 and 11 pixels from the
            // centre, at 4.5, 3.2 and 1.9 above it. Multiplying by side keeps them at the outer
            // corner of either eye.
            const vec2 root = c + vec2(float(side) * (6.0f + 2.5f * float(i)), -4.5f + float(i) * 1.3f);
            cv.Fill([&](vec2 p) { return S::Segment(p, root, root + vec2(float(side) * 3.5f, -3.0f), 0.8f, 0.3f); }, lid);
        }
    }
}

// Draws the whole head over whatever is on the canvas: ears, skin, shaded planes, eyes, brows,
// nose, mouth and the shadow below the chin. Painters call it after the clothes, so the jaw
// overlaps the collar, and before anything worn over the face.
void DrawFace(PortraitCanvas& cv, const FaceStyle& f) {
    DrawEars(cv, f);
    cv.Fill([&](vec2 p) { return HeadShape(p, f); }, [&](vec2 p) { return SkinAt(p, f); });
    // Shadow under the cheekbones and at the temples gives the face its planes.
    for (int side : {-1, 1}) {
        // The ellipse reaches beyond the jaw, so it is intersected with the head to keep the
        // shadow off the backdrop and clothes.
        cv.Fill([&](vec2 p) { return S::Intersect(S::Ellipse(p, {kCx + float(side) * 40, 190}, {14, 26}), HeadShape(p, f)); },
                f.skin * vec4(0.55f, 0.45f, 0.45f, 0.28f));
    }
    // The anchor row for the features below: 148 by default, with the nostrils 33 rows under it
    // and the mouth 50. The scout's eyepiece repeats this 148 as a literal.
    const float eyeY = f.headCentre.y - 2;
    for (int side : {-1, 1}) {
        if (side == 1 && f.coverRightEye) continue;
        DrawEye(cv, f, {kCx + float(side) * 21, eyeY}, side);
    }
    // Brows.
    for (int side : {-1, 1}) {
        const float s = float(side);
        // With y downwards, a positive tilt lowers the inner end and raises the outer one by 0.4
        // as much. The admiral's 4 gives rows 137 and 130.4, a frown; the scout's -2 gives 131 and
        // 132.8, so the inner ends rise.
        const vec2 inner{kCx + s * 9, eyeY - 15 + f.browTilt};
        const vec2 outer{kCx + s * 34, eyeY - 16 - f.browTilt * 0.4f};
        cv.Fill([&](vec2 p) { return S::Curve(p, inner, (inner + outer) * 0.5f + vec2(0, -5), outer, f.browWeight, f.browWeight * 0.45f); },
                f.brow);
    }
    // Nose: a lit ridge, a shadowed side and the nostrils.
    const vec4 shade = f.skin * vec4(0.55f, 0.45f, 0.44f, 0.55f);
    // The shaded stroke is on the picture's right of the nose and the light one on its left,
    // matching the glints in the eyes.
    cv.Fill([&](vec2 p) { return S::Curve(p, {kCx + 3, eyeY + 4}, {kCx + 7, eyeY + 20}, {kCx + 8, eyeY + 29}, 1.2f, 2.6f); }, shade);
    cv.Fill([&](vec2 p) { return S::Segment(p, {kCx - 2, eyeY + 6}, {kCx - 3, eyeY + 26}, 1.5f, 2.5f); },
            Mix(f.skin, Rgb(1, 1, 1), 0.25f) * vec4(1, 1, 1, 0.45f));
    cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx, eyeY + 32}, {11, 4.5f}); }, f.skin * vec4(0.7f, 0.6f, 0.58f, 0.5f));
    for (int side : {-1, 1})
        cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx + float(side) * 5.5f, eyeY + 33}, {3, 1.6f}); }, f.skin * vec4(0.3f, 0.22f, 0.2f, 0.9f));
    // Mouth.
    const float my = eyeY + 50;
    const float lipH = f.feminine ? 4.2f : 2.6f;
    cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx, my + 3}, {13, lipH}); }, Mix(f.lips, f.skin, 0.25f) * vec4(1, 1, 1, 0.95f));
    cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx, my - 1.5f}, {14, lipH * 0.8f}); }, f.lips * vec4(0.85f, 0.8f, 0.8f, 1));
    // Only this line between the lips carries the smile; the lips keep their shape. A smile of 3.5
    // puts the corners at row 194.5 and the middle value at 201.25, against 198 and 199.5 for a
    // smile of 0.
    cv.Fill([&](vec2 p) {
        return S::Curve(p, {kCx - 15, my - f.smile}, {kCx, my + 1.5f + f.smile * 0.5f}, {kCx + 15, my - f.smile}, 1.0f, 1.0f);
    }, f.lips * vec4(0.35f, 0.25f, 0.25f, 1));
    cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx + 2, my + 4}, {5, 1.3f}); }, Rgb(1, 1, 1, 0.22f));
    // The chin's shadow on the neck.
    cv.Fill([&](vec2 p) { return S::Subtract(S::Ellipse(p, {kCx, f.chinY + 4}, {f.jaw * 0.7f, 10}), HeadShape(p, f)); },
            Rgb(0, 0, 0, 0.3f));
}

// Backgrounds: each commander has a colour world of their own.
void Backdrop(PortraitCanvas& cv, vec4 inner, vec4 outer, vec2 glow) {
    // Covers the picture with opaque colour, so it has to come before the other layers. The colour
    // goes from inner to outer with distance from the glow, measured in fractions of the picture's
    // size so that the falloff is an ellipse.
    cv.Wash([&](vec2 p) {
        const float d = glm::length((p - glow) / vec2(kW * 0.8f, kH * 0.75f));
        vec4 c = Mix(inner, outer, d);
        // A second blend darkens the lower part, starting at 55% of the height and reaching three
        // quarters of the way to the darkened outer colour at the bottom edge, where the shoulders
        // stand.
        c = Mix(c, outer * 0.4f, (p.y - kH * 0.55f) / (kH * 0.6f));
        const float grain = (Hash(p) - 0.5f) * 0.025f;
        // The same grain, at most 0.0125 either way, goes to all three channels, so it varies
        // brightness and not hue. Alpha is written as 1 because outer * 0.4 scales the alpha along
        // with the colour.
        return vec4(glm::vec3(c) + grain, 1);
    });
}

void Stars(PortraitCanvas& cv, vec4 colour, int count, float seed) {
    for (int i = 0; i < count; ++i) {
        // The index and seed swap places between the two hashes, so x and y don't move together
        // and stars don't line up. Rows stay in the top 55% of the picture; radii run from 0.6 to
        // 1.8 pixels and opacity from 0.35 to 0.85. Another seed gives another sky.
        const vec2 c{Hash({float(i), seed}) * kW, Hash({seed, float(i) * 1.7f}) * kH * 0.55f};
        const float r = 0.6f + Hash({float(i) * 3.1f, seed + 2}) * 1.2f;
        cv.Fill([&](vec2 p) { return S::Circle(p, c, r); }, colour * vec4(1, 1, 1, 0.35f + 0.5f * Hash({c.y, c.x})));
    }
}

// Shoulders as a lit dome across the bottom of the picture.
PortraitCanvas::Sdf Shoulders(float top, float halfWidth) {
    // Captures by value because the shape outlives this call: the engineer keeps it in a variable
    // and uses it twice. The ellipse peaks 5 rows above top, and the box, centred on the picture's
    // bottom edge, squares off the lowest 40 rows to the full width.
    return [=](vec2 p) {
        return S::Union(S::Ellipse(p, {kCx, top + 95}, {halfWidth, 100}), S::Box(p, {kCx, kH}, {halfWidth, 40}));
    };
}

// ---- 0: ADMIRAŁ — an old sea dog of the fleet: white peaked cap, grey moustache and beard,
// navy coat with gold epaulettes and ribbons.
void PaintAdmiral(PortraitCanvas& cv) {
    // The local navy, gold and rim are reused from coat to cap, which ties the uniform together.
    // The rim colour goes into the FaceStyle too, so skin and cloth catch the same light.
    const vec4 navy = Hex(0x16254a), gold = Hex(0xe2b34a), rim = Hex(0x6fa8ff);
    Backdrop(cv, Hex(0x27508f), Hex(0x08112a), {kCx, 120});
    FaceStyle f;
    f.skin = Hex(0xd6a079);
    f.rim = rim;
    f.iris = Hex(0x4d7ea8);
    f.brow = Hex(0xd8dce0);
    f.lips = Hex(0xa8665a);
    f.headRadii = {50, 62};
    f.jaw = 40;
    f.browTilt = 4;
    f.browWeight = 4.2f;
    Stars(cv, Hex(0xfff1c8), 40, 3.0f);
    // Faint gold rays behind the head: the fleet's emblem.
    cv.FillPattern([&](vec2 p) {
        const vec2 d = p - vec2(kCx, 120);
        const float a = std::atan2(d.y, d.x);
        // The absolute sine peaks 16 times round the circle, and the result is negative, so
        // filled, wherever it is below 0.92. That makes 16 broad wedges parted by narrow gaps.
        const float ray = std::abs(std::sin(a * 8)) - 0.92f;
        // The larger of the two distances keeps the wedges inside a circle of 150 pixels. The
        // factor 40 turns the angle term into something close to pixels: at the wedge edges it
        // changes by about 1 per pixel some 125 pixels from the centre.
        return std::max(ray * 40, glm::length(d) - 150);
    }, gold * vec4(1, 1, 1, 0.12f));

    // Coat.
    DrawNeck(cv, f);
    cv.Fill(Shoulders(238, 122), [&](vec2 p) { return Dome(navy, p, {kCx, 340}, {130, 110}, rim, 0.6f); });
    // Shirt and tie in the coat's opening.
    cv.Fill([&](vec2 p) { return S::Polygon(p, {{kCx - 30, 236}, {kCx + 30, 236}, {kCx, 300}}); }, Hex(0xeef1f5));
    cv.Fill([&](vec2 p) { return S::Polygon(p, {{kCx - 6, 246}, {kCx + 6, 246}, {kCx + 9, 290}, {kCx, 300}, {kCx - 9, 290}}); }, Hex(0x0d1224));
    // Lapels.
    for (int side : {-1, 1}) {
        const float s = float(side);
        cv.Fill([&](vec2 p) { return S::Polygon(p, {{kCx + s * 32, 232}, {kCx + s * 6, 302}, {kCx + s * 56, 262}}); },
                navy * vec4(1.35f, 1.35f, 1.35f, 1));
        // Epaulettes with their fringe.
        const vec2 ep{kCx + s * 92, 262};
        // The same angle, s * 0.32, tilts this box and the row of fringe roots below, so the two
        // have to be changed together or the fringe comes away from the edge.
        cv.Fill([&](vec2 p) { return S::Box(p, ep, {26, 9}, 8, s * 0.32f); },
                [&](vec2 p) { return Dome(gold, p, ep, {28, 12}, Rgb(1, 1, 1), 0.3f); });
        // The fringe hangs from the epaulette's lower edge, which follows the shoulder's slope.
        const float c = std::cos(s * 0.32f), sn = std::sin(s * 0.32f);
        for (int i = 0; i < 11; ++i) {
            // The 11 roots are spaced from -22 to 22 along the epaulette and 8 below its middle,
            // then rotated with it. For side 1 the middle root, local (0, 8), lands at about
            // (-2.5, 7.6) from the centre. The strands themselves hang straight down, as their end
            // offset isn't rotated.
            const vec2 local{-22 + float(i) * 4.4f, 8};
            const vec2 a = ep + vec2(c * local.x - sn * local.y, sn * local.x + c * local.y);
            cv.Fill([&](vec2 p) { return S::Segment(p, a, a + vec2(0, 9), 1.3f, 1.0f); }, gold * vec4(0.78f, 0.66f, 0.45f, 1));
        }
    }
    // Ribbons and buttons.
    const unsigned ribbons[] = {0xc8323c, 0xf2f2f2, 0x2f6fd0, 0xe2b34a, 0x2f9a5a, 0xc8323c};
    for (int i = 0; i < 6; ++i) {
        // Three ribbons to a row: the remainder picks the column and the whole-number division the
        // row. Ribbon 4 is in column 1 of row 1, at kCx + 47, row 292. The loop's 6 has to match
        // the length of the colour list.
        const vec2 c{kCx + 36 + float(i % 3) * 11, 284 + float(i / 3) * 8};
        cv.Fill([&](vec2 p) { return S::Box(p, c, {5, 3.2f}, 0.8f); }, Hex(ribbons[i]));
    }
    for (int i = 0; i < 2; ++i)
        cv.Fill([&](vec2 p) { return S::Circle(p, {kCx - 28, 290 + float(i) * 22}, 3.4f); },
                [&](vec2 p) { return Dome(gold, p, {kCx - 28, 290 + float(i) * 22}, {3.5f, 3.5f}, gold, 0.2f); });

    // After the coat, so the chin lies over the collar, and before the hair, beard and cap, which
    // all cover parts of the head.
    DrawFace(cv, f);
    // Age: lines at the eyes and beside the nose.
    for (int side : {-1, 1}) {
        const float s = float(side);
        for (int i = 0; i < 2; ++i)
            cv.Fill([&](vec2 p) {
                return S::Segment(p, {kCx + s * 34, 150 + float(i) * 4}, {kCx + s * 41, 147 + float(i) * 7}, 0.6f, 0.4f);
            }, f.skin * vec4(0.5f, 0.4f, 0.4f, 0.6f));
        cv.Fill([&](vec2 p) { return S::Curve(p, {kCx + s * 13, 172}, {kCx + s * 20, 185}, {kCx + s * 19, 197}, 0.9f, 0.5f); },
                f.skin * vec4(0.5f, 0.4f, 0.4f, 0.6f));
    }
    // Grey hair at the temples.
    const vec4 grey = Hex(0xc4c9cf);
    for (int side : {-1, 1}) {
        const float s = float(side);
        cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx + s * 47, 130}, {9, 22}, s * 0.2f); },
                [&](vec2 p) { return Dome(grey, p, {kCx + s * 47, 130}, {10, 24}, rim, 0.3f); });
    }
    // Beard and moustache: a full, trimmed grey beard along the jaw.
    const vec4 beard = Hex(0xd9dde2);
    auto beardShape = [&](vec2 p) {
        // One closed outline: down and round the outer edge to row 232, then back along an inner
        // edge that dips only to 208. The crescent hangs 12 rows below the chin's 220 and leaves
        // the mouth, around row 198, uncovered.
        const float outer = S::Polygon(p, {{kCx - 50, 150}, {kCx - 44, 196}, {kCx - 24, 224}, {kCx, 232},
                                           {kCx + 24, 224}, {kCx + 44, 196}, {kCx + 50, 150}, {kCx + 36, 182},
                                           {kCx + 18, 204}, {kCx, 208}, {kCx - 18, 204}, {kCx - 36, 182}});
        return outer;
    };
    cv.Fill(beardShape, [&](vec2 p) {
        vec4 c = Dome(beard, p, {kCx, 200}, {52, 36}, rim, 0.4f);
        // A sine across x, bent by a slower one down y, makes wavy strands. Added to 0.94 it gives
        // a factor from 0.88 to 1, so strands only darken the shading.
        const float strand = std::sin(p.x * 0.9f + std::sin(p.y * 0.3f) * 2) * 0.06f;
        return c * (0.94f + strand);
    });
    cv.Fill([&](vec2 p) {
        return S::Union(S::Curve(p, {kCx - 2, 186}, {kCx - 16, 184}, {kCx - 27, 198}, 6, 2),
                        S::Curve(p, {kCx + 2, 186}, {kCx + 16, 184}, {kCx + 27, 198}, 6, 2));
    }, [&](vec2 p) { return Dome(beard, p, {kCx, 188}, {30, 12}, rim, 0.3f); });

    // The cap: white crown, navy band with gold braid, black visor, gold badge.
    const vec4 white = Hex(0xf1f3f6);
    auto crown = [&](vec2 p) {
        return S::Union(S::Ellipse(p, {kCx, 84}, {76, 22}),
                        S::Polygon(p, {{kCx - 76, 84}, {kCx + 76, 84}, {kCx + 54, 112}, {kCx - 54, 112}}));
    };
    cv.Fill(crown, [&](vec2 p) { return Dome(white, p, {kCx - 10, 86}, {82, 34}, rim, 0.5f); });
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, 113}, {55, 10}, 3); }, [&](vec2 p) { return Dome(navy, p, {kCx, 113}, {56, 14}, rim, 0.3f); });
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, 120}, {54, 1.6f}); }, gold);
    cv.Fill([&](vec2 p) {
        // The second term is negative below row 121, so the intersection keeps just the lower part
        // of the ellipse: a visor that hangs from the band down to row 135.
        return S::Intersect(S::Ellipse(p, {kCx, 122}, {58, 13}), -(p.y - 121));
    }, [&](vec2 p) { return Mix(Hex(0x2a2f3a), Hex(0x050608), (p.y - 121) / 12); });
    cv.Fill([&](vec2 p) { return S::Curve(p, {kCx - 40, 125}, {kCx, 131}, {kCx + 40, 125}, 1.2f, 1.2f); }, Rgb(1, 1, 1, 0.3f));
    // Badge: a wreath around a star.
    cv.Fill([&](vec2 p) { return S::Subtract(S::Circle(p, {kCx, 100}, 13), S::Circle(p, {kCx, 100}, 9.5f)); },
            [&](vec2 p) { return Dome(gold, p, {kCx, 100}, {14, 14}, gold, 0.2f); });
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, alternating between radius 8 and 3.4, make a five-pointed
        // star. The first angle is a quarter turn negative, which points up because y runs
        // downwards. The tips stay 1.5 pixels inside the wreath's inner edge of 9.5.
        const float a = -1.5707963f + float(i) * 3.14159265f / 5;
        const float r = i % 2 ? 3.4f : 8.0f;
        star.push_back(vec2(kCx, 100) + vec2(std::cos(a), std::sin(a)) * r);
    }
    cv.Fill([&](vec2 p) { return S::Polygon(p, star); }, Hex(0xffe08a));
}

// ---- 1: STRAŻNICZKA — the guardian of the links: an open-faced teal-steel helmet with a crest,
// a braid over the shoulder, armour with a glowing shield emblem.
void PaintGuardian(PortraitCanvas& cv) {
    const vec4 steel = Hex(0x8fb3b8), teal = Hex(0x29d3bf), rim = Hex(0x4ff5dd);
    Backdrop(cv, Hex(0x14665e), Hex(0x031917), {kCx, 110});
    FaceStyle f;
    f.skin = Hex(0x95603f);
    f.rim = rim;
    f.iris = Hex(0x3fbf9a);
    f.brow = Hex(0x24160f);
    f.lips = Hex(0x8e463d);
    f.headRadii = {46, 60};
    f.jaw = 30;
    f.chinY = 212;
    f.browTilt = 2;
    f.browWeight = 2.8f;
    f.feminine = true;
    // A hexagonal ward behind her.
    cv.FillPattern([&](vec2 p) {
        vec2 q = p / 26.0f;
        // Each row of 26-pixel cells moves half a cell further than the one above, so the cells
        // are staggered like bricks; a shift of a whole cell, as in row 2, looks like none.
        q.x += std::floor(q.y) * 0.5f;
        // Inside this lambda f is the position within a cell, from -0.5 to 0.5, and hides the
        // FaceStyle of the same name.
        const vec2 f = q - glm::floor(q) - vec2(0.5f);
        const float cell = std::max(std::abs(f.x) * 1.1f, std::abs(f.y)) - 0.44f;
        // The absolute value turns the filled cell into its outline, 0.8 pixels to either side of
        // the edge, and the second distance clips the pattern to a circle of 130.
        return std::max(std::abs(cell) * 26 - 0.8f, glm::length(p - vec2(kCx, 120)) - 130);
    }, teal * vec4(1, 1, 1, 0.22f));

    // Braid behind the shoulder, then the armour.
    const vec4 hair = Hex(0x21140f);
    for (int i = 0; i < 9; ++i) {
        const float t = float(i) / 8;
        // A quadratic curve through weights (1-t)², 2(1-t)t and t², from behind the neck to row
        // 300; halfway it is at kCx + 67.5, row 240. The nine beads shrink towards the end and
        // lean alternately left and right, which reads as a plait. The armour drawn next hides the
        // lower part.
        const vec2 c = vec2(kCx + 52, 190) * (1 - t) * (1 - t) + vec2(kCx + 78, 235) * 2.0f * (1 - t) * t + vec2(kCx + 62, 300) * t * t;
        cv.Fill([&](vec2 p) { return S::Ellipse(p, c, {10 - t * 3, 9}, 0.5f * (i % 2 ? 1.0f : -1.0f)); },
                [&](vec2 p) { return Dome(hair, p, c, {11, 10}, rim, 0.5f); });
    }
    DrawNeck(cv, f);
    cv.Fill(Shoulders(240, 118), [&](vec2 p) { return Dome(Hex(0x35524f), p, {kCx, 330}, {130, 100}, rim, 0.5f); });
    for (int side : {-1, 1}) {
        const vec2 c{kCx + float(side) * 84, 276};
        cv.Fill([&](vec2 p) { return S::Ellipse(p, c, {46, 34}, float(side) * 0.35f); },
                [&](vec2 p) { return Dome(steel, p, c, {48, 36}, rim, 0.8f); });
        cv.Fill([&](vec2 p) { return S::Curve(p, c + vec2(-36, 6), c + vec2(0, -14), c + vec2(36, 6), 1.4f, 1.4f); },
                teal * vec4(1, 1, 1, 0.9f));
    }
    // Gorget and chest plate with the shield emblem, glowing.
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, 252}, {44, 16}, 10); }, [&](vec2 p) { return Dome(steel * 0.85f, p, {kCx, 252}, {46, 18}, rim, 0.6f); });
    auto shield = [&](vec2 p, float grow) {
        // Growing moves the sides and top out by the given amount and the tip by 1.4 times as
        // much. The larger copy, softened by a further 2, is filled first so that just its border
        // shows as a halo round the emblem.
        return S::Polygon(p, {{kCx - 20 - grow, 272 - grow}, {kCx + 20 + grow, 272 - grow}, {kCx + 18 + grow, 292},
                              {kCx, 312 + grow * 1.4f}, {kCx - 18 - grow, 292}});
    };
    cv.Fill([&](vec2 p) { return shield(p, 6) - 2; }, teal * vec4(1, 1, 1, 0.25f));
    cv.Fill([&](vec2 p) { return shield(p, 0); }, [&](vec2 p) { return Mix(Hex(0x9ffff0), teal, (p.y - 272) / 40); });
    // Two linked planets: the defence links she strengthens.
    cv.Fill([&](vec2 p) {
        return S::Union(S::Segment(p, {kCx - 7, 283}, {kCx + 7, 297}, 1.8f, 1.8f),
                        S::Union(S::Circle(p, {kCx - 7, 283}, 4.5f), S::Circle(p, {kCx + 7, 297}, 4.5f)));
    }, Hex(0x0b3a36));

    DrawFace(cv, f);
    // A warrior's mark: two teal stripes under the left eye.
    for (int i = 0; i < 2; ++i)
        cv.Fill([&](vec2 p) { return S::Segment(p, {kCx - 34, 164 + float(i) * 6}, {kCx - 20, 166 + float(i) * 6}, 1.3f, 0.8f); },
                teal * vec4(1, 1, 1, 0.85f));

    // Helmet: the shell around the face with cheek guards, a brow band and a tall crest.
    auto opening = [&](vec2 p) {
        // The hole for the face: an ellipse, plus a box that opens the lower end so the jaw isn't
        // closed in. The ellipse's half width of 40 is less than the head's 46, so the shell
        // overlaps the sides of the face and covers the ears.
        return S::Union(S::Ellipse(p, {kCx, 166}, {40, 56}), S::Box(p, {kCx, 230}, {26, 30}));
    };
    auto shell = [&](vec2 p) {
        const float dome = S::Ellipse(p, {kCx, 124}, {60, 70});
        const float guards = S::Polygon(p, {{kCx - 60, 120}, {kCx + 60, 120}, {kCx + 54, 196}, {kCx + 34, 216},
                                            {kCx - 34, 216}, {kCx - 54, 196}});
        return S::Subtract(S::Union(dome, guards), opening(p));
    };
    cv.Fill(shell, [&](vec2 p) { return Dome(steel, p, {kCx - 6, 130}, {66, 86}, rim, 0.9f); });
    cv.Fill([&](vec2 p) { return S::Subtract(S::Box(p, {kCx, 112}, {62, 7}, 3), S::Ellipse(p, {kCx, 170}, {38, 60})); },
            [&](vec2 p) { return Dome(steel * 0.7f, p, {kCx, 112}, {64, 12}, rim, 0.5f); });
    cv.Fill([&](vec2 p) { return S::Curve(p, {kCx - 38, 113}, {kCx, 106}, {kCx + 38, 113}, 1.2f, 1.2f); }, Hex(0x9ffff0));
    // The ellipse is 2 pixels larger than the opening's, so what remains is a thin dark lip on the
    // shell's inner edge.
    cv.Fill([&](vec2 p) { return S::Subtract(S::Ellipse(p, {kCx, 166}, {42, 58}), opening(p)) ; }, Rgb(0, 0, 0, 0.35f));
    for (int side : {-1, 1})
        cv.Fill([&](vec2 p) { return S::Circle(p, {kCx + float(side) * 50, 176}, 3.5f); },
                [&](vec2 p) { return Dome(Hex(0xd8eef0), p, {kCx + float(side) * 50, 176}, {4, 4}, rim, 0.2f); });
    cv.Fill([&](vec2 p) {
        return S::Polygon(p, {{kCx - 9, 58}, {kCx - 3, 18}, {kCx + 6, 10}, {kCx + 10, 30}, {kCx + 9, 62}});
    }, [&](vec2 p) { return Mix(Hex(0x7dfbe8), Hex(0x0f7a6e), (p.y - 10) / 50); });
    // Starts at row 54, where the shell's dome tops out, and is drawn after the crest so that it
    // covers the crest's foot at row 62.
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, 76}, {7, 22}, 4); }, [&](vec2 p) { return Dome(teal, p, {kCx, 76}, {8, 24}, rim, 0.3f); });
}

// ---- 2: INŻYNIER — the fleet's engineer: brass goggles pushed up into messy hair, a headset,
// stubble and a smudge, an orange work jacket with reflective stripes.
void PaintEngineer(PortraitCanvas& cv) {
    const vec4 orange = Hex(0xe0741c), brass = Hex(0xd09a3c), rim = Hex(0xffb347);
    Backdrop(cv, Hex(0x7a3d10), Hex(0x1c0c03), {kCx, 120});
    FaceStyle f;
    f.skin = Hex(0xe9b48c);
    f.rim = rim;
    f.iris = Hex(0x3f78b8);
    f.brow = Hex(0x4a2d16);
    f.lips = Hex(0xb06a58);
    f.headRadii = {52, 60};
    f.jaw = 42;
    f.chinY = 216;
    f.browTilt = -1;
    f.browWeight = 3.4f;
    f.smile = 3.5f;
    // Blueprint grid and a gear outline behind him.
    cv.FillPattern([&](vec2 p) {
        const float gx = std::abs(std::fmod(p.x, 20.0f) - 10), gy = std::abs(std::fmod(p.y, 20.0f) - 10);
        return std::max(10.4f - std::max(gx, gy), glm::length(p - vec2(kCx, 130)) - 140);
    }, rim * vec4(1, 1, 1, 0.13f));
    cv.FillPattern([&](vec2 p) {
        const vec2 d = p - vec2(kCx, 120);
        const float a = std::atan2(d.y, d.x);
        // The radius jumps from 104 to 114 wherever the sine is above 0.2, giving 12 teeth. The
        // multiplier has to be whole, or the pattern would break on the left, where atan2 jumps
        // from pi to minus pi.
        const float r = 104 + (std::sin(a * 12) > 0.2f ? 10.0f : 0.0f);
        return std::abs(glm::length(d) - r) - 2.5f;
    }, rim * vec4(1, 1, 1, 0.2f));

    // Jacket with a dark collar and reflective stripes.
    DrawNeck(cv, f);
    auto jacket = Shoulders(236, 124);
    cv.Fill(jacket, [&](vec2 p) { return Dome(orange, p, {kCx, 335}, {132, 110}, Hex(0xffd08a), 0.5f); });
    // Intersecting with the jacket's own shape ends the stripe at the shoulders' edge. The stripe
    // covers rows 287 to 297, and the absolute sine makes its sheen repeat about every 39 pixels.
    cv.Fill([&](vec2 p) { return S::Intersect(jacket(p), std::abs(p.y - 292) - 5); }, [&](vec2 p) {
        return Mix(Hex(0xf4f1d0), Hex(0x9c9a84), std::abs(std::sin(p.x * 0.08f)));
    });
    cv.Fill([&](vec2 p) { return S::Polygon(p, {{kCx - 34, 236}, {kCx + 34, 236}, {kCx + 14, 278}, {kCx - 14, 278}}); }, Hex(0x2d3034));
    for (int side : {-1, 1}) {
        const float s = float(side);
        cv.Fill([&](vec2 p) { return S::Polygon(p, {{kCx + s * 30, 232}, {kCx + s * 48, 236}, {kCx + s * 26, 286}, {kCx + s * 14, 278}}); },
                Hex(0x3b2a1c));
    }
    // A spanner on the chest pocket.
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx + 52, 274}, {15, 11}, 2); }, orange * vec4(0.75f, 0.75f, 0.75f, 1));
    cv.Fill([&](vec2 p) {
        // The handle and head are joined first and the tilted box then cut out of the head, which
        // leaves an open jaw at the upper right.
        return S::Subtract(S::Union(S::Segment(p, {kCx + 44, 281}, {kCx + 58, 268}, 2, 2), S::Circle(p, {kCx + 59, 267}, 4.5f)),
                           S::Box(p, {kCx + 61, 265}, {2, 2}, 0, 0.8f));
    }, Hex(0xdfe4e8));

    DrawFace(cv, f);
    // Stubble over the jaw and lip, and an oil smudge on the cheek.
    cv.Fill([&](vec2 p) {
        const float jaw = S::Polygon(p, {{kCx - 50, 176}, {kCx - 14, 188}, {kCx, 186}, {kCx + 14, 188}, {kCx + 50, 176},
                                         {kCx + 40, 206}, {kCx + 18, 222}, {kCx - 18, 222}, {kCx - 40, 206}});
        // The ellipse cut out round row 199 keeps the mouth clear, and the intersection keeps the
        // stubble on the skin.
        return S::Intersect(S::Subtract(jaw, S::Ellipse(p, {kCx, 199}, {16, 6})), HeadShape(p, f));
    }, [&](vec2 p) { return Rgb(0.25f, 0.16f, 0.1f, 0.22f + 0.25f * Hash(glm::floor(p))); });
    cv.Fill([&](vec2 p) { return S::Ellipse(p, {kCx + 32, 180}, {9, 4}, -0.4f); }, Rgb(0.2f, 0.17f, 0.15f, 0.35f));

    // Messy hair: a mop of overlapping tufts.
    const vec4 hair = Hex(0x5e3a1d);
    for (int i = 0; i < 11; ++i) {
        const float t = float(i) / 10;
        // The angle runs from 1.05 to 1.95 pi, which with y downwards is an arch over the top of
        // the head from left to right. Tuft 5, in the middle, sits at row 76. The hashed radius,
        // 17 to 22, keeps the outline uneven.
        const float a = 3.14159265f * (1.05f + t * 0.9f);
        const vec2 c = vec2(kCx, 122) + vec2(std::cos(a) * 50, std::sin(a) * 46);
        const float r = 17 + 5 * Hash({float(i), 7});
        cv.Fill([&](vec2 p) { return S::Circle(p, c, r); }, [&](vec2 p) { return Dome(hair, p, c, {r + 2, r + 2}, rim, 0.6f); });
    }
    for (int side : {-1, 1})
        cv.Fill([&](vec2 p) { return S::Box(p, {kCx + float(side) * 50, 140}, {5, 14}, 4); }, hair * 0.8f);
    // Goggles on the forehead: a leather strap, brass rims, amber lenses.
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, 110}, {60, 6}, 2, 0.02f); }, Hex(0x2f2117));
    for (int side : {-1, 1}) {
        const vec2 c{kCx + float(side) * 22, 106};
        cv.Fill([&](vec2 p) { return S::Circle(p, c, 18); }, [&](vec2 p) { return Dome(brass, p, c, {19, 19}, rim, 0.5f); });
        cv.Fill([&](vec2 p) { return S::Circle(p, c, 12.5f); },
                [&](vec2 p) { return Mix(Hex(0xffd27a), Hex(0xb4560c), glm::length(p - c + vec2(4, 4)) / 16); });
        cv.Fill([&](vec2 p) { return S::Ellipse(p, c + vec2(-4, -5), {4, 2.5f}, 0.6f); }, Rgb(1, 1, 1, 0.75f));
    }
    cv.Fill([&](vec2 p) { return S::Box(p, {kCx, 106}, {5, 3}); }, brass * 0.7f);
    // Headset on his left ear with the microphone towards the mouth.
    const vec2 cup{kCx + 53, 158};
    cv.Fill([&](vec2 p) { return S::Curve(p, cup + vec2(-2, -10), {kCx + 72, 100}, {kCx + 40, 80}, 3, 3); }, Hex(0x2b2e33));
    cv.Fill([&](vec2 p) { return S::Curve(p, cup + vec2(-6, 10), {kCx + 44, 205}, {kCx + 18, 204}, 1.8f, 1.8f); }, Hex(0x2b2e33));
    cv.Fill([&](vec2 p) { return S::Circle(p, {kCx + 17, 204}, 3.8f); }, Hex(0x1a1c20));
    // The cup goes on after the headband and the microphone's arm, so that it hides where both
    // begin.
    cv.Fill([&](vec2 p) { return S::Ellipse(p, cup, {11, 16}); }, [&](vec2 p) { return Dome(Hex(0x3a3e45), p, cup, {12, 17}, rim, 0.6f); });
    // The absolute value makes a ring out of the ellipse, 1.4 to either side of its edge.
    cv.Fill([&](vec2 p) { return std::abs(S::Ellipse(p, cup, {7, 11})) - 1.4f; }, orange);
}

// ---- 3: ZWIADOWCZYNI — the scout: a deep violet hood, red hair framing a pale freckled face,
// a glowing scanner eyepiece over one eye.
void PaintScout(PortraitCanvas& cv) {
    const vec4 hoodColour = Hex(0x3a1d57), violet = Hex(0x9a5cf0), glow = Hex(0x58f3ff), rim = Hex(0xd07bff);
    Backdrop(cv, Hex(0x5a2a86), Hex(0x0d0518), {kCx + 30, 120});
    FaceStyle f;
    f.skin = Hex(0xf3cdb4);
    f.rim = rim;
    f.iris = Hex(0x8a4fd0);
    f.brow = Hex(0x9a3220);
    f.lips = Hex(0xb8525e);
    f.headRadii = {44, 60};
    f.jaw = 26;
    f.chinY = 210;
    f.browTilt = -2;
    f.browWeight = 2.4f;
    f.smile = 1.5f;
    f.feminine = true;
    f.coverRightEye = true;
    // Scanner rings sweeping behind her.
    cv.FillPattern([&](vec2 p) {
        const float d = glm::length(p - vec2(kCx + 40, 140));
        const float ring = std::abs(std::fmod(d, 28.0f) - 14) - 12.8f;
        // Negative within 1.2 pixels of each multiple of 28, so thin rings lie at 28, 56, 84, 112
        // and 140 before the limit of 150 cuts them off.
        return std::max(-ring * 1.0f, d - 150) ;
    }, glow * vec4(1, 1, 1, 0.13f));
    cv.FillPattern([&](vec2 p) {
        const vec2 d = p - vec2(kCx + 40, 140);
        const float a = std::atan2(d.y, d.x);
        // Fills angles within 0.2 radians of -0.6, a narrow beam up and to the right from the
        // rings' centre.
        return std::max(std::abs(a + 0.6f) * 60 - 12, glm::length(d) - 150);
    }, glow * vec4(1, 1, 1, 0.1f));

    // Hood, back part, then the cloak over the shoulders with a clasp.
    auto hood = [&](vec2 p) {
        // Used twice: filled here as the back of the hood, under everything but the backdrop, and
        // again at the end to bound the rim in front of the hair.
        return S::Union(S::Ellipse(p, {kCx, 150}, {80, 100}),
                        S::Polygon(p, {{kCx - 60, 90}, {kCx + 10, 22}, {kCx + 60, 90}}));
    };
    cv.Fill(hood, [&](vec2 p) { return Dome(hoodColour, p, {kCx - 10, 140}, {86, 110}, rim, 0.8f); });
    DrawNeck(cv, f);
    cv.Fill(Shoulders(236, 120), [&](vec2 p) { return Dome(hoodColour * 0.9f, p, {kCx, 335}, {130, 110}, rim, 0.7f); });
    for (int side : {-1, 1}) {
        const float s = float(side);
        cv.Fill([&](vec2 p) { return S::Curve(p, {kCx + s * 70, 230}, {kCx + s * 40, 262}, {kCx + s * 14, 318}, 2.2f, 1.2f); },
                violet * vec4(1, 1, 1, 0.7f));
    }
    // Long red hair, behind the face.
    const vec4 red = Hex(0xc8422b);
    for (int side : {-1, 1}) {
        const float s = float(side);
        cv.Fill([&](vec2 p) {
            return S::Polygon(p, {{kCx + s * 30, 100}, {kCx + s * 58, 120}, {kCx + s * 66, 200}, {kCx + s * 58, 262},
                                  {kCx + s * 36, 250}, {kCx + s * 40, 170}});
        }, [&](vec2 p) {
            const float strand = 0.88f + 0.12f * std::sin(p.x * 0.7f + p.y * 0.05f);
            // The strand factor, 0.76 to 1, multiplies the colour channels and leaves alpha alone,
            // so darker strands don't let the hood show through.
            return Dome(red, p, {kCx + s * 48, 170}, {24, 90}, rim, 0.6f) * vec4(strand, strand, strand, 1);
        });
    }

    DrawFace(cv, f);
    // A standing collar closed by a clasp with a violet stone.
    for (int side : {-1, 1}) {
        const float s = float(side);
        cv.Fill([&](vec2 p) { return S::Polygon(p, {{kCx + s * 50, 268}, {kCx + s * 36, 218}, {kCx + s * 12, 232}, {kCx + s * 2, 270}}); },
                [&](vec2 p) { return Dome(hoodColour * 1.15f, p, {kCx + s * 26, 246}, {30, 30}, rim, 0.6f); });
        cv.Fill([&](vec2 p) { return S::Segment(p, {kCx + s * 36, 219}, {kCx + s * 12, 233}, 1.2f, 1.2f); }, violet);
    }
    cv.Fill([&](vec2 p) { return S::Circle(p, {kCx, 258}, 10); }, [&](vec2 p) { return Dome(Hex(0xd7d9e6), p, {kCx, 258}, {11, 11}, rim, 0.3f); });
    cv.Fill([&](vec2 p) { return S::Circle(p, {kCx, 258}, 5.5f); }, [&](vec2 p) { return Mix(Hex(0xf3c6ff), violet, glm::length(p - vec2(kCx - 2, 256)) / 6); });
    // Freckles across the nose and cheeks.
    for (int i = 0; i < 26; ++i) {
        const vec2 c{kCx - 36 + Hash({float(i), 1.3f}) * 72, 160 + Hash({2.1f, float(i)}) * 18};
        // Freckles within 6 pixels of the middle are dropped to keep the nose's ridge clear, so
        // fewer than 26 may be drawn.
        if (std::abs(c.x - kCx) < 6) continue;
        cv.Fill([&](vec2 p) { return S::Circle(p, c, 1.0f); }, Rgb(0.62f, 0.33f, 0.2f, 0.55f));
    }
    // A side-swept fringe.
    cv.Fill([&](vec2 p) {
        return S::Union(S::Curve(p, {kCx + 40, 96}, {kCx - 10, 100}, {kCx - 42, 146}, 16, 4),
                        S::Curve(p, {kCx + 44, 104}, {kCx + 30, 130}, {kCx + 46, 160}, 8, 2));
    }, [&](vec2 p) { return Dome(red, p, {kCx - 4, 112}, {52, 30}, rim, 0.5f); });
    cv.Fill([&](vec2 p) { return S::Curve(p, {kCx + 30, 100}, {kCx - 6, 108}, {kCx - 30, 140}, 1.2f, 0.5f); }, Hex(0xff8a5c) * vec4(1, 1, 1, 0.6f));

    // The eyepiece over her left eye: a dark ring, a glowing lens with a reticle, a line to the ear.
    const vec2 eye{kCx + 21, 148};
    cv.Fill([&](vec2 p) { return S::Segment(p, eye + vec2(12, 0), {kCx + 46, 152}, 2.5f, 2.5f); }, Hex(0x23232e));
    // Adding 8 pulls the edge in from 26 to 18 pixels. The ring drawn next has a radius of 15.5,
    // so 2.5 pixels of glow remain visible round it.
    cv.Fill([&](vec2 p) { return S::Circle(p, eye, 26) + 8; }, glow * vec4(1, 1, 1, 0.18f));
    cv.Fill([&](vec2 p) { return S::Circle(p, eye, 15.5f); }, [&](vec2 p) { return Dome(Hex(0x2f2d3d), p, eye, {16, 16}, glow, 0.6f); });
    cv.Fill([&](vec2 p) { return S::Circle(p, eye, 11); }, [&](vec2 p) {
        return Mix(Hex(0xd8ffff), Hex(0x0b6f8c), glm::length(p - eye) / 11);
    });
    cv.Fill([&](vec2 p) {
        const float ring = std::abs(S::Circle(p, eye, 6.5f)) - 0.6f;
        const float cross = std::min(S::Box(p, eye, {9, 0.5f}), S::Box(p, eye, {0.5f, 9}));
        // The smaller distance joins the ring and the cross. The arms are 9 long, so they pass the
        // ring at 6.5 but stay inside the lens, whose radius is 11.
        return std::min(ring, cross);
    }, Hex(0x073a4a) * vec4(1, 1, 1, 0.8f));
    cv.Fill([&](vec2 p) { return S::Circle(p, eye + vec2(-4, -4), 2); }, Rgb(1, 1, 1, 0.85f));
    // Hood rim in front of the hair, over the brow.
    cv.Fill([&](vec2 p) {
        // The inner ellipse is centred 10 rows lower than the outer one, so the rim is 18 pixels
        // deep over the brow, from row 58 to 76, and thins to nothing at the bottom.
        return S::Subtract(S::Intersect(hood(p), S::Ellipse(p, {kCx, 150}, {70, 92})), S::Ellipse(p, {kCx, 160}, {62, 84}));
    }, [&](vec2 p) { return Dome(violet * 0.75f, p, {kCx, 150}, {72, 94}, rim, 0.4f); });
}

}  // namespace

// Draws one commander on a canvas that should measure kPortraitWidth by kPortraitHeight, since the
// painters take their layout from those constants and not from the canvas.
void Paint(PortraitCanvas& canvas, int commander) {
    // The index is clamped first, and the scout's branch is the default, so any value leads to a
    // painter. The case order fixes which face belongs to which commander number.
    switch (VexCommanders::Clamp(commander)) {
        case 0: PaintAdmiral(canvas); break;
        case 1: PaintGuardian(canvas); break;
        case 2: PaintEngineer(canvas); break;
        default: PaintScout(canvas); break;
    }
}

// Lays the portraits out in one row in commander order, so portrait c starts at column c *
// kPortraitWidth.
Image PaintAtlas() {
    Image atlas;
    atlas.width = kPortraitWidth * kCommanders;
    atlas.height = kPortraitHeight;
    // The pixels are sized before CopyInto writes to them. Both factors are widened before the
    // multiplication so the product isn't worked out in int.
    atlas.pixels.assign(size_t(atlas.width) * size_t(atlas.height), Color32{0, 0, 0, 0});
    for (int c = 0; c < kCommanders; ++c) {
        // A new canvas for each commander, so nothing from the previous portrait carries over.
        PortraitCanvas canvas(kPortraitWidth, kPortraitHeight);
        Paint(canvas, c);
        canvas.CopyInto(atlas, c * kPortraitWidth);
    }
    return atlas;
}

}  // namespace vex::CommanderPortraitArt
