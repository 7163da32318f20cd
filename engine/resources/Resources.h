#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/IoResult.h"

namespace vex {

// What kind of asset a lookup is for; it decides which file extensions are tried.
enum class ResourceKind { Any, Text, Image, Font, Shader, Audio };

// The game's assets, named by path without extension ("Audio/Sfx/Battle-1", "Collection/catalog").
// A name is looked up as the exact file first, then with each known extension of its kind in
// this order:
//   Text   .json .txt
//   Image  .png .jpg .jpeg
//   Font   .ttf .otf
//   Shader .glsl .vert .frag
//   Audio  .ogg .wav
//   Any    all of the above, in that order
// Names use '/' and stay inside the assets directory: absolute paths, "..", ".", empty parts and
// backslashes are refused with an error. (Symbolic links inside the assets directory are
// followed; the build may link large files in rather than copy them.)
class Resources {
public:
    explicit Resources(std::filesystem::path root);

    // VEX_ASSET_DIR when set, else the "assets" folder beside the running program.
    static std::filesystem::path DefaultRoot();
    static std::span<const std::string_view> Extensions(ResourceKind kind);

    const std::filesystem::path& Root() const { return root_; }

    // The file a resource name stands for.
    IoResult<std::filesystem::path> Resolve(std::string_view name, ResourceKind kind = ResourceKind::Any) const;
    bool Exists(std::string_view name, ResourceKind kind = ResourceKind::Any) const;

    IoResult<std::string> LoadText(std::string_view name, ResourceKind kind = ResourceKind::Text) const;
    IoResult<std::vector<uint8_t>> LoadBytes(std::string_view name, ResourceKind kind = ResourceKind::Any) const;

    // The resources directly inside a folder ("Audio/Sfx" -> "Battle-1", "Battle-2", ...): names
    // without their known extension, sorted bytewise, each once (two files differing only in
    // extension are one resource). With a kind other than Any only files of that kind count.
    // Hidden files (leading '.') are skipped.
    IoResult<std::vector<std::string>> List(std::string_view folder, ResourceKind kind = ResourceKind::Any) const;

    // Checks a resource name and gives the relative path it means, or an error.
    static IoResult<std::filesystem::path> CheckName(std::string_view name, bool allowEmpty = false);

private:
    std::filesystem::path root_;
};

}  // namespace vex
