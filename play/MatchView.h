#pragma once
#include <string>
#include <vector>

#include "match/GameMode.h"
#include "match/Match.h"
#include "play/PlayerPalette.h"
#include "play/StatusLine.h"

namespace vex {

// A player's line in the player list when the totals come from elsewhere (online: the server's
// list, since the fog hides most of the records from the mirror).
struct RosterEntry {
    int32_t id = 0;
    int32_t team = 0;
    int32_t commander = -1;
    int32_t total = 0;
};

// The local player's side of one match: who he is, what he has selected and armed, his status
// line, the threat to his mother, the colours, and what he sees. The rules know none of it.
// One per match session; the controls and the HUD read it and change it through its methods.
class MatchView {
public:
    explicit MatchView(Match& match, int32_t localPlayer = 1);

    Match& match;
    int32_t localPlayer = 1;
    GameMode mode = GameMode::Ffa;
    // An online match: the server simulates it and the records mirror its snapshots.
    bool online = false;
    // Online: the server's player list (ids, teams, commanders, totals), in its order.
    std::vector<RosterEntry> roster;

    // The selection and the four armed skill sources.
    Planet* selected = nullptr;
    Planet* scanSource = nullptr;
    Planet* shieldSource = nullptr;
    Planet* empSource = nullptr;
    Planet* cannonSource = nullptr;

    StatusLine status;
    PlayerPalette palette;

    // The threat to the local player's mother, refreshed every frame.
    MotherThreat alarm;

    // After every step: the selection and armed sources stay valid, the bodies show what the
    // local player sees, and the mother's threat is measured.
    void Upkeep();
    // Planets' and fleets' `shown`: what the local player sees now.
    void RefreshSight();
    // The match has ended: nothing stays armed and the alarm falls silent.
    void MatchEnded();
    // True once: the frame the mother alarm went from quiet to active (the phone vibrates).
    bool TakeAlarmRaised();
    // Forget the selection and every armed source.
    void ClearSelection();

    // The source a skill of this kind would be used from: the armed one, else the selected
    // planet when it carries the skill, else the first ready one (the cannon needs choosing).
    Planet* SkillSource(int32_t kind) const;
    Planet*& ArmedSource(int32_t kind);
    float PlanetEmpRemaining(const Planet& p) const { return match.PlanetEmpRemaining(p, localPlayer); }
    // A planet whose defence link is drawn: shown and visible to the local player.
    bool DefenseWorldVisible(const Planet* p) const;
    // Ships of a player: counted from the records, or online from the server's list.
    int32_t TotalShips(int32_t owner) const;
    int32_t CommanderFor(int32_t owner) const;
    Color PlayerColor(int32_t owner) const { return palette[owner]; }
    bool Victory() const { return StatusLine::Victory(match, localPlayer); }
    // A planet's defence bonus from its links: the rules' figure, or online the server's.
    int32_t DefenseBonus(const Planet& p) const;
    void SetServerDefenseBonus(const Planet& p, int32_t bonus);
    // Online, while the connection is down: the mother alarm stays silent.
    void MuteAlarm(bool muted) { alarmMuted_ = muted; }

    // The viewer's filter over the rules' events: what of it the local player sees or hears.
    bool Shows(const MatchEvent& e) const;

private:
    std::vector<char> planetsSeen_, fleetsSeen_;
    std::vector<int32_t> serverDefense_;  // online: by localId - 1
    bool alarmMuted_ = false;
    bool alarmWasActive_ = false;
    bool alarmRaised_ = false;
};

}  // namespace vex
