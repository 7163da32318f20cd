#pragma once
#include "engine/gui/GuiTypes.h"

namespace vex {

// A 2D affine transformation of GUI coordinates:
//   x' = a * x + c * y + tx
//   y' = b * x + d * y + ty
// It maps the coordinates controls are given in to GUI pixels, for drawing and for hit tests
// alike (the pointer is mapped back through the inverse).
struct GuiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static GuiMatrix Identity() { return {}; }
    static GuiMatrix Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static GuiMatrix Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation by degrees (clockwise on screen, since y grows downwards) about a pivot.
    static GuiMatrix Rotation(float degrees, Vec2 pivot = {});
    static GuiMatrix ScalingAbout(float sx, float sy, Vec2 pivot);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * other: other applies first, then this.
    GuiMatrix operator*(const GuiMatrix& o) const;
    // False (and identity) when the matrix squashes the plane to a line.
    bool Inverse(GuiMatrix& out) const;
    float Determinant() const { return a * d - b * c; }
    // The factor lengths grow by (geometric mean of the axes); sizes glyph rasters.
    float UniformScale() const;
    // No rotation or shear: text can be snapped to whole pixels.
    bool IsAxisAligned() const { return b == 0 && c == 0; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Bounding box of a transformed rectangle.
    Rect TransformBounds(const Rect& r) const;
};

}  // namespace vex
