// Match records for the headless tools: playing one again through the
// game, its rules and its table world, checking the table's hash after
// every shot (vellicor-replay). The game keeps the record of the match in
// play itself (Game::Record), which vellicor-match --record writes out.
#pragma once

#include <functional>
#include <string>

#include "record/match_record.h"

namespace vellicor {

// Plays the record again from its rack in a headless game. Every shot ends
// in one line through printLine ("shot 3: player 2, hash 0123456789abcdef,
// same"); the first difference ends the replay with a line that names its
// shot ("shot 4: differs: ..."). Returns 0 when every shot matched, 1 at a
// difference.
int ReplayMatch(const MatchRecord& record, const std::function<void(const std::string&)>& printLine);

// Writes a record to path, beside it first and renamed into place so that
// a record is whole or absent; throws OutputError when it cannot.
void WriteRecordFile(const std::string& path, const MatchRecord& record);

}  // namespace vellicor
