// A commander's collection through the built game against the real game server with its
// development sign-in (quests shortened to a goal of 1): the training reward claimed by itself
// once every lesson is done, a public match with bots to its end and its reward on the results,
// a weekly quest claimed in the hangar, a frame bought with the medals and worn and the fleet skin
// of the training's level worn — in the hangar, on the home screen's portrait, in the next room's
// row and in the next match, whose fighters fly in the skin and whose HUD lists him in the frame.
// The results, the hangar, the home screen and the match are photographed and checked where the
// dump says their pieces are.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "game/testing/DumpValues.h"
#include "game/testing/DiscColor.h"
#include "game/testing/LiveRun.h"
#include "game/testing/ServerProcess.h"
#include "game/testing/ShotColors.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::Cyanish;
using test::Golden;
using test::Lettering;

constexpr int kSplashFrames = 160;
constexpr const char* kNick = "Kolekcjoner";
constexpr const char* kLessons[12] = {"conquest-v1", "scan-v1",     "shield-v1",   "cannon-defense-v1",
                                      "emp-v1",      "rescue-v1",   "production-links-v1", "admiral-v1",
                                      "guardian-v1", "engineer-v1", "scout-vision-v1",     "interceptions-v1"};

using test::Flag;
using test::Has;
using test::Int;
using test::Str;

std::vector<element> OfKind(element app, const std::string& kind) {
    std::vector<element> found;
    for (element e : app["frontEnd"]["elements"].get_array())
        if (Str(e["kind"]) == kind) found.push_back(e);
    return found;
}

// Every lesson done: the training reward is due.
std::string TrainedSettings() {
    std::string ints = "\"VexTrainingLedgerMigratedV2\":1,\"VexTrainingVoiceEnabled\":0";
    for (const char* id : kLessons) ints += ",\"VexTrainingLesson_" + std::string(id) + "\":1";
    return "{\"version\":1,\"ints\":{" + ints + "},\"floats\":{},\"texts\":{}}";
}

// The colour of a framed portrait's band, in the middle of its left side (the frame is drawn
// over the rectangle grown by 4 units; the band lies 85..93 of 96 out from the middle).
Color FrameBand(const std::string& png, element portrait, double pixelsPerUnit = 720.0 / 540, double radius = 1.5) {
    Image shot;
    std::string error;
    EXPECT_TRUE(LoadImageFile(png, shot, &error)) << error;
    const double grow = 4 * pixelsPerUnit, left = double(portrait["x"]) - grow;
    const double width = double(portrait["width"]) + 2 * grow;
    return test::MeanColor(shot, left + width * (95.5 - 89) / 192,
                           double(portrait["y"]) + double(portrait["height"]) / 2, radius);
}

std::string Rgb(const Color& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

bool Settled(element a) { return !Flag(a["account"]["busy"]); }

class CollectionPlay : public ::testing::Test {
protected:
    test::ServerProcess server;
    test::LiveRun player{VEX_GAME_PROGRAM, "collector"};

    void SetUp() override {
        server.flags = {"--dev-login", "--match-seed", "7", "--collection-quest-goal", "1"};
        std::string error;
        ASSERT_TRUE(server.Start(VEX_SERVER_PROGRAM, player.Path("server"), 40, error)) << error;
        player.env = {{"VEX_BROWSER", VEX_BROWSER_PROGRAM}, {"VEX_SIGN_IN_NAME", "Kolekcjoner z Marsa"}};
        player.settingsJson = TrainedSettings();
        ASSERT_TRUE(player.Start(server.Url(), error)) << error;
    }

    void SignIn() {
        player.Look(kSplashFrames);
        ASSERT_TRUE(player.LookUntil([](element a) { return Flag(a["frontEnd"]["mainMenu"]); }, "the home screen", 30));
        ASSERT_TRUE(player.Press("account"));
        player.Look();
        ASSERT_TRUE(player.Press("signIn"));
        auto signedIn = [](element a) { return Flag(a["account"]["signedIn"]) && Settled(a); };
        ASSERT_TRUE(player.LookUntil(signedIn, "the sign-in", 90)) << player.OutputTail();
        player.Look();
        ASSERT_TRUE(player.Press("CommanderNick"));
        player.Type(kNick);
        player.Look();
        ASSERT_TRUE(player.Press("saveNick"));
        auto saved = [](element a) { return Str(a["account"]["nick"]) == kNick && Settled(a); };
        ASSERT_TRUE(player.LookUntil(saved, "the nick", 30));
        player.Look();
        ASSERT_TRUE(player.Press("saveNick"));  // "GOTOWE"
        player.Look();
    }

    void PlayToTheReward() {
        ASSERT_TRUE(player.Press("battle"));
        ASSERT_TRUE(player.LookUntil([](element a) { return !Str(a["frontEnd"]["lobby"]["roomCode"]).empty(); },
                                     "a room", 30));
        player.Look();
        ASSERT_TRUE(player.Press("ready"));
        auto inMatch = [](element a) { return Has(a["online"]) && Flag(a["online"]["onlineMatch"]); };
        ASSERT_TRUE(player.LookUntil(inMatch, "the match", 60)) << player.OutputTail();
        auto over = [](element a) {
            return Flag(a["frontEnd"]["resultsOpen"]) && Flag(a["frontEnd"]["results"]["finished"]);
        };
        ASSERT_TRUE(player.LookUntil(over, "the end of the match", 240, 25)) << server.Process().OutputTail();
        // A second after the final snapshot the profile comes again with the match's reward.
        auto rewarded = [](element a) {
            for (element e : a["frontEnd"]["elements"].get_array())
                if (Str(e["kind"]) == "collectionResult") return Str(e["text"]).find(" PD  ·  +") != std::string::npos;
            return false;
        };
        if (!player.LookUntil(rewarded, "the reward line", 20, 10)) {
            element app = player.Look();
            for (element e : OfKind(app, "collectionResult")) ADD_FAILURE() << "the line reads: " << Str(e["text"]);
            return;
        }
        const std::string shot = player.Path("results.png");
        element app = player.LookAndShoot(shot);
        const auto line = OfKind(app, "collectionResult");
        ASSERT_EQ(line.size(), 1u);
        EXPECT_TRUE(Golden(Lettering(shot, line[0]))) << "the reward line in gold";
        EXPECT_GT(Int(app["collection"]["medals"]), 0);
    }
};

TEST_F(CollectionPlay, TrainingRewardAMatchsRewardAQuestAFrameAndAFleetWornFromTheHangarToTheNextMatch) {
    SignIn();
    if (HasFatalFailure()) return;
    // Every lesson is done on this device: the reward claims itself, once.
    auto claimed = [](element a) { return Flag(a["collection"]["tutorialClaimed"]) && Settled(a); };
    ASSERT_TRUE(player.LookUntil(claimed, "the training reward", 30)) << player.OutputTail();
    element app = player.Look();
    EXPECT_EQ(Int(app["collection"]["level"]), 2) << "120 PD of the training: the second level";
    EXPECT_GE(Int(app["collection"]["medals"]), 20);

    PlayToTheReward();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(player.Press("resultsMenu"));
    player.LookUntil(Settled, "the profile after the match", 20);
    ASSERT_TRUE(player.Press("hangar"));
    player.Look();

    // The weekly operation: the match completed the first quest (its goal shortened to 1).
    ASSERT_TRUE(player.Press("hangarTab6"));
    auto claimable = [this](element a) {
        (void)a;
        const auto q = player.Find("quest0");
        return Settled(a) && q && Flag((*q)["enabled"]);
    };
    ASSERT_TRUE(player.LookUntil(claimable, "a completed quest", 20));
    const int64_t before = Int(player.Look()["collection"]["medals"]);
    ASSERT_TRUE(player.Press("quest0"));
    auto questClaimed = [&](element a) { return Settled(a) && Int(a["collection"]["medals"]) > before; };
    ASSERT_TRUE(player.LookUntil(questClaimed, "the quest's medals", 20));
    app = player.Look();
    EXPECT_EQ(Str((*player.Find("quest0"))["text"]), "ODEBRANO");
    EXPECT_FALSE(Flag((*player.Find("quest0"))["enabled"]));
    ASSERT_GE(Int(app["collection"]["medals"]), 60) << "enough for the pilot's frame";

    // The pilot's frame: bought with 60 medals, then worn.
    ASSERT_TRUE(player.Press("hangarTab0"));
    player.Look();
    ASSERT_TRUE(player.Press("hangarRow1"));
    player.Look();
    ASSERT_TRUE(player.Find("hangarAction"));
    EXPECT_EQ(Str((*player.Find("hangarAction"))["text"]), "ODBLOKUJ · 60 MEDALI");
    ASSERT_TRUE(player.Press("hangarAction"));
    auto owned = [this](element a) {
        const auto b = player.Find("hangarAction");
        return Settled(a) && b && Str((*b)["text"]) == "ZAŁÓŻ";
    };
    ASSERT_TRUE(player.LookUntil(owned, "the frame bought", 20));
    ASSERT_TRUE(player.Press("hangarAction"));
    auto worn = [](element a) { return Settled(a) && Str(a["collection"]["frame"]) == "frame_pilot"; };
    ASSERT_TRUE(player.LookUntil(worn, "the frame worn", 20));
    const std::string hangar = player.Path("hangar.png");
    app = player.LookAndShoot(hangar);
    EXPECT_EQ(Str((*player.Find("hangarAction"))["text"]), "ZAŁOŻONO");
    EXPECT_FALSE(Flag((*player.Find("hangarAction"))["enabled"]));
    EXPECT_EQ(Str(app["account"]["status"]), "Kolekcja zapisana.");
    const auto portraits = OfKind(app, "portrait");
    ASSERT_FALSE(portraits.empty());
    const Color band = FrameBand(hangar, portraits[0]);
    EXPECT_TRUE(Cyanish(band)) << band.r << " " << band.g << " " << band.b;

    // The steel squadron came with the training's level 2: worn from the fleets' tab.
    ASSERT_TRUE(player.Press("hangarTab1"));
    player.Look();
    ASSERT_TRUE(player.Press("hangarRow1"));
    player.Look();
    ASSERT_TRUE(player.Find("hangarAction"));
    EXPECT_EQ(Str(player.Look()["frontEnd"]["hangar"]["hangarSelection"]), "fleet_steel");
    EXPECT_EQ(Str((*player.Find("hangarAction"))["text"]), "ZAŁÓŻ") << "owned since the training's level";
    ASSERT_TRUE(player.Press("hangarAction"));
    auto skinned = [](element a) { return Settled(a) && Str(a["collection"]["fleet"]) == "fleet_steel"; };
    ASSERT_TRUE(player.LookUntil(skinned, "the fleet skin worn", 20));
    EXPECT_EQ(Str((*player.Find("hangarAction"))["text"]), "ZAŁOŻONO");

    // The home screen's portrait wears it too.
    ASSERT_TRUE(player.Press("hangarBack"));
    const std::string home = player.Path("home.png");
    app = player.LookAndShoot(home);
    const auto header = OfKind(app, "portrait");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(Int(header[0]["value"]), 10) << "commander 0 in frame style 1";
    const Color homeBand = FrameBand(home, header[0]);
    EXPECT_TRUE(Cyanish(homeBand)) << homeBand.r << " " << homeBand.g << " " << homeBand.b;

    // The next room lists him in his frame with his title, and the match draws him in it.
    ASSERT_TRUE(player.Press("battle"));
    ASSERT_TRUE(player.LookUntil([](element a) { return !Str(a["frontEnd"]["lobby"]["roomCode"]).empty(); },
                                 "the next room", 30));
    app = player.Look();
    const int64_t me = Int(app["frontEnd"]["lobby"]["localPlayer"]);
    const auto rows = OfKind(app, "row"), frames = OfKind(app, "rowPortrait");
    ASSERT_EQ(rows.size(), frames.size());
    bool listed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (Int(rows[i]["value"]) != me) continue;
        listed = true;
        EXPECT_EQ(Int(frames[i]["value"]), 1) << "his row's portrait in the pilot's frame";
    }
    EXPECT_TRUE(listed) << "the local player's row";
    bool titled = false;
    for (element t : OfKind(app, "rowTitle")) titled |= Int(t["value"]) == me && Str(t["text"]) == "Kadet";
    EXPECT_TRUE(titled) << "his title under his name";
    ASSERT_TRUE(player.Press("ready"));
    auto inMatch = [](element a) { return Has(a["online"]) && Flag(a["online"]["onlineMatch"]) && Has(a["cosmetics"]); };
    ASSERT_TRUE(player.LookUntil(inMatch, "the next match", 60)) << player.OutputTail();
    // Wait for his first fighters to fly: then the dump says what they are drawn in.
    const int64_t owner = Int(player.Look()["online"]["localPlayer"]);
    auto flying = [owner](element a) {
        for (element c : a["cosmetics"].get_array())
            if (Int(c["owner"]) == owner && Int(c["fighters"]) > 0) return true;
        return false;
    };
    EXPECT_TRUE(player.LookUntil(flying, "his fighters", 30, 10));
    const std::string match = player.Path("match.png");
    app = player.LookAndShoot(match);
    bool drawn = false;
    for (element c : app["cosmetics"].get_array()) {
        if (Int(c["owner"]) != owner) continue;
        drawn = true;
        EXPECT_EQ(Int(c["frame"]), 1);
        EXPECT_EQ(Int(c["fleet"]), 1) << "the steel squadron";
        EXPECT_GT(Int(c["fighters"]), 0) << "his fighters on screen";
        ASSERT_TRUE(Has(c["skinAmount"]) && Has(c["hullColor"]));
        EXPECT_EQ(double(c["skinAmount"]), 1) << "his fighters drawn in the skin";
        const auto hull = c["hullColor"].get_array();
        // The steel squadron's dark hull, not the standard's owner-tinted grey.
        EXPECT_NEAR(double(hull.at(0)), 0.055, 0.01);
        EXPECT_NEAR(double(hull.at(1)), 0.075, 0.01);
        EXPECT_NEAR(double(hull.at(2)), 0.105, 0.01);
    }
    EXPECT_TRUE(drawn) << "the match knows what he wears";

    // The HUD's player list: his portrait in the pilot's cyan frame, a bot's in the recruit's
    // steel, at the same place of each portrait.
    const double scale = double(app["hud"]["scale"]);
    std::optional<Color> mine, bot;
    for (element e : app["hud"]["elements"].get_array()) {
        if (Str(e["kind"]) != "playerPortrait") continue;
        const Color band = FrameBand(match, e, scale, 0.8);
        if (Int(e["value"]) == owner) mine = band;
        else if (!bot) bot = band;
    }
    ASSERT_TRUE(mine && bot) << "his row and a bot's in the HUD's player list";
    EXPECT_TRUE(Cyanish(*mine)) << "his frame in the HUD: " << Rgb(*mine);
    EXPECT_FALSE(Cyanish(*bot)) << "a bot's frame in the HUD: " << Rgb(*bot);
    RecordProperty("hudFrames", "his " + Rgb(*mine) + ", a bot's " + Rgb(*bot));
    EXPECT_EQ(player.Quit(), 0) << player.OutputTail();
}

}  // namespace
}  // namespace vex
