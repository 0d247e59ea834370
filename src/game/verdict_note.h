// Why a shot ended as it did, in the words a player reads under the player
// label: the foul the rules called and, when the shot ended the game, how it
// was won or lost. Built from the rules' verdict alone (with the match and
// the shot the rules judged), so the words never disagree with the game.
#pragma once

#include <string>
#include <vector>

#include "rules/rules.h"

namespace vellicor {

struct VerdictNote {
  // One line per fact, "\n" between them; both empty after a clean shot that
  // leaves the game going.
  std::string chinese;
  std::string english;
  bool Empty() const { return chinese.empty(); }
};

// The note on the shot that match (as it stood before) played with the
// outcome shot and that the rules judged as verdict.
VerdictNote ExplainVerdict(const MatchState& match, const ShotOutcome& shot, const Verdict& verdict);

// Every line a note can hold, Chinese and English, for the label font's
// glyphs and for the tests.
std::vector<VerdictNote> VerdictNoteLines();

}  // namespace vellicor
