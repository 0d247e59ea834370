// Match records for the headless tools: taking one down while a match is
// played (vellicor-match --record) and playing one again through the game,
// its rules and its table world, checking the table's hash after every shot
// (vellicor-replay).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/game.h"
#include "record/match_record.h"

namespace vellicor {

// The hash of the game's table as it stands (see HashTableAtRest).
std::uint64_t HashOfTable(const Game& game);

// Takes down the intents and the table's hash after every shot. Set up
// before the match starts; the caller's OnIntent hands every intent to
// Note (the recorder takes OnRest for itself).
class MatchRecorder {
 public:
  MatchRecorder(Game& game, const RecordHeader& header);
  void Note(int player, const ShotIntent& intent);
  const MatchRecord& Record() const { return record_; }

 private:
  MatchRecord record_;
  int shots_ = 0;
};

// Plays the record again from its rack in a headless game. Every shot ends
// in one line through printLine ("shot 3: player 2, hash 0123456789abcdef,
// same"); the first difference ends the replay with a line that names its
// shot ("shot 4: differs: ..."). Returns 0 when every shot matched, 1 at a
// difference.
int ReplayMatch(const MatchRecord& record, const std::function<void(const std::string&)>& printLine);

}  // namespace vellicor
