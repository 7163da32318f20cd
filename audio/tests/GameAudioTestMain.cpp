#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // OpenAL Soft's null backend: a real mixer in real time without a sound card, so voices
    // are busy for as long as their clips last, on any machine.
    setenv("ALSOFT_DRIVERS", "null", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
