#pragma once
#include <vector>

#include "common/Color.h"
#include "match/GameMode.h"
#include "match/Records.h"

namespace vex {

// The players' colours on screen: one per player number (0 is the neutral grey). The team
// modes recolour the sides so that allies look alike.
struct PlayerPalette {
    PerPlayer<Color> colors;

    PlayerPalette();
    const Color& operator[](int32_t owner) const;
    // Colours of a match of this mode with this team table (in its order).
    void Configure(GameMode mode, const std::vector<MatchPlayer>& teams);
};

}  // namespace vex
