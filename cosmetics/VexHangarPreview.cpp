/*
 * Builds a small model inside the running scene, renders it once through a private camera into an
 * off-screen target, and keeps the pixels and a texture for each look. The constructor makes the
 * root node and the camera. Get then searches the cache, lets BuildModel pose the model and
 * Photograph render it and read it back, and releases the model whether or not that worked.
 * Photograph issues GL calls directly, so Get has to be called where the GL context is current.
 * Dispose drops the pictures and the studio's nodes.
 */
#include "cosmetics/VexHangarPreview.h"

#include <cstdio>

#include "art/SpaceArt.h"
#include "art/stations/PlanetStructure.h"
#include "cosmetics/VexCollection.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

// The accent every preview is dressed in: the hangar's own cyan, not a player's colour.
constexpr Color kStudioColour{0.28f, 0.84f, 1, 1};
constexpr glm::vec3 kStudioPlace{0, -180, 0};
constexpr int kMaxMaterials = 4;

void PutOnLayer(Node& n, int layer) {
    n.SetLayer(layer);
    for (Node* child : n.Children()) PutOnLayer(*child, layer);
}

}  // namespace

VexHangarPreview::VexHangarPreview(Scene& scene, Camera* gameCamera, Renderer* renderer)
    : scene_(scene), renderer_(renderer) {
    // Clears the studio's bit alone; the game camera's other layers stay as they were.
    if (gameCamera) gameCamera->cullingMask &= ~(1u << kLayer);
    root_ = scene.CreateNode("Cosmetic preview studio");
    root_->SetPosition(kStudioPlace);
    Node* camNode = scene.CreateNode("Hangar camera", root_);
    camNode->SetLocalPosition({0, 2.4f, -4.5f});
    // The position above is relative to the root, while the point looked at is in world space,
    // hence the studio's place added here.
    camNode->LookAt(kStudioPlace + glm::vec3(0, 0.15f, 0));
    camera_ = camNode->AddComponent<Camera>();
    camera_->SetEnabled(false);  // it only ever draws when asked to, into a picture
    camera_->cullingMask = 1u << kLayer;
    camera_->clearMode = ClearMode::Color;
    camera_->clearColor = {0.015f, 0.032f, 0.06f, 0};
    camera_->orthographicSize = 1.6f;
    // The camera stands about 5.1 units from the studio's origin (2.4 up, 4.5 back), so the models
    // lie well between the two clip planes.
    camera_->nearClip = 0.1f;
    camera_->farClip = 15;
}

VexHangarPreview::~VexHangarPreview() { Dispose(); }

void VexHangarPreview::Dispose() {
    cache_.clear();  // the pictures' textures go with their last holder
    // The camera sits on a child of root_, which is released below, so the pointer is dropped
    // here.
    camera_ = nullptr;
    if (root_) {
        root_->SetActive(false);
        SpaceArt::Release(root_);
    }
}

// Appends to `materials` and raises `count` without resetting it: the caller passes a count of 0
// and room for kMaxMaterials entries.
Node* VexHangarPreview::BuildModel(std::string_view kind, int style, MaterialPtr* materials, int& count) {
    Node* model = scene_.CreateNode("Preview model", root_);
    if (kind == "fleet") {
        struct Ship {
            glm::vec3 at;
            float scale;
        };
        // The leader in front, two wingmen behind him, all turned towards the camera.
        const Ship ships[] = {{{0, 0, 0}, 1.08f}, {{-0.8f, 0, -0.65f}, 0.46f}, {{0.8f, 0, -0.65f}, 0.46f}};
        MaterialPtr m = Material::Create("Vexmora/Fighter");
        m->name = "Preview fighter";
        m->cull = CullMode::Off;
        m->SetMainColor(kStudioColour);
        VexCollection::Fighter(*m, style);
        // One material serves all three ships, so it is handed back once for Get to release.
        materials[count++] = m;
        for (const Ship& s : ships) {
            Node* f = scene_.CreateNode("Cosmetic interceptor", model);
            f->SetLocalPosition(s.at);
            f->SetLocalRotation(EulerDegrees({0, 150, 0}));
            f->SetLocalScale(s.scale);
            f->AddComponent<MeshRenderer>(SpaceArt::FighterMesh(), m);
        }
    } else {
        Node* planet = scene_.CreateNode("Mother preview", model);
        planet->SetLocalScale(2.1f);
        MaterialPtr m = Material::Create("Vexmora/PlanetSurface");
        m->name = "Preview planet";
        m->SetMainColor(kStudioColour);
        m->SetFloat("_Seed", 7);
        m->SetFloat("_Biome", 0.3f);
        materials[count++] = m;
        planet->AddComponent<MeshRenderer>(SpaceArt::PlanetMesh(), m);
        // As a child of the planet the station takes on its scale of 2.1.
        Node* station = scene_.CreateNode("Mother station", planet);
        station->AddComponent<PlanetStructure>()->Build("mother", 1, kStudioColour, style);
    }
    // Done last, when the nodes exist: the studio camera draws this layer alone, and a node on
    // another one would be missing from the picture.
    PutOnLayer(*model, kLayer);
    return model;
}

bool VexHangarPreview::Photograph(Picture& out) {
    Renderer* renderer = renderer_;
    if (!renderer) {
        App* app = App::Current();
        renderer = app ? &app->GetRenderer() : nullptr;
    }
    if (!renderer || !camera_) return false;
    GLint previous = 0;
    // Read before Bind changes it, so that the caller's framebuffer can be bound again below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    auto target = std::make_shared<RenderTarget>(kWidth, kHeight, "Hangar preview");
    bool ok = target->Bind();
    if (ok) {
        camera_->target = target;
        camera_->SetPixelSize(kWidth, kHeight);
        renderer->RenderCamera(*camera_, scene_, kWidth, kHeight);
        out.image.width = kWidth;
        out.image.height = kHeight;
        out.image.pixels = target->ReadPixels();
        // An incomplete read counts as a failure: 512 x 384 needs 196608 pixels.
        ok = out.image.pixels.size() == size_t(kWidth) * kHeight;
    } else {
        std::fprintf(stderr, "Hangar preview: %s\n", target->Error().c_str());
    }
    // Whatever happened: the camera lets go of the target and drawing goes back where it was.
    camera_->target.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // The framebuffer was just bound behind the renderer's back, so whatever state it remembers
    // may no longer match GL's.
    renderer->InvalidateState();
    if (!ok) return false;
    out.texture = TextureFromImage(out.image, "Hangar preview picture");
    out.gui = GuiTexture{out.texture->Handle(), kWidth, kHeight};
    return out.gui.Valid();
}

const VexHangarPreview::Picture* VexHangarPreview::Get(std::string_view kind, int style) {
    if (!root_) return nullptr;
    // The kind is taken as given: every kind but "fleet" builds the mother model, yet each name
    // has its own entry.
    const std::string key = std::string(kind) + std::to_string(style);  // "fleet2", "mother1"
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.gui.Valid() ? &it->second : nullptr;
    MaterialPtr materials[kMaxMaterials];
    int count = 0;
    Node* model = BuildModel(kind, style, materials, count);
    // std::map leaves its elements in place when others are added, so a picture handed out stays
    // valid until Dispose clears the cache.
    Picture& picture = cache_[key];  // a failed photograph is remembered too: it is not retried
    const bool ok = Photograph(picture);
    ++rendered_;
    // Models are all built on the same spot, so one left active would show up in the next picture.
    model->SetActive(false);
    SpaceArt::Release(model);
    for (int i = 0; i < count; ++i) SpaceArt::Release(materials[i]);
    return ok ? &picture : nullptr;
}

}  // namespace vex
