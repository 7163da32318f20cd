/*
 * Builds a GL program in three steps that can each fail: vertex stage, fragment stage, link. A
 * failing step frees what the earlier ones made and returns 0, so the caller gets either a linked
 * program or one message in error. On success error is left untouched.
 */
#include "engine/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace vex {
namespace {

// The driver's log with the given prefix; drivers may report an empty log, hence the fallback.
template <class LengthOf, class LogOf>
std::string DriverLog(GLuint object, const char* prefix, LengthOf lengthOf, LogOf logOf) {
    GLint length = 0;
    lengthOf(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that log[0] can be read below even when the driver reports a length of
    // 0.
    std::vector<char> log(size_t(length > 1 ? length : 1), '\0');
    logOf(object, GLsizei(log.size()), nullptr, log.data());
    return std::string(prefix) + (log[0] ? log.data() : "(no log from the driver)");
}

GLuint CompileStage(GLenum stage, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    // The length is passed along because a string_view need not end in a zero byte.
    const GLint length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    const char* prefix = stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ";
    error = DriverLog(shader, prefix, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned LinkGlProgram(std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps what it needs; the stages are only flagged and go with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    // The log belongs to the program object, so it is read before the program is deleted.
    error = DriverLog(program, "link: ", glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

}  // namespace vex
