#include <gtest/gtest.h>

// Filled in with the game hook.
