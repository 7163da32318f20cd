#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace vex {

// A small painter for the commander portraits: shapes are signed distances in pixels (negative
// inside), so every edge is antialiased by its own distance and nothing needs supersampling.
// Coordinates have the origin at the top-left with y growing downwards, as a portrait is drawn.
class PortraitCanvas {
public:
    using Sdf = std::function<float(glm::vec2)>;
    using Paint = std::function<glm::vec4(glm::vec2)>;

    PortraitCanvas(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Blends paint (straight alpha) wherever the shape covers a pixel. The shape must be a
    // distance that grows no faster than twice the true one (every shape of Shape is): blocks
    // of pixels far outside it are skipped on one sample.
    void Fill(const Sdf& shape, const Paint& paint);
    // The same for patterns whose "distance" may change steeply (rays, grids): every pixel is
    // asked.
    void FillPattern(const Sdf& shape, const Paint& paint);
    void FillPattern(const Sdf& shape, glm::vec4 colour) {
        FillPattern(shape, [colour](glm::vec2) { return colour; });
    }
    void Fill(const Sdf& shape, glm::vec4 colour) {
        Fill(shape, [colour](glm::vec2) { return colour; });
    }
    // Every pixel, e.g. a background.
    void Wash(const Paint& paint);

    glm::vec4 At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    // Copies the canvas into an image at (x0, 0), flipping rows to the image's bottom-up order.
    void CopyInto(Image& image, int x0) const;
    // The canvas alone as an image, transparent where nothing was painted.
    Image ToImage() const;

private:
    void Blend(int x, int y, float coverage, const Paint& paint);
    int width_, height_;
    std::vector<glm::vec4> pixels_;
};

// Distances (pixels) for the shapes the faces are made of.
namespace Shape {
float Circle(glm::vec2 p, glm::vec2 c, float r);
// Rotated by `angle` radians about its centre.
float Ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 radii, float angle = 0);
float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round = 0, float angle = 0);
// A capsule from a to b whose radius runs from ra to rb.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float ra, float rb);
// A closed polygon, points in order.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);
// A tapered stroke along a quadratic curve a -> (control) -> b.
float Curve(glm::vec2 p, glm::vec2 a, glm::vec2 control, glm::vec2 b, float ra, float rb);
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
}  // namespace Shape

// Colour helpers: straight RGBA in 0..1.
glm::vec4 Rgb(float r, float g, float b, float a = 1);
glm::vec4 Hex(unsigned rgb, float a = 1);
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t);
// A lit rounded surface: `n` is the point's position inside an ellipse of the given centre and
// radii (so the ellipse reads as a dome), lit from the upper left, with a coloured rim on the
// shadow side.
glm::vec4 Dome(glm::vec4 base, glm::vec2 p, glm::vec2 centre, glm::vec2 radii, glm::vec4 rim, float rimAmount = 0.5f);

}  // namespace vex
