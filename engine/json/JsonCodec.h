#pragma once
// The one JSON codec for every record that crosses a wire or a file. A record declares its
// fields once, in order:
//
//     struct NetForce {
//         int32_t owner = 0;
//         int32_t ships = 0;
//         template <class V> void Fields(V& v) { v("owner", owner); v("ships", ships); }
//     };
//
// Writing emits every field in declared order (an empty std::optional field is left out).
// Reading goes by name: a missing key gives the field its default, an unknown key is ignored,
// a value of the wrong type is an error naming its path ("planets[3].ships: expected integer"),
// and on any error the destination is left exactly as it was. A successful read replaces the
// whole record: a key missing from this text takes the type's default, never the value the
// record held before (a snapshot without "events" has no events), while the record's lists
// keep their memory for the next read. Fields must list the same fields whatever the record
// holds.
//
// Field types: bool, int32_t, int64_t, uint32_t, float, double, std::string, records (anything
// with Fields), and std::vector, std::array and std::optional of any of these. Integers must be
// JSON integers within the field's range; float and double take any JSON number (a float
// field refuses one beyond its range) and read null, which the writer uses for non-finite
// numbers, as NaN. A std::array needs exactly its number of elements. An optional reads null as
// empty.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <simdjson.h>

#include "engine/json/JsonWriter.h"

namespace vex {

namespace json_detail {
struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};
}  // namespace json_detail

// A type the codec treats as a JSON object: it lists its fields with Fields.
template <class T>
concept JsonRecord = requires(T& t, json_detail::FieldProbe& probe) { t.Fields(probe); };

namespace json_detail {

using Element = simdjson::dom::element;
using Kind = simdjson::dom::element_type;

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> inline constexpr bool kUnsupported = false;

template <class T>
inline constexpr bool kInteger = std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                                 std::is_same_v<T, uint32_t>;
template <class T>
inline constexpr bool kDecimal = std::is_same_v<T, float> || std::is_same_v<T, double>;

// ---- writing ----------------------------------------------------------------------------

template <class T>
void Emit(JsonWriter& w, const T& v);

template <class T>
inline constexpr bool kScalar = std::is_same_v<T, bool> || kInteger<T> || kDecimal<T>;

struct EmitFields {
    JsonWriter& w;
    template <class F>
    void operator()(std::string_view name, F& field) {
        if constexpr (IsOptional<F>::value) {
            if (!field) return;  // an empty optional is an absent key
        }
        w.Key(name);
        Emit(w, field);
    }
    // Field names are literals: the writer copies the quoted name at a known length, with a
    // number or bool after it in the same append.
    template <size_t N, class F>
    void operator()(const char (&name)[N], F& field) {
        if constexpr (IsOptional<F>::value) {
            if (!field) return;  // an empty optional is an absent key
            if constexpr (kScalar<typename F::value_type>) {
                w.Member(name, *field);
            } else {
                w.Key(name);
                Emit(w, *field);
            }
        } else if constexpr (kScalar<F>) {
            w.Member(name, field);
        } else {
            w.Key(name);
            Emit(w, field);
        }
    }
};

template <class T>
void Emit(JsonWriter& w, const T& v) {
    if constexpr (std::is_same_v<T, bool> || kInteger<T> || kDecimal<T>) {
        w.Value(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.Value(std::string_view(v));
    } else if constexpr (IsOptional<T>::value) {
        if (v) {
            Emit(w, *v);
        } else {
            w.Null();
        }
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        w.BeginArray();
        // The explicit element type turns std::vector<bool>'s proxies into plain bools.
        for (const auto& item : v) Emit<typename T::value_type>(w, item);
        w.EndArray();
    } else if constexpr (JsonRecord<T>) {
        w.BeginObject();
        EmitFields visitor{w};
        // Fields is declared non-const so one declaration serves reading too; writing only reads.
        const_cast<T&>(v).Fields(visitor);
        w.EndObject();
    } else {
        static_assert(kUnsupported<T>, "JSON codec: unsupported field type");
    }
}

// ---- reading ----------------------------------------------------------------------------
// Reading is two walks over the parsed document: Check proves the whole text fits the record
// without touching the destination and notes where it found each field, then Store writes the
// fields from those notes without looking up a key again. The failure path alone pays for
// building the error text.

struct PathStep {
    std::string_view key;  // empty for an array index
    size_t index = 0;
};

struct ReadFault {
    std::string what;
    std::vector<PathStep> path;  // innermost step first, gathered while unwinding
};

// One record field as Check found it. Check and Store visit the fields in the same order (the
// order of Fields, depth first), so Store reads the slots one after another. This is why Fields
// must list the same fields whatever the record holds.
struct FieldSlot {
    Element value;
    bool present = false;
};

struct SlotReader {
    const FieldSlot* next;
    const FieldSlot* end;
};

// What one decode needs besides the document; a JsonReader keeps it to reuse the memory.
struct ReadPass {
    ReadFault fault;
    std::vector<FieldSlot> slots;  // slots[0, used) hold this decode's fields
    size_t used = 0;

    FieldSlot& NextSlot() {
        if (used == slots.size()) Grow();
        FieldSlot& slot = slots[used++];
        slot.present = false;
        return slot;
    }
    [[gnu::noinline]] void Grow() { slots.resize(slots.size() * 2 + 256); }
};

std::string DescribeFault(const ReadFault& fault);
bool Fail(ReadFault& fault, std::string what);
std::string ArrayLengthText(size_t n);

// The default record: the source of defaults for missing keys, and the type's field list when
// checking (Check never writes to it).
template <class T>
T& Proto() {
    static T proto{};
    return proto;
}

// Pointers to the default record's fields in Fields order: where Store finds the default of a
// field whose key is missing.
struct CollectFields {
    std::vector<const void*>& out;
    template <class F>
    void operator()(std::string_view, F& field) {
        out.push_back(&field);
    }
};

template <class T>
const void* const* DefaultFields() {
    static const std::vector<const void*> fields = [] {
        std::vector<const void*> list;
        CollectFields collect{list};
        Proto<T>().Fields(collect);
        list.push_back(nullptr);  // a record without fields still has a valid table
        return list;
    }();
    return fields.data();
}

// Finds keys in an object. Records are written in declared order, so the next key is almost
// always the one asked for; anything else falls back to a search of the whole object.
class FieldCursor {
public:
    explicit FieldCursor(simdjson::dom::object object)
        : object_(object), next_(object.begin()), end_(object.end()) {}

    // The in-order case is inlined into every field; the search stays out of the way.
    [[gnu::always_inline]] bool Find(std::string_view key, Element& value) {
        if (next_ != end_ && KeyIs(next_, key)) {
            value = next_.value();
            ++next_;
            return true;
        }
        return Search(key, value);
    }

private:
    // Field names are a few letters long: comparing them here beats a call into memcmp.
    static bool KeyIs(const simdjson::dom::object::iterator& it, std::string_view key) {
        if (it.key_length() != key.size()) return false;
        const char* a = it.key_c_str();
        for (size_t i = 0; i < key.size(); ++i) {
            if (a[i] != key[i]) return false;
        }
        return true;
    }

    [[gnu::noinline]] bool Search(std::string_view key, Element& value) {
        for (auto it = next_; it != end_; ++it) {
            if (KeyIs(it, key)) return Take(it, value);
        }
        for (auto it = object_.begin(); it != next_; ++it) {
            if (KeyIs(it, key)) return Take(it, value);
        }
        return false;
    }
    bool Take(simdjson::dom::object::iterator it, Element& value) {
        value = it.value();
        next_ = it;
        ++next_;
        return true;
    }

    simdjson::dom::object object_;
    simdjson::dom::object::iterator next_, end_;
};

// simdjson's element count saturates at 0xFFFFFF; past that only counting is exact.
inline size_t ArraySize(simdjson::dom::array array) {
    size_t n = array.size();
    if (n < 0xFFFFFF) return n;
    n = 0;
    for ([[maybe_unused]] Element e : array) ++n;
    return n;
}

template <class T>
bool Check(Element e, ReadPass& pass);

struct CheckFields {
    FieldCursor cursor;
    ReadPass& pass;
    bool ok = true;

    template <class F>
    void operator()(std::string_view name, F&) {
        if (!ok) return;
        FieldSlot& slot = pass.NextSlot();
        if (!cursor.Find(name, slot.value)) return;
        slot.present = true;
        Element value = slot.value;  // the slot may move as nested fields add theirs
        if (!Check<F>(value, pass)) {
            pass.fault.path.push_back({name, 0});
            ok = false;
        }
    }
};

template <class T>
const char* IntegerRangeText() {
    if constexpr (std::is_same_v<T, int32_t>) return "integer out of range for int32";
    if constexpr (std::is_same_v<T, int64_t>) return "integer out of range for int64";
    if constexpr (std::is_same_v<T, uint32_t>) return "integer out of range for uint32";
}

template <class T>
bool CheckInteger(Element e, ReadFault& fault) {
    Kind kind = e.type();
    if (kind == Kind::INT64) {
        int64_t v = e.get_int64().value_unsafe();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (std::numeric_limits<T>::max() <= std::numeric_limits<int64_t>::max() &&
             v > static_cast<int64_t>(std::numeric_limits<T>::max()))) {
            return Fail(fault, IntegerRangeText<T>());
        }
        return true;
    }
    // Only integers above int64's range are held as uint64: beyond every field we carry.
    if (kind == Kind::UINT64) return Fail(fault, IntegerRangeText<T>());
    return Fail(fault, "expected integer");
}

template <class T>
bool CheckDecimal(Element e, ReadFault& fault) {
    switch (e.type()) {
        case Kind::INT64:
        case Kind::UINT64:
        case Kind::NULL_VALUE:
            return true;
        case Kind::DOUBLE:
            if constexpr (std::is_same_v<T, float>) {
                // Above the midpoint between FLT_MAX and 2^128 a double no longer rounds to a
                // finite float; below it (FLT_MAX's own shortest text lies there) it does.
                constexpr double limit = 0x1.ffffffp127;
                double d = e.get_double().value_unsafe();
                if (!(d < limit && d > -limit)) {
                    return Fail(fault, "number out of range for float");
                }
            }
            return true;
        default:
            return Fail(fault, "expected number");
    }
}

template <class Item>
bool CheckItems(simdjson::dom::array array, ReadPass& pass) {
    size_t i = 0;
    for (Element item : array) {
        if (!Check<Item>(item, pass)) {
            pass.fault.path.push_back({std::string_view(), i});
            return false;
        }
        ++i;
    }
    return true;
}

template <class T>
bool Check(Element e, ReadPass& pass) {
    if constexpr (std::is_same_v<T, bool>) {
        return e.type() == Kind::BOOL || Fail(pass.fault, "expected boolean");
    } else if constexpr (kInteger<T>) {
        return CheckInteger<T>(e, pass.fault);
    } else if constexpr (kDecimal<T>) {
        return CheckDecimal<T>(e, pass.fault);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return e.type() == Kind::STRING || Fail(pass.fault, "expected string");
    } else if constexpr (IsOptional<T>::value) {
        return e.type() == Kind::NULL_VALUE || Check<typename T::value_type>(e, pass);
    } else if constexpr (IsVector<T>::value) {
        if (e.type() != Kind::ARRAY) return Fail(pass.fault, "expected array");
        return CheckItems<typename T::value_type>(e.get_array().value_unsafe(), pass);
    } else if constexpr (IsStdArray<T>::value) {
        constexpr size_t n = std::tuple_size_v<T>;
        if (e.type() != Kind::ARRAY) return Fail(pass.fault, ArrayLengthText(n));
        simdjson::dom::array array = e.get_array().value_unsafe();
        if (ArraySize(array) != n) return Fail(pass.fault, ArrayLengthText(n));
        return CheckItems<typename T::value_type>(array, pass);
    } else if constexpr (JsonRecord<T>) {
        if (e.type() != Kind::OBJECT) return Fail(pass.fault, "expected object");
        CheckFields visitor{FieldCursor(e.get_object().value_unsafe()), pass};
        Proto<T>().Fields(visitor);
        return visitor.ok;
    } else {
        static_assert(kUnsupported<T>, "JSON codec: unsupported field type");
        return false;
    }
}

// Store runs only on a checked element and sets every part of the destination, whatever it
// held: a missing key takes its default. So a record read every frame keeps its lists and the
// records in them, with their own lists and texts, and their memory with them.
template <class T>
void Store(Element e, T& out, SlotReader& slots);

struct StoreFields {
    SlotReader& slots;
    const void* const* defaults;

    template <class F>
    void operator()(std::string_view, F& field) {
        const F& fallback = *static_cast<const F*>(*defaults++);
        // Running out of slots only happens to a Fields that changed its list.
        if (slots.next != slots.end) {
            const FieldSlot& slot = *slots.next++;
            if (slot.present) {
                Store(slot.value, field, slots);
                return;
            }
        }
        field = fallback;
    }
};

template <class T>
void Store(Element e, T& out, SlotReader& slots) {
    if constexpr (std::is_same_v<T, bool>) {
        out = e.get_bool().value_unsafe();
    } else if constexpr (kInteger<T>) {
        out = static_cast<T>(e.get_int64().value_unsafe());
    } else if constexpr (kDecimal<T>) {
        if (e.type() == Kind::NULL_VALUE) {
            out = std::numeric_limits<T>::quiet_NaN();
        } else {
            out = static_cast<T>(e.get_double().value_unsafe());
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string_view s = e.get_string().value_unsafe();
        out.assign(s.data(), s.size());
    } else if constexpr (IsOptional<T>::value) {
        if (e.type() == Kind::NULL_VALUE) {
            out.reset();
        } else {
            if (!out) out.emplace();
            Store(e, *out, slots);
        }
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        using Item = typename T::value_type;
        simdjson::dom::array array = e.get_array().value_unsafe();
        if constexpr (IsVector<T>::value) out.resize(ArraySize(array));
        size_t i = 0;
        for (Element item : array) {
            if constexpr (std::is_same_v<Item, bool>) {
                out[i++] = item.get_bool().value_unsafe();  // std::vector<bool> has no bool&
            } else {
                Store(item, out[i++], slots);
            }
        }
    } else if constexpr (JsonRecord<T>) {
        StoreFields visitor{slots, DefaultFields<T>()};
        out.Fields(visitor);
    } else {
        static_assert(kUnsupported<T>, "JSON codec: unsupported field type");
    }
}

template <class T>
bool Decode(Element root, T& out, std::string* error, ReadPass& pass) {
    pass.fault.path.clear();
    pass.used = 0;
    if (!Check<T>(root, pass)) {
        if (error) *error = DescribeFault(pass.fault);
        return false;
    }
    SlotReader slots{pass.slots.data(), pass.slots.data() + pass.used};
    Store(root, out, slots);
    if (error) error->clear();
    return true;
}

template <class T>
bool Decode(Element root, T& out, std::string* error) {
    ReadPass pass;
    return Decode(root, out, error, pass);
}

}  // namespace json_detail

// ---- public API -------------------------------------------------------------------------

template <class T>
void WriteJson(JsonWriter& writer, const T& value) {
    json_detail::Emit(writer, value);
}

template <class T>
std::string ToJson(const T& value) {
    std::string out;
    JsonWriter writer(out);
    WriteJson(writer, value);
    return out;
}

// A parser kept between reads: a decode every frame reuses its buffers instead of allocating
// a new parser each time. Not for use by two threads at once.
class JsonReader {
public:
    // Parses text; root stays valid until the next Parse or Read with text on this reader.
    bool Parse(std::string_view text, simdjson::dom::element& root);

    template <class T>
    bool Read(std::string_view text, T& out) {
        simdjson::dom::element root;
        return Parse(text, root) && Read(root, out);
    }

    // Decodes an element already parsed (by this reader or any other), e.g. after looking at
    // a message's "type" key first.
    template <class T>
    bool Read(simdjson::dom::element root, T& out) {
        return json_detail::Decode(root, out, &error_, pass_);
    }

    // Why the last Parse or Read failed; empty after a success.
    const std::string& Error() const { return error_; }

private:
    simdjson::dom::parser parser_;
    json_detail::ReadPass pass_;
    std::string error_;
};

// Reads text into out. On failure out is unchanged and error (if given) says why.
template <class T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
    JsonReader reader;
    bool ok = reader.Read(text, out);
    if (error) *error = reader.Error();
    return ok;
}

template <class T>
bool FromJson(simdjson::dom::element root, T& out, std::string* error = nullptr) {
    return json_detail::Decode(root, out, error);
}

}  // namespace vex
