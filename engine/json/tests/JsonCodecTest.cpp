/*
 * Holds the JSON codec to its contract through ToJson, FromJson and JsonReader: small records are
 * checked against exact text, larger ones by writing, reading back and comparing. Several tests
 * read into a record that already holds data, because a read has to reset the fields its text
 * lacks as well as set those it names. A JsonReader kept across reads shows that nothing from an
 * earlier text or record type leaks into the next. Failing reads are checked for their error text,
 * and some also for a record left as it was.
 */
#include "engine/json/JsonCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/json/tests/TestRecords.h"

namespace vex {
namespace {

using testrec::Force;
using testrec::Planet;
using testrec::Player;
using testrec::Scalars;
using testrec::Snapshot;

// ---- writing and round trips ------------------------------------------------------------

TEST(JsonCodec, WritesEveryFieldInDeclaredOrder) {
    // Fields not set here are written too: z comes out as 0.0, with the point the writer adds to
    // whole floats, and the fixed-size seen writes all nine slots. A reordering of the record's
    // fields changes this text.
    Planet p;
    p.id = 4;
    p.owner = 2;
    p.ships = 17;
    p.x = 1.5f;
    p.attackers = {{3, 9}};
    EXPECT_EQ(ToJson(p),
              "{\"id\":4,\"owner\":2,\"ships\":17,\"x\":1.5,\"z\":0.0,\"mother\":false,"
              "\"attackers\":[{\"owner\":3,\"ships\":9}],\"seen\":[0,0,0,0,0,0,0,0,0]}");
}

TEST(JsonCodec, EmptyOptionalIsAnAbsentKeyAndNullInsideAList) {
    Player bot{2, "Bot", std::nullopt};
    EXPECT_EQ(ToJson(bot), "{\"id\":2,\"name\":\"Bot\"}");
    // A list can't drop an empty element the way a record drops a key: without the null, the 3
    // would move from index 2 to index 1 on the way back.
    std::vector<std::optional<int32_t>> slots = {1, std::nullopt, 3};
    EXPECT_EQ(ToJson(slots), "[1,null,3]");
    std::vector<std::optional<int32_t>> back;
    ASSERT_TRUE(FromJson(ToJson(slots), back));
    EXPECT_EQ(back, slots);
}

TEST(JsonCodec, RoundTripsNestedRecordsAndLists) {
    Snapshot s = testrec::SampleSnapshot();
    std::string text = ToJson(s);
    Snapshot back;
    std::string error;
    ASSERT_TRUE(FromJson(text, back, &error)) << error;
    EXPECT_EQ(back, s);
    EXPECT_EQ(ToJson(back), text);  // byte-identical a second time
}

// Thousands of records: the reader's bookkeeping grows while nested records are being read.
TEST(JsonCodec, RoundTripsASnapshotWithThousandsOfRecords) {
    Snapshot s = testrec::SampleSnapshot();
    for (int i = 0; i < 3000; ++i) {
        Planet p;
        p.id = i;
        p.ships = i * 7;
        // Sevenths rarely end in decimal, so most x values need all the digits a float can ask
        // for; every seventh planet has a whole x and takes the ".0" path instead.
        p.x = static_cast<float>(i) / 7.0f;
        // Attacker lists cycle through lengths 0 to 3, so neighbouring planets never have the same
        // shape. Planet 7, for example, gets {1,7}, {2,8}, {3,9} and holds 7 in seen[7].
        for (int a = 0; a < i % 4; ++a) p.attackers.push_back({a + 1, i + a});
        p.seen[i % 9] = i;
        s.planets.push_back(p);
    }
    JsonReader reader;
    Snapshot back;
    ASSERT_TRUE(reader.Read(ToJson(s), back)) << reader.Error();
    EXPECT_EQ(back, s);
    Scalars other;  // another record type through the same reader
    ASSERT_TRUE(reader.Read(R"({"i32":5})", other)) << reader.Error();
    EXPECT_EQ(other.i32, 5);
}

TEST(JsonCodec, RoundTripsEmptyListsAndTopLevelLists) {
    Snapshot s;
    // An optional holding 0 is not an empty one: the 0 has to be written and come back as a value.
    s.winner = 0;
    // Starts out full, so the empty lists in the text have to clear what is already there.
    Snapshot back = testrec::SampleSnapshot();
    ASSERT_TRUE(FromJson(ToJson(s), back));
    EXPECT_EQ(back, s);
    EXPECT_TRUE(back.planets.empty());
    EXPECT_NE(ToJson(s).find("\"planets\":[]"), std::string::npos);

    std::vector<Force> forces = {{1, 2}, {3, 4}};
    std::vector<Force> forcesBack;
    ASSERT_TRUE(FromJson(ToJson(forces), forcesBack));
    EXPECT_EQ(forcesBack, forces);
    // forcesBack still holds two elements from the read above; an empty list must remove them, not
    // just add nothing.
    ASSERT_TRUE(FromJson("[]", forcesBack));
    EXPECT_TRUE(forcesBack.empty());
}

// ---- reading by name --------------------------------------------------------------------

TEST(JsonCodec, MissingKeysGetDefaultsAndUnknownKeysAreIgnored) {
    // Unknown keys sit at three depths, and "extra" nests an object and lists, so skipping one
    // means skipping its whole value.
    const char* text = R"({"extra":{"deep":[1,{"x":[]}]},"planets":[{"ships":5,"unknown":"x",
        "attackers":[{"ships":2,"owner":4,"more":null}]},{}],"self":2,"players":[{"name":"A"}]})";
    Snapshot s;
    std::string error;
    ASSERT_TRUE(FromJson(text, s, &error)) << error;
    EXPECT_EQ(s.type, "state");  // default kept
    EXPECT_EQ(s.self, 2);
    EXPECT_EQ(s.scale, 1.0f);
    ASSERT_EQ(s.planets.size(), 2u);
    EXPECT_EQ(s.planets[0].ships, 5);
    // The text gives ships before owner, yet the result is owner 4, ships 2: values are placed by
    // key name, not by position.
    EXPECT_EQ(s.planets[0].attackers, (std::vector<Force>{{4, 2}}));
    EXPECT_EQ(s.planets[1], Planet{});
    ASSERT_EQ(s.players.size(), 1u);
    EXPECT_EQ(s.players[0].name, "A");
    EXPECT_FALSE(s.players[0].cosmetics.has_value());
    EXPECT_FALSE(s.winner.has_value());
}

TEST(JsonCodec, KeysInAnyOrderAreFound) {
    Planet p;
    ASSERT_TRUE(FromJson(R"({"seen":[1,2,3,4,5,6,7,8,9],"z":2.0,"id":9,"mother":true,"x":1.0,"owner":3})", p));
    EXPECT_EQ(p.id, 9);
    EXPECT_EQ(p.owner, 3);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.z, 2.0f);
    EXPECT_TRUE(p.mother);
    EXPECT_EQ(p.seen[8], 9);
}

TEST(JsonCodec, OptionalReadsAbsentAndNullAsEmpty) {
    // One Player goes through all three reads below, so the later ones have to undo what the first
    // one set.
    Player p;
    ASSERT_TRUE(FromJson(R"({"cosmetics":{"title":"title_ace"}})", p));
    ASSERT_TRUE(p.cosmetics.has_value());
    EXPECT_EQ(p.cosmetics->title, "title_ace");
    EXPECT_EQ(p.cosmetics->frame, "frame_recruit");  // the nested record's own default
    ASSERT_TRUE(FromJson(R"({"cosmetics":null})", p));
    EXPECT_FALSE(p.cosmetics.has_value());
    // Fills the optional again. The null above already emptied it, so without this line the absent
    // key would have nothing to clear and the last check would pass whatever the reader did.
    p.cosmetics.emplace();
    ASSERT_TRUE(FromJson(R"({"id":1})", p));
    EXPECT_FALSE(p.cosmetics.has_value());
}

// A record read again from a text that lacks some keys must not keep the previous values:
// a snapshot without "winner" or with fewer planets describes exactly that.
TEST(JsonCodec, ReusedReaderAndRecordCarryNothingOver) {
    JsonReader reader;
    Snapshot s;
    ASSERT_TRUE(reader.Read(ToJson(testrec::SampleSnapshot()), s)) << reader.Error();
    ASSERT_EQ(s.planets.size(), 2u);
    ASSERT_TRUE(reader.Read(R"({"planets":[{"id":3}],"self":1})", s)) << reader.Error();
    // Built from defaults plus the two keys in the text, so any field kept from the sample makes
    // the comparison fail.
    Snapshot expected;
    expected.self = 1;
    expected.planets.resize(1);
    expected.planets[0].id = 3;
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(reader.Error().empty());

    // Records kept in a list are rewritten whole, optionals inside them too.
    ASSERT_TRUE(reader.Read(ToJson(testrec::SampleSnapshot()), s)) << reader.Error();
    // Makes sure there is an old loadout to overwrite; otherwise the check on frame below would
    // prove nothing.
    ASSERT_TRUE(s.players[0].cosmetics.has_value());
    ASSERT_TRUE(reader.Read(R"({"players":[{"cosmetics":{"title":"t"}},{"id":4}]})", s)) << reader.Error();
    ASSERT_EQ(s.players.size(), 2u);
    // The text gives a title but no frame, so frame must return to its default "frame_recruit" and
    // not keep the sample's value.
    EXPECT_EQ(s.players[0], (Player{0, "", testrec::Loadout{"frame_recruit", "t"}}));
    EXPECT_EQ(s.players[1], (Player{4, "", std::nullopt}));
    EXPECT_TRUE(s.planets.empty());
}

TEST(JsonCodec, DecodesFromAnElementParsedBefore) {
    JsonReader reader;
    // A simdjson element points into the document of the parser that made it, so root is used here
    // with no other text parsed in between. The caller can look at "type" first and then decode
    // the same element without a second parse.
    simdjson::dom::element root;
    ASSERT_TRUE(reader.Parse(R"({"type":"state","self":5,"planets":[{"id":1}]})", root));
    std::string_view type;
    ASSERT_EQ(root["type"].get(type), simdjson::SUCCESS);
    EXPECT_EQ(type, "state");
    Snapshot s;
    ASSERT_TRUE(reader.Read(root, s));
    EXPECT_EQ(s.self, 5);
    ASSERT_EQ(s.planets.size(), 1u);
    Snapshot t;
    std::string error;
    ASSERT_TRUE(FromJson(root, t, &error)) << error;
    EXPECT_EQ(t, s);
}

// ---- errors -----------------------------------------------------------------------------

struct FaultCase {
    // An input that must be refused, paired with the complete message expected for it.
    const char* text;
    const char* error;
};

TEST(JsonCodec, WrongTypesNameTheKeyPath) {
    // Paths join keys with dots and count list elements from 0: three empty planets before the bad
    // one give planets[3].ships. A fault at the root has no path and no colon. Integer fields go
    // by how the number is written, so 2.0 is refused although it is whole. For seen, a wrong
    // length or kind is reported on the list itself, a bad element by its index.
    const FaultCase cases[] = {
        {R"({"planets":[{},{},{},{"ships":"12"}]})", "planets[3].ships: expected integer"},
        {R"({"planets":[{"ships":1.5}]})", "planets[0].ships: expected integer"},
        {R"({"planets":[{"ships":2.0}]})", "planets[0].ships: expected integer"},
        {R"({"planets":[{"attackers":[{"owner":1},{"owner":true}]}]})",
         "planets[0].attackers[1].owner: expected integer"},
        {R"({"planets":[{"seen":[1,2,3]}]})", "planets[0].seen: expected array of 9 elements"},
        {R"({"planets":[{"seen":{}}]})", "planets[0].seen: expected array of 9 elements"},
        {R"({"planets":[{"seen":[0,0,0,0,0,0,0,0,"a"]}]})", "planets[0].seen[8]: expected integer"},
        {R"({"planets":[{"mother":1}]})", "planets[0].mother: expected boolean"},
        {R"({"planets":[{"x":"1"}]})", "planets[0].x: expected number"},
        {R"({"planets":{}})", "planets: expected array"},
        {R"({"planets":[[]]})", "planets[0]: expected object"},
        {R"({"players":[{"cosmetics":[]}]})", "players[0].cosmetics: expected object"},
        {R"({"players":[{"cosmetics":{"frame":7}}]})", "players[0].cosmetics.frame: expected string"},
        {R"({"alive":[true,0]})", "alive[1]: expected boolean"},
        {R"({"notes":["a",null]})", "notes[1]: expected string"},
        {R"({"winner":"1"})", "winner: expected integer"},
        {R"({"type":null})", "type: expected string"},
        {R"([])", "expected object"},
        {R"(12)", "expected object"},
    };
    for (const auto& c : cases) {
        Snapshot s;
        std::string error;
        EXPECT_FALSE(FromJson(c.text, s, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(JsonCodec, IntegersOutOfTheFieldRangeAreErrors) {
    // A number of the right kind but too large gets a range message, while 1e3 is a type error
    // because an exponent makes it a decimal. 9223372036854775808 is one above the int64 maximum
    // yet still fits uint64, so it counts as an integer out of range. 3.4028235677973366e38 is the
    // halfway point between FLT_MAX and 2^128, the lowest value that rounds to infinity as a
    // float.
    const FaultCase cases[] = {
        {R"({"i32":2147483648})", "i32: integer out of range for int32"},
        {R"({"i32":-2147483649})", "i32: integer out of range for int32"},
        {R"({"u32":-1})", "u32: integer out of range for uint32"},
        {R"({"u32":4294967296})", "u32: integer out of range for uint32"},
        {R"({"i64":9223372036854775808})", "i64: integer out of range for int64"},
        {R"({"i64":1e3})", "i64: expected integer"},
        {R"({"f":1e39})", "f: number out of range for float"},
        {R"({"f":3.4028235677973366e38})", "f: number out of range for float"},
        {R"({"f":-1e39})", "f: number out of range for float"},
        {R"({"d":true})", "d: expected number"},
    };
    for (const auto& c : cases) {
        Scalars s;
        std::string error;
        EXPECT_FALSE(FromJson(c.text, s, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    Scalars edges;
    // 3.40282356e38 lies above FLT_MAX (about 3.40282347e38) but below that halfway point, so it
    // rounds down to FLT_MAX and is accepted. A plain comparison with FLT_MAX before rounding
    // would refuse it.
    ASSERT_TRUE(FromJson(R"({"i32":-2147483648,"u32":4294967295,"f":3.40282356e38})", edges));
    EXPECT_EQ(edges.i32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(edges.u32, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(edges.f, FLT_MAX);
}

TEST(JsonCodec, MalformedTextGivesTheParsersMessage) {
    // Besides broken syntax, these include a bad escape, bytes that are not UTF-8, a number too
    // large for a double, and a second document after the first.
    const char* cases[] = {"", "{", R"({"self":})", R"({"self":1,})", R"({"self":1)", "[1,2",
                           R"({"notes":["\x"]})", "{\"notes\":[\"\xC3\x28\"]}", R"({"d":1e999})",
                           R"({"self":1} {"self":2})", "nul"};
    for (const char* text : cases) {
        Snapshot s;
        std::string error;
        EXPECT_FALSE(FromJson(text, s, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(s, Snapshot{}) << text;
    }
    // The expected message comes from simdjson itself, run on the same text, so the test doesn't
    // depend on the library's wording.
    simdjson::dom::parser parser;
    auto expected = parser.parse(std::string_view("{\"self\":}")).error();
    std::string error;
    Snapshot s;
    ASSERT_FALSE(FromJson("{\"self\":}", s, &error));
    EXPECT_EQ(error, simdjson::error_message(expected));
}

// Whatever goes wrong, and wherever, the caller's record is exactly as it was: a bad snapshot
// must not leave the mirror half rewritten.
TEST(JsonCodec, OutputIsUnchangedOnError) {
    const Snapshot before = testrec::SampleSnapshot();
    std::string good = ToJson(testrec::SampleSnapshot());
    // The first three texts are well-formed JSON that fails while fields are decoded; the last two
    // fail as JSON. Both routes must leave the record alone.
    const std::string bad[] = {
        // the fault sits in the last element of the last list, after everything else was read
        R"({"self":9,"planets":[{"id":1},{"id":2}],"order":[1,2],"notes":["a",5]})",
        R"({"self":9,"planets":[{"id":1,"seen":[0,0,0,0,0,0,0,0,1.5]}]})",
        R"({"self":9,"planets":[{"id":1}],"winner":2147483648})",
        good.substr(0, good.size() - 1),  // cut off at the end
        R"({"self":9,"planets":[{"id":1}]]})",
    };
    // Shared by all cases, so it also has to recover from the failure before.
    JsonReader reader;
    for (const auto& text : bad) {
        Snapshot s = before;
        std::string error;
        EXPECT_FALSE(FromJson(text, s, &error)) << text;
        EXPECT_EQ(s, before) << text;
        // s is not reset before this second read: the failed FromJson above must have left it
        // equal to the sample.
        EXPECT_FALSE(reader.Read(text, s)) << text;
        EXPECT_FALSE(reader.Error().empty());
        EXPECT_EQ(s, before) << text;
    }
}

// ---- texts ------------------------------------------------------------------------------

TEST(JsonCodec, TextsRoundTripWithPolishLettersQuotesAndControls) {
    // The text with a zero byte needs its length, 3 + 1 + 6 = 10, because a string built from the
    // bare literal would end at the zero.
    const std::string texts[] = {
        "ZWYCIĘSTWO",
        "Zażółć gęślą jaźń — ŻÓŁW",
        "He said \"gg\" \\o/",
        "tab\tnl\ncr\rbell\x07esc\x1b" "del\x7f",
        std::string("nul\0inside", 10),
        "rocket \xF0\x9F\x9A\x80",
        "",
    };
    for (const auto& text : texts) {
        Scalars s;
        s.text = text;
        std::string json = ToJson(s);
        Scalars back;
        std::string error;
        ASSERT_TRUE(FromJson(json, back, &error)) << json << " " << error;
        EXPECT_EQ(back.text, text) << json;
    }
    Scalars s;
    s.text = std::string("\x01\"\\\nĘ", 6);
    std::string json = ToJson(s);
    EXPECT_NE(json.find(R"("text":"\u0001\"\\\nĘ")"), std::string::npos) << json;
}

TEST(JsonCodec, ReadsJsonEscapes) {
    Scalars s;
    ASSERT_TRUE(FromJson(R"({"text":"ZWYCI\u0118STWO \ud83d\ude80 \/ \u0000."})", s));
    EXPECT_EQ(s.text, std::string("ZWYCIĘSTWO \xF0\x9F\x9A\x80 / \0.", 21));
}

// A text with bytes that are not UTF-8 (a nickname cut mid-letter) must still give a document
// every reader accepts; the broken bytes become U+FFFD and the rest survives.
TEST(JsonCodec, InvalidUtf8IsWrittenAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // The writer replaces one byte and tries again at the next, so the number of marks equals the
    // number of broken bytes: E2 82 gives two, F4 90 80 80 gives four. The literal "a\xFF" "b" is
    // split because b is a hex digit and would otherwise join the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"Kelda\xC4", "Kelda" + r},                  // cut after a lead byte
        {"a\xFF" "b", "a" + r + "b"},                // never valid
        {"\xC0\xAF", r + r},                         // overlong '/'
        {"\xED\xA0\x80", r + r + r},                 // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},         // above U+10FFFF
        {"\xE2\x82", r + r},                         // three-byte letter cut short
        {"ok \xC4\x98 \xE2\x82\xAC", "ok \xC4\x98 \xE2\x82\xAC"},  // Ę and € stay
    };
    for (const auto& [raw, expected] : cases) {
        Scalars s;
        s.text = raw;
        Scalars back;
        std::string error;
        ASSERT_TRUE(FromJson(ToJson(s), back, &error)) << error;
        EXPECT_EQ(back.text, expected);
    }
}

// ---- numbers ----------------------------------------------------------------------------

TEST(JsonCodec, FloatsAndDoublesRoundTripExactlyInShortestForm) {
    Scalars s;
    // The two 0.1 values have different bits, yet both print as 0.1 because the shortest text is
    // chosen per type. A float widened to double first would print 0.10000000149011612. The comma
    // in the searches below stops such a longer number from matching.
    s.f = 0.1f;
    s.d = 0.1;
    std::string json = ToJson(s);
    EXPECT_NE(json.find("\"f\":0.1,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"d\":0.1,"), std::string::npos) << json;

    // Some literals are chosen for how they round: 16777217 is 2^24 + 1, which a float can't hold,
    // so it is stored as 16777216.
    const float floats[] = {0.0f, -0.0f, 1.0f, 16777216.0f, 16777217.0f, FLT_MIN, FLT_MAX,
                            -FLT_MAX, std::numeric_limits<float>::denorm_min(), 1.0f / 3.0f,
                            3.4028235e38f, 1e-7f, 123456.789f};
    // Likewise 9007199254740993 is 2^53 + 1 and is stored as ...992. 2.2250738585072011e-308 lies
    // just below DBL_MIN, among the subnormals.
    const double doubles[] = {0.0, -0.0, 5e-324, DBL_MIN, DBL_MAX, -DBL_MAX, 1.0 / 3.0, 1e22,
                              9007199254740993.0, 2.2250738585072011e-308, 123.456};
    // The seed is fixed and the standard defines this generator's output, so a failing value turns
    // up again on the next run.
    std::mt19937_64 random(20261223);
    std::vector<float> fs(std::begin(floats), std::end(floats));
    std::vector<double> ds(std::begin(doubles), std::end(doubles));
    while (fs.size() < 20000) {
        // Random bit patterns reach all exponents, tiny and huge alike, where a random value from
        // a range would cluster near its top. Infinities and NaNs are left out because they are
        // written as null and can't come back.
        float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) fs.push_back(f);
    }
    while (ds.size() < 20000) {
        double d = std::bit_cast<double>(random());
        if (std::isfinite(d)) ds.push_back(d);
    }
    std::vector<float> fsBack;
    std::vector<double> dsBack;
    ASSERT_TRUE(FromJson(ToJson(fs), fsBack));
    ASSERT_TRUE(FromJson(ToJson(ds), dsBack));
    ASSERT_EQ(fsBack.size(), fs.size());
    ASSERT_EQ(dsBack.size(), ds.size());
    for (size_t i = 0; i < fs.size(); ++i) {
        // Bits are compared, not values, because -0.0 == 0.0 would hide a lost sign.
        ASSERT_EQ(std::bit_cast<uint32_t>(fsBack[i]), std::bit_cast<uint32_t>(fs[i])) << fs[i];
    }
    for (size_t i = 0; i < ds.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>(dsBack[i]), std::bit_cast<uint64_t>(ds[i])) << ds[i];
    }
}

TEST(JsonCodec, WholeDecimalsKeepTheirPointAndIntegersReadIntoDecimals) {
    Scalars s;
    s.f = 12.0f;
    // The shortest text of negative zero is "-0"; the added ".0" must keep the sign in front.
    s.d = -0.0;
    std::string json = ToJson(s);
    EXPECT_NE(json.find("\"f\":12.0,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"d\":-0.0,"), std::string::npos) << json;

    Scalars back;
    ASSERT_TRUE(FromJson(R"({"f":3,"d":-9223372036854775808})", back));
    EXPECT_EQ(back.f, 3.0f);
    EXPECT_EQ(back.d, -9223372036854775808.0);
    // The largest uint64 doesn't fit int64, so a reader that handled just signed integers would
    // fail here. As a double it rounds to 2^64, and so does the literal it is compared with.
    ASSERT_TRUE(FromJson(R"({"d":18446744073709551615})", back));
    EXPECT_EQ(back.d, 18446744073709551615.0);
}

TEST(JsonCodec, NonFiniteDecimalsTravelAsNullAndReadAsNaN) {
    Scalars s;
    s.f = std::numeric_limits<float>::infinity();
    s.d = std::nan("");
    std::string json = ToJson(s);
    // Both keys stay in the text with null as their value, unlike an empty optional, whose key is
    // left out.
    EXPECT_NE(json.find("\"f\":null,\"d\":null"), std::string::npos) << json;
    Scalars back;
    ASSERT_TRUE(FromJson(json, back));
    // The trip loses information: f went out as infinity and returns as NaN. isnan is needed
    // because NaN never equals itself.
    EXPECT_TRUE(std::isnan(back.f));
    EXPECT_TRUE(std::isnan(back.d));
}

TEST(JsonCodec, LargeIntegersRoundTrip) {
    // 9007199254740993 is 2^53 + 1: if integers passed through a double on either side, it would
    // come back as 9007199254740992.
    const int64_t values[] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                              9007199254740993LL, -1};
    for (int64_t v : values) {
        Scalars s;
        s.i64 = v;
        s.u32 = std::numeric_limits<uint32_t>::max();
        s.i32 = std::numeric_limits<int32_t>::min();
        Scalars back;
        ASSERT_TRUE(FromJson(ToJson(s), back)) << ToJson(s);
        EXPECT_EQ(back, s);
    }
}

}  // namespace
}  // namespace vex
