#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerOrderAndLookRotation) {
    // 90 degrees about y turns forward (+z) to the right (+x) and right to -z.
    ExpectNear(EulerDegrees({0, 90, 0}) * kForward, kRight);
    ExpectNear(EulerDegrees({0, 90, 0}) * kRight, -kForward);
    // 90 degrees about x tips forward down: a quad facing -z then faces up.
    ExpectNear(EulerDegrees({90, 0, 0}) * glm::vec3(0, 0, -1), kUp);
    // z is applied before x and y.
    const glm::quat q = EulerDegrees({30, 40, 50});
    const glm::quat expected = AngleAxisDegrees(40, kUp) * AngleAxisDegrees(30, kRight) * AngleAxisDegrees(50, kForward);
    ExpectNear(q * glm::vec3(0.3f, -0.2f, 0.9f), expected * glm::vec3(0.3f, -0.2f, 0.9f));

    const glm::vec3 dir = glm::normalize(glm::vec3(1, -2, 3));
    const glm::quat look = LookRotation(dir);
    ExpectNear(look * kForward, dir);
    EXPECT_NEAR((look * kRight).y, 0.0f, 1e-5f);  // right stays horizontal under world up
    // Straight down: up is parallel to forward, still a valid rotation.
    ExpectNear(LookRotation({0, -1, 0}) * kForward, {0, -1, 0});
    ExpectNear(LookRotation({0, 0, 0}) * kForward, kForward);
}

TEST(NodeTransform, HierarchyComposesPositionRotationAndScale) {
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* child = scene.CreateNode("child", root);
    Node* grandchild = scene.CreateNode("grandchild", child);
    root->SetLocalPosition({10, 0, 0});
    root->SetLocalRotation(AngleAxisDegrees(90, kUp));
    root->SetLocalScale(2);
    child->SetLocalPosition({0, 0, 1});  // root's forward is world +x, scaled by 2
    child->SetLocalScale(0.5f);
    grandchild->SetLocalPosition({0, 3, 0});

    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(grandchild->Position(), {12, 3, 0});
    EXPECT_FLOAT_EQ(grandchild->WorldScale(), 1.0f);
    ExpectNear(grandchild->Forward(), kRight);

    // Moving the root moves every descendant (cached matrices are invalidated).
    root->SetLocalPosition({0, 0, 0});
    ExpectNear(grandchild->Position(), {2, 3, 0});

    // World setters and the inverse transforms round-trip.
    grandchild->SetPosition({5, 6, 7});
    ExpectNear(grandchild->Position(), {5, 6, 7});
    const glm::vec3 p(1.5f, -2, 0.25f);
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p);
    child->SetRotation(AngleAxisDegrees(-30, kRight));
    ExpectNear(child->Forward(), AngleAxisDegrees(-30, kRight) * kForward);
}

TEST(NodeTransform, ReparentKeepsLocalOrWorldAndRefusesCycles) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    Node* c = scene.CreateNode("c", b);
    a->SetLocalPosition({5, 0, 0});
    a->SetLocalScale(2);
    c->SetLocalPosition({1, 1, 1});

    ASSERT_TRUE(c->SetParent(a, /*keepWorld=*/true));
    ExpectNear(c->Position(), {1, 1, 1});
    EXPECT_FLOAT_EQ(c->WorldScale(), 1.0f);
    EXPECT_EQ(b->Children().size(), 0u);
    ASSERT_EQ(a->Children().size(), 1u);

    ASSERT_TRUE(c->SetParent(b));  // keeps local values
    ExpectNear(c->LocalPosition(), c->Position());

    EXPECT_FALSE(b->SetParent(c));  // own descendant
    EXPECT_FALSE(b->SetParent(b));
    Scene other;
    EXPECT_FALSE(b->SetParent(other.CreateNode("stranger")));
    EXPECT_EQ(b->Parent(), nullptr);
}

TEST(NodeTransform, LookAtAndLayers) {
    Scene scene;
    Node* n = scene.CreateNode("eye");
    n->SetPosition({0, 10, 0});
    n->LookAt({0, 0, 0}, kForward);
    ExpectNear(n->Forward(), {0, -1, 0});
    ExpectNear(n->Up(), kForward);
    EXPECT_TRUE(n->SetLayer(31));
    EXPECT_FALSE(n->SetLayer(32));
    EXPECT_FALSE(n->SetLayer(-1));
    EXPECT_EQ(n->Layer(), 31);
}

}  // namespace
}  // namespace vex
