/*
 * Centres a fixed-size card and places its parts from the card's left edge, so only x follows the
 * canvas.
 */
#include "updates/UpdateDialog.h"

namespace vex {

void LayOutUpdateDialog(UpdateDialogModel& m, float canvasWidth) {
    // A canvas of 960 gives 150; below 660 it turns negative.
    const float x = (canvasWidth - 660.0f) * 0.5f;
    m.card = {x, 39, 660, 440};
    m.logo = {x + 24, 55, 120, 66};
    m.title = {x + 163, 70, 660 - 163 - 24, 40};
    m.releaseLine = {x + 28, 138, 604, 42};
    m.notes = {x + 28, 193, 604, 100};
    m.status = {x + 28, 302, 604, 58};
    m.progressTrack = {x + 28, 369, 604, 6};
    m.primary = {x + 28, 400, 296, 48};
    m.later = {x + 336, 400, 296, 48};
}

}  // namespace vex
