#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vex {

namespace json_detail {
// Bytes that go into a JSON string as they are: printable ASCII other than '"' and '\\'.
inline constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();
}  // namespace json_detail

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
    // A key from a string literal (every record field): its length is known here, so the quoted
    // key and its comma go out as one fixed-size copy.
    template <size_t N>
    void Key(const char (&key)[N]) {
        char buf[N + 3];
        char* end = LiteralKey(buf, key);
        if (!end) return Key(std::string_view(key));
        out_.append(buf, static_cast<size_t>(end - buf));
        afterKey_ = true;
    }
    // A literal key and a number or bool after it in one append: most of a snapshot's fields.
    template <size_t N, class T>
    void Member(const char (&key)[N], T v) {
        char buf[N + 3 + kNumberRoom];
        char* end = LiteralKey(buf, key);
        if (!end) {
            Key(std::string_view(key));
            Value(v);
            return;
        }
        end = Put(end, v);
        out_.append(buf, static_cast<size_t>(end - buf));
    }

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
    template <size_t N, class T>
    void Field(const char (&key)[N], const T& v) {
        if constexpr (std::is_arithmetic_v<T>) {
            Member(key, v);
        } else {
            Key(key);
            Value(v);
        }
    }

    std::string& Out() { return out_; }

    // Keys and texts up to this many bytes are assembled on the stack.
    static constexpr size_t kShortPiece = 64;
    // Room for any number's text: the longest double ("-2.2250738585072014e-308") and ".0".
    static constexpr size_t kNumberRoom = 32;

private:
    bool NeedsComma() {
        if (afterKey_) {
            afterKey_ = false;
            return false;
        }
        if (first_.empty()) return false;
        bool comma = !first_.back();
        first_.back() = false;
        return comma;
    }
    // Writes [,]"key": into buf and returns its end, or nullptr (nothing consumed) when the key
    // is long, not what its array holds (a char buffer), or needs escaping.
    template <size_t N>
    char* LiteralKey(char* buf, const char (&key)[N]) {
        constexpr size_t len = N - 1;
        if constexpr (N == 0 || len > kShortPiece) {
            return nullptr;
        } else {
            if (std::char_traits<char>::length(key) != len) return nullptr;
            for (size_t i = 0; i < len; ++i)
                if (!json_detail::kPlainBytes[static_cast<unsigned char>(key[i])]) return nullptr;
            char* p = buf;
            if (NeedsComma()) *p++ = ',';
            *p++ = '"';
            std::memcpy(p, key, len);
            p += len;
            *p++ = '"';
            *p++ = ':';
            return p;
        }
    }
    // A value's text at p (room for kNumberRoom bytes); returns its end.
    static char* Put(char* p, bool v);
    static char* Put(char* p, int32_t v) { return Put(p, static_cast<int64_t>(v)); }
    static char* Put(char* p, int64_t v);
    static char* Put(char* p, uint32_t v) { return Put(p, static_cast<uint64_t>(v)); }
    static char* Put(char* p, uint64_t v);
    static char* Put(char* p, float v);
    static char* Put(char* p, double v);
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
