// Why a shot ended as it did, as the lines a player reads under the player
// label: the foul the rules called and, when the shot ended the game, how it
// was won or lost. Built from the rules' verdict alone (with the match and
// the shot the rules judged), so the words never disagree with the game.
#pragma once

#include <vector>

#include "game/player_label.h"
#include "rules/rules.h"

namespace vellicor {

// The note on the shot that match (as it stood before) played with the
// outcome shot and that the rules judged as verdict: one line per fact,
// none after a clean shot that leaves the game going. The window words it.
std::vector<VerdictLine> ExplainVerdict(const MatchState& match, const ShotOutcome& shot, const Verdict& verdict);

}  // namespace vellicor
