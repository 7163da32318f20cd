/*
 * Keeps one process-wide alive flag and generation count, both atomic; the count rises before the
 * flag turns true.
 */
#include "engine/gl/GlContext.h"

#include <atomic>

namespace vex {
namespace {
std::atomic<bool> glAlive{false};
std::atomic<uint64_t> glGeneration{0};
}  // namespace
bool GlContextAlive() { return glAlive.load(); }
void SetGlContextAlive(bool alive) {
    if (alive) ++glGeneration;
    glAlive.store(alive);
}
uint64_t GlGeneration() { return glGeneration.load(); }
}  // namespace vex
