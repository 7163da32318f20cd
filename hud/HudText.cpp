/*
 * Builds the HUD's Polish strings from plain values and draws nothing. Each function depends on
 * its arguments alone, so the results can be compared as text. Countdowns given as fractions are
 * rounded up, so a timer reads 1 s until it has really run out.
 */
#include "hud/HudText.h"

#include <cmath>

#include "play/MatchView.h"
#include "play/Plural.h"

namespace vex::HudText {

std::string LinkCount(int n) {
    // Zero and negative counts get a sentence of their own; CountOf picks the plural form for the
    // rest.
    if (n <= 0) return "Brak aktywnych szlaków";
    return CountOf(n, "aktywny szlak", "aktywne szlaki", "aktywnych szlaków");
}

std::string PlayerName(const MatchView& view, const std::string& playerName, int owner) {
    if (view.online && !view.roster.empty()) {
        for (const RosterEntry& p : view.roster) {
            if (p.id != owner) continue;
            std::string name = owner == view.localPlayer ? playerName : "Gracz " + std::to_string(owner);
            // Team 1 is tagged [A], any higher team [B], and zero or below gets no tag.
            if (p.team == 1) name += " [A]";
            else if (p.team > 0) name += " [B]";
            return name;
        }
        // A number absent from the roster still gets a name, without a team tag.
        return "Gracz " + std::to_string(owner);
    }
    if (owner == view.localPlayer) return playerName;
    // Offline, or online before a roster has arrived, others count as bots numbered from 1, so
    // player 2 is "Bot 1".
    return "Bot " + std::to_string(owner - 1);
}

std::string Alarm(int captureSeconds) {
    // Zero still counts as a capture and reads "0 s".
    if (captureSeconds < 0) return "MATKA ATAKOWANA";
    return "MATKA PRZEJMOWANA · " + std::to_string(captureSeconds) + " s";
}

std::string Capture(float elapsed, bool contested) {
    if (contested) return "Przejmowanie wstrzymane";
    // With 1.2 s elapsed, 3.8 s remain and 4 is shown. The 5 must match MatchRules::CaptureHold,
    // which the capture bar divides by, or caption and bar disagree.
    return "Przejmowanie · " + std::to_string(int(std::ceil(5 - elapsed))) + " s";
}

std::string EmpLabel(float seconds) { return "EMP · " + std::to_string(int(std::ceil(seconds))) + " s"; }

std::string DefenseTooltip(int bonus) { return "Obrona +" + std::to_string(bonus) + "% · każde połączenie daje +25%"; }

std::string ObjectiveTitle(GameMode mode, const Objective& o) {
    if (mode == GameMode::Invasion)
        return "INWAZJA · FALA " + std::to_string(o.invasionWave) + " / " + std::to_string(o.invasionWaveLimit);
    if (mode == GameMode::Domination) return "DOMINACJA · 60% PLANET PRZEZ 60 s";
    return {};
}

std::string ObjectiveDetail(const MatchView& view, const std::string& playerName, GameMode mode, const Objective& o) {
    if (mode == GameMode::Invasion) {
        // The countdown appears only while another wave is still to come.
        if (o.invasionWave < o.invasionWaveLimit)
            return "Następna fala za " + std::to_string(int(std::ceil(o.nextWaveIn))) + " s";
        return "Odeprzyj ostatnią falę!";
    }
    if (mode == GameMode::Domination) {
        // Without a leader there is no clock running, so the highest share is shown instead of a
        // name and time.
        if (o.dominationLeader <= 0) return "Największa kontrola: " + std::to_string(o.dominationPercent) + "%";
        return PlayerName(view, playerName, o.dominationLeader) + " · zwycięstwo za " +
               std::to_string(int(std::ceil(60 - o.dominationElapsed))) + " s";
    }
    return {};
}

}  // namespace vex::HudText
