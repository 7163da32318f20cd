#pragma once

namespace vex {

class App;
class MapControls;
class Settings;
struct AppOptions;

// The touch control scheme: on phones, or on a desktop started with --mobile-preview (where the
// mouse still drives it).
bool MobileControls(const AppOptions& options);

// The platform set-up of the touch scheme, once when the game starts: single fingers also move
// the simulated mouse, 60 frames a second with 2 MSAA samples (phones trade edges for battery),
// landscape with the device's left side down, no screen sleep, and the stored vibration
// setting ("VexVibrate", on unless it holds something other than 1). Without a settings store
// the player's own settings file is read.
void InitializeMobile(App& app, const Settings* settings, MapControls& controls);

}  // namespace vex
