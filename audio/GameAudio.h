#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/resources/Resources.h"

namespace vex {

// The game's one sound output and the assets its clips come from, shared by the effects, the
// music, the mother alarm and the spoken guide. Opened on first use and kept for the process:
// a machine without sound gets a silent device, never a failure.
namespace GameAudio {

AudioDevice& Device();
// The running app's asset folder, else the default one (VEX_ASSET_DIR or "assets" beside the
// program); fixed on first use.
const Resources& Assets();

}  // namespace GameAudio

}  // namespace vex
