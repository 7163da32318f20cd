#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "audio/SfxCue.h"
#include "match/MatchEvents.h"

namespace vex {

class Match;

// Turns the match's events into effect cues: battles and interceptions, sends, captures,
// skills and cannon shells. The rules already decided who may hear what (the local player's
// sends and captures, battles he can see); here only the bodies the local player is shown
// count for shields and cannon salvoes.
class MatchSounds {
public:
    struct Sound {
        Cue cue;
        glm::vec3 position;
    };

    // The sound an event asks for, if any. Call for every event in queue order: a salvo is
    // remembered from its launch so its shells are heard exactly when the salvo could be seen.
    std::optional<Sound> SoundFor(const Match& match, const MatchEvent& e);
    // True for the events after which no old effect may keep sounding.
    static bool ClearsEffects(const MatchEvent& e);

    // The game's step: every event of the frame played through the shared effect player.
    void Play(const Match& match, const std::vector<MatchEvent>& events);

private:
    struct Salvo {
        uint32_t serial;
        bool heard;
    };
    std::vector<Salvo> salvoes_;
};

}  // namespace vex
