// The room screen: who is in the room and ready, the host's tools (team swap, bots), the code to
// share, the start countdown and the ready button.
#include <algorithm>
#include <array>
#include <charconv>

#include "cosmetics/CosmeticPortrait.h"
#include "cosmetics/VexCollection.h"
#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "online/NetMessage.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {

// Rows are 38 apart from y = 160, so the eighth starts at 426 and ends at 459, inside the card's
// bottom at 478.
constexpr size_t kRoomRows = 8;
// Buttons of a row by the row's player number (clamped to 0..8), so each has a stable id.
constexpr const char* kSwapIds[] = {"swapTeam0", "swapTeam1", "swapTeam2", "swapTeam3", "swapTeam4",
                                    "swapTeam5", "swapTeam6", "swapTeam7", "swapTeam8"};
constexpr const char* kRemoveIds[] = {"removeBot0", "removeBot1", "removeBot2", "removeBot3", "removeBot4",
                                      "removeBot5", "removeBot6", "removeBot7", "removeBot8"};

// Appends the number's digits (no allocation while the text has room).
void AppendNumber(std::string& s, int32_t n) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room. to_chars writes no terminator, hence the length taken from done.ptr.
    std::array<char, 16> digits;
    const auto done = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    s.append(digits.data(), size_t(done.ptr - digits.data()));
}

}  // namespace

void FrontEnd::DrawMenuRoom(float w) {
    const LobbyState& room = lobby_;
    std::string& detail = Scratch(0);
    detail += room.modeName;
    detail += T::DetailSeparator;
    AppendNumber(detail, int32_t(room.players.size()));
    detail += T::PlayersOf;
    AppendNumber(detail, room.Capacity());
    detail += T::PlayersSuffix;
    MenuHeader(w, room.privateRoom ? T::PrivateRoomTitle : T::PublicRoomTitle, detail, [this] { LeaveLobby(); },
               "leaveRoom");

    NoteCard({28, 119, w - 330, 359});
    NoteText("text", {45, 131, 200, 22}, T::Commanders, 11, VexMenuUi::Muted, true);
    // Players past the eighth still count in the header's number but get no row.
    const size_t rows = std::min(room.players.size(), kRoomRows);
    for (size_t k = 0; k < rows; ++k) DrawRoomRow(room.players[k], k, k + 1 == rows, w);

    DrawRoomCard(w);

    const std::string& error = host_.NetworkError();
    // The first text that is not empty wins: a network error, then the latest notice, then the
    // standing hint.
    std::string_view footer = error;
    if (footer.empty()) footer = menuNotice;
    if (footer.empty()) footer = room.privateRoom ? T::PrivateFooter : T::PublicFooter;
    NoteFooter(w, footer);
}

// Laid out from the right edge inward: buttons, then state, then label, and the name takes what is
// left. With w = 1280 and no buttons the right edge is 964, the state starts at 900, the label at
// 828, and the name runs from 83 to 824.
void FrontEnd::DrawRoomRow(const NetPlayer& player, size_t row, bool last, float w) {
    Gui& gui = *gui_;
    const LobbyState& room = lobby_;
    const float y = 160 + 38 * float(row);
    const float right = w - 316;  // the card's inner right edge
    // The clamped id picks just the colour and the button ids. Commands and notes carry the real
    // player.id.
    const int32_t id = std::clamp(player.id, 0, 8);
    const Color& colour = room.palette[id];
    elements_.Note("row", "", {45, y, right - 45, 33}, player.name, true, player.id);

    VexMenuUi::Fill(gui, {45, y + 4, 3, 26}, colour);
    const VexCosmeticLoadout* worn = player.cosmetics ? &*player.cosmetics : nullptr;
    DrawCosmeticPortrait(gui, {53, y + 2, 23, 31}, worn, player.commander);
    elements_.Note("rowPortrait", "", {53, y + 2, 23, 31}, {}, true, FrameStyle(worn));

    // The host of a private room manages it: in 2v2 he moves players of the other team to his
    // own, and he may send bots away.
    const NetPlayer* hostPlayer = room.Player(room.roomHost);
    const int32_t hostTeam = hostPlayer ? hostPlayer->team : 0;
    // The host's own row offers no swap, since his team equals hostTeam.
    const bool swap = room.LocalManages() && room.mode == GameMode::Teams2v2 && player.team != hostTeam;
    const bool remove = room.LocalManages() && player.bot;
    // The flag is tested first, so the button is not drawn at all for rows that do not offer it.
    if (remove && NoteButton(kRemoveIds[id], {right - 60, y + 1, 60, 32}, T::RemoveBot, false, true, 10))
        SendRoom(RoomCommand::RemoveBot, player.id);
    // Moves 65 left, a button of 60 and a gap of 5, when the remove button is there too. With a
    // right edge of 964 the swap button then spans 829 to 899 and remove 904 to 964.
    if (swap && NoteButton(kSwapIds[id], {right - (remove ? 65 : 0) - 70, y + 1, 70, 32}, T::SwapTeam, false, true, 10))
        SendRoom(RoomCommand::Team, player.id);
    // Name, label and state step aside for the buttons.
    const float end = right - (swap ? 75 : 0) - (remove ? 65 : 0);

    NoteText("rowState", {end - 64, y, 64, 33}, player.ready ? T::PlayerReady : T::PlayerWaiting, 10,
             player.ready ? VexMenuUi::Green : VexMenuUi::Muted, false, TextAnchor::MiddleRight, false, player.id);

    std::string& label = Scratch(1);
    if (player.id == room.localPlayer) label += T::You;
    else if (player.bot) label += T::Bot;
    // The check also guards the index below: a team other than 1 or 2 has no letter.
    if (player.team == 1 || player.team == 2) {
        if (!label.empty()) label += T::LabelSeparator;
        label += T::TeamLetters[size_t(player.team - 1)];
    }
    NoteText("rowLabel", {end - 136, y, 68, 33}, label, 10, VexMenuUi::Muted, false, TextAnchor::MiddleRight, false,
             player.id);

    const float nameWidth = end - 140 - 83;
    const bool titled = player.cosmetics.has_value();
    // With a title the name gives up height: 21 for the name, and the title's 13 from y + 20 end
    // at the row's bottom, y + 33.
    const Rect name{83, y, nameWidth, titled ? 21.0f : 33.0f};
    VexMenuUi::Fit(gui, name, player.name, 14, colour, true);
    elements_.Note("rowName", "", name, player.name, true, player.id);
    if (titled) {
        // The title's name comes from the collection's catalog; one it does not know reads "Kadet".
        NoteText("rowTitle", {83, y + 20, nameWidth, 13}, VexCollection::Name(player.cosmetics->title), 9, VexMenuUi::Gold, false,
                 TextAnchor::MiddleLeft, false, player.id);
    }
    if (!last) VexMenuUi::Rule(gui, {45, y + 36, right - 45, 1});
}

// Draws from the last lobby message and sends commands, without changing the room's own fields.
void FrontEnd::DrawRoomCard(float w) {
    const LobbyState& room = lobby_;
    const float x = w - 266;
    NoteCard({w - 286, 119, 258, 359});
    NoteText("text", {x, 135, 218, 20}, T::RoomCodeTitle, 11, VexMenuUi::Muted, true);
    NoteText("roomCode", {x, 157, 218, 42}, room.roomCode, 28, VexMenuUi::Cyan);
    if (NoteButton("copyCode", {x, 205, 218, 36}, T::CopyCode, false, true, 14)) {
        host_.CopyToClipboard(room.roomCode);
        // The footer is drawn after this card, so the notice appears in the same pass unless a
        // network error outranks it.
        menuNotice = T::CodeCopied;
    }

    std::string& status = Scratch(2);
    Color tint = VexMenuUi::Muted;
    // Zero still counts as scheduled; a negative value means none. The start countdown takes
    // precedence over the one for bots.
    if (room.startCountdown >= 0) {
        status += T::StartIn;
        AppendNumber(status, room.startCountdown);
        status += T::Seconds;
        tint = VexMenuUi::Gold;
    } else if (room.autoFillCountdown >= 0) {
        status += T::BotsJoinIn;
        AppendNumber(status, room.autoFillCountdown);
        status += T::Seconds;
    } else {
        status += room.mode == GameMode::Teams2v2 ? T::WaitingTeams : T::WaitingReady;
    }
    NoteText("roomStatus", {x, 256, 218, 58}, status, 14, tint, false, TextAnchor::MiddleLeft, true);

    // Players who do not manage the room get no button; the manager of a full one, say 4 of 4,
    // sees it disabled.
    if (room.LocalManages() &&
        NoteButton("addBot", {x, 322, 218, 42}, T::AddBot, false, int32_t(room.players.size()) < room.Capacity(), 14))
        SendRoom(RoomCommand::AddBot);

    const NetPlayer* local = room.Local();
    // If the local player is not in the list he counts as not ready, and the button offers to get
    // ready.
    const bool ready = local && local->ready;
    // Sends the opposite of the flag in the lobby message. The label follows that flag and is not
    // switched here by the press.
    if (NoteButton("ready", {x, 400, 218, 60}, ready ? T::UnReady : T::ImReady, !ready, true, 16))
        SendRoom(RoomCommand::Ready, 0, !ready);
}

}  // namespace vex
