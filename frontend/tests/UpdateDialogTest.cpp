// The self-updater's dialog in the front end: where it stands in for the main menu, what it
// shows where its description says, and what its buttons and Escape hand back to the updater.
#include <gtest/gtest.h>

#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

class UpdateDialog : public FrontEndTest {
protected:
    // The base set-up runs first, before host is touched. The model describes an offered download,
    // but visible is left for each test to set, so a test chooses when the dialog arrives.
    void SetUp() override {
        FrontEndTest::SetUp();
        host->withUpdater = true;
        UpdateDialogModel& m = host->updater.model;
        m.titleText = "NOWA WERSJA GRY";
        m.releaseText = "Vexmora 1.7 · 4 MB";
        m.notesText = "Nowe mapy.";
        m.statusText = "Dostępna wersja 1.7";
        m.primaryText = "AKTUALIZUJ";
        m.primaryAction = UpdateAction::Download;
        m.laterText = "PÓŹNIEJ";
        m.footerText = "Twoja wersja: 0.1.0 · Instalację potwierdzisz w systemie Android.";
    }
    // Turns the offer from SetUp into a running download. Only the progress, the status and the
    // primary button change; the title, notes and later button keep their texts. It may be called
    // again with another progress.
    void Downloading(float progress) {
        UpdateDialogModel& m = host->updater.model;
        m.showProgress = true;
        m.progress = progress;
        m.primaryText = "ANULUJ";
        m.primaryAction = UpdateAction::Cancel;
        m.statusText = "Pobieranie aktualizacji…";
    }
    // The primary button stands for the whole dialog, as it is there both for the offer and for
    // the download.
    bool DialogShows() const { return Shows("updatePrimary"); }
};

TEST_F(UpdateDialog, StandsInForTheHomeScreenWithEveryPartWhereItsDescriptionPutsIt) {
    host->updater.visible = true;
    Frame();
    ASSERT_TRUE(DialogShows());
    EXPECT_FALSE(Shows("battle")) << "the home screen steps aside";
    // The card is centred: (960 - 660) / 2 = 150, so it spans 150 to 810. The parts inside it are
    // given as offsets from x, for example the title at 150 + 163 = 313. The footer is placed from
    // the screen's edge instead and does not move with x.
    const float x = (960 - 660) / 2.0f;  // the menu space is 960 units wide here
    const struct {
        const char* kind;
        Rect rect;
        const char* text;
    } want[] = {
        {"card", {x, 39, 660, 440}, ""},
        {"title", {x + 163, 70, 473, 40}, "NOWA WERSJA GRY"},
        {"updateRelease", {x + 28, 138, 604, 42}, "Vexmora 1.7 · 4 MB"},
        {"updateNotes", {x + 28, 193, 604, 100}, "Nowe mapy."},
        {"updateStatus", {x + 28, 302, 604, 58}, "Dostępna wersja 1.7"},
        {"footer", {28, 501, 960 - 150, 34}, "Twoja wersja: 0.1.0 · Instalację potwierdzisz w systemie Android."},
    };
    // The first element of each kind is the one measured. A missing kind ends the test at once,
    // because the checks after it dereference e.
    for (const auto& w : want) {
        const FrontEndElement* e = nullptr;
        for (size_t i = 0; i < front->Elements().Count() && !e; ++i)
            if (std::string(front->Elements()[i].kind) == w.kind) e = &front->Elements()[i];
        ASSERT_NE(e, nullptr) << w.kind;
        EXPECT_FLOAT_EQ(e->rect.x, w.rect.x) << w.kind;
        EXPECT_FLOAT_EQ(e->rect.y, w.rect.y) << w.kind;
        EXPECT_FLOAT_EQ(e->rect.width, w.rect.width) << w.kind;
        EXPECT_FLOAT_EQ(e->rect.height, w.rect.height) << w.kind;
        EXPECT_EQ(e->text, w.text) << w.kind;
    }
    const FrontEndElement* primary = Find("updatePrimary");
    EXPECT_EQ(primary->text, "AKTUALIZUJ");
    // The look is carried in value: 1 for the download offer here, 0 for the cancel button in the
    // download test below.
    EXPECT_EQ(primary->value, 1) << "the primary look";
    EXPECT_FLOAT_EQ(primary->rect.x, x + 28);
    EXPECT_FLOAT_EQ(primary->rect.y, 400);
    const FrontEndElement* later = Find("updateLater");
    EXPECT_EQ(later->text, "PÓŹNIEJ");
    EXPECT_FLOAT_EQ(later->rect.x, x + 336);
    EXPECT_FALSE(Shows("updateProgress")) << "no bar unless busy";
}

TEST_F(UpdateDialog, ComesBeforeEveryPageOfTheMainMenuButNeverOverTheLobbyOrResults) {
    // Each row opens one page and says whether a waiting dialog may be drawn with it.
    const struct {
        const char* what;
        std::function<void(FrontEnd&)> open;
        bool dialog;
    } cases[] = {
        {"an overlay", [](FrontEnd& f) { f.OpenOverlay(3); }, true},
        // The hangar (where the commander is chosen) is drawn before any page of the front end:
        // the dialog waits until it closes.
        {"the hangar", [](FrontEnd& f) { f.OpenCommanderChoice(); }, false},
        {"the practice set-up", [](FrontEnd& f) { f.OpenPracticeSetup(); }, false},
        {"the results", [](FrontEnd& f) { f.ShowResults(MatchResults{}); }, false},
    };
    for (const auto& c : cases) {
        // Going home first keeps the page of the previous row from deciding this one. The dialog
        // is already waiting when the page opens.
        front->ResetToHome();
        host->updater.visible = true;
        c.open(*front);
        Frame();
        EXPECT_EQ(DialogShows(), c.dialog) << c.what;
        // The page stays open while the dialog is hidden, so this half also covers the row where
        // the dialog had been showing.
        host->updater.visible = false;
        Frame();
        EXPECT_FALSE(DialogShows()) << c.what << ": a hidden dialog draws nothing";
    }
}

TEST_F(UpdateDialog, ANicknameBeingTypedIsKeptWhenTheDialogComes) {
    host->touch = true;
    front->OpenOverlay(1);
    ASSERT_TRUE(Click("nickEditor"));
    ASSERT_TRUE(front->mobileNameEditing);
    Type("Kelda");
    // The dialog arrives in the middle of the edit, with no confirmation of the typed text before
    // it. The name must then be found both in playerName and in the store.
    host->updater.visible = true;
    Frame();
    EXPECT_TRUE(DialogShows());
    EXPECT_FALSE(front->mobileNameEditing);
    EXPECT_EQ(front->playerName, "Kelda") << "finished, not cancelled";
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Kelda");
}

TEST_F(UpdateDialog, ButtonsAndEscapeGoBackToTheUpdater) {
    host->updater.visible = true;
    ASSERT_TRUE(Click("updatePrimary"));
    ASSERT_TRUE(Click("updateLater"));
    // Swapping the model changes what the same button hands back: Download before this line,
    // Cancel after it.
    Downloading(0.25f);
    ASSERT_TRUE(Click("updatePrimary"));
    // Escape counts as Later even during a download, when the primary button would send Cancel.
    // The four presses are therefore Download, Later, Cancel, Later, in that order.
    PressEscape();
    const std::vector<UpdateAction> want{UpdateAction::Download, UpdateAction::Later, UpdateAction::Cancel,
                                         UpdateAction::Later};
    EXPECT_EQ(host->updater.presses, want);
    EXPECT_EQ(front->homeOverlay, 0);
    // Without the dialog Escape is the menu's again.
    host->updater.visible = false;
    // An open overlay gives Escape something to close. That homeOverlay returns to 0 and the list
    // of presses stays at four shows that the menu took the key and the updater did not.
    front->OpenOverlay(4);
    PressEscape();
    EXPECT_EQ(front->homeOverlay, 0);
    EXPECT_EQ(host->updater.presses.size(), want.size());
}

TEST_F(UpdateDialog, WhileDownloadingTheBarFillsCyanOverTheShareDone) {
    host->updater.visible = true;
    Downloading(0.4f);
    Frame();
    const FrontEndElement* bar = Find("updateProgress");
    const FrontEndElement* fill = Find("updateProgressFill");
    ASSERT_TRUE(bar && fill);
    // The bar's value is in thousandths of the download, so 0.4 gives 400.
    EXPECT_EQ(bar->value, 400);
    EXPECT_FLOAT_EQ(bar->rect.y, 369);
    EXPECT_FLOAT_EQ(bar->rect.width, 604);
    EXPECT_FLOAT_EQ(bar->rect.height, 6);
    EXPECT_FLOAT_EQ(fill->rect.x, bar->rect.x);
    // The fill covers 0.4 of the 604 units, about 241.6. The tolerance allows for rounding in the
    // float product.
    EXPECT_NEAR(fill->rect.width, 0.4f * 604, 0.01f);
    // The colours are looked for in the drawn vertices, so an element that is listed but not
    // painted fails.
    EXPECT_GT(VerticesOfColourIn(*fill, VexMenuUi::Cyan), 0);
    EXPECT_GT(VerticesOfColourIn(*bar, Color{0.1f, 0.19f, 0.28f, 1}), 0);
    const FrontEndElement* cancel = Find("updatePrimary");
    EXPECT_EQ(cancel->text, "ANULUJ");
    EXPECT_EQ(cancel->value, 0) << "cancelling is not the primary action";
    // Out-of-range progress is drawn clamped.
    Downloading(1.7f);
    Frame();
    EXPECT_EQ(Find("updateProgress")->value, 1000);
    // Unclamped, 1.7 would make the fill about 1027 units wide and run it past the end of the bar.
    EXPECT_FLOAT_EQ(Find("updateProgressFill")->rect.width, 604);
}

}  // namespace
}  // namespace vex::test
