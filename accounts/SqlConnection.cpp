/*
 * Reads cells as integers; empty, non-numeric or out-of-range text gives 0.
 */
#include "accounts/SqlConnection.h"

#include <charconv>

namespace vex {

int64_t SqlRows::Int(size_t row, int column) const {
    const std::string& text = Text(row, column);
    int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

}  // namespace vex
