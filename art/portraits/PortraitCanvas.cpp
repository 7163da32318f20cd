/*
 * Paints pictures on the CPU, without a graphics device. A shape is a function giving the signed
 * distance from a point to its outline, negative inside, and a paint is a function giving the
 * colour at a point. Filling turns the distance at each pixel centre into coverage and blends the
 * paint over what is already there, so later calls cover earlier ones. Colours stay as floats with
 * y running down until the export turns them into bytes and flips the rows.
 */
#include "art/portraits/PortraitCanvas.h"

#include <algorithm>
#include <cmath>

namespace vex {

// The pixel count uses the clamped members, so both must be declared before pixels_. Every pixel
// starts fully transparent.
PortraitCanvas::PortraitCanvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(size_t(width_) * size_t(height_), glm::vec4(0)) {}

// Normal "over" blending with colour not multiplied by alpha. Half-covering an opaque pixel gives
// the average of both colours at alpha 1; over an empty pixel the paint's colour is kept whole and
// just alpha is lowered. The caller keeps x and y inside the canvas.
void PortraitCanvas::Blend(int x, int y, float coverage, const Paint& paint) {
    if (coverage <= 0) return;
    const glm::vec4 src = paint({float(x) + 0.5f, float(y) + 0.5f});
    const float a = std::clamp(src.a, 0.0f, 1.0f) * coverage;
    glm::vec4& dst = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    const float outA = a + dst.a * (1 - a);
    // Nothing visible on either side; going on would divide by zero.
    if (outA <= 0) return;
    const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1 - a)) / outA;
    dst = glm::vec4(rgb, outA);
}

void PortraitCanvas::Fill(const Sdf& shape, const Paint& paint) {
    constexpr int kBlock = 8;
    // A block's farthest pixel centre lies 4.95 from its middle; with distances at most twice
    // too large, nothing inside the block can be covered when the middle is this far out.
    constexpr float kSkip = 2 * 4.95f + 0.5f;
    for (int by = 0; by < height_; by += kBlock)
        for (int bx = 0; bx < width_; bx += kBlock) {
            const int ex = std::min(width_, bx + kBlock), ey = std::min(height_, by + kBlock);
            const glm::vec2 middle{float(bx + ex) * 0.5f, float(by + ey) * 0.5f};
            // From 10.4 at the middle the value can drop by at most 2 * 4.95 = 9.9 on the way to a
            // pixel centre, leaving 0.5, where coverage is 0.
            if (shape(middle) > kSkip) continue;
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x)
                    Blend(x, y, std::clamp(0.5f - shape({float(x) + 0.5f, float(y) + 0.5f}), 0.0f, 1.0f), paint);
        }
}

// Tests every pixel without skipping blocks, so it also suits shapes whose value at a block's
// middle says little about the pixels around it.
void PortraitCanvas::FillPattern(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Blend(x, y, std::clamp(0.5f - shape({float(x) + 0.5f, float(y) + 0.5f}), 0.0f, 1.0f), paint);
}

void PortraitCanvas::Wash(const Paint& paint) {
    FillPattern([](glm::vec2) { return -1.0f; }, paint);
}

Image PortraitCanvas::ToImage() const {
    Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.assign(size_t(width_) * size_t(height_), Color32{0, 0, 0, 0});
    CopyInto(image, 0);
    return image;
}

// Overwrites rather than blends, with x0 as the left column in the image. Row 0 lands on the
// image's last row, 319 for a height of 320, and pixels that fall outside are dropped.
void PortraitCanvas::CopyInto(Image& image, int x0) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const int ix = x0 + x, iy = image.height - 1 - y;
            if (ix < 0 || ix >= image.width || iy < 0 || iy >= image.height) continue;
            const glm::vec4 c = glm::clamp(At(x, y), 0.0f, 1.0f);
            image.pixels[size_t(iy) * size_t(image.width) + size_t(ix)] =
                Color32{uint8_t(std::lround(c.r * 255)), uint8_t(std::lround(c.g * 255)),
                        uint8_t(std::lround(c.b * 255)), uint8_t(std::lround(c.a * 255))};
        }
}

namespace Shape {
namespace {
// Turns the point back by the angle, into the shape's own axes; on a canvas with y down, a
// positive angle therefore turns the shape clockwise.
glm::vec2 Rotate(glm::vec2 q, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * q.x + s * q.y, -s * q.x + c * q.y};
}
}  // namespace

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float Ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 radii, float angle) {
    const glm::vec2 q = Rotate(p - c, angle);
    // A close approximation of the true distance, exact on the axes; plenty for edge coverage.
    const float k0 = glm::length(q / radii);
    // With radii 20 and 10, a point 30 along x has k0 = 1.5 and k1 = 0.075, giving 1.5 * 0.5 /
    // 0.075 = 10. At the centre both are 0, hence the early return.
    const float k1 = glm::length(q / (radii * radii));
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1) / k1;
}

float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round, float angle) {
    // The box is shrunk by the corner radius and grown back by it at the end, so half stays the
    // outer size as long as round is no larger than its smaller side.
    const glm::vec2 q = glm::abs(Rotate(p - c, angle)) - half + glm::vec2(round);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float ra, float rb) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // Where along the line the nearest point lies, 0 at a and 1 at b; the radius is blended by the
    // same number. Equal end points give a circle of radius ra.
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - (ra + (rb - ra) * h);
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    if (v.size() < 3) return 1e9f;
    // Distances stay squared until the end, so one square root is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One end is compared with >= and the other with <, so a corner exactly level with the
        // point is not counted for both edges. Each crossing flips the sign; an odd number means
        // inside.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float Curve(glm::vec2 p, glm::vec2 a, glm::vec2 control, glm::vec2 b, float ra, float rb) {
    // Eight straight pieces follow the curve closely at portrait sizes.
    constexpr int kPieces = 8;
    float d = 1e9f;
    glm::vec2 prev = a;
    for (int i = 1; i <= kPieces; ++i) {
        const float t = float(i) / kPieces, t0 = float(i - 1) / kPieces;
        const glm::vec2 next = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * control + t * t * b;
        // Neighbouring pieces share their end point and radius, so the stroke has no gaps; from 2
        // to 6, the first piece widens from 2 to 2.5.
        d = std::min(d, Segment(p, prev, next, ra + (rb - ra) * t0, ra + (rb - ra) * t));
        prev = next;
    }
    return d;
}
}  // namespace Shape

glm::vec4 Rgb(float r, float g, float b, float a) { return {r, g, b, a}; }

glm::vec4 Hex(unsigned rgb, float a) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

glm::vec4 Dome(glm::vec4 base, glm::vec2 p, glm::vec2 centre, glm::vec2 radii, glm::vec4 rim, float rimAmount) {
    glm::vec2 n2 = (p - centre) / radii;
    const float l2 = std::min(1.0f, glm::dot(n2, n2));
    // The ellipse is lit as a half ball; y is negated because the canvas runs down while the light
    // comes from above. The added 0.15 keeps the normal leaning towards the viewer even at the
    // rim.
    const glm::vec3 n = glm::normalize(glm::vec3(n2.x, -n2.y, std::sqrt(1 - l2) + 0.15f));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.55f, 0.6f, 0.75f));
    const float diffuse = std::max(0.0f, glm::dot(n, light));
    // Ranges from 0.42 in full shadow to 1.12 facing the light, so highlights can exceed the base
    // colour until the final clamp.
    const float shade = 0.42f + 0.7f * diffuse;
    glm::vec3 c = glm::vec3(base) * shade;
    // The rim catches the commander's colour on the side away from the key light.
    const float edge = std::pow(std::clamp(std::sqrt(l2), 0.0f, 1.0f), 5.0f) * std::max(0.0f, n2.x + 0.3f);
    c += glm::vec3(rim) * edge * rimAmount;
    return {glm::clamp(c, 0.0f, 1.0f), base.a};
}

}  // namespace vex
