#pragma once
#include <string>
#include <string_view>

namespace vex {

// Compiles a vertex and a fragment stage of GLSL ES and links them into a program, the one
// way every GL user of the engine (renderer, GUI backend) builds its shaders. Needs a current
// context. Returns the program, or 0 with error naming what failed and the driver's log
// ("vertex stage: ...", "fragment stage: ...", "link: ..."); nothing is left allocated then.
unsigned LinkGlProgram(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);

}  // namespace vex
