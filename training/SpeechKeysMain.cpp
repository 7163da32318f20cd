// training-speech-keys FILE: writes every key the lesson narration can look up, as a JSON
// array of strings in UTF-8, to FILE. The narration clips are rendered from this list at build
// time, so the order is stable and every key appears once.
#include <cstdio>
#include <string>

#include "training/SpeechKeyList.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: training-speech-keys FILE\n");
        return 2;
    }
    const std::string json = vex::SpeechKeysJson();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "training-speech-keys: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(json.data(), 1, json.size(), f) == json.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "training-speech-keys: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
