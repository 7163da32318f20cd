// The nickname editor: the platform's native editor first, then the phone's on-screen keyboard
// where there is one, an in-menu field elsewhere (the touch scheme on a desktop).
#include "engine/gui/Gui.h"
#include "engine/input/ScreenKeyboard.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

void FrontEnd::BeginMobileNameEdit() {
    if (mobileNameEditing) return;
    mobileNameBeforeEdit = playerName;
    // Everybody starts as "Gracz": the editor opens empty rather than making the player delete it.
    if (playerName == T::DefaultNick) playerName.clear();
    mobileNameEditing = true;
    if (nativeNameInput.Open(playerName)) return;
    if (!host_.MobilePlatform()) return;
    ScreenKeyboard* keyboard = host_.NameKeyboard();
    if (keyboard && keyboard->Available() && keyboard->Open(playerName, T::EditorPlaceholder, T::NickLimit))
        nameKeyboard_ = keyboard;
}

void FrontEnd::FinishMobileNameEdit(bool canceled) {
    if (!mobileNameEditing) return;
    if (nameKeyboard_ && !canceled) playerName = nameKeyboard_->Text();
    if (canceled || Blank(playerName)) {
        playerName = mobileNameBeforeEdit;
    } else {
        playerName = std::string(Trimmed(playerName));
        SaveCommanderNick();
    }
    nativeNameInput.Close();
    if (nameKeyboard_) nameKeyboard_->Close();
    nameKeyboard_ = nullptr;
    mobileNameEditing = false;
}

void FrontEnd::UpdateMobileNameInput() {
    if (!mobileNameEditing) return;
    std::string typed;
    bool canceled = false;
    if (nativeNameInput.TryTakeResult(typed, canceled)) {
        playerName = std::move(typed);
        FinishMobileNameEdit(canceled);
        return;
    }
    if (!nameKeyboard_) return;
    if (playerName != nameKeyboard_->Text()) playerName = nameKeyboard_->Text();
    switch (nameKeyboard_->State()) {
        case ScreenKeyboardState::Done:
        case ScreenKeyboardState::LostFocus: FinishMobileNameEdit(false); break;
        case ScreenKeyboardState::Canceled: FinishMobileNameEdit(true); break;
        default: break;
    }
}

void FrontEnd::DrawMenuNameEditor(float w) {
    // The native editor covers the screen itself.
    if (nativeNameInput.Active()) return;
    Gui& gui = *gui_;
    const float c = (w - 560) / 2;
    NoteCard({c, 8, 560, 168});
    NoteText("text", {c + 20, 17, 520, 24}, T::NickTitle, 17, VexMenuUi::Ink, true);
    const Rect line{c + 20, 51, 520, 42};
    if (host_.MobilePlatform()) {
        // The on-screen keyboard types; the card shows what it holds.
        NoteText("text", line, playerName.empty() ? std::string_view(T::EditorEmpty) : std::string_view(playerName), 22,
                 VexMenuUi::Cyan);
    } else {
        // The field keeps the keyboard focus while the editor is open.
        if (gui.FocusedControl() != "MobileNick") gui.FocusControl("MobileNick");
        std::string edited = VexMenuUi::Field(gui, line, playerName, T::NickLimit, "MobileNick");
        if (edited != playerName) playerName = std::move(edited);
        elements_.Note("field", "MobileNick", line, playerName);
    }
    if (NoteButton("cancelName", {c + 20, 111, 250, 44}, T::Cancel, false, true, 14)) FinishMobileNameEdit(true);
    if (NoteButton("saveName", {c + 290, 111, 250, 44}, T::Save, true, !Blank(playerName), 14))
        FinishMobileNameEdit(false);
}

}  // namespace vex
