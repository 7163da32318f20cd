#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCounters.h"
#include "engine/render/RenderTarget.h"

namespace vex {

class Scene;

struct RenderSettings {
    Color ambient{0.22f, 0.24f, 0.3f, 1};
};

// Draws the cameras of a scene. Per camera: visible mesh renderers are sorted into batches of
// equal (queue, shader, material, mesh) and each batch is one instanced draw; all lines of one
// material become one ribbon mesh and one draw; then the camera's image passes run.
class Renderer {
public:
    explicit Renderer(ShaderLibrary& shaders);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the built-in shaders ("Vex/Blit"); false with a reason when they are missing.
    bool Init(std::string* error);

    RenderSettings settings;

    // Zeroes the counters of the frame that begins.
    void BeginFrame();
    // Renders every active camera of the scene in depth order; the screen is the default
    // framebuffer of the given pixel size.
    void RenderScene(Scene& scene, int screenWidth, int screenHeight);
    // What RenderScene leaves for the next frame's updates, without drawing anything: every
    // active camera's pixel size (screen/world conversions) and every mesh renderer's visibility
    // mark. For frames that are computed but not shown (a script's skip).
    void CullScene(Scene& scene, int screenWidth, int screenHeight);
    // One camera into its target (or the screen).
    void RenderCamera(Camera& camera, Scene& scene, int screenWidth, int screenHeight);
    // Draws source through the material (or a plain copy) into dest (null: the screen).
    void Blit(const TexturePtr& source, RenderTarget* dest, Material* material, int screenWidth, int screenHeight);

    const RenderCounters& LastFrame() const { return last_; }
    RenderCounters& Current() { return current_; }
    // Ends the frame's counting (LastFrame() then reports it).
    void EndFrame();

    // The screen as an image (row 0 at the bottom).
    Image ReadScreen(int width, int height);

    // Other GL users (the GUI) call this after drawing so cached bindings are not trusted.
    void InvalidateState();

    // Multisampling of the picture that image passes read (the window's own samples do not
    // reach it); 0 or 1: none.
    void SetImagePassSamples(int samples) { passSamples_ = samples > 1 ? samples : 0; }
    int ImagePassSamples() const { return passSamples_; }

private:
    struct InstanceData {
        glm::mat4 model;
        glm::vec4 color;
    };
    struct Batch {
        int queue;
        uint64_t shaderId, materialId, meshSerial;
        Material* material;
        Mesh* mesh;
        uint32_t first, count;  // instances
    };
    struct Item {
        int queue;
        uint64_t shaderId, materialId, meshSerial;
        uint32_t order;
        Material* material;
        Mesh* mesh;
        InstanceData data;
    };
    struct LineBatch {
        Material* material;
        std::unique_ptr<Mesh> mesh;
        bool used = false;
    };

    void Collect(Camera& camera, Scene& scene);
    void DrawBatches(Camera& camera, Scene& scene, int width, int height);
    void BindShader(Shader& shader);
    void SetFrameUniforms(Shader& shader);
    void BindMaterial(Material& material);
    void ApplyState(const Material& material);
    void BindTexture(unsigned unit, unsigned handle);
    void DrawMesh(Mesh& mesh, unsigned instanceBuffer, size_t firstInstance, size_t count);
    RenderTarget& Intermediate(int index, int width, int height);
    // Problems are reported once each, not every frame.
    void WarnOnce(const std::string& message);

    ShaderLibrary& shaders_;
    ShaderPtr blit_;
    MaterialPtr copy_;
    TexturePtr white_;
    std::unique_ptr<Mesh> fullscreen_;
    unsigned instanceVbo_ = 0;
    size_t instanceBytes_ = 0;
    unsigned unitInstanceVbo_ = 0;
    uint64_t glGeneration_ = 0;
    std::unique_ptr<RenderTarget> intermediates_[2];
    int passSamples_ = 0;

    std::vector<Item> items_;
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    std::unordered_map<uint64_t, LineBatch> lineBatches_;

    // Frame uniforms of the camera being drawn.
    glm::mat4 view_{1.0f}, proj_{1.0f}, viewProj_{1.0f};
    glm::vec3 cameraPos_{0.0f}, cameraForward_{0, 0, 1};
    glm::vec3 lightDir_{0, -1, 0};
    glm::vec3 lightColor_{0.0f};
    glm::vec2 targetSize_{1.0f};
    double time_ = 0, realTime_ = 0, deltaTime_ = 0;
    uint64_t pass_ = 0;
    std::unordered_map<unsigned, uint64_t> uniformsPass_;  // program -> pass its uniforms are for

    // Cached bindings.
    unsigned program_ = 0;
    unsigned vao_ = 0;
    Material* material_ = nullptr;
    unsigned textures_[16] = {};
    struct GlState {
        int blend = -1, cull = -1, depthWrite = -1, depthTest = -1;
    } state_;

    RenderCounters current_, last_;
    std::unordered_map<std::string, bool> warned_;
};

}  // namespace vex
