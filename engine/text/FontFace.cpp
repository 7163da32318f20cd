/*
 * Loads one typeface into FreeType and gives out its glyph indices. LoadFile reads the whole file
 * and hands the bytes to LoadBytes, which first drops the face held before, so a failed load
 * leaves no face and puts the reason in error_. The faces all share the one library object from
 * Library().
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

namespace vex {
namespace {

// FreeType wants one library object; the GUI only touches it from the frame thread.
FT_Library Library() {
    // Built once, on first use. If FreeType fails to start, lib stays null and it is not tried
    // again, so every later load fails too.
    static struct Holder {
        FT_Library lib = nullptr;
        Holder() {
            if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        }
        ~Holder() {
            if (lib) FT_Done_FreeType(lib);
        }
    } holder;
    return holder.lib;
}

}  // namespace

FontFace::FontFace() = default;
FontFace::~FontFace() { Release(); }

// Closes the face while bytes_ is still there, because FreeType reads from that buffer. The
// destructor relies on this: its body runs before the members are destroyed.
void FontFace::Release() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    face_ = nullptr;
    hasKerning_ = false;
    family_.clear();
}

bool FontFace::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Release();
        error_ = "cannot open font file '" + path + "'";
        return false;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!LoadBytes(std::move(bytes))) {
        error_ += " ('" + path + "')";
        return false;
    }
    return true;
}

bool FontFace::LoadBytes(std::vector<uint8_t> bytes) {
    Release();
    error_.clear();
    FT_Library lib = Library();
    if (!lib) {
        error_ = "FreeType could not start";
        return false;
    }
    if (bytes.empty()) {
        error_ = "font data is empty";
        return false;
    }
    bytes_ = std::move(bytes);
    FT_Face face = nullptr;
    const FT_Error err = FT_New_Memory_Face(lib, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face);
    if (err != 0 || !face) {
        error_ = "not a font FreeType can read (error " + std::to_string(err) + ")";
        bytes_.clear();
        return false;
    }
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        bytes_.clear();
        error_ = "font is not scalable";
        return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    face_ = face;
    hasKerning_ = FT_HAS_KERNING(face);
    // FreeType may leave family_name null, which a std::string cannot be assigned from.
    if (face->family_name) family_ = face->family_name;
    return true;
}

uint32_t FontFace::GlyphIndex(uint32_t codePoint) const {
    if (!face_) return 0;
    return FT_Get_Char_Index(static_cast<FT_Face>(face_), codePoint);
}

}  // namespace vex
