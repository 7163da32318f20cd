// The account overlay: the commander's nickname, saving it, the account's status and signing in.
#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

void FrontEnd::DrawHomeAccount(float w) {
    const AccountView& account = host_.Account();
    const bool busy = account.Busy();
    const float c = (w - 620) / 2;
    NoteCard({c, 126, 620, 352});
    NoteText("text", {c + 25, 144, 570, 23}, T::NickTitle, 12, VexMenuUi::Gold, true);

    if (host_.TouchScheme()) {
        // Fingers get a button that opens the nickname editor (the keyboard covers half the screen).
        const std::string_view shown = playerName.empty() ? std::string_view(T::NickEmpty) : playerName;
        if (NoteButton("nickEditor", {c + 25, 178, 570, 50}, shown, false, !busy, 20)) BeginMobileNameEdit();
    } else {
        DrawAccountNickField(c);
    }

    const bool dirty = MenuNickDirty();
    if (NoteButton("saveNick", {c + 25, 246, 570, 47}, dirty ? T::SaveNick : T::Done, true, !Blank(playerName) && !busy,
                   14)) {
        NormalizeMobileName();
        SaveCommanderNick();
        // A signed-in account still saving the nick keeps the overlay open until it is done.
        if (!(account.SignedIn() && MenuNickDirty())) OpenOverlay(0);
    }

    std::string_view status = account.Status();
    if (status.empty()) status = account.SignedIn() ? T::SignedInNote : T::GuestNote;
    NoteText("accountStatus", {c + 25, 309, 570, 55}, status, 14, AccountStatusColor(), false, TextAnchor::MiddleLeft,
             true);

    const Rect signIn{c + 25, 389, 570, 50};
    if (account.SignedIn()) {
        if (NoteButton("signOut", signIn, T::SignOut, false, !busy, 14)) host_.AccountSignOut();
    } else if (busy) {
        NoteButton("signIn", signIn, T::Connecting, false, false, 14);
    } else if (NoteButton("signIn", signIn, T::SignIn, false, true, 14)) {
        host_.AccountSignIn();
    }
}

void FrontEnd::DrawAccountNickField(float c) {
    Gui& gui = *gui_;
    const Rect r{c + 25, 178, 570, 50};
    // The default name vanishes as soon as the field is focused, so typing replaces it; left
    // untouched it stays "Gracz".
    const bool vanish = gui.FocusedControl() == "CommanderNick" && playerName == T::DefaultNick;
    std::string edited = VexMenuUi::Field(gui, r, vanish ? std::string_view() : std::string_view(playerName),
                                          T::NickLimit, "CommanderNick");
    if (!(vanish && edited.empty()) && edited != playerName) {
        playerName = std::move(edited);
        if (!host_.Account().SignedIn()) RememberNick();
    }
    elements_.Note("field", "CommanderNick", r, playerName);
}

}  // namespace vex
