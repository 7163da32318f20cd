// The results of an online match: they follow the match until its final snapshot, and only
// then offer a rematch; the sentence and the footer tell the account's and connection's state.
#include <gtest/gtest.h>

#include "frontend/FrontEndTexts.h"
#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

using OnlineResults = FrontEndTest;

MatchResults Online(bool finished) {
    MatchResults r;
    r.online = true;
    r.finished = finished;
    r.modeName = "DRUŻYNY 2v2";
    r.title = finished ? "ZWYCIĘSTWO DRUŻYNY A" : "TWOJA MATKA UPADŁA — DRUŻYNA WALCZY DALEJ";
    r.victory = finished;
    return r;
}

TEST_F(OnlineResults, RematchOnlyAfterTheFinalSnapshot) {
    struct Case {
        const char* what;
        bool finished, signedIn, connected;
        const char* button;
        bool enabled;
        const char* summary;
        const char* footer;
    };
    const Case cases[] = {
        {"still running", false, false, true, "MECZ NADAL TRWA", false,
         "Twoja matka upadła, ale mecz jeszcze trwa. Wynik drużyny będzie aktualizowany.",
         "Wyniki rozgrywek online zapisuje serwer."},
        {"over, as a guest", true, false, true, "ZAGRAJ PONOWNIE", true,
         "Zaloguj się przez Google przed kolejnym meczem, aby zapisywać historię i statystyki.",
         "Wyniki rozgrywek online zapisuje serwer."},
        {"over, signed in", true, true, true, "ZAGRAJ PONOWNIE", true,
         "Mecz zakończony. Twój wynik i skład meczu znajdziesz w historii konta.",
         "Wyniki rozgrywek online zapisuje serwer."},
        {"running, connection lost", false, false, false, "MECZ NADAL TRWA", false,
         "Twoja matka upadła, ale mecz jeszcze trwa. Wynik drużyny będzie aktualizowany.",
         "Brak połączenia. Trwa próba odzyskania stanu meczu."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->account.signedIn = c.signedIn;
        host->connected = c.connected;
        host->sent.clear();
        front->MatchStarted();
        front->ShowResults(Online(c.finished));
        Frame();
        EXPECT_TRUE(ShowsText("DRUŻYNY 2v2"));  // the header's detail: the mode
        EXPECT_FALSE(Shows("resultsAgain"));
        const FrontEndElement* again = Find("rematch");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->text, c.button);
        EXPECT_EQ(again->enabled, c.enabled);
        EXPECT_EQ(FindKind("summary", 0) ? FindKind("summary", 0)->text : "", c.summary);
        EXPECT_EQ(FindKind("footer", 0)->text, c.footer);
        ASSERT_TRUE(Click("rematch"));
        if (c.enabled) {
            ASSERT_EQ(host->sent.size(), 1u);
            EXPECT_EQ(host->sent[0].type, "rematch");
            EXPECT_TRUE(host->sent[0].action.empty());
            // The results stay until the server answers with the room.
            EXPECT_TRUE(front->resultsOpen);
        } else {
            EXPECT_TRUE(host->sent.empty());
        }
    }
}

// The results follow the snapshots: shown again when the match ends, the button opens up.
TEST_F(OnlineResults, FollowTheMatchToItsEnd) {
    front->MatchStarted();
    front->ShowResults(Online(false));
    Frame();
    EXPECT_FALSE(Find("rematch")->enabled);
    front->ShowResults(Online(true));
    Frame();
    EXPECT_TRUE(Find("rematch")->enabled);
    EXPECT_EQ(FindKind("outcome", 1)->text, "ZWYCIĘSTWO DRUŻYNY A");
    ASSERT_TRUE(Click("resultsMenu"));
    EXPECT_EQ(host->calls.back(), "ReturnToMobileMainMenu");
}

}  // namespace
}  // namespace vex::test
