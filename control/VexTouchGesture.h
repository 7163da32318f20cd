/*
 * Follows one finger from press to release and reports the outcome through pan and tap. BeginFrame
 * runs before the frame's other calls, and Move and End ignore any finger but the one given to
 * Begin.
 */
#pragma once
#include <glm/glm.hpp>

namespace vex {

// Decides for each press whether it was a tap or a drag. The mouse is finger 0.
struct VexTouchGesture {
    int finger = -1;
    glm::vec2 origin{0.0f};
    glm::vec2 last{0.0f};
    bool dragged = false;
    bool blocked = false;
    glm::vec2 pan{0.0f};
    glm::vec2 tapPosition{0.0f};
    bool tap = false;
    float threshold = 18;

    bool IsDragging() const { return dragged; }
    void BeginFrame() {
        tap = false;
        pan = glm::vec2(0.0f);
    }
    void Begin(int id, glm::vec2 position, bool overUi) {
        finger = id;
        origin = last = position;
        dragged = false;
        blocked = overUi;
    }
    void Move(int id, glm::vec2 position) {
        if (id != finger) return;
        if (!dragged) {
            if (glm::distance(origin, position) < threshold) {
                // Keeping last up to date avoids a jump when the drag begins: with a threshold of
                // 18 and positions 0, 15 and 20, the first pan is 5, not 20.
                last = position;
                return;
            }
            dragged = true;
        }
        if (!blocked) pan = position - last;
        last = position;
    }
    void End(int id, glm::vec2 position, bool cancelled) {
        if (id != finger) return;
        tap = !cancelled && !blocked && !dragged && glm::distance(origin, position) < threshold;
        tapPosition = position;
        finger = -1;
    }
    void Block() { dragged = blocked = true; }
    void Reset() {
        finger = -1;
        dragged = blocked = false;
        tap = false;
        pan = glm::vec2(0.0f);
    }
};

}  // namespace vex
