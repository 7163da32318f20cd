/*
 * Turns pairs of GLSL sources into linked programs and hands them out by name. Find looks first
 * among the linked shaders, then among the recorded failures, and only then on disk, passing what
 * it reads to Add, which links it and files the result in one of the two maps. A name that failed
 * keeps failing without another disk read until Add succeeds for it. Failures return null and
 * leave their reason in lastError_, which a later success does not clear.
 */
#include "engine/render/Shader.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/gl/GlProgram.h"
#include "engine/render/Gl.h"

namespace vex {
namespace {

// Shaders that fail to link use up an id too, so the ids of usable shaders rise but may have gaps.
uint64_t NextShaderId() {
    static uint64_t next = 1;
    return next++;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

ShaderLibrary*& GlobalSlot() {
    static ShaderLibrary* library = nullptr;
    return library;
}

}  // namespace

Shader::Shader(std::string name, const std::string& vertexSource, const std::string& fragmentSource)
    : name_(std::move(name)), id_(NextShaderId()) {
    program_ = LinkGlProgram(vertexSource, fragmentSource, error_);
    if (program_) glGeneration_ = GlGeneration();
}

// A program name means something only in the context that made it, so it is deleted only while its
// generation is current.
Shader::~Shader() {
    if (program_ && GlHandlesCurrent(glGeneration_)) glDeleteProgram(program_);
}

int Shader::UniformLocation(std::string_view name) {
    if (!program_) return -1;
    auto it = locations_.find(std::string(name));
    if (it != locations_.end()) return it->second;
    const std::string key(name);
    const int loc = glGetUniformLocation(program_, key.c_str());
    // A location of -1 is stored as well, so GL is asked once per name even for absent uniforms.
    locations_.emplace(key, loc);
    return loc;
}

ShaderLibrary::ShaderLibrary(std::string assetRoot) : root_(std::move(assetRoot)) {}

ShaderLibrary* ShaderLibrary::Global() { return GlobalSlot(); }
void ShaderLibrary::SetGlobal(ShaderLibrary* library) { GlobalSlot() = library; }

ShaderPtr ShaderLibrary::Add(std::string name, const std::string& vertexSource, const std::string& fragmentSource) {
    auto shader = std::make_shared<Shader>(name, vertexSource, fragmentSource);
    if (!shader->Valid()) {
        lastError_ = "shader '" + name + "': " + shader->Error();
        failures_[name] = lastError_;
        return nullptr;
    }
    // Replaces an earlier shader of that name; holders of the old pointer keep the old program
    // alive.
    cache_[name] = shader;
    failures_.erase(name);
    return shader;
}

ShaderPtr ShaderLibrary::Find(std::string_view requested) {
    std::string name(requested);
    // Stripping the 8-character prefix first makes "Shaders/Vex/Blit" and "Vex/Blit" share one
    // cache entry.
    if (name.rfind("Shaders/", 0) == 0) name = name.substr(8);
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (auto it = failures_.find(name); it != failures_.end()) {
        lastError_ = it->second;
        return nullptr;
    }
    // Names are relative paths inside the shader folder: no way out of it, no odd characters.
    bool safe = !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '.')) safe = false;
    if (!safe) {
        lastError_ = "shader name '" + name + "' is not a plain relative name";
        failures_[name] = lastError_;
        return nullptr;
    }
    const std::string base = root_ + "/Shaders/" + name;
    std::string vs, fs;
    if (!ReadFile(base + ".vert", vs) || !ReadFile(base + ".frag", fs)) {
        lastError_ = "shader '" + name + "': missing " + base + ".vert or .frag";
        failures_[name] = lastError_;
        return nullptr;
    }
    return Add(name, vs, fs);
}

}  // namespace vex
