// Escape's order, the way home and the pages a match opens and closes.
#include <gtest/gtest.h>

#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

using FrontEndFlow = FrontEndTest;

// Each press may undo one layer only, which is why the state is checked between presses. The typed
// "Kel" must be lost, as Escape cancels the edit and does not confirm it.
TEST_F(FrontEndFlow, EscapeClosesEditorThenOverlayThenNothing) {
    host->touch = true;
    front->OpenOverlay(1);
    ASSERT_TRUE(Click("nickEditor"));
    Type("Kel");
    PressEscape();  // the editor first, canceled
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_EQ(front->playerName, "Gracz");
    EXPECT_EQ(front->homeOverlay, 1);
    PressEscape();  // then the overlay
    EXPECT_EQ(front->homeOverlay, 0);
    PressEscape();  // the plain home screen: nothing
    EXPECT_TRUE(front->mainMenu);
    EXPECT_EQ(front->homeOverlay, 0);
    // None of the three presses reached the host, so closing a layer is not mistaken for a trip
    // home.
    EXPECT_TRUE(host->calls.empty());

    front->OpenCommanderChoice();
    EXPECT_TRUE(front->TheHangar().hangarOpen);
    EXPECT_EQ(front->TheHangar().hangarTab, 4);
    // The hangar lies over the home menu: closing it leaves mainMenu true, with no need to go
    // home.
    PressEscape();
    EXPECT_FALSE(front->TheHangar().hangarOpen);
    EXPECT_TRUE(front->mainMenu);
}

TEST_F(FrontEndFlow, EscapeInTheLobbyGoesHomeAndOnResultsDoesNothing) {
    front->OpenPracticeSetup();
    PressEscape();
    // Going home from the lobby leaves online play first.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"LeaveOnline", "ReturnToMobileMainMenu"}));
    EXPECT_TRUE(front->mainMenu);
    EXPECT_FALSE(front->lobbyOpen);

    // Cleared so that the empty list below speaks for the results page alone and not for the walk
    // home above.
    host->calls.clear();
    front->MatchStarted();
    front->ShowResults({});
    PressEscape();
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(front->resultsOpen);
}

// Puts state from several pages in place at once, with the name editor still open, so that a
// single reset has to clear the lot. It calls the front end directly and not through the host.
TEST_F(FrontEndFlow, ResetToHomeLeavesTheStartState) {
    host->touch = true;
    front->OpenOverlay(1);
    ASSERT_TRUE(Click("nickEditor"));
    front->menuNotice = "Kod skopiowany.";
    front->menuResultsTable = true;
    front->OpenPracticeSetup();
    front->TheHangar().OpenHangar();
    front->ResetToHome();
    EXPECT_TRUE(front->mainMenu);
    EXPECT_FALSE(front->lobbyOpen);
    EXPECT_FALSE(front->resultsOpen);
    EXPECT_FALSE(front->menuLocalSetup);
    EXPECT_FALSE(front->menuResultsTable);
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_FALSE(front->TheHangar().hangarOpen);
    EXPECT_TRUE(front->menuNotice.empty());
    EXPECT_EQ(front->homeOverlay, 0);
    EXPECT_EQ(front->playerName, "Gracz");  // the editor finished canceled
}

TEST_F(FrontEndFlow, NothingDrawsDuringAMatch) {
    front->MatchStarted();
    EXPECT_FALSE(front->Showing());
    // The pass is written out because Frame drops the result of DrawFrontEnd, which has to be
    // false here. Both the element list and the draw list must then be empty, so nothing is drawn
    // without being listed either.
    gui.BeginFrame(NoPointer(), screenWidth, screenHeight);
    EXPECT_FALSE(front->DrawFrontEnd(gui));
    gui.EndFrame();
    EXPECT_EQ(front->Elements().Count(), 0u);
    EXPECT_EQ(gui.DrawData().QuadCount(), 0u);
}

}  // namespace
}  // namespace vex::test
