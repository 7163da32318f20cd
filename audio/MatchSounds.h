#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "audio/SfxCue.h"
#include "match/MatchEvents.h"

namespace vex {

class MatchView;

// Turns the match's events into effect cues: battles and interceptions, sends, captures,
// skills and cannon shells. The events are everyone's: the view's filter decides what the
// local player may hear (his own sends and captures, battles he can see), and for shields and
// cannon salvoes only the bodies he is shown count.
class MatchSounds {
public:
    struct Sound {
        Cue cue;
        glm::vec3 position;
    };

    // The sound an event asks for, if any. Call for every event in queue order: a salvo is
    // remembered from its launch so its shells are heard exactly when the salvo could be seen.
    std::optional<Sound> SoundFor(const MatchView& view, const MatchEvent& e);
    // True for the events after which no old effect may keep sounding.
    static bool ClearsEffects(const MatchEvent& e);

    // The later shells of heard salvoes whose launch has come by the match clock `now`: each
    // of a salvo's three shells is heard as it leaves the muzzle, the rules' shell interval
    // apart; the first with the salvo's own event.
    std::vector<Sound> LaunchesDue(double now);

    // The game's step: every event of the frame played through the shared effect player.
    void Play(const MatchView& view, const std::vector<MatchEvent>& events);

private:
    struct Salvo {
        uint32_t serial;
        bool heard;
    };
    struct Launch {
        double due;
        Sound sound;
    };
    std::vector<Salvo> salvoes_;
    std::vector<Launch> launches_;
};

}  // namespace vex
