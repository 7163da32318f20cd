#include "frontend/FrontEndHost.h"

#include "engine/app/App.h"

namespace vex {

ScreenKeyboard* FrontEndHost::NameKeyboard() {
    App* app = App::Current();
    return app ? &app->Keyboard() : nullptr;
}

}  // namespace vex
