/*
 * Pins the JSON text that NetProtocol writes and reads for commands and messages, the words behind
 * its enums and the quick test for state texts. Round trips encode the decoded record again and
 * compare the two texts. Such a comparison cannot notice a value lost on both sides, so selected
 * members are checked directly as well. SampleState supplies the filled message for the state
 * round trip; the other tests build their own records.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/NetProtocol.h"

namespace vex {
namespace {

// The whole text is compared, so a reordered, renamed or omitted key fails. Unset fields are still
// written: empty strings, false, 0 for integers and 0.0 for floats.
TEST(NetCommandEncoding, WritesEveryFieldInOrderWithDefaults) {
    NetCommand c;
    c.type = "join";
    c.mode = "quick";
    c.name = "Kelda";
    c.gameMode = "ffa";
    EXPECT_EQ(NetProtocol::Encode(c),
              "{\"type\":\"join\",\"mode\":\"quick\",\"name\":\"Kelda\",\"code\":\"\",\"token\":\"\","
              "\"action\":\"\",\"gameMode\":\"ffa\",\"authTicket\":\"\",\"ready\":false,\"half\":false,"
              "\"source\":0,\"target\":0,\"commander\":0,\"x\":0.0,\"z\":0.0}");
}

TEST(NetCommandEncoding, RoundTripsAndIgnoresUnknownKeys) {
    NetCommand c;
    c.type = "command";
    c.action = "shield";
    c.source = 12;
    c.half = true;
    // Both coordinates are exact in binary (quarters and halves), so rounding plays no part in the
    // comparison.
    c.x = -3.25f;
    c.z = 17.5f;
    NetCommand back;
    ASSERT_TRUE(NetProtocol::Decode(NetProtocol::Encode(c), back));
    EXPECT_EQ(NetProtocol::Encode(back), NetProtocol::Encode(c));

    // An unknown key must be skipped with its whole value, here an array holding an object, while
    // keys absent from the text leave the record's defaults in place.
    NetCommand partial;
    ASSERT_TRUE(NetProtocol::Decode("{\"type\":\"ready\",\"ready\":true,\"extra\":[1,{\"a\":2}]}", partial));
    EXPECT_EQ(partial.type, "ready");
    EXPECT_TRUE(partial.ready);
    EXPECT_EQ(partial.code, "");
    EXPECT_EQ(partial.source, 0);
}

TEST(NetCommandEncoding, RefusesMalformedTextAndKeepsTheRecord) {
    // In order: empty text, no JSON, a number for a string, an array instead of an object, a
    // fraction for an integer, an integer beyond the int32 limit of 2147483647, and an object cut
    // off before its brace.
    const char* cases[] = {"", "not json", "{\"type\":5}", "[1,2]", "{\"source\":1.5}", "{\"target\":99999999999}",
                           "{\"type\":\"join\""};
    for (const char* text : cases) {
        NetCommand c;
        // The last case names a valid type before the text breaks off, so decoding straight into
        // the caller's record would leave "join" here instead of "kept".
        c.type = "kept";
        std::string error;
        EXPECT_FALSE(NetProtocol::Decode(text, c, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(c.type, "kept") << text;
    }
}

// Each word the protocol has is read into its enum and written back as the same word; anything
// else (another case, a stray space, a word of another field) is no word at all.
TEST(NetProtocolWords, EveryWordReadsBackAndOthersAreRefused) {
    // The enumerators are listed by hand, so a new one is covered only once it is added to its
    // loop.
    for (CommandType t : {CommandType::Join, CommandType::Leave, CommandType::Command, CommandType::Ready,
                          CommandType::Team, CommandType::Bot, CommandType::Rematch})
        EXPECT_EQ(NetProtocol::ReadCommandType(NetProtocol::Word(t)), t) << NetProtocol::Word(t);
    for (JoinMode m : {JoinMode::Quick, JoinMode::Create, JoinMode::Code})
        EXPECT_EQ(NetProtocol::ReadJoinMode(NetProtocol::Word(m)), m) << NetProtocol::Word(m);
    for (OrderAction a : {OrderAction::Send, OrderAction::Cannon, OrderAction::Shield, OrderAction::Emp, OrderAction::Scan})
        EXPECT_EQ(NetProtocol::ReadOrderAction(NetProtocol::Word(a)), a) << NetProtocol::Word(a);
    for (BotSeatAction a : {BotSeatAction::Add, BotSeatAction::Remove})
        EXPECT_EQ(NetProtocol::ReadBotSeatAction(NetProtocol::Word(a)), a) << NetProtocol::Word(a);
    // Reading back alone would still pass if two words were swapped in both directions; one
    // literal word from each enum ties the pairs to the real wire text.
    EXPECT_EQ(std::string(NetProtocol::Word(CommandType::Command)), "command");
    EXPECT_EQ(std::string(NetProtocol::Word(JoinMode::Code)), "code");
    EXPECT_EQ(std::string(NetProtocol::Word(OrderAction::Shield)), "shield");
    EXPECT_EQ(std::string(NetProtocol::Word(BotSeatAction::Remove)), "remove");
    for (const char* word : {"", "Join", "join ", "warp", "add", "quick"})
        EXPECT_FALSE(NetProtocol::ReadCommandType(word)) << word;
    for (const char* word : {"", "QUICK", "solo", "join"}) EXPECT_FALSE(NetProtocol::ReadJoinMode(word)) << word;
    for (const char* word : {"", "Send", "warp", "add"}) EXPECT_FALSE(NetProtocol::ReadOrderAction(word)) << word;
    for (const char* word : {"", "ADD", "send"}) EXPECT_FALSE(NetProtocol::ReadBotSeatAction(word)) << word;
}

NetMessage SampleState() {
    NetMessage m;
    m.type = "state";
    m.gameMode = "2v2";
    m.self = 3;
    m.time = 12.5;
    m.winnerTeam = 2;
    m.done = true;
    NetPlayer p;
    p.id = 3;
    p.name = "Ala";
    p.team = 2;
    p.alive = true;
    // Assigning a default loadout makes the optional present, which differs from leaving it unset:
    // the round trip must bring back an object with its default portrait.
    p.cosmetics = VexCosmeticLoadout{};
    m.players.push_back(p);
    NetPlanet planet;
    planet.id = 7;
    planet.owner = 3;
    planet.kind = 2;
    planet.x = 4.5f;
    planet.attackers.push_back({1, 9});
    m.planets.push_back(planet);
    NetFleet f;
    f.id = 40;
    f.ships = 5;
    f.intercepting = true;
    m.fleets.push_back(f);
    m.explored.push_back({0, 0, 1, 2, 10, 0});
    // Filled by position, so the order of NetEvent's members matters: the fifth value is the kind
    // and the last, 12, is its time field `at`. The interceptions list stays unset to cover the
    // absent case.
    m.events = std::vector<NetEvent>{{5, 3, 0, 1, "intercept", 1, 2, 0, 0, 12}};
    return m;
}

TEST(NetMessageEncoding, StateBeginsWithItsTypeAndRoundTrips) {
    const NetMessage m = SampleState();
    const std::string text = NetProtocol::Encode(m);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("{\"type\":\"state\"", 0), 0u);
    EXPECT_TRUE(NetProtocol::IsStateText(text));
    NetMessage back;
    ASSERT_TRUE(NetProtocol::Decode(text, back));
    EXPECT_EQ(NetProtocol::Encode(back), text);
    ASSERT_EQ(back.planets.size(), 1u);
    EXPECT_EQ(back.planets[0].attackers[0].ships, 9);
    // The assertion stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(back.players[0].cosmetics);
    EXPECT_EQ(back.players[0].cosmetics->portrait, "portrait_0");
    ASSERT_TRUE(back.events);
    EXPECT_EQ((*back.events)[0].kind, "intercept");
    EXPECT_FALSE(back.interceptions);  // never written, so still absent
}

// Keys may come in any order for Decode: the type is read although the players precede it. A
// message that names no mode counts as "ffa", and absent optionals stay empty rather than becoming
// empty lists.
TEST(NetMessageEncoding, MissingKeysTakeDefaults) {
    NetMessage m;
    ASSERT_TRUE(NetProtocol::Decode("{\"players\":[{\"id\":2}],\"type\":\"state\",\"unknown\":{}}", m));
    EXPECT_EQ(m.type, "state");
    EXPECT_EQ(NetProtocol::GameModeOf(m), "ffa");
    EXPECT_FALSE(m.troopVision);
    EXPECT_FALSE(m.events);
    ASSERT_EQ(m.players.size(), 1u);
    EXPECT_FALSE(m.players[0].cosmetics);
    EXPECT_EQ(m.players[0].name, "");
    // IsStateText is stricter than Decode: the type must come first, with no space after the
    // brace. Encode's own output meets this, as the round trip above checks, so changing its key
    // order or spacing would break the recognition.
    EXPECT_FALSE(NetProtocol::IsStateText("{\"players\":[],\"type\":\"state\"}"));
    EXPECT_FALSE(NetProtocol::IsStateText("{ \"type\":\"state\"}"));
}

TEST(NetMessageEncoding, FieldNamesAreTheWireNames) {
    NetMessage m;
    m.type = "lobby";
    const std::string text = NetProtocol::Encode(m);
    // The quotes belong to the searched text: without the closing one, "winner" would also be
    // found inside "winnerTeam" and a missing key could go unnoticed.
    for (const char* key : {"\"message\"", "\"token\"", "\"room\"", "\"code\"", "\"gameMode\"", "\"self\"",
                            "\"countdown\"", "\"winner\"", "\"host\"", "\"autoFillCountdown\"", "\"winnerTeam\"",
                            "\"dominationLeader\"", "\"dominationPercent\"", "\"wave\"", "\"waveLimit\"", "\"done\"",
                            "\"privateRoom\"", "\"invasionVictory\"", "\"time\"", "\"dominationElapsed\"",
                            "\"nextWaveIn\"", "\"players\"", "\"planets\"", "\"fleets\"", "\"explored\"", "\"scans\""})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    // The optional lists are left out when empty.
    EXPECT_EQ(text.find("troopVision"), std::string::npos);
    // Mode names are case-sensitive, like the other protocol words.
    EXPECT_TRUE(NetProtocol::IsGameMode("invasion"));
    EXPECT_FALSE(NetProtocol::IsGameMode("FFA"));
}

}  // namespace
}  // namespace vex
