#include "tools/narration/CompletionLines.h"

namespace vex::narration {
namespace {

// What the Admiral says when a lesson ends. The panel shows its own texts (with the next
// lesson's name); the voice stays short and general so one clip fits every lesson. Gender-free
// wording: the player's gender is unknown, "dowódco" is the rank, not the person.
constexpr CompletionLine kLines[] = {
    // A lesson done, another one waits.
    {"@ready", "Dobra robota, dowódco. Zadanie wykonane. Czas na następną lekcję."},
    // The last lesson done: the whole course is behind the player.
    {"@finished", "Gratulacje, dowódco! Całe szkolenie ukończone. Flota czeka na twoje rozkazy."},
    // A lesson lost: no blame, try again.
    {"@failed", "Nie tym razem. Każdy dowódca uczy się na błędach. Spróbuj jeszcze raz."},
};

}  // namespace

std::span<const CompletionLine> CompletionLines() { return kLines; }

const CompletionLine* FindCompletionLine(std::string_view key) {
    for (const auto& line : kLines)
        if (line.key == key) return &line;
    return nullptr;
}

}  // namespace vex::narration
