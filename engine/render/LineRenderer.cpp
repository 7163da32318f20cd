/*
 * Turns a polyline into triangles in two passes: the first measures the length up to each point,
 * the second places a pair of vertices on either side of it and blends width and colour by that
 * length. The pairs are then joined into quads. Output goes behind whatever the arrays already
 * hold, so many lines can share one mesh.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

namespace vex {

size_t AppendRibbon(const std::vector<glm::vec3>& pts, const RibbonStyle& style, const glm::vec3& viewDirection,
                    std::vector<glm::vec3>& positions, std::vector<Color>& colors, std::vector<glm::vec4>& uvs,
                    std::vector<uint32_t>& indices) {
    const size_t n = pts.size();
    if (n < 2) return 0;
    // Two points cannot enclose anything, so they are drawn as an open line even when a loop is
    // asked for.
    const bool loop = style.loop && n > 2;
    // Cumulative length decides where along the gradient each point sits; a loop adds its
    // closing segment and repeats the first point at the end.
    const size_t count = loop ? n + 1 : n;
    auto point = [&](size_t i) -> const glm::vec3& { return pts[i % n]; };
    std::vector<float> along(count, 0.0f);
    // A loop with sides 3, 4 and 5 gives 0, 3, 7, 12, so its second point sits at 3 / 12 = 0.25 of
    // the blend.
    for (size_t i = 1; i < count; ++i) along[i] = along[i - 1] + glm::length(point(i) - point(i - 1));
    const float total = along.back();
    // Written as a negation so that a NaN length is rejected too.
    if (!(total > 1e-12f)) return 0;

    const glm::vec3 view = glm::length(viewDirection) > 0 ? glm::normalize(viewDirection) : glm::vec3(0, 0, 1);
    // Taken before any vertex is added, since the new indices count from here.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    glm::vec3 lastSide(0.0f);
    for (size_t i = 0; i < count; ++i) {
        glm::vec3 prev, next;
        if (loop) {
            // Adding n - 1 steps back without going below zero. The repeated last point gets the
            // same neighbours as the first, so the seam has matching sides.
            prev = point(i + n - 1);
            next = point(i + 1);
        } else {
            prev = point(i > 0 ? i - 1 : 0);
            next = point(i + 1 < count ? i + 1 : i);
        }
        glm::vec3 tangent = next - prev;
        glm::vec3 side = glm::cross(tangent, view);
        const float len = glm::length(side);
        // A segment seen end-on (or a repeated point) keeps the previous side direction.
        if (len > 1e-9f) side /= len;
        else side = glm::length(lastSide) > 0 ? lastSide : glm::vec3(1, 0, 0);
        lastSide = side;
        const float f = along[i] / total;
        const float half = 0.5f * (style.startWidth + (style.endWidth - style.startWidth) * f);
        const Color c = LerpColor(style.startColor, style.endColor, f);
        positions.push_back(point(i) - side * half);
        positions.push_back(point(i) + side * half);
        colors.push_back(c);
        colors.push_back(c);
        uvs.push_back({f, 0, 0, 0});
        uvs.push_back({f, 1, 0, 0});
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        // The first quad of an empty mesh gives the triangles 0, 2, 1 and 1, 2, 3.
        const uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, c, b, b, c, d});
    }
    return (count - 1) * 2;
}

}  // namespace vex
