/*
 * Draws small scenes through the renderer and checks the pixels read back and the frame counters.
 * The fixture owns the context, shaders, renderer, scene and target; a test adds nodes, calls
 * Frame() and samples the result with At(). Counters and visibility flags describe the latest
 * frame, so they are read before the next Frame(). With 64 pixels for 10 units, one unit is 6.4
 * pixels, and the expected coordinates follow from that. The last test makes its own context and
 * shader library instead.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveNode.h"
#include "engine/render/Renderer.h"
#include "engine/gl/tests/GlTestContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

// One GL context, the engine's shaders and a camera rendering a 64 x 64 target; the camera sits
// at z = -10 looking along +z, 10 units tall.
class GlRender : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the target, scene, renderer and shaders go
    // before the context does.
    test::GlTestContext gl;
    ShaderLibrary shaders{VEX_TEST_ASSET_DIR};
    std::unique_ptr<Renderer> renderer;
    Scene scene;
    Camera* cam = nullptr;
    RenderTargetPtr target;

    // A failed ASSERT leaves SetUp early, with renderer or cam possibly still null. gtest then
    // skips the test body but still runs TearDown, which must cope with a half-built fixture.
    void SetUp() override {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        ShaderLibrary::SetGlobal(&shaders);
        renderer = std::make_unique<Renderer>(shaders);
        std::string why;
        ASSERT_TRUE(renderer->Init(&why)) << why;
        Node* n = scene.CreateNode("camera");
        n->SetPosition({0, 0, -10});
        cam = n->AddComponent<Camera>();
        cam->clearColor = Color(0, 0, 1, 1);
        target = std::make_shared<RenderTarget>(64, 64, "test target");
        cam->target = target;
    }
    // The scene is emptied while the renderer still exists, and the global pointer is reset
    // because it refers to a fixture member.
    void TearDown() override {
        scene.Clear();
        renderer.reset();
        ShaderLibrary::SetGlobal(nullptr);
    }
    MaterialPtr Unlit(const Color& c) {
        auto m = Material::Create("Vex/Unlit");
        m->SetMainColor(c);
        return m;
    }
    std::vector<Color32> Frame() {
        renderer->BeginFrame();
        renderer->RenderScene(scene, 64, 64);
        renderer->EndFrame();
        return target->ReadPixels();
    }
    // Row 0 is the bottom row. The width of 64 must match the target, and x and y are not
    // range-checked.
    static Color32 At(const std::vector<Color32>& px, int x, int y) { return px[size_t(y) * 64 + size_t(x)]; }
};

TEST_F(GlRender, RenderTargetShowsTheQuadOverTheClearColour) {
    MeshRenderer* quad = CreatePrimitive(scene, PrimitiveShape::Quad, "quad", nullptr, Unlit(Color(1, 0, 0)));
    quad->GetNode().SetLocalScale(4);  // 4 of 10 units: pixels 19..44
    auto px = Frame();
    EXPECT_EQ(At(px, 32, 32), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 2, 2), (Color32{0, 0, 255, 255}));
    // The quad spans 25.6 pixels around the centre at 32, from 19.2 to 44.8, so column 22 is
    // inside and column 16 outside.
    EXPECT_EQ(At(px, 22, 32), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 16, 32), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    EXPECT_TRUE(quad->WasVisible());
    // Turned away, the quad's back is culled.
    quad->GetNode().SetRotation(AngleAxisDegrees(180, kUp));
    px = Frame();
    EXPECT_EQ(At(px, 32, 32), (Color32{0, 0, 255, 255}));
}

TEST_F(GlRender, TexturesKeepRowZeroAtTheBottomAndTintsMultiply) {
    auto tex = std::make_shared<Texture>(2, 2, "checker");
    // Point filtering keeps the four texels as flat 32 x 32 blocks, so samples at 10 and 54 give
    // exact colours.
    tex->SetFilter(TextureFilter::Point);
    tex->SetPixel32(0, 0, {255, 0, 0, 255});    // bottom-left
    tex->SetPixel32(1, 0, {0, 255, 0, 255});    // bottom-right
    tex->SetPixel32(0, 1, {255, 255, 0, 255});  // top-left
    tex->SetPixel32(1, 1, {255, 255, 255, 255});
    tex->Apply();
    auto mat = Unlit(kWhite);
    mat->SetMainTexture(tex);
    MeshRenderer* quad = CreatePrimitive(scene, PrimitiveShape::Quad, "quad", nullptr, mat);
    quad->GetNode().SetLocalScale(10);  // fills the target
    quad->tint = Color(1, 1, 1, 1);
    auto px = Frame();
    EXPECT_EQ(At(px, 10, 10), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 54, 10), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(px, 10, 54), (Color32{255, 255, 0, 255}));
    quad->tint = Color(0.5f, 1, 1, 1);
    px = Frame();
    // White times 0.5 is 127.5, which may round either way, hence the tolerance; green is
    // multiplied by 1 and stays exact.
    EXPECT_NEAR(At(px, 54, 54).r, 128, 1);
    EXPECT_EQ(At(px, 54, 54).g, 255);
}

TEST_F(GlRender, SharedMeshAndMaterialDrawAsOneInstancedCall) {
    auto red = Unlit(kWhite);
    auto other = Unlit(kWhite);
    for (int i = 0; i < 1000; ++i) {
        MeshRenderer* r = CreatePrimitive(scene, PrimitiveShape::Cube, "body", nullptr, red);
        // Forty columns 0.2 apart and 25 rows 0.3 apart span -4 to 3.8 and -4 to 3.2, inside the
        // view's half size of 5, so no cube is culled.
        r->GetNode().SetPosition({float(i % 40) * 0.2f - 4, float(i / 40) * 0.3f - 4, 0});
        r->GetNode().SetLocalScale(0.1f);
        r->tint = i % 2 ? Color(1, 0, 0) : Color(0, 1, 0);  // colours do not split the batch
    }
    Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    EXPECT_EQ(renderer->LastFrame().instances, 1000);
    EXPECT_EQ(renderer->LastFrame().triangles, 12000);

    // Another material or mesh is another batch; lines of one material are one more call.
    CreatePrimitive(scene, PrimitiveShape::Cube, "odd", nullptr, other);
    CreatePrimitive(scene, PrimitiveShape::Sphere, "ball", nullptr, red);
    auto lineMat = Material::Create("Vex/Line");
    for (int i = 0; i < 5; ++i) {
        auto* l = scene.CreateNode("line")->AddComponent<LineRenderer>();
        l->points = {{-4, float(i), 0}, {4, float(i), 0}, {4, float(i) + 0.5f, 0}};
        l->loop = true;
        l->material = lineMat;
    }
    Frame();
    // The red cubes, the cube with the other material, the sphere and the five lines make one call
    // each as groups. The first three groups share the unlit shader, so it is bound once.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 4);
    EXPECT_EQ(renderer->LastFrame().shaderBinds, 2);  // unlit, then line
}

// Three reasons to skip a renderer: its layer bit is missing from the camera's mask, it lies
// outside the view (x = 50 against a half width of 5), or its node is inactive.
TEST_F(GlRender, LayersAndFrustumCullRenderers) {
    MeshRenderer* hidden = CreatePrimitive(scene, PrimitiveShape::Cube, "hidden", nullptr, Unlit(Color(1, 0, 0)));
    hidden->GetNode().SetLayer(5);
    MeshRenderer* far = CreatePrimitive(scene, PrimitiveShape::Cube, "far", nullptr, Unlit(Color(1, 0, 0)));
    far->GetNode().SetPosition({50, 0, 0});
    MeshRenderer* off = CreatePrimitive(scene, PrimitiveShape::Cube, "off", nullptr, Unlit(Color(1, 0, 0)));
    off->GetNode().SetActive(false);
    cam->cullingMask = ~(1u << 5);
    auto px = Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 0);
    EXPECT_EQ(At(px, 32, 32), (Color32{0, 0, 255, 255}));
    EXPECT_FALSE(hidden->WasVisible());
    EXPECT_FALSE(far->WasVisible());
    cam->cullingMask = ~0u;
    Frame();
    // The cube on layer 5 comes back; the distant and the inactive one still stay out.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    EXPECT_TRUE(hidden->WasVisible());
}

TEST_F(GlRender, ImagePassesRunInOrderIntoTheTarget) {
    MeshRenderer* quad = CreatePrimitive(scene, PrimitiveShape::Quad, "quad", nullptr, Unlit(Color(1, 1, 1)));
    quad->GetNode().SetLocalScale(10);
    auto half = Material::Create("Vex/Blit");
    half->SetMainColor(Color(0.5f, 1, 1, 1));
    auto green = Material::Create("Vex/Blit");
    green->SetMainColor(Color(1, 0.25f, 1, 1));
    cam->imagePasses.push_back({half, true});
    cam->imagePasses.push_back({green, true});
    auto px = Frame();
    // White goes through both passes: red 255 * 0.5 = 127.5, green 255 * 0.25 = 63.75, blue
    // unchanged. Both factors show up because the second pass reads the first one's output.
    EXPECT_NEAR(At(px, 32, 32).r, 128, 1);
    EXPECT_NEAR(At(px, 32, 32).g, 64, 1);
    EXPECT_EQ(At(px, 32, 32).b, 255);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3);
    cam->imagePasses[0].enabled = false;
    px = Frame();
    EXPECT_EQ(At(px, 32, 32).r, 255);
}

TEST_F(GlRender, LitSphereIsBrightTowardsTheLight) {
    Node* sun = scene.CreateNode("sun");
    sun->SetRotation(LookRotation({1, 0, 0}));  // light travels to +x: lit from the left
    sun->AddComponent<DirectionalLight>();
    renderer->settings.ambient = Color(0.1f, 0.1f, 0.1f);
    auto mat = Material::Create("Vex/Standard");
    mat->SetMainColor(Color(1, 0, 0));
    CreatePrimitive(scene, PrimitiveShape::Sphere, "ball", nullptr, mat)->GetNode().SetLocalScale(8);
    auto px = Frame();
    // The ball is 8 units wide and covers columns 6.4 to 57.6. At column 16 the surface leans
    // towards the light; at column 48 it leans away and gets ambient alone, about 0.1 * 255 = 26.
    const Color32 left = At(px, 16, 32), right = At(px, 48, 32);
    EXPECT_GT(left.r, 150);
    EXPECT_LT(right.r, 60);
    EXPECT_GT(right.r, 10);  // ambient keeps the dark side visible
    EXPECT_LT(left.g, 40);
}

TEST_F(GlRender, MultisampledTargetsSmoothEdgesAfterResolve) {
    MeshRenderer* quad = CreatePrimitive(scene, PrimitiveShape::Quad, "quad", nullptr, Unlit(Color(1, 1, 1)));
    quad->GetNode().SetLocalScale(5);
    quad->GetNode().SetRotation(AngleAxisDegrees(30, kForward));  // slanted edges
    cam->clearColor = Color(0, 0, 0, 1);
    // Renders a new frame and counts pixels whose red is neither the background's 0 nor the quad's
    // 255, which are the blended edge pixels.
    auto partial = [&] {
        int n = 0;
        for (const auto& p : Frame())
            if (p.r != 0 && p.r != 255) ++n;
        return n;
    };
    EXPECT_EQ(partial(), 0);
    target->SetSamples(4);
    EXPECT_GT(partial(), 20);
    // Image passes read a multisampled picture when asked.
    target->SetSamples(0);
    cam->imagePasses.push_back({Material::Create("Vex/Blit"), true});
    // With a pass present, the renderer's pass sample count decides the smoothing; the target's
    // own count is 0 here.
    EXPECT_EQ(partial(), 0);
    renderer->SetImagePassSamples(4);
    EXPECT_GT(partial(), 20);
}

TEST(ShaderLookup, ReportsMissingBrokenAndUnsafeNames) {
    // Compiling shaders needs a current context; lib is declared after it and so is destroyed
    // first.
    test::GlTestContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    ShaderLibrary lib(VEX_TEST_ASSET_DIR);
    EXPECT_NE(lib.Find("Vex/Standard"), nullptr) << lib.LastError();
    EXPECT_EQ(lib.Find("Shaders/Vex/Standard"), lib.Find("Vex/Standard"));
    EXPECT_EQ(lib.Find("Vexmora/NoSuchShader"), nullptr);
    EXPECT_NE(lib.LastError().find("NoSuchShader.vert"), std::string::npos) << lib.LastError();
    EXPECT_EQ(lib.Find("../secret"), nullptr);
    EXPECT_NE(lib.LastError().find("not a plain relative name"), std::string::npos);
    // The vertex source is valid, so the error has to name the fragment stage.
    const std::string vs = "#version 300 es\nvoid main(){ gl_Position = vec4(0.0); }\n";
    EXPECT_EQ(lib.Add("Broken", vs, "#version 300 es\nvoid main(){ oops }\n"), nullptr);
    EXPECT_NE(lib.LastError().find("fragment"), std::string::npos) << lib.LastError();
    EXPECT_NE(lib.LastError().find("Broken"), std::string::npos);
}

}  // namespace
}  // namespace vex
