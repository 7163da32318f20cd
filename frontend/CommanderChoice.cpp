// The commander choice: the four commanders with their bonuses; a click chooses one for every
// match on this device. It stands where the hangar's commander tab will be.
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "match/Commanders.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {
constexpr const char* kCommanderIds[] = {"commander0", "commander1", "commander2", "commander3"};
}

void FrontEnd::DrawCommanderChoice(float w) {
    MenuHeader(w, T::CommanderTitle, T::CommanderDetail, [this] { commanderChoice = false; }, "commanderBack");
    const float f = (w - 72) / 2;
    for (int i = 0; i < VexCommanders::Count; ++i) {
        const float x = 28 + float(i % 2) * (f + 16), y = i < 2 ? 128.0f : 286.0f;
        const bool chosen = i == commander;
        NoteCard({x, y, f, 142});
        if (chosen) VexMenuUi::Fill(*gui_, {x + 1, y + 14, 3, 114}, VexMenuUi::Cyan);
        NotePortrait({x + 18, y + 19, 78, 104}, i);
        NoteFit("text", {x + 112, y + 18, f - 132, 32}, VexCommanders::Names[size_t(i)], 19,
                chosen ? VexMenuUi::Gold : VexMenuUi::Ink, true);
        NoteText("text", {x + 112, y + 52, f - 132, 48}, VexCommanders::Bonuses[size_t(i)], 13, VexMenuUi::Muted, false,
                 TextAnchor::MiddleLeft, true);
        if (NoteButton(kCommanderIds[i], {x + 112, y + 103, f - 132, 32}, chosen ? T::Chosen : T::Choose, chosen, true,
                       14))
            SelectCommander(i);
    }
    NoteFooter(w, T::FooterHome);
}

}  // namespace vex
