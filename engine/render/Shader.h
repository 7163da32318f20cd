#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vex {

// A linked GLSL ES 3.00 program. Vertex inputs use the fixed slots of Gl.h; uniforms are found
// by name and their locations cached.
class Shader {
public:
    // Compiles and links; on failure Valid() is false and Error() tells which stage and why.
    Shader(std::string name, const std::string& vertexSource, const std::string& fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return name_; }
    bool Valid() const { return program_ != 0; }
    const std::string& Error() const { return error_; }
    unsigned Program() const { return program_; }
    // -1 when the program has no such active uniform.
    int UniformLocation(std::string_view name);
    // Creation order, so sorting by shader is the same on every run.
    uint64_t Id() const { return id_; }

private:
    std::string name_;
    std::string error_;
    unsigned program_ = 0;
    uint64_t glGeneration_ = 0;
    uint64_t id_;
    std::unordered_map<std::string, int> locations_;
};

using ShaderPtr = std::shared_ptr<Shader>;

// Finds shaders by name under <assets>/Shaders: "Vexmora/PlanetSurface" reads
// Shaders/Vexmora/PlanetSurface.vert and .frag. A leading "Shaders/" is accepted too, so the
// resource path of a shader names the same program. Results (also failures) are cached.
class ShaderLibrary {
public:
    explicit ShaderLibrary(std::string assetRoot);

    // nullptr when the files are missing or do not compile; LastError() says which.
    ShaderPtr Find(std::string_view name);
    const std::string& LastError() const { return lastError_; }
    const std::string& AssetRoot() const { return root_; }
    // Registers a program from source (tests, generated shaders).
    ShaderPtr Add(std::string name, const std::string& vertexSource, const std::string& fragmentSource);

    // The library of the running app (set by App; null otherwise).
    static ShaderLibrary* Global();
    static void SetGlobal(ShaderLibrary* library);

private:
    std::string root_;
    std::string lastError_;
    std::unordered_map<std::string, ShaderPtr> cache_;
    std::unordered_map<std::string, std::string> failures_;
};

}  // namespace vex
