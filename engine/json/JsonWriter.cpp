#include "engine/json/JsonWriter.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>

namespace vex {

void JsonWriter::Separate() {
    if (NeedsComma()) out_ += ',';
}

// Short pieces (a key, a number, a short text) are put together on the stack with their comma
// and appended in one go: a snapshot is tens of thousands of them.
size_t JsonWriter::Lead(char* buf) {
    if (!NeedsComma()) return 0;
    buf[0] = ',';
    return 1;
}

// Copies a short string that needs no escaping into buf between quotes; false if it needs care.
static bool QuotePlain(std::string_view s, char* buf, size_t& n);

void JsonWriter::Open(char bracket) {
    Separate();
    out_ += bracket;
    first_.push_back(true);
}

// A stray End* (more ends than begins) is a caller's fault; it must not corrupt memory here.
void JsonWriter::Close(char bracket) {
    out_ += bracket;
    if (!first_.empty()) first_.pop_back();
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
    Text(key, true);
    afterKey_ = true;
}

void JsonWriter::Text(std::string_view s, bool asKey) {
    char buf[kShortPiece + 4];  // comma, two quotes, colon
    size_t n = 0;
    const bool comma = NeedsComma();
    if (comma) buf[n++] = ',';
    if (QuotePlain(s, buf, n)) {
        if (asKey) buf[n++] = ':';
        out_.append(buf, n);
        return;
    }
    if (comma) out_ += ',';
    Escaped(s);
    if (asKey) out_ += ':';
}

void JsonWriter::Value(bool v) {
    Separate();
    out_ += v ? "true" : "false";
}

template <class T>
void JsonWriter::Integer(T v) {
    char buf[32];
    size_t n = Lead(buf);
    auto r = std::to_chars(buf + n, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

template <class T>
void JsonWriter::Real(T v) {
    if (!std::isfinite(v)) {
        Null();
        return;
    }
    char buf[48];
    size_t n = Lead(buf);
    auto r = std::to_chars(buf + n, buf + sizeof buf - 2, v);  // room for Decimal's ".0"
    out_.append(buf, Decimal(buf + n, r.ptr));
}

char* JsonWriter::Put(char* p, bool v) {
    const size_t n = v ? 4 : 5;
    std::memcpy(p, v ? "true" : "false", n);
    return p + n;
}

char* JsonWriter::Put(char* p, int64_t v) { return std::to_chars(p, p + kNumberRoom, v).ptr; }
char* JsonWriter::Put(char* p, uint64_t v) { return std::to_chars(p, p + kNumberRoom, v).ptr; }

template <class T>
static char* PutReal(char* p, T v) {
    if (!std::isfinite(v)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    auto r = std::to_chars(p, p + JsonWriter::kNumberRoom - 2, v);  // room for ".0"
    for (const char* q = p; q != r.ptr; ++q)
        if (*q == '.' || *q == 'e') return r.ptr;
    r.ptr[0] = '.';
    r.ptr[1] = '0';
    return r.ptr + 2;
}

char* JsonWriter::Put(char* p, float v) { return PutReal(p, v); }
char* JsonWriter::Put(char* p, double v) { return PutReal(p, v); }

void JsonWriter::Value(int64_t v) { Integer(v); }
void JsonWriter::Value(uint64_t v) { Integer(v); }
void JsonWriter::Value(float v) { Real(v); }
void JsonWriter::Value(double v) { Real(v); }

// The shortest text of a finite number ends at end; a whole value gets ".0" there (the buffer
// has room) so it stays a decimal on the wire. Returns the new end.
char* JsonWriter::Decimal(char* begin, char* end) {
    for (const char* p = begin; p != end; ++p) {
        if (*p == '.' || *p == 'e') return end;
    }
    end[0] = '.';
    end[1] = '0';
    return end + 2;
}

void JsonWriter::Value(std::string_view v) { Text(v, false); }

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

void JsonWriter::Raw(std::string_view json) {
    Separate();
    out_ += json;
}

namespace {

// Length of the valid UTF-8 sequence starting at p (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the bytes there are not one.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
    auto tail = [&](size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 2) return 0;
        unsigned char lo = (c == 0xE0) ? 0xA0 : 0x80, hi = (c == 0xED) ? 0x9F : 0xBF;
        if (p[1] < lo || p[1] > hi) return 0;
        return tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 2) return 0;
        unsigned char lo = (c == 0xF0) ? 0x90 : 0x80, hi = (c == 0xF4) ? 0x8F : 0xBF;
        if (p[1] < lo || p[1] > hi) return 0;
        return tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

using json_detail::kPlainBytes;

static bool QuotePlain(std::string_view s, char* buf, size_t& n) {
    if (s.size() > JsonWriter::kShortPiece) return false;
    size_t at = n;
    buf[at++] = '"';
    for (char c : s) {
        if (!kPlainBytes[static_cast<unsigned char>(c)]) return false;
        buf[at++] = c;
    }
    buf[at++] = '"';
    n = at;
    return true;
}

void JsonWriter::Escaped(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && kPlainBytes[p[i]]) ++i;
    if (i == n) {  // the usual case (every key, most texts): one copy
        size_t at = out_.size();
        out_.resize(at + n + 2);
        char* d = out_.data() + at;
        d[0] = '"';
        std::memcpy(d + 1, s.data(), n);
        d[n + 1] = '"';
        return;
    }
    out_ += '"';
    // Plain runs are copied in one piece; only the bytes that need care stop the run.
    size_t run = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (kPlainBytes[c]) {
            ++i;
            continue;
        }
        out_.append(s.data() + run, i - run);
        if (c >= 0x80) {
            size_t len = Utf8SequenceLength(p + i, n - i);
            if (len != 0) {
                out_.append(s.data() + i, len);  // UTF-8 passes through as it is
                i += len;
            } else {
                out_ += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not part of valid UTF-8
                i += 1;
            }
            run = i;
            continue;
        }
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            default:
                out_ += "\\u00";
                out_ += hex[c >> 4];
                out_ += hex[c & 15];
        }
        ++i;
        run = i;
    }
    out_.append(s.data() + run, n - run);
    out_ += '"';
}

}  // namespace vex
