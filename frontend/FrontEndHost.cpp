#include "frontend/FrontEndHost.h"

#include <cstdio>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiAppLayer.h"

namespace vex {

ScreenKeyboard* FrontEndHost::NameKeyboard() {
    App* app = App::Current();
    return app ? &app->Keyboard() : nullptr;
}

void FrontEndHost::Warn(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

bool FrontEndHost::MenuConnect(const OnlineJoin&) { return false; }

void FrontEndHost::SendLobby(const NetCommand&) {}

void FrontEndHost::LeaveOnline() {}

void FrontEndHost::CopyToClipboard(std::string_view text) {
    // The GUI's clipboard is the system's in the desktop build (SDL) and its own in headless runs.
    if (GuiAppLayer* layer = GuiAppLayer::Current()) layer->GetGui().Clipboard().SetText(text);
}

const std::string& FrontEndHost::NetworkError() const {
    static const std::string none;
    return none;
}

}  // namespace vex
