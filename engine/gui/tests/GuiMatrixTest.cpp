/*
 * Checks GuiMatrix by sending points and rectangles through it and comparing with positions worked
 * out by hand. In a product the right-hand factor acts on the point first.
 */
#include "engine/gui/GuiMatrix.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(GuiMatrix, ComposesInTheOrderOfTheCode) {
    // Translate after scaling: the menu-space matrix (offset, then scale).
    const GuiMatrix m = GuiMatrix::Translation(100, 50) * GuiMatrix::Scaling(2, 2);
    // Scaling comes first: 10 * 2 + 100 = 120 and 10 * 2 + 50 = 70.
    ExpectNear(m.Apply({10, 10}), {120, 70});
    EXPECT_FLOAT_EQ(m.UniformScale(), 2);
    EXPECT_TRUE(m.IsAxisAligned());
    GuiMatrix inv;
    ASSERT_TRUE(m.Inverse(inv));
    ExpectNear(inv.Apply({120, 70}), {10, 10});
    ExpectNear((m * inv).Apply({3, 4}), {3, 4});
}

TEST(GuiMatrix, RotatesClockwiseAboutAPivot) {
    const GuiMatrix r = GuiMatrix::Rotation(90, {10, 10});
    ExpectNear(r.Apply({10, 10}), {10, 10});
    ExpectNear(r.Apply({20, 10}), {10, 20});  // right of the pivot turns to below it
    EXPECT_FALSE(r.IsAxisAligned());
    EXPECT_NEAR(r.UniformScale(), 1, 1e-5f);
    // The 20 x 5 rectangle turns to hang below the pivot and reach 5 to its left, so x runs from 5
    // to 10.
    const Rect b = r.TransformBounds({10, 10, 20, 5});
    EXPECT_NEAR(b.x, 5, 1e-4f);
    EXPECT_NEAR(b.width, 5, 1e-4f);
    EXPECT_NEAR(b.height, 20, 1e-4f);
    // The point is 1 away from the pivot on each axis, so it moves to 5 + 2 and 5 + 3.
    ExpectNear(GuiMatrix::ScalingAbout(2, 3, {5, 5}).Apply({6, 6}), {7, 8});
}

TEST(GuiMatrix, FlatMatrixHasNoInverse) {
    GuiMatrix inv;
    EXPECT_FALSE(GuiMatrix::Scaling(0, 1).Inverse(inv));
    EXPECT_TRUE(inv.IsIdentity());
}

}  // namespace
}  // namespace vex
