// Paints the menus' logo and galaxy backdrop into the build's assets:
//   vex-menuart LOGO.png GALAXY.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "art/menu/MenuGalaxyArt.h"
#include "art/menu/MenuLogoArt.h"

namespace {

bool Write(const std::filesystem::path& out, const vex::Image& picture) {
    std::error_code ec;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "vex-menuart: cannot create %s: %s\n", out.parent_path().string().c_str(), ec.message().c_str());
        return false;
    }
    std::string error;
    if (!vex::WritePng(out.string(), picture, &error)) {
        std::fprintf(stderr, "vex-menuart: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOGO.png GALAXY.png\n", argv[0]);
        return 2;
    }
    if (!Write(argv[1], vex::MenuLogoArt::PaintImage())) return 1;
    if (!Write(argv[2], vex::MenuGalaxyArt::PaintImage())) return 1;
    return 0;
}
