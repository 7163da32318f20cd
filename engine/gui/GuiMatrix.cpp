/*
 * Builds, combines and inverts the affine transforms that place controls. Pivoted transforms move
 * the pivot to the origin, transform, and move it back, which relies on operator* applying its
 * right operand first.
 */
#include "engine/gui/GuiMatrix.h"

#include <algorithm>
#include <cmath>

namespace vex {

GuiMatrix GuiMatrix::Rotation(float degrees, Vec2 pivot) {
    const float r = degrees * 3.14159265358979f / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    const GuiMatrix rot{cs, sn, -sn, cs, 0, 0};
    return Translation(pivot.x, pivot.y) * rot * Translation(-pivot.x, -pivot.y);
}

GuiMatrix GuiMatrix::ScalingAbout(float sx, float sy, Vec2 pivot) {
    return Translation(pivot.x, pivot.y) * Scaling(sx, sy) * Translation(-pivot.x, -pivot.y);
}

GuiMatrix GuiMatrix::operator*(const GuiMatrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool GuiMatrix::Inverse(GuiMatrix& out) const {
    const float det = Determinant();
    // The negated comparison also catches a NaN determinant.
    if (!(std::fabs(det) > 1e-12f)) {
        out = Identity();
        return false;
    }
    const float inv = 1.f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Minus the inverted linear part applied to the old translation: a scale of 2 with tx = 10
    // gives a = 0.5 and tx = -5.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

float GuiMatrix::UniformScale() const { return std::sqrt(std::fabs(Determinant())); }

// All four corners are needed because rotation can make any of them extreme: {0, 0, 10, 20} turned
// by 90 degrees about the origin becomes {-20, 0, 20, 10}.
Rect GuiMatrix::TransformBounds(const Rect& r) const {
    const Vec2 p[4] = {Apply({r.x, r.y}), Apply({r.Right(), r.y}), Apply({r.x, r.Bottom()}),
                       Apply({r.Right(), r.Bottom()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vex
