// The game's part in the self-updater and the usage records: made at start, pumped every
// frame, and told when local matches start and end. The lessons report through the training.
#include "engine/app/Platform.h"
#include "engine/scene/Scene.h"
#include "game/GameMetrics.h"
#include "game/GameUpdates.h"
#include "game/VexmoraGame.h"
#include "match/GameMode.h"
#include "online/VexNetwork.h"

namespace vex {

void VexmoraGame::StartServices() {
    metrics_ = std::make_unique<GameMetrics>(GameMetrics::ForGame(options.metrics, Version()), *settings_);
    metrics_->Start();
    // Android updates itself; a desktop previews the flow with the touch scheme only.
    if (VexUpdater::Wanted(Platform::Name() == "Android", options.mobileControls)) {
        updates_ = std::make_unique<GameUpdates>(GameUpdates::ForGame(Version()));
        updates_->Start();
    }
}

void VexmoraGame::ServicesFrame() {
    if (updates_) updates_->Frame();
    if (metrics_) metrics_->Frame();
}

UpdateDialogSource* VexmoraGame::Updater() { return updates_ ? &updates_->Updater() : nullptr; }

void VexmoraGame::LocalMatchStarted() {
    if (!metrics_ || !session_ || session_->Mirror()) return;
    // A match still open (left without the menu) is closed as abandoned by the hook first.
    metrics_->MetricsStartLocal(NetworkWanted(), GameModeWord(session_->view.mode), GetScene().Clock().time);
}

void VexmoraGame::LocalMatchEnded(bool abandoned) {
    if (!metrics_) return;
    const bool alive = session_ && session_->view.localPlayer >= 1 && session_->view.localPlayer <= kMaxPlayers &&
                       session_->match.alive[session_->view.localPlayer];
    metrics_->MetricsEndLocal(abandoned, alive, GetScene().Clock().time);
}

}  // namespace vex
