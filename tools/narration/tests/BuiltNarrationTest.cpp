// The narration this build rendered from the lessons' own texts, where the game reads it.
#include <gtest/gtest.h>

#include "tools/narration/tests/NarrationChecks.h"

namespace vex::narration {
namespace {

TEST(BuiltNarration, SpeaksEveryTrainingTextWhereTheGameReadsIt) {
#ifdef VEX_NARRATION_KEY_FILE
    test::ExpectNarrationMatchesKeys(VEX_NARRATION_KEY_FILE, VEX_TEST_ASSET_DIR);
#else
    GTEST_SKIP() << "the build has no training-speech-keys program yet, so no lesson narration";
#endif
}

}  // namespace
}  // namespace vex::narration
