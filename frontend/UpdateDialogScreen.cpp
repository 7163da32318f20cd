// The self-updater's dialog: the release, its notes, the updater's status line, the download's
// progress and the buttons, drawn from the updater's own description of it. Nothing is decided
// here; a pressed button goes back to the updater.
#include <algorithm>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace {

Rect ToRect(const UpdateRect& r) { return {r.x, r.y, r.width, r.height}; }

// The progress bar's empty track.
constexpr Color kTrack{0.1f, 0.19f, 0.28f, 1};

}  // namespace

bool FrontEnd::UpdaterShowing() const {
    if (!mainMenu) return false;
    const UpdateDialogSource* updater = host_.Updater();
    return updater && updater->Visible();
}

void FrontEnd::PressUpdater(UpdateAction action) {
    if (UpdateDialogSource* updater = host_.Updater()) updater->Press(action);
}

void FrontEnd::DrawUpdateDialog(float w) {
    UpdateDialogSource* updater = host_.Updater();
    if (!updater) return;
    const UpdateDialogModel m = updater->Dialog(w);
    Gui& gui = *gui_;
    NoteCard(ToRect(m.card));
    VexMenuUi::Logo(gui, ToRect(m.logo));
    elements_.Note("logo", "", ToRect(m.logo), FrontEndTexts::LogoText);
    NoteText("title", ToRect(m.title), m.titleText, 24, VexMenuUi::Ink, true);
    NoteText("updateRelease", ToRect(m.releaseLine), m.releaseText, 21, VexMenuUi::Cyan, true);
    NoteText("updateNotes", ToRect(m.notes), m.notesText, 15, VexMenuUi::Muted, false, TextAnchor::UpperLeft, true);
    NoteText("updateStatus", ToRect(m.status), m.statusText, 14, VexMenuUi::Ink, false, TextAnchor::UpperLeft, true);
    UpdateAction pressed = UpdateAction::None;
    if (m.showProgress) {
        const Rect track = ToRect(m.progressTrack);
        const float share = std::clamp(m.progress, 0.0f, 1.0f);
        const Rect fill{track.x, track.y, track.width * share, track.height};
        VexMenuUi::Fill(gui, track, kTrack);
        if (fill.width > 0) VexMenuUi::Fill(gui, fill, VexMenuUi::Cyan);
        // Per mille, so a script reads how far the download is.
        elements_.Note("progress", "updateProgress", track, {}, true, int(share * 1000 + 0.5f));
        elements_.Note("progressFill", "updateProgressFill", fill, {});
    }
    // The primary button: "ANULUJ" while busy, else "ZAINSTALUJ" or "AKTUALIZUJ".
    if (NoteButton("updatePrimary", ToRect(m.primary), m.primaryText, !m.showProgress, true, 14))
        pressed = m.primaryAction;
    if (NoteButton("updateLater", ToRect(m.later), m.laterText, false, true, 14)) pressed = UpdateAction::Later;
    NoteFooter(w, m.footerText);
    if (pressed != UpdateAction::None) updater->Press(pressed);
}

}  // namespace vex
