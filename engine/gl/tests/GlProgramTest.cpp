/*
 * Tests program linking in a live GL context with good and broken sources, and how the test
 * context moves the alive flag and the generation. Each test makes its leak scope first and its GL
 * context second; locals are destroyed in reverse, so the context is torn down while the leak
 * checker is still told to look away.
 */
#include "engine/gl/GlProgram.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/gl/GlContext.h"
#include "engine/gl/tests/GlTestContext.h"

namespace vex {
namespace {

const std::string kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
    vUv = aPosition;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

const std::string kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 0.0, 1.0); }
)";

// Reads a varying the vertex stage never writes: each stage compiles, the pair does not link.
const std::string kFragmentWithStrayInput = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
out vec4 fragColor;
void main() { fragColor = vec4(vNormal, 1.0); }
)";

TEST(GlProgram, LinksGoodStagesAndNamesTheFailingOne) {
    test::DriverLeakScope driverLeaks;
    test::GlTestContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    EXPECT_TRUE(GlContextAlive());

    // A source that is only a view into a longer buffer: the stage must stop at the view's end.
    const std::string padded = kFragment + "this is not GLSL";
    // Ends where kFragment ends; if the length were ignored, the trailing words would reach the
    // compiler and fail the case.
    const std::string_view fragmentView(padded.data(), kFragment.size());
    struct Case {
        const char* name;
        std::string_view vertex;
        std::string_view fragment;
        const char* errorPrefix;  // nullptr: links
    };
    // The views in the table refer to the constants, to padded and to literals, which all outlive
    // the loop.
    const std::vector<Case> cases = {
        {"good pair", kVertex, kFragment, nullptr},
        {"fragment given as a view into a longer buffer", kVertex, fragmentView, nullptr},
        {"vertex does not compile", "#version 300 es\nvoid main() { gl_Position = oops; }\n", kFragment,
         "vertex stage: "},
        {"fragment does not compile", kVertex, "#version 300 es\nvoid main() { ; ; nope }\n", "fragment stage: "},
        {"empty vertex source", "", kFragment, "vertex stage: "},
        {"stages that do not fit together", kVertex, kFragmentWithStrayInput, "link: "},
    };
    for (const Case& c : cases) {
        std::string error;
        const unsigned program = LinkGlProgram(c.vertex, c.fragment, error);
        if (!c.errorPrefix) {
            EXPECT_NE(program, 0u) << c.name << ": " << error;
            EXPECT_EQ(glIsProgram(program), GL_TRUE) << c.name;
            EXPECT_EQ(error, "") << c.name;
            glDeleteProgram(program);
        } else {
            EXPECT_EQ(program, 0u) << c.name;
            // rfind from position 0 can match only at the start, so a result of 0 means the
            // message begins with the prefix.
            EXPECT_EQ(error.rfind(c.errorPrefix, 0), 0u) << c.name << ": " << error;
            EXPECT_GT(error.size(), std::string(c.errorPrefix).size()) << c.name << ": the driver's reason is kept";
        }
        // Checked after failures too: a build that fails must not leave a GL error behind for the
        // next case.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
    }
}

TEST(GlProgram, TheTestContextMarksGlAliveOnlyWhileItLives) {
    test::DriverLeakScope driverLeaks;
    uint64_t generation = 0;
    {
        test::GlTestContext gl;
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        // Kept past the end of the block, where it stands for handles made under this context.
        generation = GlGeneration();
        EXPECT_TRUE(GlHandlesCurrent(generation));
    }
    EXPECT_FALSE(GlContextAlive());
    EXPECT_FALSE(GlHandlesCurrent(generation));
    // With a second context the alive flag is true again, so it is the raised generation that
    // makes the old value stale.
    test::GlTestContext again;
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_FALSE(GlHandlesCurrent(generation)) << "handles of the old context are gone with it";
}

}  // namespace
}  // namespace vex
