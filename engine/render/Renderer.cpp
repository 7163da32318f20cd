/*
 * Draws a scene through its cameras, batching equal mesh and material pairs into instanced calls.
 * RenderScene picks the light, clears the screen and runs the cameras by depth; RenderCamera sets
 * up the view, Collect turns visible meshes and lines into sorted batches, DrawBatches uploads and
 * draws them, and Blit runs the image passes. The bind methods skip work by comparing with
 * remembered GL state, so InvalidateState has to follow GL calls made elsewhere. Init must succeed
 * before the first frame, and BeginFrame and EndFrame enclose what is counted.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "engine/render/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

// Whether a renderer's bounding sphere touches the camera's orthographic box.
bool InsideView(const Camera& camera, const glm::mat4& view, const MeshRenderer& r) {
    // Callers check the mesh pointer first. A mesh with empty bounds counts as visible, since
    // there is nothing to test it with.
    const Bounds& b = r.mesh->GetBounds();
    if (b.empty) return true;
    const float h = camera.orthographicSize;
    const float w = h * camera.Aspect();
    const glm::mat4& model = r.GetNode().LocalToWorld();
    const float scale = glm::length(glm::vec3(model[0]));
    const float radius = glm::length(b.Extents()) * scale;
    // View space has +z ahead of the camera, so depth compares directly with the clip distances.
    // With orthographicSize 5 and aspect 2 the box reaches 10 sideways: a sphere of radius 1
    // centred at x = 10.5 is kept, one at 11.5 is dropped.
    const glm::vec3 c = glm::vec3(view * (model * glm::vec4(b.Center(), 1.0f)));
    return !(std::abs(c.x) > w + radius || std::abs(c.y) > h + radius || c.z + radius < camera.nearClip ||
             c.z - radius > camera.farClip);
}

}  // namespace

Renderer::Renderer(ShaderLibrary& shaders) : shaders_(shaders) {}

Renderer::~Renderer() {
    // Buffers of a replaced context are left alone, as their numbers may now belong to something
    // else.
    if (GlHandlesCurrent(glGeneration_)) {
        if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
        if (unitInstanceVbo_) glDeleteBuffers(1, &unitInstanceVbo_);
    }
}

// Prepares what the draw methods take for granted: the copy material, the white fallback texture,
// the full-screen quad and the instance buffers. If the blit shader is missing it returns before
// creating any of them.
bool Renderer::Init(std::string* error) {
    blit_ = shaders_.Find("Vex/Blit");
    if (!blit_) {
        if (error) *error = shaders_.LastError();
        return false;
    }
    copy_ = std::make_shared<Material>(blit_);
    white_ = std::make_shared<Texture>(1, 1, "White");
    white_->Fill(Color32{255, 255, 255, 255});
    white_->Apply();

    fullscreen_ = std::make_unique<Mesh>("Fullscreen quad");
    fullscreen_->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    fullscreen_->SetUvs({{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}});
    fullscreen_->SetIndices({0, 1, 2, 0, 2, 3});

    glGeneration_ = GlGeneration();
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &unitInstanceVbo_);
    // One instance with an identity matrix and white tint. Blit draws with it, so the full-screen
    // quad can go through DrawMesh like any other mesh.
    const InstanceData unit{glm::mat4(1.0f), glm::vec4(1.0f)};
    glBindBuffer(GL_ARRAY_BUFFER, unitInstanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unit), &unit, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void Renderer::BeginFrame() { current_ = RenderCounters{}; }

void Renderer::WarnOnce(const std::string& message) {
    // The size is tested before inserting, so once 257 different messages are stored, new ones are
    // neither remembered nor printed. This bounds the memory when messages keep changing.
    if (warned_.size() > 256 || !warned_.emplace(message, true).second) return;
    std::fprintf(stderr, "Renderer: %s\n", message.c_str());
}

// Readers of last_ get a complete frame, while current_ is still counting.
void Renderer::EndFrame() { last_ = current_; }

// Forgets what is bound, so the next bind of each kind reaches GL again. Raising pass_ also
// outdates the stamps in uniformsPass_, which makes SetFrameUniforms send the camera values anew.
// Needed after uploads or other direct GL calls, and whenever the view or the target size changes.
void Renderer::InvalidateState() {
    program_ = 0;
    vao_ = 0;
    material_ = nullptr;
    std::fill(std::begin(textures_), std::end(textures_), 0u);
    state_ = GlState{};
    ++pass_;
}

void Renderer::RenderScene(Scene& scene, int screenWidth, int screenHeight) {
    const FrameClock& clock = scene.Clock();
    time_ = clock.time;
    realTime_ = clock.realTime;
    deltaTime_ = clock.deltaTime;
    // Light: the first active directional light.
    lightColor_ = glm::vec3(0.0f);
    lightDir_ = glm::vec3(0, -1, 0);
    bool lit = false;
    scene.ForEach<DirectionalLight>([&](DirectionalLight& l) {
        // ForEach visits the remaining lights too, so the flag makes later ones do nothing. With
        // no active light the colour stays black and just the ambient setting lights the scene.
        if (lit || !l.ActiveAndEnabled()) return;
        lit = true;
        lightDir_ = glm::normalize(l.GetNode().Forward());
        // Intensity is folded into the colour: (1, 0.5, 0) at intensity 2 reaches the shaders as
        // (2, 1, 0).
        lightColor_ = glm::vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
    });
    // Renderers report visibility per frame.
    scene.ForEach<MeshRenderer>([](MeshRenderer& r) { r.visible_ = false; });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    // glClear obeys the depth mask, and the last material drawn may have switched depth writes
    // off; without this the old depth would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cameras;
    scene.ForEach<Camera>([&](Camera& c) {
        if (c.ActiveAndEnabled()) cameras.push_back(&c);
    });
    // Lower depth draws first and equal depths keep scene order. A camera that fills a render
    // target therefore needs a lower depth than the camera showing its texture, or the picture
    // lags behind.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) RenderCamera(*c, scene, screenWidth, screenHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works out the visibility flags without drawing, with the same tests as Collect but no warnings.
// A change to the tests in one belongs in the other too, or WasVisible() would depend on which of
// them ran.
void Renderer::CullScene(Scene& scene, int screenWidth, int screenHeight) {
    scene.ForEach<MeshRenderer>([](MeshRenderer& r) { r.visible_ = false; });
    scene.ForEach<Camera>([&](Camera& camera) {
        if (!camera.ActiveAndEnabled()) return;
        // The same size RenderCamera gives it: its target's, or the screen's.
        camera.SetPixelSize(camera.target ? camera.target->Width() : screenWidth,
                            camera.target ? camera.target->Height() : screenHeight);
        const glm::mat4 view = camera.ViewMatrix();
        scene.ForEach<MeshRenderer>([&](MeshRenderer& r) {
            // One camera is enough to make a renderer visible, so those already seen skip the
            // remaining cameras.
            if (r.visible_ || !r.mesh || !r.material || !r.ActiveAndEnabled()) return;
            if (!camera.SeesLayer(r.GetNode().Layer()) || !r.material->Valid() || !r.mesh->CheckedValid(nullptr)) return;
            if (InsideView(camera, view, r)) r.visible_ = true;
        });
    });
}

// Hands out one of the two pictures that image passes alternate between, made on first use. Resize
// and SetSamples return early when nothing changes, so calling this repeatedly at one size keeps
// the GL objects.
RenderTarget& Renderer::Intermediate(int index, int width, int height) {
    auto& rt = intermediates_[index];
    // Only the first picture is drawn by cameras; the later stages are full-screen copies.
    const int samples = index == 0 ? passSamples_ : 0;
    if (!rt) rt = std::make_unique<RenderTarget>(width, height, "Image pass " + std::to_string(index), samples);
    rt->Resize(width, height);
    rt->SetSamples(samples);
    return *rt;
}

// Renders one camera from clear to final picture. If its target cannot be bound, the camera is
// skipped with a warning and the others still run.
void Renderer::RenderCamera(Camera& camera, Scene& scene, int screenWidth, int screenHeight) {
    InvalidateState();
    ++current_.cameras;
    const int width = camera.target ? camera.target->Width() : screenWidth;
    const int height = camera.target ? camera.target->Height() : screenHeight;
    camera.SetPixelSize(width, height);

    std::vector<ImagePass*> passes;
    // The list points into camera.imagePasses, so that container must not change during this call.
    // Passes without a working material are left out here, so the count below gives the real last
    // pass.
    for (auto& p : camera.imagePasses)
        if (p.enabled && p.material && p.material->Valid()) passes.push_back(&p);

    // With image passes the scene goes to an intermediate picture first.
    RenderTarget* sceneTarget = camera.target.get();
    if (!passes.empty()) sceneTarget = &Intermediate(0, width, height);
    if (sceneTarget) {
        if (!sceneTarget->Bind()) {
            WarnOnce(sceneTarget->Error());
            return;
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ++current_.bufferBinds;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    if (camera.clearMode == ClearMode::Color) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearMode == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // These members are what SetFrameUniforms sends and Collect culls with, so they must be set
    // before both run.
    view_ = camera.ViewMatrix();
    proj_ = camera.ProjectionMatrix();
    viewProj_ = proj_ * view_;
    cameraPos_ = camera.GetNode().Position();
    cameraForward_ = glm::normalize(camera.GetNode().Forward());
    targetSize_ = glm::vec2(float(width), float(height));

    Collect(camera, scene);
    DrawBatches(camera, scene, width, height);
    // Has to come before the passes, which sample the texture and not the multisampled buffers.
    if (sceneTarget) sceneTarget->Resolve();

    for (size_t i = 0; i < passes.size(); ++i) {
        const bool last = i + 1 == passes.size();
        // Source and destination alternate so that a pass never samples the intermediate it
        // writes. With three passes the scene goes to 0, then 0 to 1, 1 to 0, and 0 to the
        // camera's target; a null destination means the screen.
        RenderTarget* src = intermediates_[i % 2].get();
        RenderTarget* dst = last ? camera.target.get() : &Intermediate((i + 1) % 2, width, height);
        Blit(src->GetTexture(), dst, passes[i]->material.get(), screenWidth, screenHeight);
    }
}

// Fills items_ with what this camera sees, then sorts and groups it into batches_ and instances_.
// Items hold raw mesh and material pointers, so DrawBatches has to run before the scene changes.
void Renderer::Collect(Camera& camera, Scene& scene) {
    items_.clear();
    uint32_t order = 0;
    scene.ForEach<MeshRenderer>([&](MeshRenderer& r) {
        if (!r.mesh || !r.material || !r.ActiveAndEnabled()) return;
        const Node& node = r.GetNode();
        if (!camera.SeesLayer(node.Layer())) return;
        if (!r.material->Valid()) {
            WarnOnce("material '" + r.material->name + "' on '" + node.Name() + "' has no working shader");
            return;
        }
        std::string why;
        if (!r.mesh->CheckedValid(&why)) {
            WarnOnce(why);
            return;
        }
        if (!InsideView(camera, view_, r)) return;
        const glm::mat4& model = node.LocalToWorld();
        // Set once all tests have passed, so a renderer with a broken mesh or material never
        // reports itself visible.
        r.visible_ = true;
        const Material& m = *r.material;
        const Color tint = r.tint;
        items_.push_back(Item{m.renderQueue, m.GetShader()->Id(), m.Id(), r.mesh->Serial(), order++, r.material.get(),
                              r.mesh.get(), InstanceData{model, ToVec4(tint)}});
    });

    // Lines: one ribbon mesh per material for this camera's view direction.
    for (auto& [id, lb] : lineBatches_) {
        lb.used = false;
        lb.mesh->Clear();
    }
    struct Arrays {
        std::vector<glm::vec3> positions;
        std::vector<Color> colors;
        std::vector<glm::vec4> uvs;
        std::vector<uint32_t> indices;
    };
    std::unordered_map<uint64_t, Arrays> lineArrays;
    // Keeps the materials in the order their first line was met, since the unordered map has no
    // stable order and the items below take their order number from it.
    std::vector<uint64_t> lineOrder;
    std::vector<glm::vec3> world;
    scene.ForEach<LineRenderer>([&](LineRenderer& l) {
        if (!l.material || !l.ActiveAndEnabled() || l.points.size() < 2) return;
        if (!l.material->Valid()) {
            WarnOnce("line material '" + l.material->name + "' on '" + l.GetNode().Name() + "' has no working shader");
            return;
        }
        if (!camera.SeesLayer(l.GetNode().Layer())) return;
        const Node& node = l.GetNode();
        world.clear();
        // Ribbons of different nodes share one mesh, so their points must all be in world space
        // before they are joined.
        if (l.useWorldSpace) {
            world = l.points;
        } else {
            const glm::mat4& m = node.LocalToWorld();
            for (const auto& p : l.points) world.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
        }
        const uint64_t id = l.material->Id();
        auto [it, inserted] = lineArrays.try_emplace(id);
        if (inserted) lineOrder.push_back(id);
        auto& lb = lineBatches_[id];
        if (!lb.mesh) {
            lb.mesh = std::make_unique<Mesh>("Line ribbons");
            lb.mesh->dynamic = true;
        }
        lb.material = l.material.get();
        lb.used = true;
        RibbonStyle style{l.startWidth, l.endWidth, l.startColor, l.endColor, l.loop};
        AppendRibbon(world, style, cameraForward_, it->second.positions, it->second.colors, it->second.uvs,
                     it->second.indices);
    });
    for (uint64_t id : lineOrder) {
        auto& lb = lineBatches_[id];
        auto& a = lineArrays[id];
        // A line can add no geometry; an empty mesh is not worth a batch.
        if (a.positions.empty()) continue;
        lb.mesh->SetPositions(std::move(a.positions));
        lb.mesh->SetColors(std::move(a.colors));
        lb.mesh->SetUvs(std::move(a.uvs));
        lb.mesh->SetIndices(std::move(a.indices));
        Material& m = *lb.material;
        // The points are already in world space and the colours are in the vertices, so the
        // instance adds an identity matrix and white.
        items_.push_back(Item{m.renderQueue, m.GetShader()->Id(), m.Id(), lb.mesh->Serial(), order++, &m,
                              lb.mesh.get(), InstanceData{glm::mat4(1.0f), glm::vec4(1.0f)}});
    }
    // Drop ribbon meshes of materials that no longer draw lines.
    for (auto it = lineBatches_.begin(); it != lineBatches_.end();) {
        // Materials queued above have used set, so items_ never points at a mesh erased here.
        if (!it->second.used && it->second.mesh->VertexCount() == 0 && lineArrays.count(it->first) == 0)
            it = lineBatches_.erase(it);
        else
            ++it;
    }

    // Sorting by queue first lets renderQueue decide layering; the other keys bring equal shaders,
    // materials and meshes together to save binds. Distance plays no part. The order number breaks
    // ties, so the result is the same from frame to frame although std::sort is not stable.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return std::tie(a.queue, a.shaderId, a.materialId, a.meshSerial, a.order) <
               std::tie(b.queue, b.shaderId, b.materialId, b.meshSerial, b.order);
    });
    instances_.clear();
    batches_.clear();
    for (const Item& it : items_) {
        // Sorted neighbours with the same material and mesh share a batch, and instances_ is
        // filled in the same order. Items A, A, B give a batch with first 0 and count 2, then one
        // with first 2 and count 1.
        if (batches_.empty() || batches_.back().material != it.material || batches_.back().mesh != it.mesh ||
            batches_.back().queue != it.queue) {
            batches_.push_back(Batch{it.queue, it.shaderId, it.materialId, it.meshSerial, it.material, it.mesh,
                                     uint32_t(instances_.size()), 0});
        }
        instances_.push_back(it.data);
        ++batches_.back().count;
    }
}

void Renderer::DrawBatches(Camera& camera, Scene& scene, int width, int height) {
    if (batches_.empty()) return;
    // Uploads first, so the draw loop only binds.
    for (const Batch& b : batches_) {
        b.mesh->Vao();
        for (const auto& p : b.material->Params())
            if (p.texture) p.texture->Handle();
    }
    white_->Handle();
    // The uploads above may bind buffers, vertex arrays and textures behind the remembered state,
    // so it starts afresh.
    InvalidateState();

    const size_t bytes = instances_.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The buffer grows but never shrinks: 40 instances after 100 reuse the larger size. Orphaning
    // in the other branch lets the driver supply new storage while the GPU may still read the
    // previous camera's instances.
    if (bytes > instanceBytes_) {
        instanceBytes_ = bytes;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), instances_.data(), GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes_), nullptr, GL_STREAM_DRAW);  // orphan
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
    }
    ++current_.bufferBinds;

    for (const Batch& b : batches_) {
        Shader& shader = *b.material->GetShader();
        // The order matters: glUniform calls go to the current program, so the shader is bound
        // before the frame and material values are sent.
        BindShader(shader);
        SetFrameUniforms(shader);
        BindMaterial(*b.material);
        DrawMesh(*b.mesh, instanceVbo_, b.first, b.count);
    }
}

void Renderer::BindShader(Shader& shader) {
    if (program_ == shader.Program()) return;
    glUseProgram(shader.Program());
    program_ = shader.Program();
    material_ = nullptr;  // uniforms are per program
    ++current_.shaderBinds;
}

void Renderer::SetFrameUniforms(Shader& s) {
    // Uniform values stay with their program, so one upload per program and pass is enough,
    // however many batches use it. The shader must already be bound.
    auto& stamp = uniformsPass_[s.Program()];
    if (stamp == pass_) return;
    stamp = pass_;
    auto mat = [&](const char* n, const glm::mat4& m) {
        // The location is negative when the shader does not use the name, so shaders may declare
        // just the values they need.
        const int loc = s.UniformLocation(n);
        if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
    };
    auto vec3 = [&](const char* n, const glm::vec3& v) {
        const int loc = s.UniformLocation(n);
        if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
    };
    auto vec4 = [&](const char* n, const glm::vec4& v) {
        const int loc = s.UniformLocation(n);
        if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
    };
    mat("vex_ViewProj", viewProj_);
    mat("vex_View", view_);
    mat("vex_Proj", proj_);
    vec3("vex_CameraPos", cameraPos_);
    vec3("vex_CameraForward", cameraForward_);
    vec3("vex_LightDir", lightDir_);
    vec3("vex_LightColor", lightColor_);
    vec3("vex_Ambient", glm::vec3(settings.ambient.r, settings.ambient.g, settings.ambient.b));
    vec4("vex_Time", glm::vec4(float(time_), float(realTime_), float(deltaTime_), 0));
    // Size plus its inverse: 800 x 400 is sent as (800, 400, 0.00125, 0.0025). A screen size of
    // zero has no inverse, so callers pass at least 1.
    vec4("vex_ScreenSize", glm::vec4(targetSize_, 1.0f / targetSize_.x, 1.0f / targetSize_.y));
}

void Renderer::BindTexture(unsigned unit, unsigned handle) {
    // Units from 16 on are ignored, which also keeps the index inside the remembered list.
    if (unit >= 16) return;
    if (textures_[unit] == handle) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, handle);
    textures_[unit] = handle;
    ++current_.textureBinds;
}

void Renderer::BindMaterial(Material& m) {
    // Applied even when the material is already bound, because its blend, cull and depth fields
    // are separate from the uniforms remembered below.
    ApplyState(m);
    if (material_ == &m) return;
    material_ = &m;
    Shader& s = *m.GetShader();
    unsigned unit = 0;
    bool mainTexSet = false;
    for (const auto& p : m.Params()) {
        const int loc = s.UniformLocation(p.name);
        // Parameters unknown to the shader are skipped before a unit is handed out, so units stay
        // consecutive. With two used textures on units 0 and 1, the white fallback below goes to
        // unit 2.
        if (loc < 0) continue;
        switch (p.type) {
            case Material::ParamType::Float: glUniform1f(loc, p.value.x); break;
            case Material::ParamType::Vector: glUniform4f(loc, p.value.x, p.value.y, p.value.z, p.value.w); break;
            case Material::ParamType::Texture:
                BindTexture(unit, (p.texture ? p.texture : white_)->Handle());
                glUniform1i(loc, GLint(unit));
                // Also true for a main texture entry without a texture, since white was bound for
                // it on the line above.
                mainTexSet |= p.name == "_MainTex";
                ++unit;
                break;
        }
    }
    // A shader sampling a main texture the material never set reads plain white.
    if (!mainTexSet) {
        const int loc = s.UniformLocation("_MainTex");
        if (loc >= 0) {
            BindTexture(unit, white_->Handle());
            glUniform1i(loc, GLint(unit));
        }
    }
}

void Renderer::ApplyState(const Material& m) {
    const int blend = int(m.blend);
    // Alpha blending keeps a separate rule for the alpha channel so that coverage adds up: 0.5
    // drawn over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75. Modes other than Opaque and Alpha add their
    // colour and leave the target's alpha as it was.
    if (state_.blend != blend) {
        state_.blend = blend;
        if (m.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (m.blend == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
    }
    const int cull = int(m.cull);
    if (state_.cull != cull) {
        state_.cull = cull;
        if (m.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // Front faces are clockwise on screen, as the game's meshes are wound.
            glFrontFace(GL_CW);
            glCullFace(m.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    if (state_.depthWrite != int(m.depthWrite)) {
        state_.depthWrite = int(m.depthWrite);
        glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
    }
    // With the test off GL writes no depth either, whatever the depth mask says. LEQUAL lets a
    // surface at exactly the same depth draw over an earlier one.
    if (state_.depthTest != int(m.depthTest)) {
        state_.depthTest = int(m.depthTest);
        if (m.depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
}

// Draws count instances starting at first in the given buffer. The caller has bound the shader and
// material; mesh.Vao() comes first because it refreshes the gpu fields read below.
void Renderer::DrawMesh(Mesh& mesh, unsigned instanceBuffer, size_t first, size_t count) {
    const unsigned vao = mesh.Vao();
    if (vao_ != vao) {
        glBindVertexArray(vao);
        vao_ = vao;
        ++current_.bufferBinds;
    }
    // Missing attributes read constants: no normal, white, zero uv.
    if (!mesh.gpuNormals_) glVertexAttrib4f(kAttrNormal, 0, 0, 0, 0);
    // These constants belong to the context, not to the vertex array, so they are set on each draw
    // that needs them.
    if (!mesh.gpuColors_) glVertexAttrib4f(kAttrColor, 1, 1, 1, 1);
    if (!mesh.gpuUvs_) glVertexAttrib4f(kAttrUv, 0, 0, 0, 0);
    // ES 3.0 has no base instance: point the per-instance slots at this batch's range.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // glVertexAttribPointer takes the buffer bound at the time of the call, hence the bind just
    // above. For first = 3 the offset skips three instances, and the four matrix columns follow at
    // 0, 16, 32 and 48 bytes from there.
    const size_t base = first * sizeof(InstanceData);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(kAttrModel + col, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + col * sizeof(glm::vec4)));
    glVertexAttribPointer(kAttrInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
    if (mesh.HasGpuIndices())
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(mesh.gpuIndexCount_), GL_UNSIGNED_INT, nullptr, GLsizei(count));
    else
        glDrawArraysInstanced(GL_TRIANGLES, 0, GLsizei(mesh.VertexCount()), GLsizei(count));
    ++current_.drawCalls;
    current_.instances += int64_t(count);
    // Counts what was submitted: ten instances of a 12-triangle cube add 120.
    current_.triangles += int64_t(mesh.TriangleCount()) * int64_t(count);
}

// Draws source over the whole of dest, or over the screen when dest is null, with the given
// material or a plain copy. The source must not be dest's own texture, since GL leaves reading a
// texture while drawing into it undefined.
void Renderer::Blit(const TexturePtr& source, RenderTarget* dest, Material* material, int screenWidth,
                    int screenHeight) {
    InvalidateState();
    int width = screenWidth, height = screenHeight;
    if (dest) {
        if (!dest->Bind()) return;
        width = dest->Width();
        height = dest->Height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ++current_.bufferBinds;
    glViewport(0, 0, width, height);
    targetSize_ = glm::vec2(float(width), float(height));
    if (!material) material = copy_.get();
    // Stays set after the call, so the material's main texture is replaced and the source is held
    // until the next one is set.
    material->SetTexture("_MainTex", source);
    Material& m = *material;
    Shader& shader = *m.GetShader();
    fullscreen_->Vao();
    source->Handle();
    // Comes after the two uploads, which may bind things, and also makes SetFrameUniforms send the
    // new target size.
    InvalidateState();
    BindShader(shader);
    SetFrameUniforms(shader);
    // The pass covers every pixel once: no depth, no culling, blending as the material says.
    const bool dt = m.depthTest, dw = m.depthWrite;
    const CullMode cm = m.cull;
    // The material is changed just long enough for BindMaterial to read it, then gets its own
    // values back, so the same material can still be used on scene meshes.
    m.depthTest = false;
    m.depthWrite = false;
    m.cull = CullMode::Off;
    BindMaterial(m);
    m.depthTest = dt;
    m.depthWrite = dw;
    m.cull = cm;
    DrawMesh(*fullscreen_, unitInstanceVbo_, 0, 1);
    // The first intermediate may be multisampled, and the next pass reads its texture.
    if (dest) dest->Resolve();
    InvalidateState();
}

// Reads the window's framebuffer, bottom row first. Call it after drawing and before the buffers
// are swapped, as the back buffer's content is undefined after a swap.
Image Renderer::ReadScreen(int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.pixels.resize(size_t(width) * size_t(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    for (auto& p : img.pixels) p.a = 255;  // the window is opaque whatever alpha was written
    return img;
}

}  // namespace vex
