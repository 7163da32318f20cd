#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "art/VexDefenseLinkMesh.h"
#include "play/MatchView.h"

namespace vex {

class Camera;
class Node;

// A shown defence link between two linked planets of the local player's side.
struct DefenseRoute {
    Planet* a = nullptr;
    Planet* b = nullptr;
    bool active = false;
    float opacity = 0, emphasis = 0, phase = 0;
    Color color;
};

// The local side's defence links as ribbons, drawn late in every frame: a link fades in when two
// allied visible planets come within reach, brightens while one of them is selected with the
// defence panel up, fades out when the link breaks, and all of them vanish zoomed far out.
class DefenseLinkView {
public:
    DefenseLinkView(MatchView& view, Node& root) : view_(view), root_(root) {}

    // What the frame knows besides the match: the camera's zoom, the HUD's pixel scale and
    // whether the defence panel is up.
    struct Frame {
        const Camera* cam = nullptr;
        float hudScale = 1;
        float screenHeight = 1;
        bool panel = false;
        bool allowed = true;  // a match runs and no screen covers it
    };
    void UpdateDefenseLinks(float delta, const Frame& frame);
    void ClearDefenseLinks();

    const std::vector<DefenseRoute>& DefenseRoutes() const { return defenseRoutes_; }
    const VexDefenseLinkMesh* DefenseMesh() const { return defenseMesh_.get(); }

private:
    void FindLinks();

    MatchView& view_;
    Node& root_;
    // Shown defense links in creation order; `defenseRemove_` holds the pairs a pass drops.
    std::vector<DefenseRoute> defenseRoutes_;
    std::vector<std::pair<const Planet*, const Planet*>> defenseRemove_;
    std::unique_ptr<VexDefenseLinkMesh> defenseMesh_;
};

}  // namespace vex
