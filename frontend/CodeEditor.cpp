// The room-code editor: the phone's on-screen keyboard types the code, the card shows it; on a
// desktop (the touch scheme there) a field takes the keys.
#include "engine/gui/Gui.h"
#include "engine/input/ScreenKeyboard.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/RoomCode.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

void FrontEnd::BeginMenuCodeEdit() {
    menuCodeEditing = true;
    if (!host_.MobilePlatform() || codeKeyboard_) return;
    // Codes are letters and digits: the keyboard's plain layout types them.
    ScreenKeyboard* keyboard = host_.NameKeyboard();
    if (keyboard && keyboard->Available() && keyboard->Open(joinCode, T::CodePlaceholder, T::RoomCodeLimit))
        codeKeyboard_ = keyboard;
}

void FrontEnd::FinishMenuCodeEdit() {
    if (codeKeyboard_) codeKeyboard_->Close();
    codeKeyboard_ = nullptr;
    menuCodeEditing = false;
    NormalizeRoomCode(joinCode);
}

void FrontEnd::DrawMenuCodeEditor(float w) {
    Gui& gui = *gui_;
    const float c = (w - 560) / 2;
    NoteCard({c, 8, 560, 168});
    NoteText("text", {c + 20, 17, 520, 24}, T::CodeEditorTitle, 17, VexMenuUi::Ink, true);
    const Rect line{c + 20, 51, 520, 42};
    if (host_.MobilePlatform()) {
        NoteText("text", line, joinCode.empty() ? std::string_view(T::CodeEditorEmpty) : std::string_view(joinCode), 22,
                 VexMenuUi::Cyan);
    } else {
        if (gui.FocusedControl() != "MobileCode") gui.FocusControl("MobileCode");
        // As on the code card: blanks go and letters rise as they are typed, so the six places
        // of the field hold the code itself.
        std::string edited = VexMenuUi::Field(gui, line, joinCode, T::RoomCodeLimit, "MobileCode");
        NormalizeRoomCode(edited);
        if (edited != joinCode) joinCode = std::move(edited);
        elements_.Note("field", "MobileCode", line, joinCode);
    }
    if (NoteButton("codeDone", {c + 155, 111, 250, 44}, T::Done, true, true, 14)) FinishMenuCodeEdit();
}

}  // namespace vex
