/*
 * Builds a demonstration scene in code and describes in JSON where known colours should appear on
 * screen. Build sets up three cameras and a render target: the picture camera fills the target
 * with the spheres in its view, and either a quad before the overlay camera or the GUI panel shows
 * it. While the scene runs, Swarm moves the small bodies, OverlayLayout follows the window size
 * and DemoGui gathers clicks and text. DumpJson reads the pointers Build stored, so Build must
 * come first.
 */
#include "engine/demo/DemoScene.h"

#include <cmath>

#include "common/PerlinNoise.h"
#include "common/Random.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Transform.h"

namespace vex::demo {
namespace {

constexpr float kPi = 3.14159265358979f;

// Moves every small body along its orbit: one component for ten thousand nodes, so the frame
// pays for the positions and not for ten thousand hook calls.
class Swarm : public Component {
public:
    // One circular orbit around the parent's vertical axis: angle is in radians, speed in radians
    // per second, and height stays fixed.
    struct Body {
        Node* node;
        float radius, angle, speed, height;
    };
    std::vector<Body> bodies;
    void Update() override {
        const float dt = float(GetScene().Clock().deltaTime);
        for (auto& b : bodies) {
            b.angle += b.speed * dt;
            b.node->SetLocalPosition({std::cos(b.angle) * b.radius, b.height, std::sin(b.angle) * b.radius});
        }
    }
};

// Keeps the screen-fixed overlay camera one world unit per pixel and the picture in the
// bottom-right corner whatever the window size.
class OverlayLayout : public Component {
public:
    // Both pointers are filled in by Build right after the component is added; LateUpdate uses
    // them without a null check.
    Camera* camera = nullptr;
    Node* quad = nullptr;
    void LateUpdate() override {
        App* app = App::Current();
        if (!app) return;
        const float w = float(app->ScreenWidth()), h = float(app->ScreenHeight());
        // Half the window height, so a 720-pixel window gets 360 and the view spans 720 units.
        // With the camera at the window's centre, world (0, 0) falls on the bottom-left pixel
        // corner.
        camera->orthographicSize = h * 0.5f;
        camera->GetNode().SetPosition({w * 0.5f, h * 0.5f, -10});
        const float half = kPictureOnScreen * 0.5f;
        quad->SetPosition({w - kPictureMargin - half, kPictureMargin + half, 0});
    }
};

}  // namespace

// The GUI pass of the demo: a panel with the Polish sample text, a button, a text field, the
// render-to-texture picture and 300 small widgets, drawn through the app's GUI layer.
class DemoGui : public Component {
public:
    static constexpr const char* kSampleText = "Zażółć gęślą jaźń…";
    static constexpr int kWidgetCount = 300;
    // Stays null unless Build is asked for the GUI panel, and then no picture is drawn here.
    TexturePtr picture;
    std::string text;
    int clicks = 0;

    void OnGui() override {
        GuiAppLayer* layer = GuiAppLayer::Current();
        if (!layer) return;
        Gui& gui = layer->GetGui();
        const float h = gui.ScreenSize().y;
        const float x = DemoScene::kPanelX, y = DemoScene::kPanelY, w = DemoScene::kPanelWidth;
        gui.Box({x, y, w, h - 2 * y});
        gui.Label({x + 12, y + 10, w - 24, 30}, kSampleText);
        // The label is built before the click is counted, so the new number first shows on the
        // next pass. DumpJson reports the same counter.
        if (gui.Button({x + 12, y + 48, 120, 34}, "Przycisk " + std::to_string(clicks))) ++clicks;
        text = gui.TextField({x + 142, y + 48, w - 154, 34}, text, 24, "Wpisz tekst");
        if (picture) {
            GuiTexture t;
            t.id = picture->Handle();
            t.width = picture->Width();
            t.height = picture->Height();
            gui.DrawTexture({DemoScene::kPictureX, DemoScene::kPictureY, kPictureOnScreen, kPictureOnScreen}, t);
        }
        // 300 small widgets: a 20 x 15 grid of boxes under the picture.
        const float top = DemoScene::kPictureY + kPictureOnScreen + 14;
        // Twenty columns share the width left by a 12-pixel inset on either side; a panel 424 wide
        // would give cells of 20.
        const float cell = (w - 24) / 20;
        for (int i = 0; i < kWidgetCount; ++i) {
            // Widget 45 lands in column 5 of row 2, both counted from 0.
            const float cx = x + 12 + float(i % 20) * cell, cy = top + float(i / 20) * cell;
            if (cy + cell > h - y) break;  // a short window shows fewer rows
            gui.Box({cx, cy, cell - 2, cell - 2});
        }
    }
};

namespace {

// Creates a material and records a failure in error, keeping the first message so that later
// failures do not hide it. The material is returned even when invalid, so Build can carry on and
// report at the end.
MaterialPtr Need(std::string_view shader, std::string& error) {
    auto m = Material::Create(shader);
    if (!m->Valid() && error.empty())
        error = ShaderLibrary::Global() ? ShaderLibrary::Global()->LastError() : "no shader library";
    return m;
}

// A flat disc of rings with vertex colours from Perlin noise: a generated "star chart".
std::shared_ptr<Mesh> ChartDisc(float radius) {
    // One centre vertex plus 24 rings of 64 makes 1537 vertices.
    constexpr int kRings = 24, kSegments = 64;
    auto m = std::make_shared<Mesh>("Star chart disc");
    std::vector<glm::vec3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    // The centre must be vertex 0, because ringVertex numbers the rings from 1.
    pos.push_back({0, 0, 0});
    nrm.push_back({0, 1, 0});
    col.push_back({0.2f, 0.25f, 0.4f, 1});
    for (int i = 1; i <= kRings; ++i) {
        const float r = radius * float(i) / kRings;
        for (int j = 0; j < kSegments; ++j) {
            const float a = 2 * kPi * float(j) / kSegments;
            const glm::vec3 p(std::cos(a) * r, 0, std::sin(a) * r);
            // The offsets keep the noise coordinates positive: at radius 9.5 the first runs from
            // about 6.7 to 13.3 and the second from 16.7 to 23.3.
            const float n = PerlinNoise(p.x * 0.35f + 10, p.z * 0.35f + 20);
            pos.push_back(p);
            nrm.push_back({0, 1, 0});
            col.push_back({0.08f + 0.25f * n, 0.12f + 0.2f * n, 0.25f + 0.35f * n, 1});
        }
    }
    // Wrapping the segment closes each ring without a duplicate seam vertex: segment 64 of ring 2
    // is index 65, the same as its segment 0.
    auto ringVertex = [](int ring, int seg) { return uint32_t(1 + (ring - 1) * kSegments + (seg % kSegments)); };
    // Wound clockwise seen from above (+y), the engine's front face.
    for (int j = 0; j < kSegments; ++j) idx.insert(idx.end(), {0, ringVertex(1, j + 1), ringVertex(1, j)});
    // Stops one ring short because each pass joins ring i to ring i + 1.
    for (int i = 1; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            const uint32_t a = ringVertex(i, j), b = ringVertex(i, j + 1), c = ringVertex(i + 1, j), d = ringVertex(i + 1, j + 1);
            // Two triangles share the edge from b to c and turn the same way as the centre fan.
            idx.insert(idx.end(), {a, b, c, b, d, c});
        }
    m->SetPositions(std::move(pos));
    m->SetNormals(std::move(nrm));
    m->SetColors(std::move(col));
    m->SetIndices(std::move(idx));
    m->RecalculateBounds();
    return m;
}

// A ring station merged from stretched cubes and cylinders into one mesh.
std::shared_ptr<Mesh> RingStation(float radius) {
    auto cube = PrimitiveMesh(PrimitiveShape::Cube);
    auto cyl = PrimitiveMesh(PrimitiveShape::Cylinder);
    // The parts hold raw mesh pointers, so cube and cyl must stay alive until Combine has run.
    std::vector<CombinePart> parts;
    for (int i = 0; i < 24; ++i) {
        const float a = 2 * kPi * float(i) / 24;
        // Places a segment every 15 degrees. Turning by -a points its local x axis outwards, so
        // the z axis, stretched to 1.4 below, runs along the ring.
        glm::mat4 t = ComposeTrs({std::cos(a) * radius, 0, std::sin(a) * radius}, AngleAxisDegrees(-glm::degrees(a), kUp), 1);
        // The stretch stands to the right of t, so it acts on the mesh before the turn and the
        // move. Each vec4 is a column, which makes the fourth one the offset; it lifts the
        // cylinders by 0.4.
        parts.push_back({cube.get(), t * glm::mat4(glm::vec4(0.35f, 0, 0, 0), glm::vec4(0, 0.2f, 0, 0),
                                                   glm::vec4(0, 0, 1.4f, 0), glm::vec4(0, 0, 0, 1))});
        // Every fourth segment carries a cylinder, six in all.
        if (i % 4 == 0)
            parts.push_back({cyl.get(), t * glm::mat4(glm::vec4(0.3f, 0, 0, 0), glm::vec4(0, 0.8f, 0, 0),
                                                      glm::vec4(0, 0, 0.3f, 0), glm::vec4(0, 0.4f, 0, 1))});
    }
    auto m = std::make_shared<Mesh>("Ring station");
    m->Combine(parts);
    return m;
}

}  // namespace

// Creates the whole scene even when a shader is missing; the result is false if any Need call left
// a message in error. The app is kept by pointer for DumpJson, so it must outlive that use.
bool DemoScene::Build(App& app, std::string& error, bool withGuiPanel) {
    app_ = &app;
    guiPanel_ = withGuiPanel;
    Scene& scene = app.GetScene();
    error.clear();
    auto standard = [&](const Color& c, float smooth, float metal) {
        auto m = Need("Vex/Standard", error);
        m->SetMainColor(c);
        m->SetFloat("_Smoothness", smooth);
        m->SetFloat("_Metallic", metal);
        return m;
    };

    // Cameras: the main strategy-style view with a vignette, the picture camera rendering the
    // spheres into a texture, and the overlay showing that texture.
    Node* camNode = scene.CreateNode("Main camera");
    camNode->SetPosition({0, 22, -16});
    camNode->LookAt({0, 0, 0});
    main_ = camNode->AddComponent<Camera>();
    main_->orthographicSize = 10;
    main_->nearClip = 1;
    main_->farClip = 100;
    main_->clearColor = kBackground;
    // Layer n is bit n of the mask. The overlay layer is left out here, so this camera does not
    // draw the picture quad.
    main_->cullingMask = (1u << kWorldLayer) | (1u << kSphereLayer);
    auto vignette = Need("Demo/Vignette", error);
    vignette->SetFloat("_Strength", kVignetteStrength);
    main_->imagePasses.push_back({vignette, true});

    // Shared by the picture camera, which renders into it, and by the quad material or the GUI,
    // which show its texture.
    auto target = std::make_shared<RenderTarget>(kPictureSize, kPictureSize, "Demo picture");
    Node* picNode = scene.CreateNode("Picture camera");
    picNode->SetPosition({0, 15, 0});
    // The view runs straight down, parallel to the usual up axis, so forward serves as the up
    // direction instead.
    picNode->SetRotation(LookRotation({0, -1, 0}, kForward));
    picture_ = picNode->AddComponent<Camera>();
    // The square view reaches 2.2 units from the centre, about 3.1 at its corners. The smaller
    // spheres, at 6 and 7.5, stay outside, leaving the corners plain for the pictureCorner probe.
    picture_->orthographicSize = 2.2f;
    picture_->nearClip = 1;
    picture_->farClip = 40;
    picture_->depth = -1;
    picture_->target = target;
    picture_->clearColor = kPictureBackground;
    picture_->cullingMask = 1u << kSphereLayer;

    Node* overlayNode = scene.CreateNode("Overlay camera");
    overlay_ = overlayNode->AddComponent<Camera>();
    overlay_->depth = 10;
    // Clearing depth alone keeps the colours already on screen around the quad.
    overlay_->clearMode = ClearMode::DepthOnly;
    overlay_->cullingMask = 1u << kOverlayLayer;
    overlay_->nearClip = 1;
    overlay_->farClip = 20;
    auto pictureMat = Need("Vex/Unlit", error);
    pictureMat->SetMainTexture(target->GetTexture());
    pictureQuad_ = scene.CreateNode("Picture");
    pictureQuad_->SetLayer(kOverlayLayer);
    pictureQuad_->SetLocalScale(kPictureOnScreen);
    pictureQuad_->AddComponent<MeshRenderer>(PrimitiveMesh(PrimitiveShape::Quad), pictureMat);
    auto* layout = overlayNode->AddComponent<OverlayLayout>();
    layout->camera = overlay_;
    layout->quad = pictureQuad_;

    Node* sun = scene.CreateNode("Sun");
    sun->SetRotation(EulerDegrees({50, -30, 0}));
    auto* light = sun->AddComponent<DirectionalLight>();
    light->color = Color{1, 0.96f, 0.9f, 1};
    app.GetRenderer().settings.ambient = Color{0.2f, 0.22f, 0.3f, 1};

    // Generated meshes: the chart disc below everything and the combined ring station.
    Node* disc = scene.CreateNode("Star chart");
    disc->SetPosition({0, -0.8f, 0});
    disc->AddComponent<MeshRenderer>(ChartDisc(9.5f), standard(kWhite, 0.1f, 0));
    Node* station = scene.CreateNode("Ring station");
    station->AddComponent<MeshRenderer>(RingStation(10.5f), standard({0.55f, 0.6f, 0.68f, 1}, 0.7f, 0.6f));

    // Forty lit spheres on one mesh and material; their colours are per-instance tints. The
    // big red one marks the centre for the screenshot test.
    auto sphereMesh = PrimitiveMesh(PrimitiveShape::Sphere);
    auto sphereMat = standard(kWhite, 0.6f, 0.1f);
    const Color palette[] = {{0.2f, 0.75f, 1, 1}, {1, 0.78f, 0.25f, 1}, {0.35f, 1, 0.45f, 1}, {0.85f, 0.4f, 1, 1}};
    // The fixed seed repeats the same sizes and orbits on each run. Spheres and bodies draw from
    // this one sequence, so an extra draw for a sphere would change all the bodies.
    Random rng(7);
    for (int i = 0; i < kSphereCount; ++i) {
        Node* s = scene.CreateNode(i == 0 ? "Center sphere" : "Sphere");
        s->SetLayer(kSphereLayer);
        auto* r = s->AddComponent<MeshRenderer>(sphereMesh, sphereMat);
        // The first sphere keeps its default position and takes no random number. DumpJson
        // projects its position for the centerSphere probe.
        if (i == 0) {
            s->SetLocalScale(3);
            r->tint = kCenterColor;
            center_ = s;
            continue;
        }
        // The centre sphere is not on the circle, hence the divisor of one less: with forty
        // spheres, the other 39 are spread evenly.
        const float a = 2 * kPi * float(i) / (kSphereCount - 1);
        // Odd spheres form the inner circle and even ones the outer.
        const float radius = i % 2 ? 6.0f : 7.5f;
        s->SetPosition({std::cos(a) * radius, 0.2f, std::sin(a) * radius});
        s->SetLocalScale(0.6f + 0.5f * float(rng.NextDouble()));
        r->tint = palette[i % 4];
    }

    // Ten thousand small bodies: one cube mesh, one material, four tints, one draw call.
    auto bodyMat = standard(kWhite, 0.3f, 0);
    auto cube = PrimitiveMesh(PrimitiveShape::Cube);
    Node* swarmNode = scene.CreateNode("Swarm");
    auto* swarm = swarmNode->AddComponent<Swarm>();
    swarm->bodies.reserve(kBodyCount);
    for (int i = 0; i < kBodyCount; ++i) {
        Node* b = scene.CreateNode("Body", swarmNode);
        b->SetLocalScale(0.07f + 0.05f * float(rng.NextDouble()));
        b->SetLocalRotation(EulerDegrees({float(rng.NextDouble()) * 360, float(rng.NextDouble()) * 360, 0}));
        b->AddComponent<MeshRenderer>(cube, bodyMat)->tint = palette[i % 4];
        const float radius = 3.2f + 6.0f * float(rng.NextDouble());
        // Dividing by the radius gives all bodies the same path speed of 0.6 units per second: a
        // body at radius 6 turns 0.1 radians per second. The braces fix the evaluation order, so
        // angle draws its random number before height.
        swarm->bodies.push_back({b, radius, float(rng.NextDouble()) * 2 * kPi, 0.6f / radius,
                                 (float(rng.NextDouble()) - 0.5f) * 0.5f});
    }
    swarm->Update();  // place them before the first picture

    // Fifty line loops sharing one material: rings around forty spheres' orbits and ten guides.
    auto lineMat = Need("Vex/Line", error);
    // The line colours carry alpha 0.5 and 0.15, which need blending to show as faint.
    lineMat->MakeTransparent();
    lineMat->cull = CullMode::Off;
    for (int i = 0; i < kLineLoopCount; ++i) {
        Node* n = scene.CreateNode("Orbit guide");
        auto* l = n->AddComponent<LineRenderer>();
        l->material = lineMat;
        l->loop = true;
        const float radius = 3.0f + 0.16f * float(i);
        // The first point is not repeated at the end, since loop closes the ring.
        for (int k = 0; k < 64; ++k) {
            const float a = 2 * kPi * float(k) / 64;
            l->points.push_back({std::cos(a) * radius, -0.4f, std::sin(a) * radius});
        }
        l->startWidth = 0.03f;
        l->endWidth = 0.06f;
        l->startColor = WithAlpha(palette[i % 4], 0.5f);
        l->endColor = WithAlpha(palette[(i + 1) % 4], 0.15f);
    }

    // Added in both modes, so clicks and text can be reported without the panel picture too.
    gui_ = scene.CreateNode("Demo GUI")->AddComponent<DemoGui>();
    if (guiPanel_) {
        // The picture moves into the GUI panel; the corner quad stays as the fallback.
        gui_->picture = target->GetTexture();
        pictureQuad_->SetActive(false);
    }
    return error.empty();
}

// Writes the scene's counts, the GUI state and a list of probes, each a screen point with the
// colour expected there. Screen y counts upwards from the bottom. Apart from gui_, the stored
// pointers are used unchecked, so Build must have run.
std::string DemoScene::DumpJson() const {
    std::string out;
    JsonWriter w(out);
    auto color = [&](const Color& c) {
        w.BeginArray();
        w.Value(c.r);
        w.Value(c.g);
        w.Value(c.b);
        w.EndArray();
    };
    auto probe = [&](const char* name, const glm::vec3& screen, const char* expect, const Color& c) {
        w.BeginObject();
        w.Field("name", name);
        w.Field("x", screen.x);
        w.Field("y", screen.y);
        w.Field("expect", expect);
        w.Key("color");
        color(c);
        w.EndObject();
    };
    const int width = app_->ScreenWidth(), height = app_->ScreenHeight();
    w.BeginObject();
    w.Field("bodies", kBodyCount);
    w.Field("spheres", kSphereCount);
    w.Field("lineLoops", kLineLoopCount);
    w.Field("guiPanel", guiPanel_);
    w.Field("buttonClicks", gui_ ? gui_->clicks : 0);
    w.Field("fieldText", gui_ ? std::string_view(gui_->text) : std::string_view());
    w.Key("probes");
    w.BeginArray();
    probe("centerSphere", main_->WorldToScreenPoint(center_->Position()), "dominant", kCenterColor);
    // The top-left corner shows only the background, darkened by the vignette as the pass does.
    const glm::vec3 corner(6, float(height) - 6, 0);
    const glm::vec2 uv(corner.x / float(width), corner.y / float(height));
    // Scaled so that the centre gives 0 and the window's exact corner gives 1, whatever the aspect
    // ratio.
    const float d = glm::length((uv - 0.5f) * 2.0f) / 1.41421356f;
    // There is no darkening up to d = 0.45. At d = 0.725, t is 0.5 and the smooth curve also gives
    // 0.5, so k is 1 minus half the strength.
    const float t = std::clamp((d - 0.45f) / 0.55f, 0.0f, 1.0f);
    const float k = 1 - kVignetteStrength * t * t * (3 - 2 * t);
    probe("emptyCorner", corner, "exact", Scaled(kBackground, k));
    const float half = kPictureOnScreen * 0.5f;
    // Panel coordinates count down from the top, so y is flipped here. Without the panel, the quad
    // gets its place from OverlayLayout, so a LateUpdate must have run before this is called.
    const glm::vec3 quad = guiPanel_ ? glm::vec3(kPictureX + half, float(height) - (kPictureY + half), 0)
                                     : overlay_->WorldToScreenPoint(pictureQuad_->Position());
    // Six pixels inside the picture's top-right corner, clear of its edge.
    probe("pictureCorner", quad + glm::vec3(half - 6, half - 6, 0), "exact", kPictureBackground);
    probe("pictureCenter", quad, "dominant", kCenterColor);
    w.EndArray();
    w.EndObject();
    return out;
}

}  // namespace vex::demo
