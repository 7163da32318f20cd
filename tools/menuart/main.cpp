// Paints the menus' logo and galaxy backdrop into the build's assets:
//   vex-menuart LOGO.png GALAXY.png
#include <cstdio>
#include <string>

#include "art/menu/MenuGalaxyArt.h"
#include "art/menu/MenuLogoArt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOGO.png GALAXY.png\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!vex::WritePngMakingFolder(argv[1], vex::MenuLogoArt::PaintImage(), &error) ||
        !vex::WritePngMakingFolder(argv[2], vex::MenuGalaxyArt::PaintImage(), &error)) {
        std::fprintf(stderr, "vex-menuart: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
