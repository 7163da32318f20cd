#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace vex {

void JsonWriter::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

void JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    first_.push_back(true);
}

void JsonWriter::EndObject() {
    out_ += '}';
    first_.pop_back();
}

void JsonWriter::BeginArray() {
    Separate();
    out_ += '[';
    first_.push_back(true);
}

void JsonWriter::EndArray() {
    out_ += ']';
    first_.pop_back();
}

void JsonWriter::Key(std::string_view key) {
    Separate();
    Escaped(key);
    out_ += ':';
    afterKey_ = true;
}

void JsonWriter::Value(bool v) {
    Separate();
    out_ += v ? "true" : "false";
}

void JsonWriter::Value(int64_t v) {
    Separate();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::Value(uint64_t v) {
    Separate();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::Value(float v) {
    Separate();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::Value(double v) {
    Separate();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::Value(std::string_view v) {
    Separate();
    Escaped(v);
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

void JsonWriter::Raw(std::string_view json) {
    Separate();
    out_ += json;
}

void JsonWriter::Escaped(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out_ += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            default:
                if (c < 0x20) {
                    out_ += "\\u00";
                    out_ += hex[c >> 4];
                    out_ += hex[c & 15];
                } else {
                    out_ += static_cast<char>(c);  // UTF-8 passes through as it is
                }
        }
    }
    out_ += '"';
}

}  // namespace vex
