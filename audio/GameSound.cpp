#include "audio/GameSound.h"

#include "audio/MotherAlarm.h"
#include "audio/VexMusic.h"
#include "audio/VexSfx.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/Node.h"
#include "engine/settings/Settings.h"
#include "match/Match.h"
#include "play/MatchView.h"
#include "ui/VexMenuUi.h"

namespace vex {

GameSound::GameSound(Node& gameNode, Settings* settings) {
    if (!settings) {
        ownSettings_ = std::make_unique<Settings>(Settings::DefaultPath());
        settings = ownSettings_.get();
    }
    motherAlarm = gameNode.GetComponent<MotherAlarm>();
    if (!motherAlarm) motherAlarm = gameNode.AddComponent<MotherAlarm>();
    music = gameNode.GetComponent<VexMusic>();
    if (!music) music = gameNode.AddComponent<VexMusic>(settings);
    VexMenuUi::SetClickSound([](bool accent) { VexSfx::Click(accent); });
}

GameSound::~GameSound() = default;

std::string GameSound::MusicCaption() const { return music->Caption(); }

void GameSound::CycleMusic() { music->CycleLevel(); }

void GameSound::Dump(JsonWriter& w) const {
    w.Key("sound");
    w.BeginObject();
    const VexSfx* sfx = VexSfx::Instance();
    w.Field("effectsPlayed", sfx ? sfx->PlayedCount() : int64_t(0));
    w.Key("cues");
    w.BeginObject();
    for (int c = 0; c < kCueCount; ++c) {
        std::string name = kCues[c].prefix;
        name.pop_back();  // "Battle-" -> "Battle"
        w.Field(name, sfx ? sfx->PlayedCount(static_cast<Cue>(c)) : int64_t(0));
    }
    w.EndObject();
    w.Field("clicks", sfx ? sfx->ClickCount() : int64_t(0));
    w.Field("alarmActive", motherAlarm->Active());
    w.Field("alarmBeeps", motherAlarm->Beeps());
    w.Field("musicLevel", music->Level());
    w.Field("musicVolume", music->CurrentVolume());
    w.Field("musicPlaying", music->Playing());
    w.Field("musicNarration", music->Narration());  // ducked under the training's narrator
    w.Field("musicTarget", music->Target());
    w.EndObject();
}

void GameSound::Frame(const MatchView& view) {
    sounds_.Play(view, view.match.events);
    motherAlarm->SetThreat(view.alarm.ships);
    motherAlarm->SetCaptureSeconds(view.alarm.countdown);
    // A view lives only as long as its match; once the match is over the music leaves it.
    const bool inMatch = view.match.running;
    // No intro splash yet: the music may start as soon as the player touches a key.
    music->SetContext(inMatch, motherAlarm->Active(), false);
}

}  // namespace vex
