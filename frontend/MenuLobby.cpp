// The lobby's place in the front end. Online play arrives with the online client; until then
// the lobby says so and leads home, so "DO BITWY" and "POKÓJ PRYWATNY" never do nothing.
#include <algorithm>

#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

void FrontEnd::DrawMenuLobby(float w) {
    MenuHeader(w, T::LobbyTitle, T::ModeNames[size_t(std::clamp(modeChoice, 0, 3))],
               [this] { host_.ReturnToMobileMainMenu(); }, "lobbyBack");
    NoteCard({28, 119, w - 56, 120});
    NoteText("text", {52, 139, w - 104, 80}, T::OnlineSoon, 20, VexMenuUi::Gold, true, TextAnchor::MiddleCenter, true);
    NoteFooter(w, T::FooterHome);
}

}  // namespace vex
