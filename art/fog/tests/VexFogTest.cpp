#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/fog/VexFog.h"
#include "engine/app/App.h"
#include "game/testing/HeadlessApp.h"
#include "engine/render/PrimitiveNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

// A bright map floor seen by a tilted orthographic camera like the strategy camera, with the
// fog on it: what the fog hides goes dark, what is revealed shows the floor.
class FogOnScreen : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 240;
    std::unique_ptr<App> app;
    Camera* cam = nullptr;
    VexFog* fog = nullptr;

    void SetUp() override {
        std::string error;
        app = test::StartHeadlessApp(kW, kH, error);
        ASSERT_TRUE(app) << error;
        Scene& scene = app->GetScene();
        auto floorMaterial = Material::Create("Vex/Unlit");
        ASSERT_TRUE(floorMaterial && floorMaterial->Valid());
        floorMaterial->SetMainColor({0.9f, 0.8f, 0.7f, 1});
        floorMaterial->cull = CullMode::Off;
        MeshRenderer* floor = CreatePrimitive(scene, PrimitiveShape::Quad, "Floor", nullptr, floorMaterial);
        floor->GetNode().SetRotation(EulerDegrees({90, 0, 0}));
        floor->GetNode().SetLocalScale(200);
        Node* camNode = scene.CreateNode("Main Camera");
        cam = camNode->AddComponent<Camera>();
        cam->orthographicSize = 12;
        cam->farClip = 200;
        camNode->SetPosition({0, 30, -30 / std::tan(glm::radians(70.0f))});
        camNode->SetRotation(EulerDegrees({70, 0, 0}));
        cam->SetPixelSize(kW, kH);
        fog = camNode->AddComponent<VexFog>();
        fog->Initialize();
    }
    Color32 Pixel(const glm::vec3& world) {
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        const Image img = app->GetRenderer().ReadScreen(kW, kH);
        return img.At(std::clamp(int(s.x), 0, kW - 1), std::clamp(int(s.y), 0, kH - 1));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
};

TEST_F(FogOnScreen, HidesUnseenSpaceAndOpensWhereRevealed) {
    ASSERT_TRUE(fog->FogMaterial() && fog->FogMaterial()->Valid()) << "Vexmora/Fog must compile";
    ASSERT_EQ(fog->Mask()->Width(), 256);
    fog->matchVisible = true;
    fog->Initialize();  // a second call changes nothing
    ASSERT_NE(fog->Overlay(), nullptr);
    int overlays = 0;
    for (Node* child : cam->GetNode().Children()) overlays += child->Name() == "Fog of war";
    EXPECT_EQ(overlays, 1);
    Frames(3);
    const Color32 hidden = Pixel({0, 0, 0});
    EXPECT_LT(hidden.r, 60) << "unseen space is dark";
    EXPECT_LT(hidden.g, 60);

    fog->Reveal(1, {0, 0, 0}, 10);
    Frames(30);  // 0.6 s: a dozen refreshes and more
    const Color32 open = Pixel({0, 0, 0});
    EXPECT_GT(open.r, 200) << "revealed space shows the floor";
    EXPECT_GT(open.g, 180);
    // Across the view the fog follows the map plane under the tilted camera.
    const Color32 outside = Pixel({0, 0, 11});
    EXPECT_LT(outside.r, 60);
    const Color32 inside = Pixel({0, 0, 7});
    EXPECT_GT(inside.r, 200);
    const Color32 side = Pixel({13, 0, 0});
    EXPECT_LT(side.r, 60);

    // A scan opens more for its time only.
    const double now = fog->GameTime();
    fog->RevealScan(1, {13, 0, 0}, 6, 1.0);
    Frames(30);
    EXPECT_GT(Pixel({13, 0, 0}).r, 200);
    EXPECT_GE(fog->GameTime(), now + 0.5);
    Frames(60);  // the scan has ended, the fog closes again
    EXPECT_LT(Pixel({13, 0, 0}).r, 60);
    EXPECT_GT(Pixel({0, 0, 0}).r, 200);  // explored stays open
}

// Hidden space over an even floor: a fifth of the floor under the haze, carried by a pixel's
// worth of dither so the few grey levels left never settle into flat patches with stepped
// edges; no texel- or cell-sized blocks, no stray bright or dark pixels.
TEST_F(FogOnScreen, HiddenSpaceIsEvenlyDimmedAndDithered) {
    fog->matchVisible = true;
    Frames(3);
    const Image img = app->GetRenderer().ReadScreen(kW, kH);
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    const int x0 = int(centre.x) - 24, y0 = int(centre.y) - 24;
    int lowest = 255, highest = 0, worstStep = 0;
    for (int y = y0; y < y0 + 48; ++y)
        for (int x = x0; x < x0 + 48; ++x) {
            const int r = img.At(x, y).r;
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
            worstStep = std::max({worstStep, std::abs(r - int(img.At(x + 1, y).r)), std::abs(r - int(img.At(x, y + 1).r))});
        }
    // 0.2 of the floor's 0.9 (46 of 255) plus the haze's few levels.
    EXPECT_GE(lowest, 44);
    EXPECT_LE(highest, 52);
    EXPECT_GT(highest, lowest) << "dithered, not one flat level";
    EXPECT_LE(worstStep, 2) << "neighbours differ by the dither only";
}

TEST_F(FogOnScreen, TheOpeningIsWhereTheMapPointIsNotMirrored) {
    fog->matchVisible = true;
    fog->Reveal(1, {5, 0, 6}, 4);
    Frames(30);
    EXPECT_GT(Pixel({5, 0, 6}).r, 200);
    EXPECT_LT(Pixel({5, 0, -6}).r, 60);
    EXPECT_LT(Pixel({-5, 0, 6}).r, 60);
    EXPECT_LT(Pixel({-5, 0, -6}).r, 60);
}

TEST_F(FogOnScreen, OutsideAMatchThePictureIsUntouchedAndTheMaskIsNotRefreshed) {
    fog->matchVisible = false;
    Frames(5);
    EXPECT_GT(Pixel({0, 0, 0}).r, 200);
    EXPECT_FALSE(fog->Overlay()->Enabled());
    EXPECT_EQ(fog->map.Count().refreshes, 0);
    const int draws = app->GetRenderer().LastFrame().drawCalls;
    // In a match the fog costs one full-screen draw, and one upload per refresh.
    fog->matchVisible = true;
    Frames(10);
    EXPECT_EQ(app->GetRenderer().LastFrame().drawCalls, draws + 1);
    EXPECT_EQ(fog->Uploads(), fog->map.Count().refreshes + 1);  // + the reset
    EXPECT_LE(fog->map.Count().refreshes, 5);  // 0.2 s of game time
}

TEST_F(FogOnScreen, ResetMapFogsEverythingAgain) {
    fog->matchVisible = true;
    fog->Reveal(1, {0, 0, 0}, 10);
    Frames(30);
    ASSERT_GT(Pixel({0, 0, 0}).r, 200);
    fog->ResetMap();
    Frames(2);
    EXPECT_LT(Pixel({0, 0, 0}).r, 60);
    // The same circle may be explored again in the new match.
    fog->Reveal(1, {0, 0, 0}, 10);
    Frames(30);
    EXPECT_GT(Pixel({0, 0, 0}).r, 200);
}

TEST_F(FogOnScreen, DestroyingTheFogRemovesItsOverlay) {
    fog->matchVisible = true;
    Frames(2);
    fog->Destroy();
    Frames(2);
    EXPECT_EQ(cam->GetNode().FindChild("Fog of war"), nullptr);
    EXPECT_GT(Pixel({0, 0, 0}).r, 200);
}

}  // namespace
}  // namespace vex
