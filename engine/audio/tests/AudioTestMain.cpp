#include <gtest/gtest.h>
#include <stdlib.h>

// Run alone, the tests still get OpenAL Soft's null backend: it mixes in real time without any
// sound card, so playback states behave as on a real device. CTest sets the variable itself.
int main(int argc, char** argv) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
