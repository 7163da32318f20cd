#pragma once
// Writing a snapshot's JSON straight into its buffer. A busy server writes twenty thousand
// snapshots of several kilobytes a second: the record codec's writer appends every key and
// number to a string on its own, and that bookkeeping cost more than the texts themselves.
// Here a record's fields go through the same Fields lists, in the same order, with the same
// number and string texts as JsonWriter gives (the server's tests compare the two byte for
// byte), into room made once per field. Pieces several snapshots share (a planet as every seat
// sees it, an event) are written once and copied.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/JsonCodec.h"

namespace vex::snapshot_text {

// Appends to a string through a raw pointer: the string is grown ahead (its tail is scratch
// until Finish cuts it to what was written).
class Out {
public:
    explicit Out(std::string& s) : s_(s), n_(s.size()) {}
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    ~Out() { Finish(); }

    // At least k bytes to write at the returned place; Done(end) keeps what was written.
    char* Room(size_t k) {
        if (s_.size() - n_ < k) Grow(k);
        return s_.data() + n_;
    }
    void Done(const char* end) { n_ = static_cast<size_t>(end - s_.data()); }
    void Append(const char* p, size_t k) {
        std::memcpy(Room(k), p, k);
        n_ += k;
    }
    void Append(std::string_view v) { Append(v.data(), v.size()); }
    void Put(char c) {
        *Room(1) = c;
        ++n_;
    }
    size_t Size() const { return n_; }
    // What has been written from offset `from` on.
    std::string_view Since(size_t from) const { return {s_.data() + from, n_ - from}; }
    void Finish() { s_.resize(n_); }

private:
    // Grown with what is written, not to the string's whole capacity: resizing clears the new
    // room, and a kept string's capacity may be far more than this text needs.
    void Grow(size_t k) { s_.resize(std::max({n_ + k, n_ * 2, size_t(1024)})); }
    std::string& s_;
    size_t n_;
};

// Room for any number's text, as in JsonWriter.
inline constexpr size_t kNumberRoom = JsonWriter::kNumberRoom;

inline char* PutNumber(char* p, bool v) {
    const size_t n = v ? 4 : 5;
    std::memcpy(p, v ? "true" : "false", n);
    return p + n;
}
template <class T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
inline char* PutNumber(char* p, T v) {
    return std::to_chars(p, p + kNumberRoom, v).ptr;
}
// The shortest text that reads back to the same value, with ".0" on a whole one; null when
// not finite.
template <class T>
    requires std::is_floating_point_v<T>
inline char* ConvertNumber(char* p, T v) {
    if (!std::isfinite(v)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    char* end = std::to_chars(p, p + kNumberRoom - 2, v).ptr;
    for (const char* q = p; q != end; ++q)
        if (*q == '.' || *q == 'e') return end;
    end[0] = '.';
    end[1] = '0';
    return end + 2;
}

// The texts of recently written floats. The same values come again and again: a planet's
// place in its record, in every explored area and in troop sight; a fleet's place and delay in
// the snapshot of every seat that sees it. A lookup costs a fraction of a conversion.
class FloatTexts {
public:
    static char* Put(char* p, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Entry& e = Table()[(bits * 2654435761u) >> (32 - kBits)];
        if (e.length == 0 || e.bits != bits) {
            char* end = ConvertNumber(e.text, v);
            e.length = static_cast<uint8_t>(end - e.text);
            e.bits = bits;
        }
        std::memcpy(p, e.text, sizeof e.text);  // a fixed-size copy; only length bytes count
        return p + e.length;
    }

private:
    static constexpr int kBits = 16;  // 2 MiB: a busy server's values of a tenth of a second
    struct Entry {
        uint32_t bits = 0;
        uint8_t length = 0;  // 0: empty
        char text[27];       // a float's text is at most 17 characters
    };
    static Entry* Table() {
        thread_local std::vector<Entry> table(size_t(1) << kBits);  // one per thread: no locks
        return table.data();
    }
};
static_assert(kNumberRoom >= 27, "a cached float text is copied whole");

template <class T>
    requires std::is_floating_point_v<T>
inline char* PutNumber(char* p, T v) {
    if (v == 0 && !std::signbit(v)) {  // most timers and remainders: no conversion needed
        std::memcpy(p, "0.0", 3);
        return p + 3;
    }
    if constexpr (std::is_same_v<T, float>)
        return FloatTexts::Put(p, v);
    else
        return ConvertNumber(p, v);
}

// A string value: plain ones copied between quotes, anything needing escapes or a check of its
// UTF-8 written by JsonWriter itself.
inline void PutText(Out& o, std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    bool plain = true;
    for (size_t i = 0; i < s.size() && plain; ++i) plain = json_detail::kPlainBytes[b[i]];
    if (plain) {
        char* p = o.Room(s.size() + 2);
        *p++ = '"';
        std::memcpy(p, s.data(), s.size());
        p += s.size();
        *p++ = '"';
        o.Done(p);
        return;
    }
    std::string escaped;
    JsonWriter w(escaped);
    w.Value(s);
    o.Append(escaped);
}

template <class T>
void PutValue(Out& o, const T& v);

// One record's fields, in the order its Fields lists them. Hooks (see PlanetPieces) may take
// over a field by its name.
template <class Hook>
struct Fields {
    Out& o;
    Hook& hook;
    bool first = true;

    // ,"key": (the comma unless first). Field names are plain: they need no escapes.
    void Key(std::string_view key) {
        char* p = o.Room(key.size() + 4);
        if (!first) *p++ = ',';
        first = false;
        *p++ = '"';
        std::memcpy(p, key.data(), key.size());
        p += key.size();
        *p++ = '"';
        *p++ = ':';
        o.Done(p);
    }

    template <size_t N, class F>
    void operator()(const char (&key)[N], F& field) {
        if (hook.Take(*this, std::string_view(key, N - 1), field)) return;
        if constexpr (json_detail::IsOptional<F>::value) {
            if (!field) return;  // an empty optional is an absent key
        }
        if constexpr (json_detail::kScalar<F>) {
            // Key and number in one piece of room.
            char* p = o.Room(N + 3 + kNumberRoom);
            if (!first) *p++ = ',';
            first = false;
            *p++ = '"';
            std::memcpy(p, key, N - 1);
            p += N - 1;
            *p++ = '"';
            *p++ = ':';
            o.Done(PutNumber(p, field));
        } else {
            Key(std::string_view(key, N - 1));
            if constexpr (json_detail::IsOptional<F>::value)
                PutValue(o, *field);
            else
                PutValue(o, field);
        }
    }
};

// No field taken over.
struct NoHook {
    template <class V, class F>
    bool Take(V&, std::string_view, F&) {
        return false;
    }
};

template <class Hook, class T>
void PutRecord(Out& o, T& record, Hook& hook) {
    o.Put('{');
    Fields<Hook> fields{o, hook};
    record.Fields(fields);
    o.Put('}');
}

template <class T>
void PutValue(Out& o, const T& v) {
    if constexpr (json_detail::kScalar<T>) {
        o.Done(PutNumber(o.Room(kNumberRoom), v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        PutText(o, v);
    } else if constexpr (json_detail::IsVector<T>::value || json_detail::IsStdArray<T>::value) {
        o.Put('[');
        bool first = true;
        for (const auto& e : v) {
            if (!first) o.Put(',');
            first = false;
            PutValue(o, e);
        }
        o.Put(']');
    } else if constexpr (JsonRecord<T>) {
        NoHook none;
        PutRecord(o, const_cast<T&>(v), none);  // Fields only reads when writing
    } else {
        static_assert(json_detail::kUnsupported<T>, "type not supported by the snapshot writer");
    }
}

template <class T>
void PutBits(std::string& out, const T& v);
struct BitsVisit {
    std::string& out;
    template <class F>
    void operator()(std::string_view, F& field) {
        PutBits(out, field);
    }
};

// The bits of every field of a record, one after another (a list's length first): equal bits,
// equal text. Used to tell whether a record written before can be copied again.
template <class T>
void PutBits(std::string& out, const T& v) {
    if constexpr (std::is_arithmetic_v<T>) {
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        PutBits(out, v.size());
        out.append(v);
    } else if constexpr (json_detail::IsVector<T>::value || json_detail::IsStdArray<T>::value) {
        PutBits(out, v.size());
        for (const auto& e : v) PutBits(out, e);
    } else if constexpr (json_detail::IsOptional<T>::value) {
        PutBits(out, v.has_value());
        if (v) PutBits(out, *v);
    } else if constexpr (JsonRecord<T>) {
        BitsVisit visit{out};
        const_cast<T&>(v).Fields(visit);  // Fields only reads here
    } else {
        static_assert(json_detail::kUnsupported<T>, "type not supported");
    }
}

}  // namespace vex::snapshot_text
