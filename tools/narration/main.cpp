// narrate: renders the training narration, the Admiral reading every lesson instruction, into
// Ogg Vorbis clips with their catalog. Run by the build; players never run it.
//   narrate --keys FILE --out DIR [--jobs N] [--espeak PROGRAM] [--oggenc PROGRAM] [--force]
//   narrate --phonemes --keys FILE [--espeak PROGRAM]   (prints what the voice would read)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/narration/Narrator.h"

namespace {

constexpr const char* kUsage =
    "usage: narrate --keys FILE --out DIR [--jobs N] [--espeak PROGRAM] [--oggenc PROGRAM] [--force]\n"
    "       narrate --phonemes --keys FILE [--espeak PROGRAM]\n";

struct Command {
    vex::narration::NarrateOptions options;
    bool phonemes = false;
};

bool ParseJobs(const char* text, int& jobs) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > 64) return false;
    jobs = static_cast<int>(n);
    return true;
}

// Fills the command from the arguments; false (with the reason printed) when they make no sense.
bool Parse(int argc, char** argv, Command& command) {
    auto& o = command.options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--phonemes") {
            command.phonemes = true;
        } else if (arg == "--force") {
            o.force = true;
        } else if (!hasValue) {
            std::fprintf(stderr, "narrate: %s needs a value (or is unknown)\n", argv[i]);
            return false;
        } else if (arg == "--keys") {
            o.keyFile = argv[++i];
        } else if (arg == "--out") {
            o.outDir = argv[++i];
        } else if (arg == "--espeak") {
            o.espeak = argv[++i];
        } else if (arg == "--oggenc") {
            o.oggenc = argv[++i];
        } else if (arg == "--jobs") {
            if (!ParseJobs(argv[++i], o.jobs)) {
                std::fprintf(stderr, "narrate: --jobs takes a number from 1 to 64, not '%s'\n", argv[i]);
                return false;
            }
        } else {
            std::fprintf(stderr, "narrate: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    if (o.keyFile.empty() || (!command.phonemes && o.outDir.empty())) {
        std::fputs(command.phonemes ? "narrate: --keys is required\n" : "narrate: --keys and --out are required\n", stderr);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Command command;
    if (!Parse(argc, argv, command)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (command.phonemes) {
        auto text = vex::narration::DescribePhonemes(command.options);
        if (!text.Ok()) {
            std::fprintf(stderr, "narrate: %s\n", text.error.c_str());
            return 1;
        }
        std::fputs(text.value.c_str(), stdout);
        return 0;
    }
    auto report = vex::narration::Narrate(command.options);
    if (!report.Ok()) {
        std::fprintf(stderr, "narrate: %s\n", report.error.c_str());
        return 1;
    }
    const auto& r = report.value;
    std::printf("narrate: %zu lines, %zu rendered, %zu reused, %zu removed\n", r.lines, r.rendered, r.reused, r.removed);
    return 0;
}
