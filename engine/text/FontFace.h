#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// One typeface loaded through FreeType from a file or from bytes in memory. The bytes are kept
// for the life of the face (FreeType reads them lazily). A face that failed to load stays
// usable: it reports IsLoaded() false and the glyph cache draws fallback boxes for it.
class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool LoadFile(const std::string& path);
    bool LoadBytes(std::vector<uint8_t> bytes);

    bool IsLoaded() const { return face_ != nullptr; }
    const std::string& Error() const { return error_; }
    const std::string& FamilyName() const { return family_; }

    // The FreeType handle (FT_Face) for the glyph cache; null when not loaded.
    void* Handle() const { return face_; }
    // Glyph index of a code point; 0 means the face has no such glyph.
    uint32_t GlyphIndex(uint32_t codePoint) const;
    bool HasKerning() const { return hasKerning_; }

private:
    void Release();

    std::vector<uint8_t> bytes_;
    void* face_ = nullptr;
    std::string error_;
    std::string family_;
    bool hasKerning_ = false;
};

}  // namespace vex
