// Orders in a server-run match: the rules' checks here, then a "command" to the server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "online/NetProtocol.h"
#include "play/MatchView.h"
#include "play/OnlineMirror.h"
#include "play/OnlineOrderSink.h"

namespace vex {
namespace {

NetPlanet PlanetRecord(int32_t id, float x, float z, int32_t owner, int32_t kind, int32_t ships) {
    NetPlanet p;
    p.id = id;
    p.x = x;
    p.z = z;
    p.size = 1.4f;
    p.owner = owner;
    p.kind = kind;
    p.ships = ships;
    p.permanent = true;
    return p;
}

// Player 1 holds a mother (server id 21), a shield planet (22), an EMP planet (23) and a cannon
// planet (24); player 2 a planet 3.5 from the cannon (25). The mirror built it from a snapshot;
// planet 26 was seen once and is out of sight now.
class OnlineOrderSinkTest : public ::testing::Test {
protected:
    // The order matters: the view needs the match, the mirror and the sink need the view, and the
    // sink's callback writes to sent through the fixture.
    Match m;
    MatchView view{m, 1};
    OnlineMirror mirror{view};
    std::vector<std::string> sent;
    // Each command is recorded as encoded text, so the tests compare the exact message and not
    // just its fields.
    OnlineOrderSink sink{view, [this](const NetCommand& c) { sent.push_back(NetProtocol::Encode(c)); }};
    NetMessage state;

    // The framework runs this before each test, and the loops below call it again for each case.
    // The snapshots overwrite what a case changed, such as a planet's ships, but sent is not
    // touched and has to be cleared by the caller.
    void SetUp() override {
        state.type = "state";
        state.self = 1;
        state.time = 30;
        NetPlayer one, two;
        one.id = 1, one.alive = true;
        two.id = 2, two.alive = true;
        state.players = {one, two};
        NetPlanet mother = PlanetRecord(21, 0, 0, 1, 0, 50);
        mother.mother = true;
        mother.homeOwner = 1;
        state.planets = {mother,
                         PlanetRecord(22, 4, 0, 1, 3, 10),
                         PlanetRecord(23, 0, 4, 1, 1, 10),
                         PlanetRecord(24, -4, 0, 1, 2, 10),
                         PlanetRecord(25, -4, -3.5f, 2, 0, 9),
                         PlanetRecord(26, 40, 0, 2, 0, 30)};
        mirror.ReceiveOnline(state);
        // Dropping the last planet and sending the state again turns 26 into a planet the mirror
        // knows but no longer shows.
        state.planets.pop_back();
        mirror.ReceiveOnline(state);
        // Clears what the snapshots themselves wrote, so any status or event found later comes
        // from the order under test.
        view.status.Set("");
        m.events.clear();
    }
    Planet* P(int32_t id) { return mirror.PlanetByNetId(id); }
    // Spells out the whole message in the encoder's field order, with unused fields at their
    // defaults. The coordinates are passed as text because the format is part of the check: zero
    // is written as 0.0 and 17.5 as 17.5.
    static std::string Command(const char* action, int32_t source, int32_t target, bool half, const char* x,
                               const char* z) {
        return std::string("{\"type\":\"command\",\"mode\":\"\",\"name\":\"\",\"code\":\"\",\"token\":\"\",\"action\":\"") +
               action + "\",\"gameMode\":\"\",\"authTicket\":\"\",\"ready\":false,\"half\":" + (half ? "true" : "false") +
               ",\"source\":" + std::to_string(source) + ",\"target\":" + std::to_string(target) +
               ",\"commander\":0,\"x\":" + x + ",\"z\":" + z + "}";
    }
};

TEST_F(OnlineOrderSinkTest, RefusesWhatTheRulesWouldRefuseWithoutSending) {
    const struct {
        const char* name;
        // Orders are stored as functions so that planets are looked up and altered when the case
        // runs, after its own SetUp. Altering them while the table is built would affect all the
        // cases.
        std::function<bool()> order;
        // An empty status means the order is refused without a word. The EMP row shows that
        // waiting time is rounded up: 3.2 s left is reported as 4. In the last row planet 25 is
        // first turned into a cannon, so that its owner, not its kind, is the reason for the
        // refusal.
        const char* status;
    } cases[] = {
        {"an EMP block of 3.2 s", [this] { P(21)->empBlockedUntil[1] = m.time + 3.2; return bool(sink.Send(P(21), P(25), true)); },
         "EMP: wysyłanie zablokowane jeszcze przez 4 s"},
        {"a hidden target", [this] { return bool(sink.Send(P(21), mirror.PlanetByNetId(26), true)); }, ""},
        {"the source itself", [this] { return bool(sink.Send(P(21), P(21), false)); }, ""},
        {"an enemy's planet", [this] { return bool(sink.Send(P(25), P(21), false)); }, ""},
        {"a scan on cooldown", [this] { P(21)->cooldown = 4; return bool(sink.UseSkill(kSkillScan, P(21), {3, 0, 3})); }, ""},
        {"a shield over empty space", [this] { return bool(sink.UseSkill(kSkillShield, P(22), {30, 0, 30})); },
         "Wskaż obszar z własnymi planetami"},
        {"an EMP from the mother", [this] { return bool(sink.UseSkill(kSkillEmp, P(21), {1, 0, 1})); }, ""},
        {"a cannon at a hidden planet", [this] { return bool(sink.UseSkill(kSkillCannon, P(24), {}, mirror.PlanetByNetId(26))); },
         "Działo: wskaż wroga lub sojuszniczą planetę z atakującą flotą w zasięgu 20"},
        {"the enemy's planet's skill", [this] { P(25)->cannon = true; return bool(sink.UseSkill(kSkillCannon, P(25), {}, P(24))); },
         ""},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_FALSE(c.order()) << c.name;
        EXPECT_TRUE(sent.empty()) << c.name;
        EXPECT_EQ(view.status.Text(), c.status) << c.name;
        EXPECT_TRUE(m.events.empty()) << c.name << ": no dispatch sound";
        // Keeps a message sent by one failing case from failing the cases after it.
        sent.clear();
    }
}

TEST_F(OnlineOrderSinkTest, SendsTheCommandAndChangesNothingHere) {
    // Sends name a target planet and leave the point at zero. Scan, shield and EMP name a point
    // and leave the target at 0. The cannon names its target planet, and the point {9, 0, 9}
    // passed with it must not reach the message.
    const struct {
        const char* name;
        std::function<bool()> order;
        std::string json;
        // Rows without this last member get an empty function, which the loop tests before
        // calling.
        std::function<void()> prepare;
    } cases[] = {
        {"half", [this] { return bool(sink.Send(P(21), P(25), true)); }, Command("send", 21, 25, true, "0.0", "0.0")},
        {"the rest", [this] { return bool(sink.Send(P(22), P(25), false)); }, Command("send", 22, 25, false, "0.0", "0.0")},
        {"one ship halved: the server decides", [this] { return bool(sink.Send(P(22), P(25), true)); },
         Command("send", 22, 25, true, "0.0", "0.0"), [this] { P(22)->ships = 1; }},
        {"scan", [this] { return bool(sink.UseSkill(kSkillScan, P(21), {-3.25f, 0, 17.5f})); }, Command("scan", 21, 0, false, "-3.25", "17.5")},
        {"shield", [this] { return bool(sink.UseSkill(kSkillShield, P(22), {4, 0, 1})); }, Command("shield", 22, 0, false, "4.0", "1.0")},
        {"emp", [this] { return bool(sink.UseSkill(kSkillEmp, P(23), {-4, 0, -3})); }, Command("emp", 23, 0, false, "-4.0", "-3.0")},
        {"cannon", [this] { return bool(sink.UseSkill(kSkillCannon, P(24), {9, 0, 9}, P(25))); }, Command("cannon", 24, 25, false, "0.0", "0.0")},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.prepare) c.prepare();
        // Taken after prepare, so that its own change, such as cutting planet 22 to one ship, is
        // not blamed on the order. A send also queues a sound event, so the hash must not cover
        // the event list.
        const uint64_t hash = m.StateHash();
        EXPECT_TRUE(c.order()) << c.name;
        // Stops the test here if nothing was sent, because the next line reads sent[0].
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0], c.json) << c.name;
        EXPECT_EQ(m.StateHash(), hash) << c.name << ": the effect comes with a later snapshot";
        EXPECT_TRUE(m.fleets.empty()) << c.name;
        EXPECT_EQ(view.status.Text(), "") << c.name;
        sent.clear();
    }
    // A send plays the dispatch sound at the source, for the local player.
    SetUp();
    ASSERT_TRUE(sink.Send(P(21), P(25), true));
    ASSERT_EQ(m.events.size(), 1u);
    EXPECT_EQ(m.events[0].kind, MatchEventKind::SoundDispatch);
    // The event carries the local id, whereas the command sent to the server carries 21.
    EXPECT_EQ(m.events[0].planet, P(21)->localId);
    EXPECT_TRUE(view.Shows(m.events[0]));
}

}  // namespace
}  // namespace vex
