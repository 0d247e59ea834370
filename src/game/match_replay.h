// Playing a match record again: the game's states, rules and table world
// take the record's decisions in a game of their own, with no window, sound
// or drawing, and the table's hash is checked whenever a shot comes to rest.
// What comes out serves the replay tool (one line per shot), resuming a
// saved match (where the record ends) and watching one (every shot's
// position before the strike and at rest).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "record/match_record.h"

namespace vellicor {

// The balls and the match at one moment of a record.
struct RecordPosition {
  BallSnapshot Balls{};
  GameMatch Match;
};

// One shot as it was played again.
struct ReplayedShot {
  int Player = 0;
  RecordPosition Before;  // the moment of the strike, the cue ball still at rest
  StrikeIntent Strike;
  RecordPosition After;   // at rest and judged
  std::uint64_t Hash = 0;
};

struct ReplayedMatch {
  // Every shot ended as recorded. Lines has one line per shot ("shot 3:
  // player 2, hash 0123456789abcdef, same"); when Same is false the last
  // one names the first difference ("shot 4: differs: ...").
  bool Same = false;
  std::vector<std::string> Lines;
  std::vector<ReplayedShot> Shots;
  RecordPosition Start;  // the rack
  RecordPosition End;    // after the record's last line
  std::uint64_t EndHash = 0;
  bool BreakPending = true;  // no strike in the record
  // The last strike has no line for its end (a match saved while the balls
  // rolled, or stopped by a shot limit): End is that shot at rest.
  bool LastShotOpen = false;
  PanelNotes Notes;  // the trays and the last reason at the end
  float FrontSpot = 0;  // where the rack put its apex: a spotted ball goes there
};

// The table's hash as it stands in game (HashTableAtRest over its world and
// its match).
std::uint64_t HashOfGame(const Game& game);
// The hash of a position of a replayed record.
std::uint64_t HashOfPosition(const RecordPosition& position);

// Plays record again; printLine, when given, sees every line as it comes.
ReplayedMatch ReplayRecord(const MatchRecord& record,
                           const std::function<void(const std::string&)>& printLine = {});

// A record file read and played again without a difference, or the one
// line that says why not (naming the file; for a difference, its shot).
struct OpenedRecord {
  std::optional<MatchRecord> Record;
  std::shared_ptr<const ReplayedMatch> Replayed;
  std::string Error;
};
OpenedRecord OpenRecordFile(const std::string& path);

}  // namespace vellicor
