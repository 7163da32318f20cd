/*
 * Turns SDL events into calls on Input. FeedSdlEvent picks the call from the event type, brings
 * mouse and finger positions into one space, drawable pixels counted from the bottom-left, and
 * passes key codes through KeyFromSdl first. Neither function keeps state between calls: held
 * keys, touches and the mouse position live in Input. The result says whether the event was of an
 * input type, even when nothing was passed on.
 */
#include "engine/input/SdlInput.h"

namespace vex {

// The three range checks add an offset to the first key of a run: SDLK_q is 16 past SDLK_a, so it
// becomes Key(int(Key::A) + 16). This works only while Key lists its letters, digits and F1 to F12
// unbroken and in the same order as SDL.
Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_MINUS: return Key::Minus;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_PLUS: return Key::Plus;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        case SDLK_BACKQUOTE: return Key::Backquote;
        case SDLK_KP_PLUS: return Key::KeypadPlus;
        case SDLK_KP_MINUS: return Key::KeypadMinus;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        default: return Key::None;
    }
}

bool FeedSdlEvent(Input& input, const SDL_Event& e, int windowWidth, int windowHeight, int w, int h) {
    // Pixels per window point: 800 pixels over 400 points gives 2. A window size of zero falls
    // back to 1 instead of dividing by it.
    const float sx = windowWidth > 0 ? float(w) / float(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? float(h) / float(windowHeight) : 1.0f;
    // y is flipped before scaling because it shares its unit with windowHeight: y 50 in a
    // 300-point window at scale 2 gives (300 - 50) * 2 = 500.
    auto flip = [&](int x, int y) { return glm::vec2(float(x) * sx, float(windowHeight - y) * sy); };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.OnMouseMove(flip(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            MouseButton b;
            if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
            else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
            else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
            else return true;
            input.OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, flip(e.button.x, e.button.y));
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            input.OnWheel(e.wheel.preciseY);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The repeat flag is tested first so that auto-repeat does not reach OnKey as a press.
            if (e.key.repeat) input.OnKeyRepeat(KeyFromSdl(e.key.keysym.sym));
            else input.OnKey(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        case SDL_TEXTINPUT:
            input.OnText(e.text.text);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // y runs from 0 at the top to 1, so 0.75 on a 600-pixel height becomes 0.25 * 600 =
            // 150.
            const glm::vec2 p(e.tfinger.x * float(w), (1.0f - e.tfinger.y) * float(h));
            const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            // Finger ids are 64-bit; folding keeps them distinct in practice.
            const int id = static_cast<int>(e.tfinger.fingerId ^ (e.tfinger.fingerId >> 32));
            input.OnTouch(id, phase, p);
            return true;
        }
        default: return false;
    }
}

}  // namespace vex
