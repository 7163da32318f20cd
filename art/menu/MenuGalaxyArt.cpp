#include "art/menu/MenuGalaxyArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "common/PerlinNoise.h"
#include "common/Random.h"

namespace vex::MenuGalaxyArt {
namespace {

using glm::vec2;
using glm::vec3;

// The sky is worked in units of the picture's height: x across 0..16/9, y downwards 0..1.

constexpr vec2 kCore{1.04f, 0.44f};
constexpr float kTilt = -0.42f;      // the disc's long axis, radians from the horizontal
constexpr float kIncline = 0.44f;    // how flat the disc looks: its short axis over its long one
constexpr float kWinding = 2.9f;     // how tightly the arms wind
constexpr float kDiscScale = 0.42f;  // the disc's light falls by e over this radius

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Fractal noise around 0 (about -1..1): octaves of our gradient noise, each shifted so the
// lattices do not line up.
float Fbm(vec2 p, int octaves) {
    float sum = 0, amplitude = 0.5f, frequency = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        const float ox = 17.3f * float(i) + 3.7f, oy = 9.1f * float(i) + 11.9f;
        sum += amplitude * (PerlinNoise(p.x * frequency + ox, p.y * frequency + oy) - 0.5f) * 2;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.03f;
    }
    return sum / norm * 1.6f;
}

struct Disc {
    float radius;  // in the disc's own plane
    float angle;
};

Disc DiscAt(vec2 p) {
    const vec2 q = p - kCore;
    const float c = std::cos(kTilt), s = std::sin(kTilt);
    const vec2 flat{c * q.x + s * q.y, (-s * q.x + c * q.y) / kIncline};
    return {glm::length(flat), std::atan2(flat.y, flat.x)};
}

struct Galaxy {
    float arms;   // light of the spiral arms
    float dust;   // how much of it the dust lanes swallow, 0..1
    float core;   // the warm bulge, 1 at the centre
    float haze;   // the disc's diffuse glow between the arms
    float knots;  // warm star-forming clumps along the arms
    float violet; // the arms' tint: 0 blue .. 1 violet
};

Galaxy GalaxyAt(vec2 p) {
    const Disc d = DiscAt(p);
    const float warp = Fbm(p * 2.3f + vec2(5.1f, 1.7f), 4);
    const float phase = d.angle - kWinding * std::log(d.radius + 0.015f) + 1.4f * warp;
    const float envelope = std::exp(-d.radius / kDiscScale);
    const float clouds = 0.5f + 0.5f * Fbm(p * 6.5f + vec2(warp * 0.6f, 2.3f), 5);
    Galaxy g;
    const float wave = 0.5f + 0.5f * std::cos(2 * phase);
    // Arms are clumps of star clouds, not smooth ribbons.
    const float grain = 0.5f + 0.5f * Fbm(p * 15.0f + vec2(1.3f, 7.9f), 3);
    g.arms = std::pow(wave, 1.8f) * envelope * (0.25f + 1.3f * clouds * clouds) * (0.45f + 1.1f * grain) *
             Smooth(0.02f, 0.14f, d.radius);
    // Lanes of dust trail just inside each arm.
    const float lane = std::pow(0.5f + 0.5f * std::cos(2 * phase - 0.85f), 7.0f);
    g.dust = std::clamp(lane * (0.6f + 0.8f * clouds) * Smooth(0.03f, 0.12f, d.radius) * Smooth(0.95f, 0.35f, d.radius), 0.0f, 1.0f);
    g.core = 0.6f * std::exp(-std::pow(d.radius / 0.04f, 2.0f)) + 0.4f * std::exp(-d.radius / 0.08f);
    g.haze = envelope * (0.6f + 0.4f * warp);
    g.knots = Smooth(0.45f, 0.75f, clouds) * Smooth(0.66f, 0.86f, grain) * std::pow(wave, 3.0f) *
              Smooth(0.1f, 0.25f, d.radius) * envelope;
    g.violet = std::clamp(0.05f + 1.3f * d.radius + 0.6f * Fbm(p * 1.7f + vec2(8.3f, 4.4f), 3), 0.0f, 1.0f);
    return g;
}

// Drifts of faint gas across the whole sky, thickest along a broad band that crosses the
// galaxy's tilt, so the picture is not one object on black.
vec3 Drift(vec2 p) {
    const float across = (p.y - 0.62f) + 0.32f * (p.x - 0.9f);
    const float band = std::exp(-across * across / 0.09f);
    const float gas = Smooth(0.05f, 0.85f, 0.5f + 0.5f * Fbm(p * 1.6f + vec2(21.5f, 3.2f), 6));
    const float tint = 0.5f + 0.5f * Fbm(p * 1.1f + vec2(2.2f, 13.4f), 3);
    const vec3 colour = glm::mix(vec3(0.10f, 0.16f, 0.42f), vec3(0.30f, 0.14f, 0.42f), tint);
    // Here and there the gas is laced with warm dust.
    const float dust = Smooth(0.25f, 0.75f, Fbm(p * 3.1f + vec2(6.6f, 0.4f), 5)) * gas * band;
    return colour * gas * (0.12f + 0.5f * band) * 0.55f + vec3(0.36f, 0.2f, 0.11f) * dust * 0.3f;
}

vec3 Sky(vec2 p) {
    // Deep navy above fading to near black below.
    vec3 c = glm::mix(vec3(0.024f, 0.032f, 0.092f), vec3(0.006f, 0.008f, 0.028f), Smooth(0.0f, 1.0f, p.y));
    c += Drift(p);
    const Galaxy g = GalaxyAt(p);
    const vec3 arm = glm::mix(vec3(0.22f, 0.38f, 0.86f), vec3(0.45f, 0.27f, 0.80f), g.violet);
    vec3 light = arm * (0.42f * g.arms + 0.07f * g.haze);
    light += vec3(0.85f, 0.45f, 0.36f) * 0.4f * g.knots;
    light *= 1 - 0.8f * g.dust;
    // Lit dust: a warm brown tinge where the lanes cross the glow.
    light += vec3(0.30f, 0.16f, 0.08f) * g.dust * g.haze * 0.4f;
    light += vec3(1.0f, 0.7f, 0.4f) * 0.3f * g.core;
    return c + light;
}

// ---- stars ---------------------------------------------------------------------------------------

struct Star {
    vec2 pos;  // pixels
    float sigma;
    float peak;
    vec3 colour;
    bool spikes;
};

vec3 StarColour(double t) {
    // From hot blue-white through white to a warm yellow.
    if (t < 0.5) return glm::mix(vec3(0.72f, 0.82f, 1.0f), vec3(1.0f), float(t * 2));
    return glm::mix(vec3(1.0f), vec3(1.0f, 0.84f, 0.62f), float(t * 2 - 1));
}

// The kinds of stars, from the faint dust to the few that glint; inGalaxy is the share that
// crowds towards the disc, the rest are scattered evenly.
struct StarKind {
    int count;
    float sigmaLo, sigmaHi;  // pixels
    float peakLo, peakHi;
    bool spikes;
    float inGalaxy;
};
constexpr StarKind kStarKinds[] = {
    {1500, 0.42f, 0.55f, 0.12f, 0.5f, false, 0.5f},  // a dust of faint points
    {170, 0.6f, 0.8f, 0.35f, 0.8f, false, 0.3f},     // clear small stars
    {28, 0.85f, 1.1f, 0.7f, 1.0f, false, 0.2f},      // bright ones
    {6, 1.0f, 1.2f, 0.9f, 1.0f, true, 0.0f},         // a few with a glint
};

std::vector<Star> Stars() {
    Random rng(0x56E8D6A1A7ull);
    std::vector<Star> stars;
    for (const StarKind& kind : kStarKinds)
        for (int placed = 0; placed < kind.count;) {
            const vec2 pos{float(rng.NextDouble() * kWidth), float(rng.NextDouble() * kHeight)};
            if (rng.NextDouble() < kind.inGalaxy) {
                const Disc d = DiscAt(pos / float(kHeight));
                if (rng.NextDouble() > std::exp(-d.radius / 0.22f)) continue;
            }
            Star s;
            s.pos = pos;
            s.sigma = kind.sigmaLo + float(rng.NextDouble()) * (kind.sigmaHi - kind.sigmaLo);
            s.peak = kind.peakLo + float(rng.NextDouble()) * (kind.peakHi - kind.peakLo);
            s.colour = StarColour(rng.NextDouble());
            s.spikes = kind.spikes;
            stars.push_back(s);
            ++placed;
        }
    return stars;
}

void Splat(std::vector<vec3>& pixels, const Star& s) {
    const float reach = s.spikes ? 14.0f : std::ceil(3.5f * s.sigma + (s.sigma > 0.8f ? 4 : 0));
    const int x0 = std::max(0, int(s.pos.x - reach)), x1 = std::min(kWidth - 1, int(s.pos.x + reach));
    const int y0 = std::max(0, int(s.pos.y - reach)), y1 = std::min(kHeight - 1, int(s.pos.y + reach));
    const float halo = s.sigma > 0.8f ? 0.07f : 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const vec2 d = vec2(float(x) + 0.5f, float(y) + 0.5f) - s.pos;
            const float r2 = glm::dot(d, d);
            float v = std::exp(-r2 / (2 * s.sigma * s.sigma)) + halo * std::exp(-r2 / 8);
            if (s.spikes) {
                const vec2 a = glm::abs(d);
                v += 0.45f * std::exp(-a.x / 3.5f) * std::exp(-a.y * a.y / 0.4f);
                v += 0.45f * std::exp(-a.y / 3.5f) * std::exp(-a.x * a.x / 0.4f);
            }
            pixels[size_t(y) * kWidth + size_t(x)] += s.colour * s.peak * v;
        }
}

// ---- assembling ----------------------------------------------------------------------------------

std::vector<vec3> SkyPixels() {
    std::vector<vec3> pixels(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[size_t(y) * kWidth + size_t(x)] = Sky(vec2(float(x) + 0.5f, float(y) + 0.5f) / float(kHeight));
    return pixels;
}

}  // namespace

Image PaintImage() {
    std::vector<vec3> pixels = SkyPixels();
    for (const Star& s : Stars()) Splat(pixels, s);

    Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.resize(size_t(kWidth) * kHeight);
    uint64_t dither = 0x9E3779B97F4A7C15ull;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A half-step of seeded noise keeps the dark gradients from banding into rings.
            const vec3 c = glm::clamp(pixels[size_t(y) * kWidth + size_t(x)], 0.0f, 1.0f);
            uint8_t channel[3];
            for (int k = 0; k < 3; ++k) {
                const float jitter = float(SplitMix64(dither) >> 40) / float(1 << 24) - 0.5f;
                channel[k] = uint8_t(std::clamp(std::lround(c[k] * 255 + jitter), 0L, 255L));
            }
            image.pixels[size_t(kHeight - 1 - y) * kWidth + size_t(x)] = Color32{channel[0], channel[1], channel[2], 255};
        }
    return image;
}

}  // namespace vex::MenuGalaxyArt
