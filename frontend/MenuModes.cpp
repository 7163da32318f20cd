// The lobby's mode screen: the four online modes, the public search and a private room of one's
// own, and the code card for a friend's room.
#include <algorithm>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/RoomCode.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {
// Indexed by mode number. The ids stay the same while a button's text changes with the chosen
// prefix.
constexpr const char* kModeIds[] = {"lobbyMode0", "lobbyMode1", "lobbyMode2", "lobbyMode3"};
}  // namespace

void FrontEnd::DrawMenuModes(float w) {
    MenuHeader(w, T::LobbyTitle, T::LobbyDetail, [this] { LeaveLobby(); }, "lobbyBack");
    // Drawn before the connect buttons, so a join made in this pass carries a mode picked in the
    // same pass.
    DrawModeCards(w);

    const float W = (w - 72) / 2;
    // Read once for the whole pass: the hold that a successful connect starts shows on the buttons
    // from the next pass on.
    const bool canConnect = CanConnect();
    if (NoteButton("connectQuick", {28, 316, W, 48}, T::FindPlayers, true, canConnect, 16))
        MenuConnect(JoinMode::Quick);
    if (NoteButton("createRoom", {W + 44, 316, W, 48}, T::CreateRoom, false, canConnect, 16))
        MenuConnect(JoinMode::Create);
    DrawCodeCard(w, canConnect);

    const std::string& error = host_.NetworkError();
    NoteFooter(w, error.empty() ? std::string_view(T::ModesFooter) : std::string_view(error));
}

void FrontEnd::DrawModeCards(float w) {
    Gui& gui = *gui_;
    SelectMode(modeChoice);  // clamped, and the next match's mode follows the card
    const float W = (w - 72) / 2;
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows. With w = 1280 W is 604, so card 3 lands at x = 648, y = 213.
        const float x = 28 + float(i % 2) * (W + 16), y = 119 + float(i / 2) * 94;
        const bool chosen = i == modeChoice;
        NoteCard({x, y, W, 82});
        if (chosen) VexMenuUi::Fill(gui, {x + 1, y + 14, 3, 54}, VexMenuUi::Cyan);
        // The four cards share one slot, so the name must be drawn before the loop comes round
        // again.
        std::string& name = Scratch(0);
        if (chosen) name += T::ChosenPrefix;
        name += T::ModeNames[size_t(i)];
        if (NoteButton(kModeIds[i], {x + 14, y + 10, W - 28, 32}, name, chosen, true, 15)) SelectMode(i);
        NoteText("text", {x + 16, y + 47, W - 32, 28}, T::ModeDetails[size_t(i)], 12, VexMenuUi::Muted, false,
                 TextAnchor::MiddleLeft, true);
    }
}

// Both ways of entering a code end in joinCode, which the join button reads; the editor button
// opens a separate editor, while the field changes it right here.
void FrontEnd::DrawCodeCard(float w, bool canConnect) {
    Gui& gui = *gui_;
    NoteCard({28, 382, w - 56, 96});
    NoteText("text", {46, 397, 210, 22}, T::HaveCode, 11, VexMenuUi::Muted, true);
    NoteText("text", {46, 421, 210, 40}, T::JoinFriend, 13, VexMenuUi::Muted, false, TextAnchor::MiddleLeft, true);
    const Rect code{268, 407, w - 448, 44};
    if (host_.TouchScheme()) {
        // Fingers get a button that opens the editor (the keyboard covers half the screen).
        const std::string_view shown = joinCode.empty() ? std::string_view(T::CodeEmpty) : std::string_view(joinCode);
        if (NoteButton("codeEditor", code, shown, false, true, 18)) BeginMenuCodeEdit();
    } else {
        std::string edited = VexMenuUi::Field(gui, code, joinCode, T::RoomCodeLimit, "RoomCode");
        // Normalised in each pass, so the field shows the code in the form that is compared and
        // stored, not the raw typing.
        NormalizeRoomCode(edited);
        if (edited != joinCode) joinCode = std::move(edited);
        elements_.Note("field", "RoomCode", code, joinCode);
    }
    // Tests the normalised code rather than the text, so input that normalises to nothing keeps
    // the join button disabled.
    const bool typed = !NormalizedRoomCode(joinCode).empty();
    if (NoteButton("joinCode", {w - 164, 407, 118, 44}, T::Join, false, canConnect && typed, 16))
        MenuConnect(JoinMode::Code, joinCode);
}

}  // namespace vex
