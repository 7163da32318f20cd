/*
 * Turns the results of orders and skills into the Polish sentences shown to the player. An empty
 * string means there is nothing to say, and the caller keeps its line.
 */
#include "play/MatchTexts.h"

#include <cmath>

#include "match/Match.h"
#include "play/Plural.h"

namespace vex::MatchTexts {

std::string SendText(const SendResult& r) {
    if (r.Sent()) return "Wysłano " + CountOf(r.ships, "statek", "statki", "statków");
    // Rounded up, so 2.1 seconds reads as 3 and the text does not say 0 while a block remains.
    if (r.refusal == Refusal::EmpBlocked)
        return "EMP: wysyłanie zablokowane jeszcze przez " + std::to_string(static_cast<int64_t>(std::ceil(r.blockedFor))) + " s";
    return {};
}

// The durations, the 3 shots and the range of 20 are fixed in the wording; only the planet count
// comes from the result, so changed rules need changed texts here.
std::string SkillText(int32_t kind, const SkillResult& r) {
    switch (kind) {
        case kSkillScan: return r.Used() ? "Skan aktywny przez 5 sekund" : "";
        case kSkillShield:
            if (r.Used()) return "Osłona aktywna przez 5 sekund: " + std::to_string(r.planets) + " planet";
            return r.refusal == Refusal::NoOwnPlanets ? "Wskaż obszar z własnymi planetami" : "";
        case kSkillEmp: return r.Used() ? "Użyto EMP" : "";
        case kSkillCannon:
            if (r.Used()) return r.defensive ? "Działo: salwa obronna — tylko wrogie oddziały na orbicie" : "Działo: salwa 3 pocisków";
            return r.refusal == Refusal::NoTarget ? "Działo: wskaż wroga lub sojuszniczą planetę z atakującą flotą w zasięgu 20" : "";
        default: return {};
    }
}

std::string WatchedEmpText() { return "Zaobserwowano impuls EMP przeciwnika"; }

std::string ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Teams2v2: return "DRUŻYNY 2v2";
        case GameMode::Domination: return "DOMINACJA";
        case GameMode::Invasion: return "OBRONA PRZED INWAZJĄ";
        default: return "KAŻDY NA KAŻDEGO";
    }
}

}  // namespace vex::MatchTexts
