#include "art/menu/MenuLogoArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "art/menu/Wordmark.h"
#include "art/portraits/PortraitCanvas.h"

namespace vex::MenuLogoArt {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace S = Shape;
using Sdf = PortraitCanvas::Sdf;

const vec4 kInk = Hex(0x0b0a12);
// The gold of the menus' titles, with a paler crown and a deeper, burnished lower half.
const vec4 kGoldPale = Hex(0xffe6a6);
const vec4 kGold = Rgb(1, 0.77f, 0.39f);
const vec4 kGoldDeep = Hex(0xe0953a);
const vec4 kGoldDark = Hex(0xa8621f);
const vec4 kHighlight = Hex(0xfff6dc);
const vec4 kBurnt = Hex(0x6e3a10);

// Towards the light: it falls from the upper left, as on the portraits.
const vec2 kToLight = glm::normalize(vec2(-0.55f, -0.85f));

vec2 Gradient(const Sdf& sdf, vec2 p) {
    constexpr float h = 0.75f;
    const vec2 g{sdf(p + vec2(h, 0)) - sdf(p - vec2(h, 0)), sdf(p + vec2(0, h)) - sdf(p - vec2(0, h))};
    const float len = glm::length(g);
    return len > 1e-6f ? g / len : vec2(0);
}

// Two-tone gold: pale to gold above the horizon, deep to dark below it, a bright line just
// under the horizon like a polished edge; t runs 0 (top of the piece) to 1 (bottom).
vec4 TwoToneGold(float t) {
    constexpr float kHorizon = 0.52f;
    if (t < kHorizon) return Mix(kGoldPale, kGold, t / kHorizon);
    const float below = (t - kHorizon) / (1 - kHorizon);
    const vec4 base = Mix(kGoldDeep, kGoldDark, below);
    return Mix(base, kGold, 0.55f * std::max(0.0f, 1 - below * 7));
}

// A bevel along the inside of a piece's edge: faces turned to the light catch it, the others
// fall into a burnt shade.
vec4 Bevelled(vec4 base, float d, vec2 outward, float width) {
    const float k = std::clamp(1 + d / width, 0.0f, 1.0f);
    if (k <= 0) return base;
    const float lit = glm::dot(outward, kToLight);
    return lit > 0 ? Mix(base, kHighlight, lit * k * 0.85f) : Mix(base, kBurnt, -lit * k * 0.75f);
}

// Draws a shape inked: `ink` pixels of dark outline around a fill painted by `fill(p, d)`.
void Inked(PortraitCanvas& canvas, const Sdf& sdf, float ink, const std::function<vec4(vec2, float)>& fill) {
    canvas.Fill([&](vec2 p) { return sdf(p) - ink; },
                [&](vec2 p) {
                    const float d = sdf(p);
                    return Mix(kInk, fill(p, d), std::clamp(0.5f - d, 0.0f, 1.0f));
                });
}

// A soft dark halo that seats the picture on any backdrop, from `from` pixels outside the
// shapes out to `from + reach`.
void Halo(PortraitCanvas& canvas, const Sdf& sdf, float from, float reach, float strength) {
    canvas.Fill([&](vec2 p) { return sdf(p) - from - reach; },
                [&](vec2 p) {
                    const float t = std::clamp((sdf(p) - from) / reach, 0.0f, 1.0f);
                    return vec4(vec3(kInk), strength * (1 - t) * (1 - t));
                });
}

// ---- the emblem: a banded blue giant in a tilted gold ring -------------------------------------

constexpr vec2 kPlanet{448, 236};
constexpr float kPlanetRadius = 114;
constexpr vec2 kRingRadii{258, 60};
constexpr float kRingTilt = 0.26f;
constexpr float kRingHalfWidth = 15;
constexpr float kInkWidth = 9;
constexpr float kRingInk = 7;

// A point in the ring's own frame: x along its long axis, y across it (positive in front).
vec2 RingFrame(vec2 p) {
    const vec2 q = p - kPlanet;
    const float c = std::cos(kRingTilt), s = std::sin(kRingTilt);
    return {c * q.x + s * q.y, -s * q.x + c * q.y};
}

float RingCurve(vec2 p) { return S::Ellipse(p, kPlanet, kRingRadii, kRingTilt); }
float Ring(vec2 p) { return std::fabs(RingCurve(p)) - kRingHalfWidth; }
float Planet(vec2 p) { return S::Circle(p, kPlanet, kPlanetRadius); }

vec4 RingPaint(vec2 p, float d) {
    // Across the ring: a pale outer band and a deeper inner one, split by a dark division.
    const float across = RingCurve(p) / kRingHalfWidth;  // -1 inner edge .. 1 outer edge
    const float t = std::clamp(0.45f - 0.4f * across + RingFrame(p).y / (4 * kRingRadii.y), 0.0f, 1.0f);
    vec4 c = TwoToneGold(t);
    if (across > -0.05f && across < 0.2f) c = Mix(c, kBurnt, 0.8f);
    return Bevelled(c, d, Gradient(Ring, p), 5);
}

vec4 PlanetPaint(vec2 p, float d) {
    // Cloud bands run along the ring's plane, wavering a little.
    const vec2 f = RingFrame(p);
    const float wave = f.y + 6 * std::sin(f.x * 0.045f + 0.8f);
    const float band = 0.5f + 0.5f * std::sin(wave * 0.085f);
    const float fine = 0.5f + 0.5f * std::sin(wave * 0.29f + 1.3f);
    vec4 c = Mix(Hex(0x1c3f86), Hex(0x2f7cc4), band);
    c = Mix(c, Hex(0x7cc6e6), 0.35f * fine * band);
    c = Dome(c, p, kPlanet, vec2(kPlanetRadius), Rgb(0.28f, 0.84f, 1), 0.9f);
    // The ring's shadow falls across the globe below and right of it.
    const float shadow = std::fabs(S::Ellipse(p - vec2(9, 15), kPlanet, kRingRadii, kRingTilt)) - kRingHalfWidth;
    if (RingFrame(p).y > -10) c = Mix(c, Hex(0x08102a), 0.55f * std::clamp(0.5f - shadow * 0.5f, 0.0f, 1.0f));
    return Bevelled(c, d, Gradient(Planet, p), 4);
}

void PaintEmblem(PortraitCanvas& canvas) {
    Inked(canvas, Ring, kRingInk, RingPaint);
    Inked(canvas, Planet, kInkWidth, PlanetPaint);
    // The near half of the ring passes in front of the globe, hiding its outline too.
    const auto front = [](vec2 p) {
        return S::Intersect(Ring(p) - kRingInk, S::Intersect(-RingFrame(p).y, Planet(p) - kInkWidth - 3));
    };
    canvas.Fill(front, [](vec2 p) {
        const float d = Ring(p);
        return Mix(kInk, RingPaint(p, d), std::clamp(0.5f - d, 0.0f, 1.0f));
    });
}

// ---- starlight ---------------------------------------------------------------------------------

struct Sparkle {
    vec2 centre;
    float radius;
};
const Sparkle kSparkles[] = {{{712, 92}, 46}, {{206, 96}, 22}, {{770, 232}, 13}};

// Each sparkle is four long points with four short ones between them.
const std::vector<std::vector<vec2>>& SparkleOutlines() {
    static const std::vector<std::vector<vec2>> outlines = [] {
        std::vector<std::vector<vec2>> all;
        for (const Sparkle& s : kSparkles) {
            std::vector<vec2> points;
            for (int i = 0; i < 8; ++i) {
                const float angle = float(i) * 0.785398f;
                const float r = i % 2 == 0 ? s.radius : s.radius * 0.2f;
                points.push_back(s.centre + r * vec2(std::sin(angle), -std::cos(angle)));
            }
            all.push_back(std::move(points));
        }
        return all;
    }();
    return outlines;
}

float Sparkles(vec2 p) {
    float d = 1e9f;
    for (const std::vector<vec2>& outline : SparkleOutlines()) d = S::Union(d, S::Polygon(p, outline));
    return d;
}

vec4 SparklePaint(vec2 p, float d) {
    float glow = 0;
    for (const Sparkle& s : kSparkles) glow = std::max(glow, 1 - glm::length(p - s.centre) / s.radius);
    return Bevelled(Mix(kGold, kHighlight, 0.4f + 0.6f * glow), d, Gradient(Sparkles, p), 3);
}

// ---- the word ----------------------------------------------------------------------------------

const Wordmark& Word() {
    static const Wordmark word({kWidth * 0.5f, (kWordTop + kWordBottom) * 0.5f}, float(kWordBottom - kWordTop));
    return word;
}

float WordShape(vec2 p) { return Word().Distance(p); }

vec4 WordPaint(vec2 p, float d) {
    const float t = (p.y - float(kWordTop)) / float(kWordBottom - kWordTop);
    return Bevelled(TwoToneGold(t), d, Gradient(WordShape, p), 7);
}

}  // namespace

Image PaintImage() {
    PortraitCanvas canvas(kWidth, kHeight);
    const auto everything = [](vec2 p) {
        return S::Union(WordShape(p), S::Union(Ring(p) + kInkWidth - kRingInk, S::Union(Planet(p), Sparkles(p))));
    };
    Halo(canvas, everything, kInkWidth - 1, 18, 0.55f);
    PaintEmblem(canvas);
    Inked(canvas, Sparkles, 5, SparklePaint);
    Inked(canvas, WordShape, kInkWidth, WordPaint);

    return canvas.ToImage();
}

}  // namespace vex::MenuLogoArt
