#pragma once
#include <string>

namespace vex {

// What the dialog's buttons do; the front end hands a pressed one back to VexUpdater::Press.
enum class UpdateAction { None, Cancel, Download, Install, Later };

struct UpdateRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The updater dialog as plain data for the front end to draw in its menu canvas (y downwards):
// every text and every place, so drawing is a loop over what is here and no rule lives in it.
struct UpdateDialogModel {
    bool shown = false;
    UpdateRect card;         // 660 x 440, centred, at y 39
    UpdateRect logo;
    UpdateRect title;        // size 24, bold
    std::string titleText;
    UpdateRect releaseLine;  // size 21, bold, Cyan
    std::string releaseText;
    UpdateRect notes;        // size 15, Muted, wrapped
    std::string notesText;
    UpdateRect status;       // size 14, wrapped
    std::string statusText;
    bool showProgress = false;
    UpdateRect progressTrack;  // track colour (0.1, 0.19, 0.28), filled Cyan over progress
    float progress = 0;        // 0..1
    UpdateRect primary;        // "ANULUJ" while busy, else "ZAINSTALUJ" or "AKTUALIZUJ"
    std::string primaryText;
    UpdateAction primaryAction = UpdateAction::None;
    UpdateRect later;
    std::string laterText;
    std::string footerText;
};

// Places the dialog on a canvas of this width; the texts come from the updater.
void LayOutUpdateDialog(UpdateDialogModel& model, float canvasWidth);

// What the front end asks of an updater: whether its dialog shows, the dialog for a canvas of
// a width, and what a pressed button does. The front end knows nothing else of it.
class UpdateDialogSource {
public:
    virtual ~UpdateDialogSource() = default;
    virtual bool Visible() const = 0;
    virtual UpdateDialogModel Dialog(float canvasWidth) const = 0;
    virtual void Press(UpdateAction action) = 0;
};

}  // namespace vex
