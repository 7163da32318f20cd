// Paints the intro splash's wolf into the build's assets:
//   vex-keldaintro OUTPUT.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "art/splash/KeldaWolfArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "vex-keldaintro: cannot create %s: %s\n", out.parent_path().string().c_str(), ec.message().c_str());
        return 1;
    }
    const vex::Image art = vex::KeldaWolfArt::PaintImage();
    std::string error;
    if (!vex::WritePng(out.string(), art, &error)) {
        std::fprintf(stderr, "vex-keldaintro: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
