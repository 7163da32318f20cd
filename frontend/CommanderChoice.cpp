// The commander choice page: the commander tab under the page header. It stands where the
// hangar will show its commander tab.
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"

namespace vex {

namespace T = FrontEndTexts;

void FrontEnd::DrawCommanderChoice(float w) {
    MenuHeader(w, T::CommanderTitle, T::CommanderDetail, [this] { commanderChoice = false; }, "commanderBack");
    DrawCommanderTab(w);
    NoteFooter(w, T::FooterHome);
}

}  // namespace vex
