#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Streaming JSON writer into a caller's string: no intermediate tree, commas and escapes handled
// here. Numbers use the shortest text that reads back to the same value (std::to_chars), so the
// same values always give byte-identical output; a float or double with a whole value still
// carries its decimal point ("0.0", "12.0") so every reader sees a decimal, not an integer.
// Non-finite numbers are written as null. Bytes of a string that are not valid UTF-8 are written
// as U+FFFD: one broken nickname must not make a whole snapshot unreadable.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) { first_.reserve(16); }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void Value(bool v);
    void Value(int32_t v) { Value(static_cast<int64_t>(v)); }
    void Value(int64_t v);
    void Value(uint32_t v) { Value(static_cast<uint64_t>(v)); }
    void Value(uint64_t v);
    void Value(float v);
    void Value(double v);
    void Value(std::string_view v);
    void Value(const char* v) { Value(std::string_view(v)); }
    void Null();
    // Already encoded JSON, written as one value.
    void Raw(std::string_view json);

    template <class T>
    void Field(std::string_view key, const T& v) {
        Key(key);
        Value(v);
    }

    std::string& Out() { return out_; }

    // Keys and texts up to this many bytes are assembled on the stack.
    static constexpr size_t kShortPiece = 64;

private:
    bool NeedsComma();
    size_t Lead(char* buf);
    void Separate();
    void Open(char bracket);
    void Close(char bracket);
    template <class T>
    void Integer(T v);
    template <class T>
    void Real(T v);
    // A quoted (and if need be escaped) string after its comma; a key also gets its colon.
    void Text(std::string_view s, bool asKey);
    void Escaped(std::string_view s);
    static char* Decimal(char* begin, char* end);

    std::string& out_;
    std::vector<char> first_;  // per open container: no element written yet
    bool afterKey_ = false;
};

}  // namespace vex
