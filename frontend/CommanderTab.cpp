// The commander tab: the four commanders side by side, each with the portrait in the player's
// frame, the name, the bonus and the choice. The commander chosen plays every match on this
// device.
#include <algorithm>

#include "art/portraits/CommanderPortraits.h"
#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "match/Commanders.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {
constexpr const char* kCommanderIds[] = {"commander0", "commander1", "commander2", "commander3"};
constexpr const char* kCardIds[] = {"commanderCard0", "commanderCard1", "commanderCard2", "commanderCard3"};
}  // namespace

void FrontEnd::DrawCommanderTab(float w) {
    Gui& gui = *gui_;
    const bool busy = host_.Account().Busy();
    const float c = (w - 92) / 4;
    for (int k = 0; k < VexCommanders::Count; ++k) {
        const float x = 28 + float(k) * (c + 12);
        const bool chosen = k == commander;
        VexMenuUi::Card(gui, {x, 151, c, 342});
        elements_.Note("card", kCardIds[k], {x, 151, c, 342}, VexCommanders::Names[size_t(k)], true, chosen);
        const float ph = std::min(163.0f, (c - 30) * 4 / 3), pw = ph * 0.75f;
        const Rect portrait{x + (c - pw) / 2, 163, pw, ph};
        NotePortrait(portrait, k, EquippedFrameStyle());
        const Rect name{x + 10, 335, c - 20, 25};
        VexMenuUi::Fit(gui, name, VexCommanders::Names[size_t(k)], 15, chosen ? VexMenuUi::Cyan : VexMenuUi::Gold, true,
                       TextAnchor::MiddleCenter);
        elements_.Note("text", "", name, VexCommanders::Names[size_t(k)]);
        NoteText("text", {x + 12, 367, c - 24, 55}, VexCommanders::Bonuses[size_t(k)], 13, VexMenuUi::Ink, false,
                 TextAnchor::MiddleCenter, true);
        if (NoteButton(kCommanderIds[k], {x + 12, 437, c - 24, 43}, chosen ? T::Chosen : T::Choose, chosen, !busy, 12))
            SelectCommander(k);
    }
}

}  // namespace vex
