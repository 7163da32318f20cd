// Paints the intro splash's wolf into the build's assets:
//   vex-keldaintro OUTPUT.png
#include <cstdio>
#include <string>

#include "art/splash/KeldaWolfArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!vex::WritePngMakingFolder(argv[1], vex::KeldaWolfArt::PaintImage(), &error)) {
        std::fprintf(stderr, "vex-keldaintro: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
