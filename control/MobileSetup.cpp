/*
 * Prepares the app for touch play at start and triggers the alarm vibration during play.
 * InitializeMobile stores the player's vibration choice in MapControls, where VibrateOnMotherAlarm
 * reads it.
 */
#include "control/MobileSetup.h"

#include <SDL.h>

#include "control/MapControls.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/settings/Settings.h"
#include "play/MatchView.h"

namespace vex {

bool MobileControls(const AppOptions& options) { return Platform::IsMobile() || options.mobilePreview; }

void InitializeMobile(App& app, const Settings* settings, MapControls& controls) {
    app.GetInput().simulateMouseWithTouches = true;
    app.SetTargetFrameRate(60);
    app.RequestAntiAliasing(2);
    // Read by SDL when the window is (re)created on a phone; a desktop window ignores it.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft");
    app.SetScreenSleep(false);
    controls.platformMobile = Platform::IsMobile();
    if (settings) {
        controls.mobileVibrate = settings->GetInt("VexVibrate", 1) == 1;
    } else {
        const Settings stored(Settings::DefaultPath());
        controls.mobileVibrate = stored.GetInt("VexVibrate", 1) == 1;
    }
}

bool VibrateOnMotherAlarm(MatchView& view, const MapControls& controls, Haptics& haptics) {
    // TakeAlarmRaised must stay first: the condition stops at its first true operand, so behind
    // the other two tests the flag would remain raised while vibration is off.
    if (!view.TakeAlarmRaised() || !controls.mobileControls || !controls.mobileVibrate) return false;
    haptics.Vibrate(kAlarmVibrationMs);
    return true;
}

}  // namespace vex
