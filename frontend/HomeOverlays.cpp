// The overlays over the home screen: online mode choice, training and settings (the account
// overlay has its own file), under one header and footer.
#include <algorithm>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {
// One id for each of the four cards DrawHomeModes draws, in the order of T::ModeNames.
constexpr const char* kModeCardIds[] = {"modeCard0", "modeCard1", "modeCard2", "modeCard3"};
}

void FrontEnd::DrawHomeOverlay(float w) {
    // The value the page opened with: a click on "WRÓĆ" changes it mid-pass.
    const int overlay = homeOverlay;
    // Overlays count from 1 and titles from 0, so overlay 3 takes title 2. Any other value gets
    // the first title, in step with the switch below, whose default draws the account page.
    const char* title = overlay >= 1 && overlay <= 4 ? T::OverlayTitles[size_t(overlay - 1)] : T::OverlayTitles[0];
    MenuHeader(w, title, overlay == 2 ? T::ModeChoiceDetail : T::OverlayDetail, [this] { OpenOverlay(0); },
               "overlayBack");
    // Centres a column 620 wide: at w = 960 it starts at 170. Settings and training take this left
    // edge; the modes page spreads over the full width, and the account page works out its own
    // column from w.
    const float c = (w - 620) / 2;
    switch (overlay) {
        case 4: DrawHomeSettings(c); break;
        case 3: DrawHomeTraining(c); break;
        case 2: DrawHomeModes(w); break;
        default: DrawHomeAccount(w); break;
    }
    NoteFooter(w, overlay == 1 ? T::FooterAccount : T::FooterHome);
}

void FrontEnd::DrawHomeSettings(float c) {
    NoteCard({c, 126, 620, 342});
    NoteText("text", {c + 25, 145, 570, 32}, T::SettingsTitle, 18, VexMenuUi::Gold, true);
    // Read before the button is drawn, so a press shows its new caption on the next pass.
    const bool sound = host_.SoundOn();
    if (NoteButton("sound", {c + 25, 196, 570, 40}, sound ? T::SoundOn : T::SoundOff, false, true, 14, sound))
        ToggleSound();
    // Without a music component there is no caption and no button.
    std::string& music = Scratch(0);
    music += host_.MusicCaption();
    // The caption is tested first, so with an empty one the button is never reached.
    if (!music.empty() && NoteButton("music", {c + 25, 246, 570, 40}, music, false, true, 14)) host_.CycleMusic();
    // The vibration switch and the key help share one place, so the buttons below stay put under
    // either control scheme.
    if (host_.TouchScheme()) {
        if (NoteButton("vibrate", {c + 25, 294, 570, 36}, mobileVibrate ? T::VibrateOn : T::VibrateOff, false, true, 14,
                       mobileVibrate))
            ToggleVibrate();
    } else {
        NoteText("text", {c + 25, 294, 570, 36}, T::KeyHelp, 14, VexMenuUi::Muted, false, TextAnchor::MiddleCenter);
    }
    // Moves straight to another overlay by its number in DrawHomeOverlay's switch: 1 is the
    // account, 3 the training. This page is still drawn to its end in the current pass.
    if (NoteButton("accountNick", {c + 25, 342, 570, 36}, T::AccountAndNick, false, true, 14)) OpenOverlay(1);
    if (NoteButton("howToPlay", {c + 25, 390, 570, 36}, T::HowToPlay, false, true, 14)) OpenOverlay(3);
}

void FrontEnd::DrawHomeTraining(float c) {
    Gui& gui = *gui_;
    NoteCard({c, 126, 620, 342});
    const Rect icon{c + 25, 151, 54, 54};
    gui.DrawTexture(icon, SkillIcons::Get(gui, 0), ScaleMode::ScaleToFit, VexMenuUi::Cyan);
    elements_.Note("icon", "", icon, {});
    NoteText("text", {c + 98, 147, 492, 32}, T::LessonsTitle, 20, VexMenuUi::Gold, true);
    NoteText("text", {c + 98, 183, 492, 50}, T::LessonsDetail, 14, VexMenuUi::Muted, false, TextAnchor::MiddleLeft,
             true);
    // The lessons go on where the player left them; once all are done the course starts over.
    const int pending = host_.PendingLessons();
    std::string& caption = Scratch(0);
    if (pending > 0) {
        caption += T::LessonsContinue;
        caption += std::to_string(pending);
    } else {
        caption += T::LessonsReplay;
    }
    if (NoteButton("lessons", {c + 25, 239, 570, 50}, caption, true, true, 14, pending)) {
        // The overlay is closed before the training begins, and the return keeps the rest of this
        // page from being drawn or pressed after that.
        OpenOverlay(0);
        host_.BeginTraining(pending > 0);
        return;
    }
    VexMenuUi::Rule(gui, {c + 25, 310, 570, 1});
    NoteText("text", {c + 25, 330, 570, 35}, T::FreePlay, 15, VexMenuUi::Muted);
    if (NoteButton("playBots", {c + 25, 386, 570, 50}, T::PlayBots, false, true, 14)) EnterLobby(true);
}

void FrontEnd::DrawHomeModes(float w) {
    Gui& gui = *gui_;
    // Two margins of 28 and a gap of 16 make up the 72. At w = 960 a card is 444 wide, and the
    // second column runs from 488 to 932.
    const float f = (w - 72) / 2;
    // Clamped so that one card is marked even if modeChoice is out of range, and taken before the
    // loop so that a press cannot move the mark halfway through the cards.
    const int chosen = std::clamp(modeChoice, 0, 3);
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and i < 2 the row: card 3 lands at the right of the lower
        // row. The rows are 158 apart, which leaves 16 between cards 142 high.
        const float x = 28 + float(i % 2) * (f + 16), y = i < 2 ? 128.0f : 286.0f;
        NoteCard({x, y, f, 142});
        const GuiTexture icon = i == 0   ? VexMenuIcons::Get(gui, 4)
                                : i == 1 ? VexMenuIcons::Get(gui, 5)
                                : i == 2 ? MobileNavigationIcons::Get(gui, 0)
                                         : SkillIcons::Get(gui, 1);
        gui.DrawTexture({x + 20, y + 19, 42, 42}, icon, ScaleMode::ScaleToFit, VexMenuUi::Cyan);
        NoteFit("text", {x + 76, y + 18, f - 96, 32}, T::ModeNames[size_t(i)], 19, VexMenuUi::Gold, true);
        NoteText("text", {x + 76, y + 52, f - 96, 48}, T::ModeDetails[size_t(i)], 13, VexMenuUi::Ink, false,
                 TextAnchor::MiddleLeft, true);
        const bool selected = i == chosen;
        // The chosen card stays enabled, so pressing it again simply confirms the mode and closes
        // the overlay.
        if (NoteButton(kModeCardIds[i], {x + 20, y + 103, f - 40, 32}, selected ? T::Chosen : T::Choose, selected, true,
                       14)) {
            // The mode is set before the overlay closes; the loop then goes on and draws the
            // remaining cards for this pass.
            SelectMode(i);
            OpenOverlay(0);
        }
    }
}

}  // namespace vex
