#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace vex {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Render queues: opaque first, then everything blended, in queue order.
inline constexpr int kQueueOpaque = 2000;
inline constexpr int kQueueTransparent = 3000;

// A shader plus named parameters: floats, colours, vectors and textures, handed to uniforms of
// the same name ("_Color", "_MainTex"). Parameters the shader lacks are kept and ignored, so one
// material can move between shaders.
class Material {
public:
    explicit Material(ShaderPtr shader);
    // Looks the shader up in the global library; check Valid() (the error is in LastError of
    // the library).
    static std::shared_ptr<Material> Create(std::string_view shaderName);

    std::string name;
    const ShaderPtr& GetShader() const { return shader_; }
    void SetShader(ShaderPtr shader) { shader_ = std::move(shader); }
    bool Valid() const { return shader_ && shader_->Valid(); }

    void SetFloat(std::string_view name, float v);
    void SetColor(std::string_view name, const Color& c);
    void SetVector(std::string_view name, const glm::vec4& v);
    void SetTexture(std::string_view name, TexturePtr texture);
    float GetFloat(std::string_view name, float fallback = 0) const;
    Color GetColor(std::string_view name, const Color& fallback = kWhite) const;
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    TexturePtr GetTexture(std::string_view name) const;
    bool Has(std::string_view name) const;

    // The main colour and texture, "_Color" and "_MainTex".
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    Color MainColor() const { return GetColor("_Color"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    // Fixed-function state.
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;
    int renderQueue = kQueueOpaque;
    // Alpha blending without depth writes in the transparent queue.
    void MakeTransparent(BlendMode mode = BlendMode::Alpha);

    // Creation order: the renderer sorts by it so runs draw in the same order.
    uint64_t Id() const { return id_; }

    enum class ParamType { Float, Vector, Texture };
    struct Param {
        std::string name;
        ParamType type = ParamType::Float;
        glm::vec4 value{0.0f};
        TexturePtr texture;
    };
    const std::vector<Param>& Params() const { return params_; }

private:
    Param& Slot(std::string_view name, ParamType type);
    const Param* FindParam(std::string_view name) const;

    ShaderPtr shader_;
    std::vector<Param> params_;
    uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace vex
