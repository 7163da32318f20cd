#pragma once
#include <memory>
#include <string>

#include "audio/MatchSounds.h"

namespace vex {

class JsonWriter;
class MatchView;
class MotherAlarm;
class Node;
class Settings;
class VexMusic;

// What the game needs for sound, behind one call a frame: the cues of the match's events the
// local player may hear, the mother alarm following the threat to his mother, and the music
// following the match.
class GameSound {
public:
    // Adds the mother alarm and the music to the game's node and gives the toolkit's buttons
    // their click. Without shared settings the player's stored settings file is opened here
    // for the music level.
    explicit GameSound(Node& gameNode, Settings* settings = nullptr);
    ~GameSound();
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

    // Before the frame's events are cleared, after the view's upkeep.
    void Frame(const MatchView& view);

    // The music button of the pause menu and the settings screens.
    std::string MusicCaption() const;
    void CycleMusic();

    // "sound": effects started (in all and per cue), clicks, the alarm and the music, for
    // scripted runs that check what was heard.
    void Dump(JsonWriter& w) const;

    MotherAlarm* motherAlarm = nullptr;
    VexMusic* music = nullptr;

private:
    std::unique_ptr<Settings> ownSettings_;
    MatchSounds sounds_;
};

}  // namespace vex
