// The practice set-up: how many bots, who plays, and the start of a local match.
#include <charconv>

#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {
constexpr const char* kBotIds[] = {"practiceBots1", "practiceBots2", "practiceBots3"};

void AppendNumber(std::string& out, int n) {
    char digits[16];
    const auto done = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, size_t(done.ptr - digits));
}
}  // namespace

void FrontEnd::DrawMenuPractice(float w) {
    MenuHeader(w, T::PracticeTitle, T::PracticeDetail, [this] { host_.ReturnToMobileMainMenu(); }, "practiceBack");
    const float c = (w - 620) / 2, x1 = c + 24;
    NoteCard({c, 119, 620, 359});
    NoteText("text", {x1, 139, 572, 35}, T::PracticeQuestion, 21, VexMenuUi::Ink, true);
    NoteText("text", {x1, 181, 572, 45}, T::PracticeRules, 14, VexMenuUi::Muted, false, TextAnchor::MiddleLeft, true);

    for (int n = 1; n <= 3; ++n) {
        std::string& caption = Scratch(size_t(n));
        AppendNumber(caption, n);
        caption += ' ';
        caption += T::Plural(n, T::BotsOne, T::BotsFew, T::BotsMany);
        if (NoteButton(kBotIds[n - 1], {x1 + float(n - 1) * 194, 248, 184, 67}, caption, botCount == n, true, 14))
            SetBotCount(n);
    }

    std::string& line = Scratch(0);
    line += T::CommandersPrefix;
    line += playerName;
    line += T::CommandersPlus;
    AppendNumber(line, botCount);
    line += ' ';
    line += T::Plural(botCount, T::BotOne, T::BotFew, T::BotMany);
    NoteText("text", {x1, 332, 572, 35}, line, 15, VexMenuUi::Muted);

    if (NoteButton("startPractice", {x1, 395, 572, 57}, T::StartPractice, true, true, 14)) {
        // The set-up closes with the match start; the host then lays out the map. While a lesson
        // is pending, the lesson comes first.
        const int bots = botCount;
        menuLocalSetup = false;
        if (host_.LessonsFirst()) {
            host_.BeginTraining(true);
            return;
        }
        MatchStarted();
        host_.StartPractice(bots);
    }
    NoteFooter(w, T::PracticeFooter);
}

}  // namespace vex
