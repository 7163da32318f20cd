#pragma once
#include <cstddef>

namespace vex::bench {

// Heap allocations made by the whole program so far (operator new is replaced in
// AllocationCounter.cpp), so a benchmark can show what one decode allocates once settled.
size_t AllocationCount();

}  // namespace vex::bench
