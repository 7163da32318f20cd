/*
 * Names the offending call on stderr, then aborts the process.
 */
#include "server/ThreadOwner.h"

#include <cstdio>
#include <cstdlib>

namespace vex {

void ThreadOwner::Violation(const char* where) {
    std::fprintf(stderr, "%s: called off its owner's thread\n", where);
    // abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace vex
