#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/IoResult.h"

namespace vex::narration {

// One run of an outside program. The arguments go straight to the program (no shell ever sees
// them), its input is empty, and what it prints (both streams) lands in the log file.
struct ProgramRun {
    std::vector<std::string> arguments;  // the program first; found on PATH unless it has a '/'
    std::filesystem::path log;
    double timeoutSeconds = 120;  // a hung synthesiser must not hold the build forever
    std::filesystem::path workingDirectory{};  // empty: the caller's
};

// Success when the program ran and exited with 0; otherwise why not (could not start, exit
// code, signal, time-out), with the end of its log.
IoStatus RunProgram(const ProgramRun& run);

// Like RunProgram, and the log's text on success (a program's answer on its output).
IoResult<std::string> RunProgramForOutput(const ProgramRun& run);

}  // namespace vex::narration
