#pragma once

#include "common/Color.h"

namespace vex {

// Plain value types of the GUI. Coordinates are GUI pixels with the origin at the top-left and
// y growing downwards, unless a transformation matrix says otherwise.
struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool Overlaps(const Rect& o) const {
        return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    bool Empty() const { return !(width > 0 && height > 0); }
};

inline Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const float x1 = a.Right() < b.Right() ? a.Right() : b.Right();
    const float y1 = a.Bottom() < b.Bottom() ? a.Bottom() : b.Bottom();
    return {x0, y0, x1 > x0 ? x1 - x0 : 0.f, y1 > y0 ? y1 - y0 : 0.f};
}

inline Rect Union(const Rect& a, const Rect& b) {
    const float x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
    const float x1 = a.Right() > b.Right() ? a.Right() : b.Right();
    const float y1 = a.Bottom() > b.Bottom() ? a.Bottom() : b.Bottom();
    return {x0, y0, x1 - x0, y1 - y0};
}

// RGBA, each channel 0..1.
// Insets of a rectangle: nine-slice borders and paddings.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    Rect Shrink(const Rect& r) const {
        return {r.x + left, r.y + top, r.width - left - right, r.height - top - bottom};
    }
};

// The nine anchors of text inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How a picture fills a rectangle of another shape.
enum class ScaleMode {
    StretchToFill,  // distort to cover the rectangle exactly
    ScaleToFit,     // keep proportions, whole picture visible, centred
    ScaleAndCrop,   // keep proportions, cover the rectangle, centred, overflow cut off
};

}  // namespace vex
