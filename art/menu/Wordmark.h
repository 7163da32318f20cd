#pragma once
#include <glm/glm.hpp>

namespace vex {

// The game's name as drawn letterforms: bold, slightly condensed capitals cut from straight
// strokes and squared-off rounds, so the logo looks the same everywhere and owes nothing to a
// font. The word is a signed distance in pixels (negative inside), laid out centred on a point.
class Wordmark {
public:
    static constexpr int kLetters = 7;  // V E X M O R A

    // capHeight: the letters' height in pixels; centre: the middle of the word's box.
    Wordmark(glm::vec2 centre, float capHeight);

    float Distance(glm::vec2 p) const;
    // The word's box: top-left corner and size, in pixels.
    glm::vec2 Origin() const { return origin_; }
    glm::vec2 Size() const;
    // One letter's box along the word (left edge and width, in pixels).
    float LetterLeft(int i) const;
    float LetterWidth(int i) const;

private:
    glm::vec2 origin_;
    float capHeight_;
};

}  // namespace vex
