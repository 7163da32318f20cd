/*
 * Turns each frame's match events into effect cues. Play walks the queue in order, putting each
 * event through SoundFor, and then sounds the delayed cannon shells whose time has come. A heard
 * cannon launch leaves two things behind: a salvo record, which lets later impacts reuse the
 * audibility decided at launch, and queued launches timed on the match clock.
 */
#include "audio/MatchSounds.h"

#include <algorithm>

#include "audio/VexSfx.h"
#include "match/Match.h"
#include "play/MatchView.h"

namespace vex {
namespace {

glm::vec3 At(const MatchEvent& e) { return {e.pos.x, e.pos.y, e.pos.z}; }

bool Shown(const Match& m, int32_t id) {
    const Planet* p = m.PlanetById(id);
    return p && p->shown;
}

}  // namespace

bool MatchSounds::ClearsEffects(const MatchEvent& e) {
    return e.kind == MatchEventKind::MatchStarted || e.kind == MatchEventKind::MatchEnded;
}

std::optional<MatchSounds::Sound> MatchSounds::SoundFor(const MatchView& view, const MatchEvent& e) {
    if (!view.Shows(e)) return std::nullopt;
    const Match& m = view.match;
    switch (e.kind) {
        case MatchEventKind::SoundBattle: return Sound{Cue::Battle, At(e)};
        case MatchEventKind::InterceptionFire: return Sound{Cue::Battle, At(e)};
        case MatchEventKind::SoundDispatch: return Sound{Cue::Dispatch, At(e)};
        case MatchEventKind::SoundCapture: return Sound{Cue::Capture, At(e)};
        case MatchEventKind::ScanEffect: return Sound{Cue::Scan, At(e)};
        case MatchEventKind::EmpEffect: return Sound{Cue::Emp, At(e)};
        case MatchEventKind::ShieldRaised:
            if (!Shown(m, e.planet)) return std::nullopt;
            return Sound{Cue::Shield, At(e)};
        case MatchEventKind::CannonFired: {
            // A salvo is heard when its source or its target can be seen, from launch to the
            // last shell, even if the view changes meanwhile.
            const bool heard = Shown(m, e.planet) || Shown(m, e.other);
            salvoes_.push_back({e.serial, heard});
            if (salvoes_.size() > 64) salvoes_.erase(salvoes_.begin());  // shells of lost salvoes
            if (!heard) return std::nullopt;
            // Shell 0 sounds through the return below; shells 1 and 2 are queued one and two
            // intervals after the present match time.
            for (int shell = 1; shell < 3; ++shell)
                launches_.push_back({m.time + double(MatchRules::ShellInterval) * shell, Sound{Cue::Cannon, At(e)}});
            return Sound{Cue::Cannon, At(e)};
        }
        case MatchEventKind::CannonImpact: {
            auto it = std::find_if(salvoes_.begin(), salvoes_.end(), [&](const Salvo& s) { return s.serial == e.serial; });
            // An impact without a record, such as one pushed out by the cap of 64, falls back to
            // whether its planet is shown now.
            const bool heard = it != salvoes_.end() ? it->heard : Shown(m, e.planet);
            // A value of 2 or more ends the salvo; heard was copied first because the erase
            // invalidates the iterator.
            if (it != salvoes_.end() && e.value >= 2) salvoes_.erase(it);
            if (!heard) return std::nullopt;
            return Sound{Cue::Impact, At(e)};
        }
        case MatchEventKind::MatchStarted:
            salvoes_.clear();
            launches_.clear();
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Splits the queue in one pass: due launches are copied out and the others slide to the front in
// their old order. With due times 1, 3, 2 and now at 2, it returns 1 and 2 and keeps 3.
std::vector<MatchSounds::Sound> MatchSounds::LaunchesDue(double now) {
    std::vector<Sound> due;
    size_t kept = 0;
    for (const Launch& l : launches_) {
        if (l.due <= now)
            due.push_back(l.sound);
        else
            launches_[kept++] = l;
    }
    launches_.resize(kept);
    return due;
}

void MatchSounds::Play(const MatchView& view, const std::vector<MatchEvent>& events) {
    for (const MatchEvent& e : events) {
        // Done before SoundFor, so queued shells go even when the view hides the event, and later
        // events of the same batch can still sound.
        if (ClearsEffects(e)) {
            VexSfx::Clear();
            launches_.clear();
        }
        if (auto s = SoundFor(view, e)) VexSfx::Play(s->cue, s->position);
    }
    if (launches_.empty()) return;
    for (const Sound& s : LaunchesDue(view.match.time)) VexSfx::Play(s.cue, s.position);
}

}  // namespace vex
