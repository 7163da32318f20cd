// A commander's account from the first sign-in to the sign-out, played only through the game's
// screen against the real game server with its development sign-in: the browser (headless
// Chromium, as VEX_BROWSER) signs in on the server's sign-in page, the new account is asked for
// its nick, a public free-for-all with bots is played to its end, the match is in the history
// with its roster and figures, a restart finds the player still signed in, and he signs out.
// The account overlay, the statistics, the history list and the match details are photographed
// and checked where the dump says their key elements are.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include "game/testing/DumpValues.h"
#include "game/testing/LiveRun.h"
#include "game/testing/ServerProcess.h"
#include "game/testing/ShotColors.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::Cyanish;
using test::Golden;
using test::Lettering;
using test::MeanIn;
using test::Reddish;

constexpr int kSplashFrames = 160;  // the 3 s splash at the fixed 0.02 s step, and a little
constexpr const char* kNick = "Kapitan Nowak";

using test::Flag;
using test::Has;
using test::Int;
using test::Str;

bool Greenish(const Color& c) { return c.g > 0.55f && c.g > c.r + 0.15f && c.g > c.b; }

int LettersOf(const std::string& png, element e) {
    int n = 0;
    Lettering(png, e, &n);
    return n;
}

// Every front-end element of a kind in the last look, in order.
std::vector<element> OfKind(element app, const std::string& kind) {
    std::vector<element> found;
    for (element e : app["frontEnd"]["elements"].get_array())
        if (Str(e["kind"]) == kind) found.push_back(e);
    return found;
}

bool Home(element a) { return Flag(a["frontEnd"]["mainMenu"]) && !Flag(a["splash"]["active"]); }
bool InMatch(element a) { return Has(a["match"]) && Has(a["online"]) && Flag(a["online"]["onlineMatch"]); }
bool FinalResults(element a) { return Flag(a["frontEnd"]["resultsOpen"]) && Flag(a["frontEnd"]["results"]["finished"]); }

class AccountPlay : public ::testing::Test {
protected:
    test::ServerProcess server;
    test::LiveRun player{VEX_GAME_PROGRAM, "commander"};

    void SetUp() override {
        // One map every run; the match's clock runs fast so the bots finish it quickly.
        server.flags = {"--dev-login", "--match-seed", "7"};
        std::string error;
        ASSERT_TRUE(server.Start(VEX_SERVER_PROGRAM, player.Path("server"), 40, error)) << error;
        player.env = {{"VEX_BROWSER", VEX_BROWSER_PROGRAM}, {"VEX_SIGN_IN_NAME", "Nowy w galaktyce"}};
        ASSERT_TRUE(player.Start(server.Url(), error)) << error;
    }

    // Past the splash onto the home screen.
    void ToHome() {
        player.Look(kSplashFrames);
        ASSERT_TRUE(player.LookUntil(Home, "the home screen", 30));
    }

    // The guest's account overlay on the shot: the save button is the accent, the Google button
    // a plain one, both lettered.
    void AccountOverlayShot() {
        const std::string shot = player.Path("account.png");
        element app = player.LookAndShoot(shot);
        ASSERT_EQ(Int(app["frontEnd"]["homeOverlay"]), 1);
        const auto signIn = player.Find("signIn"), save = player.Find("saveNick");
        ASSERT_TRUE(signIn && save);
        EXPECT_EQ(Str((*signIn)["text"]), "ZALOGUJ PRZEZ GOOGLE");
        EXPECT_TRUE(Golden(MeanIn(shot, *save))) << "the save is the accent";
        EXPECT_FALSE(Golden(MeanIn(shot, *signIn)));
        EXPECT_GT(LettersOf(shot, *signIn), 50) << "the Google button is lettered";
        EXPECT_GT(LettersOf(shot, *player.Find("accountStatus")), 50) << "the status line is drawn";
    }

    // Through the browser to a new account, which asks for its nick: typed and saved.
    void SignInAndSetTheNick() {
        ASSERT_TRUE(player.Press("signIn"));
        auto signedIn = [](element a) { return Flag(a["account"]["signedIn"]) && !Flag(a["account"]["busy"]); };
        ASSERT_TRUE(player.LookUntil(signedIn, "the sign-in through the browser", 90)) << player.OutputTail();
        element app = player.Look();
        EXPECT_TRUE(Flag(app["account"]["needsNick"])) << "a new account has no nick yet";
        EXPECT_EQ(Int(app["frontEnd"]["homeOverlay"]), 1) << "the nickname overlay for the new account";
        EXPECT_EQ(Str(app["account"]["status"]), "Ustaw i zapisz swój nick dowódcy.");
        ASSERT_TRUE(player.Find("saveNick"));
        EXPECT_EQ(Str((*player.Find("saveNick"))["text"]), "ZAPISZ NICK");
        EXPECT_TRUE(player.Find("signOut").has_value());

        ASSERT_TRUE(player.Press("CommanderNick"));
        player.Type(kNick);
        player.Look();
        ASSERT_TRUE(player.Press("saveNick"));
        auto saved = [](element a) { return Str(a["account"]["nick"]) == kNick && !Flag(a["account"]["busy"]); };
        ASSERT_TRUE(player.LookUntil(saved, "the nick on the account", 30));
        app = player.Look();
        EXPECT_FALSE(Flag(app["account"]["needsNick"]));
        EXPECT_EQ(Str((*player.Find("saveNick"))["text"]), "GOTOWE");
        ASSERT_TRUE(player.Press("saveNick"));
        app = player.Look();
        EXPECT_EQ(Int(app["frontEnd"]["homeOverlay"]), 0);
        EXPECT_EQ(Str(app["frontEnd"]["playerName"]), kNick);
    }

    // "DO BITWY" into a public free-for-all, ready, the bots fill the room; the match to its end.
    void PlayAPublicMatch() {
        ASSERT_TRUE(player.Press("battle"));
        ASSERT_TRUE(player.LookUntil([](element a) { return !Str(a["frontEnd"]["lobby"]["roomCode"]).empty(); },
                                     "a room", 30))
            << player.OutputTail();
        element app = player.Look();
        EXPECT_FALSE(Flag(app["frontEnd"]["lobby"]["privateRoom"]));
        EXPECT_EQ(Str(app["frontEnd"]["lobby"]["gameMode"]), "ffa");
        bool named = false;
        for (element p : app["frontEnd"]["lobby"]["players"].get_array()) named |= Str(p["name"]) == kNick;
        EXPECT_TRUE(named) << "the server seats the account's nick";
        ASSERT_TRUE(player.Press("ready"));
        ASSERT_TRUE(player.LookUntil(InMatch, "the match", 60)) << player.OutputTail();
        if (!player.LookUntil(FinalResults, "the end of the match", 240, 25)) {
            app = player.Look();
            FAIL() << "results " << simdjson::minify(app["frontEnd"]["results"]) << "\nserver:\n"
                   << server.Process().OutputTail();
        }
        app = player.Look();
        const auto summary = OfKind(app, "summary");
        ASSERT_EQ(summary.size(), 1u);
        EXPECT_EQ(Str(summary[0]["text"]), "Mecz zakończony. Twój wynik i skład meczu znajdziesz w historii konta.");
    }

    // "PROFIL I HISTORIA": the match heads the history (a refresh fetches it if the first look
    // came before the server had it), its details show the roster and the figures.
    void FindTheMatchInTheHistory() {
        ASSERT_TRUE(player.Find("resultsProfile"));
        EXPECT_TRUE(Flag((*player.Find("resultsProfile"))["enabled"]));
        ASSERT_TRUE(player.Press("resultsProfile"));
        element app = player.Look();
        ASSERT_TRUE(Flag(app["frontEnd"]["profile"]["commanderProfileOpen"]));
        EXPECT_EQ(Int(app["frontEnd"]["profile"]["commanderProfileTab"]), 1);
        auto listed = [](element a) { return Int(a["account"]["history"]) >= 1 && !Flag(a["account"]["busy"]); };
        if (!player.LookUntil(listed, "the match in the history", 10, 10, true)) {
            ASSERT_TRUE(player.Press("profileRefresh"));
            ASSERT_TRUE(player.LookUntil(listed, "the match in the history after a refresh", 20));
        }

        const std::string list = player.Path("history.png");
        app = player.LookAndShoot(list);
        const auto entries = OfKind(app, "historyEntry"), results = OfKind(app, "historyResult");
        ASSERT_EQ(entries.size(), 1u);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(Str(entries[0]["text"]), "KAŻDY NA KAŻDEGO");
        const std::string result = Str(results[0]["text"]);
        const Color resultColour = Lettering(list, results[0]);
        EXPECT_TRUE(result == "ZWYCIĘSTWO" ? Greenish(resultColour) : Reddish(resultColour))
            << result << " reads " << resultColour.r << "," << resultColour.g << "," << resultColour.b;
        const auto info = OfKind(app, "historyInfo");
        ASSERT_EQ(info.size(), 1u);
        EXPECT_NE(Str(info[0]["text"]).find("Przeciw botom"), std::string::npos) << Str(info[0]["text"]);
        EXPECT_GT(LettersOf(list, info[0]), 50) << "the date line is drawn";
        ASSERT_TRUE(player.Find("historyDetails0"));
        EXPECT_GT(LettersOf(list, *player.Find("historyDetails0")), 30);

        ASSERT_TRUE(player.Press("historyDetails0"));
        const std::string details = player.Path("details.png");
        app = player.LookAndShoot(details);
        ASSERT_TRUE(player.Find("detailsTitle"));
        EXPECT_EQ(Str((*player.Find("detailsTitle"))["text"]), result + " · KAŻDY NA KAŻDEGO");
        EXPECT_GT(LettersOf(details, *player.Find("detailsTitle")), 50);
        const auto roster = OfKind(app, "roster");
        ASSERT_GE(roster.size(), 2u) << "the player and his opponents";
        int bots = 0;
        bool me = false;
        for (element line : roster) {
            const std::string text = Str(line["text"]);
            bots += text.find(" [BOT]") != std::string::npos;
            if (text == std::string(kNick) + " (TY)") {
                me = true;
                EXPECT_TRUE(Cyanish(Lettering(details, line))) << "the player's own line";
            }
        }
        EXPECT_TRUE(me) << "the player in the roster";
        EXPECT_GE(bots, 1) << "the bots who filled the room";
        for (const char* figure : {"detailsKills", "detailsCaptures", "detailsProduced", "detailsEliminations"}) {
            ASSERT_TRUE(player.Find(figure)) << figure;
            EXPECT_GE(Int((*player.Find(figure))["value"]), 0);
            EXPECT_GT(LettersOf(details, *player.Find(figure)), 20) << figure << " is drawn";
        }
        EXPECT_GT(Int((*player.Find("detailsProduced"))["value"]), 0) << "the mother produced ships";

        ASSERT_TRUE(player.Press("profileStats"));
        const std::string stats = player.Path("stats.png");
        app = player.LookAndShoot(stats);
        ASSERT_TRUE(player.Find("statMatches") && player.Find("profileTitle"));
        EXPECT_EQ(Str((*player.Find("statMatches"))["text"]), "1");
        EXPECT_GT(LettersOf(stats, *player.Find("statMatches")), 30);
        EXPECT_TRUE(Golden(Lettering(stats, *player.Find("profileTitle")))) << "the title in gold";
        EXPECT_EQ(Str((*player.Find("profileNick"))["text"]), kNick);
        const auto cells = OfKind(app, "modeCell");
        ASSERT_EQ(cells.size(), 16u);
        EXPECT_EQ(Str(cells[0]["text"]), "1") << "one free-for-all played";
    }
};

TEST_F(AccountPlay, SignInNickAMatchInTheHistoryARestartAndSignOut) {
    ToHome();
    ASSERT_TRUE(player.Press("account"));
    AccountOverlayShot();
    if (HasFatalFailure()) return;
    SignInAndSetTheNick();
    if (HasFatalFailure()) return;
    PlayAPublicMatch();
    if (HasFatalFailure()) return;
    FindTheMatchInTheHistory();
    if (HasFatalFailure()) return;
    ASSERT_EQ(player.Quit(), 0) << player.OutputTail();

    // The session was kept on the device: the restarted game is signed in again.
    std::string error;
    ASSERT_TRUE(player.Start(server.Url(), error, false)) << error;
    ToHome();
    auto restored = [](element a) { return Flag(a["account"]["signedIn"]) && !Flag(a["account"]["busy"]); };
    ASSERT_TRUE(player.LookUntil(restored, "the stored session", 30)) << player.OutputTail();
    element app = player.Look();
    EXPECT_EQ(Str(app["account"]["nick"]), kNick);
    EXPECT_EQ(Str(app["frontEnd"]["playerName"]), kNick);

    ASSERT_TRUE(player.Press("account"));
    player.Look();
    ASSERT_TRUE(player.Press("signOut"));
    auto signedOut = [](element a) { return !Flag(a["account"]["signedIn"]) && !Flag(a["account"]["busy"]); };
    ASSERT_TRUE(player.LookUntil(signedOut, "the sign-out", 30));
    app = player.Look();
    EXPECT_EQ(Str(app["account"]["status"]), "Wylogowano. Możesz grać jako gość.");
    ASSERT_TRUE(player.Find("accountStatus") && player.Find("signIn"));
    EXPECT_EQ(Str((*player.Find("accountStatus"))["text"]), "Wylogowano. Możesz grać jako gość.");
    EXPECT_EQ(Str((*player.Find("signIn"))["text"]), "ZALOGUJ PRZEZ GOOGLE");
    EXPECT_EQ(player.Quit(), 0) << player.OutputTail();
}

}  // namespace
}  // namespace vex
