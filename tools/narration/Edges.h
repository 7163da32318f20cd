#pragma once
#include <vector>

namespace vex::narration {

// The start and the end of a clip: no silence to wait through, and no click.

// Cuts the silence before the first and after the last sound above thresholdDb (peak), keeping
// leadMs before and tailMs after it. A clip with no sound at all comes back empty.
void TrimSilence(std::vector<float>& samples, int sampleRate, double thresholdDb, double leadMs, double tailMs);

// Raised-cosine fades: the first and the last sample are exactly zero, so the clip starts and
// stops without a click whatever the voice does there. Fades longer than half the clip are
// shortened to half.
void ApplyFades(std::vector<float>& samples, int sampleRate, double inMs, double outMs);

}  // namespace vex::narration
