#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A strategy-style camera 10 units above the map, looking straight down with +z at the top.
struct TopDown : ::testing::Test {
    Scene scene;
    Camera* cam = nullptr;
    void SetUp() override {
        Node* n = scene.CreateNode("camera");
        n->SetPosition({2, 10, 3});
        n->SetRotation(LookRotation({0, -1, 0}, kForward));
        cam = n->AddComponent<Camera>();
        cam->orthographicSize = 5;
        cam->SetPixelSize(800, 600);
    }
};

TEST_F(TopDown, WorldToScreenUsesBottomLeftOriginAndHalfHeightSize) {
    ExpectNear(cam->WorldToScreenPoint({2, 0, 3}), {400, 300, 10});
    // Five units up the screen (+z) is the top edge; aspect 4:3 gives 6.667 units to the right.
    ExpectNear(cam->WorldToScreenPoint({2, 0, 8}), {400, 600, 10});
    ExpectNear(cam->WorldToScreenPoint({2 + 5.0f * 4 / 3, 0, 3}), {800, 300, 10});
    ExpectNear(cam->WorldToScreenPoint({2, 4, -2}), {400, 0, 6});  // depth is along the view
    EXPECT_NEAR(cam->Aspect(), 4.0f / 3.0f, 1e-6f);
    cam->aspectOverride = 2;
    ExpectNear(cam->WorldToScreenPoint({2 + 10, 0, 3}), {800, 300, 10});
}

TEST_F(TopDown, ScreenToWorldAndRaysRoundTrip) {
    const glm::vec3 samples[] = {{0, 0, 1}, {800, 600, 5}, {123.5f, 456.25f, 9}, {-40, 700, 2}};
    for (const auto& s : samples) ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s);

    const Ray r = cam->ScreenPointToRay({600, 150});
    ExpectNear(r.direction, {0, -1, 0});
    EXPECT_NEAR(r.origin.y, 10 - cam->nearClip, 1e-4f);
    const float t = RayPlaneY(r, 0);
    ASSERT_GT(t, 0);
    const glm::vec3 hit = r.At(t);
    ExpectNear(cam->WorldToScreenPoint(hit), {600, 150, 10});
    ExpectNear(hit, {2 + (200.0f / 400) * 5 * 4 / 3, 0, 3 - 2.5f});
}

TEST_F(TopDown, TiltedCameraRaysHitWhatProjectsThere) {
    Node& n = cam->GetNode();
    n.SetRotation(EulerDegrees({60, 30, 0}));
    n.SetPosition({0, 20, -15});
    const glm::vec3 target(3, 0.5f, 4);
    const glm::vec3 s = cam->WorldToScreenPoint(target);
    const Ray r = cam->ScreenPointToRay({s.x, s.y});
    ExpectNear(r.direction, n.Forward(), 1e-5f);
    // The sphere at the target is hit at its near surface.
    const float t = RaySphere(r, target, 0.5f);
    ASSERT_GT(t, 0);
    EXPECT_NEAR(glm::length(r.At(t) - target), 0.5f, 1e-3f);
    // A ray through a point beside the sphere misses it.
    EXPECT_LT(RaySphere(cam->ScreenPointToRay({s.x + 200, s.y}), target, 0.5f), 0);
    // Viewport corners on the near plane span the picture.
    const glm::vec3 origin = cam->ViewportToWorldPoint({0, 0, cam->nearClip});
    const glm::vec3 right = cam->ViewportToWorldPoint({1, 0, cam->nearClip}) - origin;
    const glm::vec3 up = cam->ViewportToWorldPoint({0, 1, cam->nearClip}) - origin;
    EXPECT_NEAR(glm::length(up), 10, 1e-3f);
    EXPECT_NEAR(glm::length(right), 10 * cam->Aspect(), 1e-3f);
    EXPECT_NEAR(glm::dot(right, n.Forward()), 0, 1e-4f);
}

TEST_F(TopDown, ProjectionMatchesScreenMapping) {
    // The matrices the shaders get agree with the CPU conversions.
    const glm::vec3 p(4, 1, 1);
    const glm::vec4 clip = cam->ViewProjection() * glm::vec4(p, 1);
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 800, s.x, 1e-3f);
    EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 600, s.y, 1e-3f);
    const float ndcZ = clip.z / clip.w;
    EXPECT_GT(ndcZ, -1);
    EXPECT_LT(ndcZ, 1);
}

TEST(CameraLayers, MaskSelectsLayers) {
    Scene scene;
    Camera* cam = scene.CreateNode("c")->AddComponent<Camera>();
    cam->cullingMask = (1u << 0) | (1u << 5);
    EXPECT_TRUE(cam->SeesLayer(0));
    EXPECT_TRUE(cam->SeesLayer(5));
    EXPECT_FALSE(cam->SeesLayer(4));
    EXPECT_FALSE(cam->SeesLayer(32));
    EXPECT_FALSE(cam->SeesLayer(-1));
}

TEST(RayHits, SphereAndPlaneEdgeCases) {
    Ray r{{0, 0, -5}, {0, 0, 1}};
    EXPECT_NEAR(RaySphere(r, {0, 0, 0}, 1), 4, 1e-5f);
    EXPECT_EQ(RaySphere(r, {0, 0, 0.5f}, 10), 0);  // starting inside
    EXPECT_LT(RaySphere(r, {0, 0, -10}, 1), 0);    // behind
    EXPECT_LT(RaySphere(r, {0, 1.01f, 0}, 1), 0);  // just beside
    EXPECT_LT(RayPlaneY(r, 0), 0);                 // parallel
    EXPECT_LT(RayPlaneY(Ray{{0, 1, 0}, {0, 1, 0}}, 0), 0);
}

}  // namespace
}  // namespace vex
