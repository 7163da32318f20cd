/*
 * Chooses the one line of text the viewer reads, from order results, bot turns and match events.
 * Results of other players are dropped, except an EMP the viewer witnessed.
 */
#include "play/StatusLine.h"

#include "match/Match.h"

namespace vex {

void StatusLine::Sent(int32_t sender, const SendResult& r) {
    if (sender == viewer_) Put(MatchTexts::SendText(r));
}

void StatusLine::UsedSkill(int32_t user, int32_t kind, const SkillResult& r) {
    if (user == viewer_) {
        Put(MatchTexts::SkillText(kind, r));
        return;
    }
    // An enemy pulse near one of the viewer's planets is seen going off.
    const bool witnessed = viewer_ >= 1 && viewer_ <= kMaxPlayers && (r.witnesses & (1u << viewer_));
    // Witnesses is a bit set by player number: viewer 3 looks for bit 8.
    if (kind == kSkillEmp && r.Used() && witnessed) Put(MatchTexts::WatchedEmpText());
}

void StatusLine::BotTurn(const std::vector<BotAction>& actions) {
    for (const BotAction& a : actions) {
        switch (a.kind) {
            // Bots pass the same viewer filter, so their own orders stay off another player's
            // line.
            case BotAction::Kind::Send: Sent(a.player, a.send); break;
            case BotAction::Kind::Shield: UsedSkill(a.player, kSkillShield, a.skill); break;
            case BotAction::Kind::Emp: UsedSkill(a.player, kSkillEmp, a.skill); break;
            case BotAction::Kind::Cannon: UsedSkill(a.player, kSkillCannon, a.skill); break;
        }
    }
}

bool StatusLine::Victory(const Match& m, int32_t viewer) {
    // The range check comes first because it guards the index into alive. A winner who is no
    // longer alive does not count as victorious.
    return viewer >= 1 && viewer <= kMaxPlayers && m.alive[viewer] && m.outcome.winner == viewer;
}

void StatusLine::Event(const MatchEvent& e, const Match& m) {
    if (e.kind == MatchEventKind::MatchStarted) text_ = MatchTexts::Objective;
    if (e.kind == MatchEventKind::MatchEnded) text_ = Victory(m, viewer_) ? MatchTexts::Victory : MatchTexts::Defeat;
}

}  // namespace vex
