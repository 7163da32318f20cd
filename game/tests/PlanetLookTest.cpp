#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "art/SpaceArt.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/testing/HeadlessApp.h"

namespace vex {
namespace {

// Worlds under the game's own sun, seen from above like the strategy camera sees them: each
// planet is the shared surface material on the shared sphere, its look chosen by its tint.
class PlanetLook : public ::testing::Test {
protected:
    static constexpr int kSize = 400;
    std::unique_ptr<App> app;
    MaterialPtr surface, atmosphere;

    void SetUp() override {
        std::string error;
        app = test::StartHeadlessApp(kSize, kSize, error);
        ASSERT_NE(app, nullptr) << error;
        Scene& scene = app->GetScene();
        Node* camNode = scene.CreateNode("Main Camera");
        camNode->SetPosition({0, 20, 0});
        camNode->SetRotation(LookRotation({0, -1, 0}, {0, 0, 1}));
        auto* cam = camNode->AddComponent<Camera>();
        cam->orthographicSize = 2.2f;
        cam->nearClip = 0.3f;
        cam->farClip = 100;
        cam->clearColor = {0, 0, 0, 1};
        cam->SetPixelSize(kSize, kSize);
        Node* sun = scene.CreateNode("Sun");
        sun->SetRotation(LookRotation(glm::normalize(glm::vec3(0.6f, -0.75f, 0.45f)), kUp));
        auto* light = sun->AddComponent<DirectionalLight>();
        light->color = {0.75f, 0.85f, 1, 1};
        light->intensity = 1.15f;
        app->GetRenderer().settings.ambient = {0.18f, 0.2f, 0.3f, 1};
        surface = Material::Create("Vexmora/PlanetSurface");
        ASSERT_TRUE(surface->Valid()) << ShaderLibrary::Global()->LastError();
        atmosphere = Material::Create("Vexmora/Atmosphere");
        ASSERT_TRUE(atmosphere->Valid()) << ShaderLibrary::Global()->LastError();
        atmosphere->MakeTransparent(BlendMode::Alpha);
    }
    // Four planets of diameter 1.6 in the four quarters of the picture.
    static glm::vec3 Spot(int quarter) { return {quarter % 2 ? 1.05f : -1.05f, 0, quarter / 2 ? 1.05f : -1.05f}; }
    MeshRenderer* AddPlanet(int quarter, const Color& tint, bool withAtmosphere = false) {
        Node* n = app->GetScene().CreateNode("Planet");
        n->SetPosition(Spot(quarter));
        n->SetLocalScale(1.6f);
        auto* r = n->AddComponent<MeshRenderer>(SpaceArt::PlanetMesh(), surface);
        r->tint = tint;
        if (withAtmosphere) {
            Node* a = app->GetScene().CreateNode("Atmosphere", n);
            a->SetLocalScale(1.08f);
            a->AddComponent<MeshRenderer>(SpaceArt::PlanetMesh(), atmosphere)->tint = {tint.r, tint.g, tint.b, 0.6f};
        }
        return r;
    }
    Image Render() {
        app->Frame();
        Image img = app->GetRenderer().ReadScreen(kSize, kSize);
        if (const char* keep = std::getenv("VEX_KEEP_SHOTS"))
            WritePng(std::string(keep) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png", img);
        return img;
    }
    // Pixel centre of a quarter's planet and its radius in pixels.
    static glm::vec2 Centre(int quarter) {
        const glm::vec3 s = Spot(quarter);
        // x to the right; the camera's up is +z, so world z grows upwards on screen.
        return {kSize / 2 + s.x / 2.2f * kSize / 2, kSize / 2 + s.z / 2.2f * kSize / 2};
    }
    static constexpr float kRadius = 0.8f / 2.2f * kSize / 2;
    // Mean absolute difference of two planets' discs (0..1 per channel), centred on each.
    static double Difference(const Image& a, int qa, const Image& b, int qb) {
        const glm::vec2 ca = Centre(qa), cb = Centre(qb);
        double sum = 0;
        int n = 0;
        for (int y = -int(kRadius * 0.8f); y <= int(kRadius * 0.8f); ++y)
            for (int x = -int(kRadius * 0.8f); x <= int(kRadius * 0.8f); ++x) {
                if (x * x + y * y > kRadius * kRadius * 0.64f) continue;
                const Color32 pa = a.At(int(ca.x) + x, int(ca.y) + y), pb = b.At(int(cb.x) + x, int(cb.y) + y);
                sum += (std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b)) / (3 * 255.0);
                ++n;
            }
        return sum / n;
    }
    // How many pixels of the disc glow lava-orange (red well above blue).
    static int Glowing(const Image& img, int q) {
        const glm::vec2 c = Centre(q);
        int n = 0;
        for (int y = -int(kRadius); y <= int(kRadius); ++y)
            for (int x = -int(kRadius); x <= int(kRadius); ++x) {
                if (x * x + y * y > kRadius * kRadius * 0.8f) continue;
                const Color32 p = img.At(int(c.x) + x, int(c.y) + y);
                n += p.r > p.b + 60 && p.r > 120;
            }
        return n;
    }
    static Color32 At(const Image& img, glm::vec2 p) { return img.At(int(p.x), int(p.y)); }
};

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1}, kBlue{0.1f, 0.65f, 1, 1};

TEST_F(PlanetLook, SeedAndBiomeMakeDifferentWorldsAndTheSameOnesRepeat) {
    // 0 and 3 are the same world; 1 has another seed; 2 another climate.
    AddPlanet(0, SpaceArt::PlanetSurfaceTint(kBlue, 5, 0.5f));
    AddPlanet(1, SpaceArt::PlanetSurfaceTint(kBlue, 19, 0.5f));
    AddPlanet(2, SpaceArt::PlanetSurfaceTint(kBlue, 5, 0.95f));
    AddPlanet(3, SpaceArt::PlanetSurfaceTint(kBlue, 5, 0.5f));
    const Image img = Render();
    // Lighting is the same over the whole picture (a directional sun, an orthographic view).
    EXPECT_LT(Difference(img, 0, img, 3), 0.01);
    EXPECT_GT(Difference(img, 0, img, 1), 0.04);
    EXPECT_GT(Difference(img, 0, img, 2), 0.04);
    // Every one of them stays the owner's blue.
    for (int q = 0; q < 4; ++q) {
        const Color32 c = At(img, Centre(q));
        EXPECT_GT(c.b, c.r + 40) << q;
    }
}

TEST_F(PlanetLook, VolcanicWorldsGlowAndOthersDoNot) {
    for (int q = 0; q < 4; ++q) AddPlanet(q, SpaceArt::PlanetSurfaceTint(kGrey, 3.0f + 7 * q, q < 2 ? 0.25f : 0.74f));
    const Image img = Render();
    EXPECT_EQ(Glowing(img, 0), 0);
    EXPECT_EQ(Glowing(img, 1), 0);
    EXPECT_GT(Glowing(img, 2), 20);
    EXPECT_GT(Glowing(img, 3), 20);
    // Two volcanic worlds of different seeds crack in different places.
    EXPECT_GT(Difference(img, 2, img, 3), 0.03);
}

TEST_F(PlanetLook, APlainTintLeavesTheMaterialsSeedAndBiomeInForce) {
    // The same tint (alpha 1) on both; the material's own "_Seed" decides the look.
    surface->SetFloat("_Seed", 4);
    surface->SetFloat("_Biome", 0.5f);
    AddPlanet(0, kBlue);
    const Image first = Render();
    surface->SetFloat("_Seed", 4);
    const Image same = Render();
    surface->SetFloat("_Seed", 23);
    const Image other = Render();
    EXPECT_LT(Difference(first, 0, same, 0), 0.005);
    EXPECT_GT(Difference(first, 0, other, 0), 0.04);
    // And a packed tint with that seed shows the very same world.
    surface->SetFloat("_Seed", 4);
    app->GetScene().Find("Planet")->GetComponent<MeshRenderer>()->tint = SpaceArt::PlanetSurfaceTint(kBlue, 4, 0.5f);
    EXPECT_LT(Difference(first, 0, Render(), 0), 0.01);
}

TEST_F(PlanetLook, TheSunLightsOneSideAndTheAtmosphereGlowsAtTheRim) {
    AddPlanet(0, SpaceArt::PlanetSurfaceTint(kBlue, 8, 0.3f), true);
    const Image img = Render();
    const glm::vec2 c = Centre(0);
    // The sun shines along +x and +z: the planet's -x/-z side faces it.
    const auto brightness = [&](glm::vec2 p) {
        const Color32 q = At(img, p);
        return q.r + q.g + q.b;
    };
    const glm::vec2 toSun = glm::normalize(glm::vec2(-0.6f, -0.45f));
    EXPECT_GT(brightness(c + toSun * kRadius * 0.7f), brightness(c - toSun * kRadius * 0.7f) + 30);
    // Just outside the surface, inside the atmosphere shell, the owner's blue glows on black;
    // beyond the shell the background stays black.
    int rimBlue = 0, outside = 0;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * float(i) / 16;
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        const Color32 rim = At(img, c + dir * (kRadius * 1.035f));
        rimBlue += rim.b > 25 && rim.b > rim.r + 10;
        const Color32 far = At(img, c + dir * (kRadius * 1.2f));
        outside += far.r + far.g + far.b > 6;
    }
    EXPECT_GE(rimBlue, 12);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// The fighter and the backdrop shaders honour what the code sets on them.
TEST_F(PlanetLook, FightersWearTheirOwnersColourOrTheirCosmeticSkin) {
    auto fighter = Material::Create("Vexmora/Fighter");
    ASSERT_TRUE(fighter->Valid()) << ShaderLibrary::Global()->LastError();
    fighter->cull = CullMode::Off;
    fighter->SetMainColor({0, 1, 0, 1});
    fighter->SetFloat("_SkinAmount", 0);
    fighter->SetColor("_HullColor", {1, 0.1f, 0.1f, 1});
    fighter->SetColor("_TrimColor", {1, 0.1f, 0.1f, 1});
    Node* n = app->GetScene().CreateNode("Fighter");
    n->SetLocalScale(1.8f);
    n->AddComponent<MeshRenderer>(SpaceArt::FighterMesh(), fighter);
    const auto meanOf = [&](const Image& img) {
        double r = 0, g = 0;
        int count = 0;
        for (const Color32& c : img.pixels)
            if (c.r + c.g + c.b > 30) r += c.r, g += c.g, ++count;
        return std::pair{count ? r / count : 0, count ? g / count : 0};
    };
    const auto [r0, g0] = meanOf(Render());
    EXPECT_GT(g0, r0 + 40);  // the owner's green
    fighter->SetFloat("_SkinAmount", 1);
    const auto [r1, g1] = meanOf(Render());
    EXPECT_GT(r1, g1 + 20);  // the skin's red hull and trim; only the glowing parts stay green
}

TEST_F(PlanetLook, TheBackdropShowsItsNebulaTexture) {
    auto backdrop = Material::Create("Vexmora/Backdrop");
    ASSERT_TRUE(backdrop->Valid()) << ShaderLibrary::Global()->LastError();
    backdrop->cull = CullMode::Off;
    auto tex = std::make_shared<Texture>(2, 2, "Test nebula");
    tex->SetPixels32(std::vector<Color32>(4, Color32{200, 30, 90, 255}));
    tex->Apply();
    backdrop->SetMainTexture(tex);
    Node* n = app->GetScene().CreateNode("Nebula");
    n->SetPosition({0, -8, 0});
    n->SetRotation(EulerDegrees({90, 0, 0}));
    n->SetLocalScale(20);
    n->AddComponent<MeshRenderer>(PrimitiveMesh(PrimitiveShape::Quad), backdrop);
    const Image img = Render();
    const Color32 c = img.At(kSize / 2, kSize / 2);
    EXPECT_NEAR(c.r, 200, 3);
    EXPECT_NEAR(c.g, 30, 3);
    EXPECT_NEAR(c.b, 90, 3);
}

}  // namespace
}  // namespace vex
