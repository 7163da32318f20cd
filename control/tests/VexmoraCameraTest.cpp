/*
 * Checks the strategy camera and the touch gesture recogniser by calling them directly, without a
 * window or a frame loop. The camera tests share a fixture with a 1280 x 720 view; at the default
 * viewSize of 9 the view is 18 units high, so 40 pixels make one unit. They set a centre or zoom,
 * then read back the fields or cast a screen point onto the map. The gesture test feeds one
 * recogniser several presses in turn, with BeginFrame between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/VexTouchGesture.h"
#include "control/VexmoraCamera.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

// Initialize has to come before SetPixelSize, because the view pointer it goes through is null by
// default.
class CameraFixture : public ::testing::Test {
protected:
    Scene scene;
    VexmoraCamera* nav = nullptr;
    void SetUp() override {
        Node* n = scene.CreateNode("Main Camera");
        nav = n->AddComponent<VexmoraCamera>();
        nav->Initialize();
        nav->view->SetPixelSize(1280, 720);
    }
};

TEST_F(CameraFixture, LooksDownAtTheCentreAtSeventyDegrees) {
    nav->FocusHome({3, 0, -4});
    glm::vec3 hit;
    ASSERT_TRUE(MapPointAt(*nav->view, {640, 360}, hit));
    EXPECT_NEAR(hit.x, 3, 1e-3);
    EXPECT_NEAR(hit.z, -4, 1e-3);
    const glm::vec3 f = nav->GetNode().Forward();
    EXPECT_NEAR(f.y, -std::sin(glm::radians(70.0f)), 1e-4);
    // The pitch alone would also fit a camera facing the other way; this settles that it looks
    // towards +z.
    EXPECT_GT(f.z, 0);
    // Screen up is map +z.
    ASSERT_TRUE(MapPointAt(*nav->view, {640, 600}, hit));
    EXPECT_GT(hit.z, -4);
}

TEST_F(CameraFixture, CentreStaysInsideTheMapAndHomeKeepsTheRawPoint) {
    nav->FocusHome({40, 0, -30});
    EXPECT_FLOAT_EQ(nav->center.x, 23);
    EXPECT_FLOAT_EQ(nav->center.z, -23);
    EXPECT_FLOAT_EQ(nav->home.x, 40);
    // A drag of the map moves the centre against the pointer, never past the limit.
    nav->FocusHome({0, 0, 0});
    nav->PanTouch({100, 0}, {740, 360});
    EXPECT_NEAR(nav->center.x, -100 * 18.0f / 720, 1e-3);
    // Each drag is worth 10 units, so from -2.5 the centre goes 7.5, 17.5 and then stops at 23;
    // the remaining drags push against the limit.
    for (int i = 0; i < 100; ++i) nav->PanTouch({-400, 0}, {300, 360});
    EXPECT_FLOAT_EQ(nav->center.x, 23);
}

TEST_F(CameraFixture, ZoomClampsAndIgnoresNonsense) {
    // The cases run in order on one camera, each starting from the zoom the last one left: 9 * 0.5
    // = 4.5, then 45 is cut to 18. Zero and -1 must leave 18 alone, as multiplying and clamping
    // would give 4.5.
    const struct {
        float ratio, expect;
    } cases[] = {{0.5f, 4.5f}, {10, 18}, {0, 18}, {-1, 18}, {std::numeric_limits<float>::infinity(), 18},
                 {std::nanf(""), 18}, {0.5f, 9}};
    for (const auto& c : cases) {
        nav->ZoomTouch(c.ratio);
        EXPECT_FLOAT_EQ(nav->viewSize, c.expect) << c.ratio;
        EXPECT_FLOAT_EQ(nav->view->orthographicSize, c.expect);
    }
    nav->viewSize = 9;
    nav->ZoomTouch(std::exp(-0.1f));  // one wheel step up zooms in
    EXPECT_NEAR(nav->viewSize, 9 * 0.904837f, 1e-4);
}

TEST_F(CameraFixture, EdgesAndKeysMoveAtOneSpeed) {
    const glm::vec2 dim{1280, 720};
    // With edgePixels at 18 the right band starts beyond x = 1262 and the top one beyond y = 702.
    // Two axes at once give 1/sqrt(2) each, keeping the length at 1.
    const struct {
        bool pointer;
        glm::vec2 at, arrows;
        float x, z;
    } cases[] = {
        {true, {640, 360}, {1, 1}, 0.70710677f, 0.70710677f},   // diagonal keys, not faster
        {true, {5, 5}, {0, 0}, -0.70710677f, -0.70710677f},     // bottom-left corner band
        {false, {5, 5}, {0, 0}, 0, 0},                          // button held: edges off
        {true, {1275, 360}, {0, 0}, 1, 0},
        {true, {640, 715}, {0, 0}, 0, 1},
        {true, {0, 360}, {0, 0}, 0, 0},                         // on the border itself: outside
        {true, {640, 360}, {-1, 0}, -1, 0},
    };
    for (const auto& c : cases) {
        const glm::vec3 d = nav->NavigationDirection(c.pointer, c.at, dim, c.arrows);
        EXPECT_NEAR(d.x, c.x, 1e-5) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(d.z, c.z, 1e-5) << c.at.x << "," << c.at.y;
    }
}

TEST(VexTouchGesture, ThresholdSeparatesTapsFromDrags) {
    VexTouchGesture g;
    g.threshold = 10;
    g.Begin(0, {0, 0}, false);
    g.Move(0, {9.9f, 0});
    EXPECT_FALSE(g.IsDragging());
    g.End(0, {9.9f, 0}, false);
    EXPECT_TRUE(g.tap);

    g.BeginFrame();
    g.Begin(0, {0, 0}, false);
    g.Move(0, {10, 0});  // exactly the threshold: a drag, and the pan is the whole step
    EXPECT_TRUE(g.IsDragging());
    EXPECT_FLOAT_EQ(g.pan.x, 10);
    g.End(0, {10, 0}, false);
    EXPECT_FALSE(g.tap);

    g.BeginFrame();
    g.Begin(0, {0, 0}, true);  // began over the interface: never pans, never taps
    g.Move(0, {50, 0});
    // The previous press left a pan of 10, so zero also shows that it was not carried over.
    EXPECT_FLOAT_EQ(g.pan.x, 0);
    g.End(0, {0, 0}, false);
    EXPECT_FALSE(g.tap);

    g.BeginFrame();
    g.Begin(3, {0, 0}, false);
    g.End(4, {0, 0}, false);  // another finger
    EXPECT_FALSE(g.tap);
    g.End(3, {0, 0}, true);   // cancelled
    EXPECT_FALSE(g.tap);
}

}  // namespace
}  // namespace vex
