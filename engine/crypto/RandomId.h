#pragma once
#include <cstddef>
#include <string>

namespace vex {

// Unpredictable bytes from OpenSSL's generator (seeded by the operating system). False when the
// generator cannot deliver; the buffer must then not be used.
bool RandomBytes(void* out, size_t size);

// 2 * byteCount lower-case hex digits of unpredictable bytes; empty when the generator fails,
// so a caller can never hand out a predictable token by mistake.
std::string RandomHex(size_t byteCount);

// An identifier for records, installations and sessions: 32 lower-case hex digits (128 bits).
inline std::string RandomId() { return RandomHex(16); }

}  // namespace vex
