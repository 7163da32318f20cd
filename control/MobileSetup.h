#pragma once

namespace vex {

class App;
class Haptics;
class MapControls;
class MatchView;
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

// How long the device vibrates when the mother alarm goes off.
inline constexpr int kAlarmVibrationMs = 500;

// The mother alarm has just gone off: on the touch scheme with vibration switched on, the
// device vibrates once. The session calls this once a frame after the view's upkeep. The view's
// "just raised" flag is taken either way, so switching vibration on later never replays an old
// alarm. True when it vibrated.
bool VibrateOnMotherAlarm(MatchView& view, const MapControls& controls, Haptics& haptics);

}  // namespace vex
