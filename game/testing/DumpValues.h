#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <simdjson.h>

namespace vex::test {

// A dump's values read leniently: a missing or mistyped value reads as empty, -1 or false, so a
// test's expectation fails with what it found rather than the test throwing.
inline std::string Str(simdjson::dom::element e) {
    std::string_view v;
    return e.get_string().get(v) ? std::string() : std::string(v);
}
inline int64_t Int(simdjson::dom::element e) {
    int64_t v = -1;
    return e.get_int64().get(v) ? -1 : v;
}
inline bool Flag(simdjson::dom::element e) {
    bool v = false;
    return e.get_bool().get(v) ? false : v;
}
inline bool Has(simdjson::simdjson_result<simdjson::dom::element> e) { return !e.error(); }

}  // namespace vex::test
