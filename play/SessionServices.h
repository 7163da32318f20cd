#pragma once
#include <cstdint>
#include <functional>

#include "engine/render/Material.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

class Camera;
class GameSound;
class Node;
class Scene;
class Settings;
class TrainingGuideSource;
class VexFog;
class VexmoraCamera;

// What outlives a match and every match session borrows: the scene and the game's node, the
// strategy camera with its fog, the stored settings, the sound, and the shared planet
// materials. The game component owns all of it.
struct SessionServices {
    Scene* scene = nullptr;
    Node* gameNode = nullptr;  // the session's objects hang below it
    Camera* cam = nullptr;
    VexmoraCamera* navigation = nullptr;
    VexFog* fog = nullptr;
    Settings* settings = nullptr;
    GameSound* sound = nullptr;
    MaterialPtr planetMaterial;      // the shared planet surface
    MaterialPtr atmosphereMaterial;  // the shared atmosphere shell
    MaterialPtr lineMaterial;        // plain sprite lines: rings, crowns
    bool touchScheme = false;
    // The commander the player leads under in a local match (his choice, "VexTacticalCommander").
    int32_t localCommander = 0;
    // What the commander wears (his collection's loadout); unset or null: the standard looks.
    // Offline it dresses his own fleet, mother and portrait; online the server's lists do.
    std::function<const VexCosmeticLoadout*()> ownCosmetics;
    // "OPUŚĆ MECZ": the game decides where leaving a match leads.
    std::function<void()> leaveMatch;
    // A lesson's match: the guide over its HUD, and who hears that the player asked for his
    // mother (the lesson that teaches the mother button).
    TrainingGuideSource* trainingGuide = nullptr;
    std::function<void()> motherFocused;
};

}  // namespace vex
