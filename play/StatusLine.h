#pragma once
#include <string>
#include <vector>

#include "match/MatchEvents.h"
#include "match/OrderResults.h"
#include "play/MatchTexts.h"

namespace vex {

class Match;

// The one-line status a player reads during a match: his own orders' and skills' outcomes, an
// enemy EMP he watched, and the end of the match. It is the viewer's: other players' orders
// never overwrite his confirmation nor tell him the size of a fleet the fog may hide.
class StatusLine {
public:
    explicit StatusLine(int32_t viewer = 1) : viewer_(viewer) {}

    const std::string& Text() const { return text_; }
    int32_t Viewer() const { return viewer_; }
    void SetViewer(int32_t viewer) { viewer_ = viewer; }
    void Set(std::string text) { text_ = std::move(text); }

    // An order sent by `sender`.
    void Sent(int32_t sender, const SendResult& r);
    // A skill (kind: a SkillKindId) used from a planet of `user`.
    void UsedSkill(int32_t user, int32_t kind, const SkillResult& r);
    // What the computer players did, in their order.
    void BotTurn(const std::vector<BotAction>& actions);
    // The events that speak to the viewer (the match's end).
    void Event(const MatchEvent& e, const Match& match);
    // The viewer won: he is alive and named the winner.
    static bool Victory(const Match& match, int32_t viewer);

private:
    void Put(const std::string& text) {
        if (!text.empty()) text_ = text;
    }

    int32_t viewer_;
    std::string text_ = MatchTexts::Welcome;
};

}  // namespace vex
