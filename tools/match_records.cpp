#include "match_records.h"

#include "game/match_replay.h"

namespace vellicor {

int ReplayMatch(const MatchRecord& record, const std::function<void(const std::string&)>& printLine) {
  return ReplayRecord(record, printLine).Same ? 0 : 1;
}

}  // namespace vellicor
