#include "engine/json/JsonWriter.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(JsonWriter, SeparatesValuesInNestedContainers) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    w.Field("type", "state");
    w.Key("list");
    w.BeginArray();
    w.Value(int32_t{-1});
    w.BeginObject();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.Null();
    w.Raw("{\"a\":1}");
    w.EndArray();
    w.Field("big", uint32_t{4294967295u});
    w.Field("u64", uint64_t{18446744073709551615u});
    w.Field("flag", true);
    w.EndObject();
    EXPECT_EQ(out, R"({"type":"state","list":[-1,{},[],null,{"a":1}],"big":4294967295,)"
                   R"("u64":18446744073709551615,"flag":true})");
}

// Unbalanced ends are the caller's bug; the writer must survive them (the text is then wrong,
// but memory is not).
TEST(JsonWriter, StrayEndsDoNotBreakTheWriter) {
    std::string out;
    JsonWriter w(out);
    w.EndObject();
    w.EndArray();
    w.BeginArray();
    w.Value(1.5);
    w.Value(2.0f);
    w.EndArray();
    EXPECT_EQ(out, "}][1.5,2.0]");
}

// Short keys and texts take the one-piece path, long ones and those needing escapes the general
// one; the text must not depend on which.
TEST(JsonWriter, ShortAndLongStringsAreWrittenAlike) {
    const std::string plain64(JsonWriter::kShortPiece, 'k');
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {plain64, "\"" + plain64 + "\""},
        {plain64 + "x", "\"" + plain64 + "x\""},
        {plain64 + "\"", "\"" + plain64 + "\\\"\""},
        {"a\"b", R"("a\"b")"},
        {std::string(200, 'z') + "\n", "\"" + std::string(200, 'z') + "\\n\""},
    };
    for (const auto& [text, quoted] : cases) {
        std::string out;
        JsonWriter w(out);
        w.BeginObject();
        w.Field(text, text);
        w.Field(text, 1);
        w.EndObject();
        EXPECT_EQ(out, "{" + quoted + ":" + quoted + "," + quoted + ":1}") << text;
    }
}

}  // namespace
}  // namespace vex
