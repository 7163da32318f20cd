// Paints the commander portrait atlas into the build's assets:
//   vex-portraits OUTPUT.png
#include <cstdio>
#include <string>

#include "art/portraits/CommanderPortraitArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!vex::WritePngMakingFolder(argv[1], vex::CommanderPortraitArt::PaintAtlas(), &error)) {
        std::fprintf(stderr, "vex-portraits: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
