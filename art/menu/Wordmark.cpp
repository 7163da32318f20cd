#include "art/menu/Wordmark.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art/portraits/PortraitCanvas.h"

namespace vex {
namespace {

using glm::vec2;
namespace S = Shape;

// Letters are drawn in units of the cap height, y downwards from the cap line. Vertical stems
// are a little heavier than the bars, as in any bold face, so the strokes look even.
constexpr float kStem = 0.22f;
constexpr float kBar = 0.19f;
constexpr float kDiagonal = 0.21f;
constexpr float kGap = 0.11f;

// The horizontal width of a diagonal stroke whose edge runs dx across for dy down, so that it
// is kDiagonal thick across.
float SlantWidth(float dx, float dy) { return kDiagonal * std::sqrt(dx * dx + dy * dy) / dy; }

// The same for a stroke that spans `span` across from the outer edge of its start to the
// outer edge of its end (its own width included).
float SpanningSlantWidth(float span, float dy) {
    float a = kDiagonal;
    for (int i = 0; i < 4; ++i) a = SlantWidth(span - a, dy);
    return a;
}

// A chevron pointing down from the top edge: outer corners (0, 0) and (w, 0), its point a flat
// of half-width c at depth `depth`.
std::vector<vec2> Chevron(float w, float c, float depth) {
    const float run = w / 2 - c;
    const float a = SlantWidth(run, depth);
    const float notch = depth * (w / 2 - a) / run;
    return {{0, 0}, {a, 0}, {w / 2, notch}, {w - a, 0}, {w, 0}, {w / 2 + c, depth}, {w / 2 - c, depth}};
}

std::vector<vec2> FlipVertically(std::vector<vec2> points) {
    for (vec2& q : points) q.y = 1 - q.y;
    return points;
}

float Rect(vec2 q, float x0, float y0, float x1, float y1) {
    return S::Box(q, {(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2});
}

// A squared-off round (the O and the R's bowl): a rounded box with a rounded counter.
float Round(vec2 q, vec2 centre, vec2 half, float outerRadius, float innerRadius) {
    const float outer = S::Box(q, centre, half, outerRadius);
    const float inner = S::Box(q, centre, half - vec2(kStem, kBar), innerRadius);
    return S::Subtract(outer, inner);
}

struct Letter {
    float width;
    float (*distance)(vec2 q);
};

constexpr float kWidthV = 0.80f, kWidthE = 0.55f, kWidthX = 0.76f, kWidthM = 0.92f, kWidthO = 0.72f,
                kWidthR = 0.70f, kWidthA = 0.80f;

float LetterV(vec2 q) {
    static const std::vector<vec2> shape = Chevron(kWidthV, 0.09f, 1.0f);
    return S::Polygon(q, shape);
}

float LetterE(vec2 q) {
    const float w = kWidthE;
    float d = Rect(q, 0, 0, kStem, 1);
    d = S::Union(d, Rect(q, 0, 0, w, kBar));
    d = S::Union(d, Rect(q, 0, 0.5f - kBar / 2, w * 0.88f, 0.5f + kBar / 2));
    return S::Union(d, Rect(q, 0, 1 - kBar, w, 1));
}

float LetterX(vec2 q) {
    const float w = kWidthX;
    static const float a = SpanningSlantWidth(w, 1);
    static const std::vector<vec2> down = {{0, 0}, {a, 0}, {w, 1}, {w - a, 1}};
    static const std::vector<vec2> up = {{w - a, 0}, {w, 0}, {a, 1}, {0, 1}};
    return S::Union(S::Polygon(q, down), S::Polygon(q, up));
}

float LetterM(vec2 q) {
    const float w = kWidthM;
    static const std::vector<vec2> middle = Chevron(w, 0.07f, 0.74f);
    float d = S::Union(Rect(q, 0, 0, kStem, 1), Rect(q, w - kStem, 0, w, 1));
    return S::Union(d, S::Intersect(S::Polygon(q, middle), Rect(q, 0, 0, w, 1)));
}

float LetterO(vec2 q) {
    const float w = kWidthO;
    return Round(q, {w / 2, 0.5f}, {w / 2, 0.5f}, 0.27f, 0.07f);
}

float LetterR(vec2 q) {
    const float w = kWidthR;
    constexpr float kBowl = 0.58f;  // the bowl's height, its lower bar included
    float d = Rect(q, 0, 0, kStem, 1);
    // The bowl is a round whose left half hides in the stem.
    const float bowl = Round(q, {0, kBowl / 2}, {w, kBowl / 2}, 0.24f, 0.06f);
    d = S::Union(d, S::Intersect(bowl, kStem / 2 - q.x));
    // The leg leaves the bowl's lower bar and lands square on the base line.
    static const std::vector<vec2> leg = [] {
        const float top = kBowl - kBar, x0 = kWidthR * 0.34f;
        const float a = SpanningSlantWidth(kWidthR - x0, 1 - top);
        return std::vector<vec2>{{x0, top}, {x0 + a, top}, {kWidthR, 1}, {kWidthR - a, 1}};
    }();
    return S::Union(d, S::Polygon(q, leg));
}

float LetterA(vec2 q) {
    const float w = kWidthA;
    static const std::vector<vec2> shape = FlipVertically(Chevron(w, 0.09f, 1.0f));
    static const std::vector<vec2> outline = {{0, 1}, {w / 2 - 0.09f, 0}, {w / 2 + 0.09f, 0}, {w, 1}};
    const float bar = S::Intersect(Rect(q, 0, 0.64f, w, 0.64f + kBar * 0.85f), S::Polygon(q, outline));
    return S::Union(S::Polygon(q, shape), bar);
}

const std::array<Letter, Wordmark::kLetters>& Letters() {
    static const std::array<Letter, Wordmark::kLetters> letters = {{{kWidthV, LetterV},
                                                                    {kWidthE, LetterE},
                                                                    {kWidthX, LetterX},
                                                                    {kWidthM, LetterM},
                                                                    {kWidthO, LetterO},
                                                                    {kWidthR, LetterR},
                                                                    {kWidthA, LetterA}}};
    return letters;
}

float WordWidth() {
    float w = kGap * float(Wordmark::kLetters - 1);
    for (const Letter& l : Letters()) w += l.width;
    return w;
}

// Where letter i starts, in cap heights from the word's left edge.
float LetterStart(int i) {
    float x = 0;
    for (int k = 0; k < i; ++k) x += Letters()[size_t(k)].width + kGap;
    return x;
}

}  // namespace

Wordmark::Wordmark(vec2 centre, float capHeight)
    : origin_(centre - vec2(WordWidth(), 1) * capHeight * 0.5f), capHeight_(capHeight) {}

vec2 Wordmark::Size() const { return vec2(WordWidth(), 1) * capHeight_; }

float Wordmark::LetterLeft(int i) const { return origin_.x + LetterStart(i) * capHeight_; }

float Wordmark::LetterWidth(int i) const { return Letters()[size_t(std::clamp(i, 0, kLetters - 1))].width * capHeight_; }

float Wordmark::Distance(vec2 p) const {
    const vec2 q = (p - origin_) / capHeight_;
    // Only the letters near the point are asked; farther ones cannot be closer than their box.
    float d = 1e9f;
    float x = 0;
    for (const Letter& l : Letters()) {
        const float box = Rect(q, x, 0, x + l.width, 1);
        d = std::min(d, box > 0.25f ? box : l.distance(q - vec2(x, 0)));
        x += l.width + kGap;
    }
    return d * capHeight_;
}

}  // namespace vex
