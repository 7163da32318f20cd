// The online lobby's flow: asking the host for a connection, the server's lobby messages, the
// room's commands and the ways out. The screens live beside it (MenuModes, MenuRoom,
// CodeEditor); the socket and the mirror live in the host.
#include <algorithm>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/RoomCode.h"
#include "online/NetMessage.h"

namespace vex {

namespace {
// A connect holds the connect buttons this long, so one impatient double tap is one join.
constexpr double kConnectHold = 2;
}  // namespace

double FrontEnd::Now() const { return gui_ ? gui_->Input().time : lastTime_; }

bool FrontEnd::CanConnect() const {
    const AccountView& a = host_.Account();
    // A signed-in account must have its nickname before it may play; a guest always may.
    const bool accountReady = !a.Busy() && (!a.SignedIn() || !a.NeedsNick());
    return accountReady && Now() >= menuConnectAfter;
}

void FrontEnd::MenuConnect(JoinMode mode, std::string_view code) {
    OnlineJoin join;
    join.mode = mode;
    if (mode == JoinMode::Code) join.code = NormalizedRoomCode(code);
    join.name = playerName;
    join.gameMode = gameMode;
    join.commander = commander;
    // The host may start a pending lesson instead: then nothing was connected and nothing holds.
    if (!host_.MenuConnect(join)) return;
    menuNotice.clear();
    HoldConnect(Now() + kConnectHold);
}

void FrontEnd::ReceiveLobby(const NetMessage& message) {
    if (message.type == "lobby") {
        lobby_.Take(message);
        gameMode = lobby_.mode;
        lobbyOpen = true;
        menuLocalSetup = false;
        onlineMode = true;
        resultsOpen = false;
        mainMenu = false;
        homeOverlay = 0;
        hangar_.CloseHangar();
    } else if (message.type == "error" && message.code == "expired") {
        // The place in the match is gone: back to the mode screen, the reason in its footer.
        lobby_.Clear();
        gameMode = kGameModes[size_t(std::clamp(modeChoice, 0, 3))];
        lobbyOpen = true;
        menuLocalSetup = false;
        onlineMode = true;
        resultsOpen = false;
        mainMenu = false;
    }
}

void FrontEnd::LeaveLobby() {
    host_.LeaveOnline();
    host_.ReturnToMobileMainMenu();
}

void FrontEnd::SendRoom(RoomCommand command, int32_t target, bool ready) {
    // Every field is written on every command: what this command does not use stays at its default.
    command_ = NetCommand();
    switch (command) {
        case RoomCommand::Ready:
            command_.type = "ready";
            command_.ready = ready;
            break;
        case RoomCommand::Team:
            command_.type = "team";
            command_.target = target;
            break;
        case RoomCommand::AddBot:
            command_.type = "bot";
            command_.action = "add";
            break;
        case RoomCommand::RemoveBot:
            command_.type = "bot";
            command_.action = "remove";
            command_.target = target;
            break;
        case RoomCommand::Rematch: command_.type = "rematch"; break;
    }
    host_.SendLobby(command_);
}

}  // namespace vex
