/*
 * Folds mouse, key, text and touch events into state for the current frame. Held flags last until
 * a release arrives; pressed and released flags, typed text, wheel and the event log last until
 * the next BeginFrame. Keys and text also go through Log, which keeps their order, and one finger
 * at a time, remembered in mouseTouch_, can act as the left mouse button.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace vex {

void Input::BeginFrame() {
    pressed_.fill(false);
    released_.fill(false);
    keysPressed_.reset();
    keysReleased_.reset();
    wheel_ = 0;
    text_.clear();
    events_.clear();
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    // Must follow the removal above, or finished touches would turn stationary and stay listed.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
}

void Input::OnMouseMove(glm::vec2 position) { mouse_ = position; }

void Input::OnMouseButton(MouseButton button, bool down, glm::vec2 position) {
    const size_t b = size_t(button);
    if (b >= kButtons) return;
    mouse_ = position;
    // Only a change of state counts, so a repeated down is not a second press. Down and up within
    // one frame leave both pressed and released set, with held false.
    if (down && !held_[b]) {
        held_[b] = true;
        pressed_[b] = true;
    } else if (!down && held_[b]) {
        held_[b] = false;
        released_[b] = true;
    }
}

void Input::OnWheel(float dy) { wheel_ += dy; }

void Input::Log(InputEvent::Type type, Key key, bool repeat, std::string text) {
    InputEvent e;
    e.type = type;
    e.key = key;
    e.repeat = repeat;
    // OnKey updates the held state before logging, so pressing a Shift key logs shift as true and
    // letting it go logs it as false, unless the other Shift is held.
    e.ctrl = KeyHeld(Key::LeftCtrl) || KeyHeld(Key::RightCtrl);
    e.shift = KeyHeld(Key::LeftShift) || KeyHeld(Key::RightShift);
    e.alt = KeyHeld(Key::LeftAlt) || KeyHeld(Key::RightAlt);
    e.text = std::move(text);
    events_.push_back(std::move(e));
}

void Input::OnKey(Key key, bool down) {
    const size_t k = size_t(key);
    if (key == Key::None || k >= size_t(Key::Count)) return;
    if (down && !keysHeld_[k]) {
        keysHeld_[k] = true;
        keysPressed_[k] = true;
        Log(InputEvent::Type::KeyDown, key, false, {});
    } else if (!down && keysHeld_[k]) {
        keysHeld_[k] = false;
        keysReleased_[k] = true;
        Log(InputEvent::Type::KeyUp, key, false, {});
    }
}

void Input::OnKeyRepeat(Key key) {
    // A repeat for a key not held is dropped, for instance one arriving after ReleaseAll.
    if (key == Key::None || size_t(key) >= size_t(Key::Count) || !keysHeld_[size_t(key)]) return;
    Log(InputEvent::Type::KeyDown, key, true, {});
}

void Input::OnText(const std::string& utf8) {
    if (utf8.empty()) return;
    text_ += utf8;
    Log(InputEvent::Type::Text, Key::None, false, utf8);
}

const Touch* Input::FindTouch(int id) const {
    // The result points into touches_, so a later Began or BeginFrame can invalidate it.
    for (const auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::OnTouch(int id, TouchPhase phase, glm::vec2 position) {
    Touch* t = nullptr;
    for (auto& x : touches_)
        if (x.id == id && x.phase != TouchPhase::Ended && x.phase != TouchPhase::Canceled) t = &x;
    if (phase == TouchPhase::Began) {
        if (!t) {
            touches_.push_back(Touch{id, TouchPhase::Began, position, glm::vec2(0.0f)});
            t = &touches_.back();
        } else {
            // A second Began for a finger already down counts as movement, not as a new touch.
            t->deltaPosition += position - t->position;
            t->position = position;
        }
        if (simulateMouseWithTouches && mouseTouch_ < 0) {
            mouseTouch_ = id;
            OnMouseButton(MouseButton::Left, true, position);
        }
        return;
    }
    if (!t) return;
    // Moves add up within a frame: from x = 10 to 14 and then 20 gives 4 + 6 = 10.
    t->deltaPosition += position - t->position;
    t->position = position;
    switch (phase) {
        case TouchPhase::Moved:
            // A finger that went down this frame keeps reporting Began.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            if (mouseTouch_ == id) OnMouseMove(position);
            break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            t->phase = phase;
            if (mouseTouch_ == id) {
                // Another finger still down does not take over the mouse; the next Began does.
                mouseTouch_ = -1;
                OnMouseButton(MouseButton::Left, false, position);
            }
            break;
        case TouchPhase::Began: break;
    }
}

void Input::ReleaseAll() {
    // Going through OnMouseButton and OnKey records releases and KeyUp events; buttons not held
    // are ignored there.
    for (size_t b = 0; b < kButtons; ++b) OnMouseButton(MouseButton(b), false, mouse_);
    for (size_t k = 0; k < size_t(Key::Count); ++k)
        if (keysHeld_[k]) OnKey(Key(k), false);
    // Canceled touches stay listed until the next BeginFrame drops them.
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    mouseTouch_ = -1;
}

}  // namespace vex
