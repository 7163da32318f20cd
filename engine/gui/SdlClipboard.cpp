#include "engine/gui/SdlClipboard.h"

#include <SDL.h>

namespace vex {

std::string SdlClipboard::GetText() {
    char* text = SDL_GetClipboardText();  // never null; "" when empty or unavailable
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlClipboard::SetText(std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); }

}  // namespace vex
