// MatchRecord: a whole match as the rack's random number and the players'
// decisions, with a hash of the table after every shot. The physics gives
// the same bytes for the same position and strike, so playing the intents
// again from the same rack must reach the same hashes; a difference names
// the first shot that went another way.
//
// On disk a record is JSON lines (docs/match-record.md): a header, then the
// intents in the order the game carried them out, each shot closed by the
// hash of the table at rest. Floats are written as hexadecimal floating
// text, so they read back bit for bit.
//
// A record file is outside input: ReadMatchRecord checks every line and
// answers one line naming the file, the line and the problem.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "physics/table_world.h"
#include "rules/rules.h"
#include "rules/shot_intent.h"

namespace vellicor {

inline constexpr int kMatchRecordVersion = 1;
// The strongest strike the power indicator gives (the diamond's centre at
// the right stop), which is also the computer's strongest.
inline constexpr float kRecordMaxPower = 22.0f / 3.0f;
// A record is refused above this size, and a line above this length: a
// match of a few hundred shots takes well under a tenth of either.
inline constexpr std::size_t kMaxRecordBytes = 8u << 20;
inline constexpr std::size_t kMaxRecordLineBytes = 4096;

// Who held a player's seat. The record keeps it so that a resumed match has
// the same players; it decides nothing when a record is replayed.
enum class RecordedPlayer : std::int32_t {
  Person = 0,          // at the computer that kept the record
  ComputerLow = 1,     // the computer at its levels
  ComputerMiddle = 2,
  ComputerHigh = 3,
  Remote = 4,          // at another computer, over the network
  ComputerMaster = 5,
};

// "person", "computer-low", "computer-middle", "computer-high",
// "computer-master", "remote".
const char* RecordedPlayerName(RecordedPlayer player);

// The game and rule options the match was played with.
struct RecordHeader {
  int Version = kMatchRecordVersion;
  GameType Game = GameType::EightBall;
  bool NameEightBallPocket = false;
  PhysicsModel Physics = PhysicsModel::FixedTick;
  // The number in [0, 1) the balls were racked from.
  double Rack = 0;
  // Players 1 and 2; absent from records written before the players were
  // kept.
  std::optional<std::array<RecordedPlayer, 2>> Players{};
};

// One line after the header: a player's decision, the end of a shot, or
// (a network match) the note that the two tables differed after a shot and
// the host's was taken.
struct RecordEntry {
  enum class Kind { Intent, Rest, Resync };
  Kind What = Kind::Intent;
  int Player = 1;                 // Intent: 1 or 2
  ShotIntent Intent{};            // Intent
  int Shot = 0;                   // Rest, Resync: the shot's number, from 1
  // Rest: HashTableAtRest; Resync: the guest's hash, which the host's table
  // replaced.
  std::uint64_t Hash = 0;
};

struct MatchRecord {
  RecordHeader Header;
  std::vector<RecordEntry> Entries;
};

// The match as it stands when a shot is over and judged (the game's state
// is its own number: the record layer does not see the game).
struct TableAtRest {
  const BallSnapshot* Balls = nullptr;
  MatchState Match;
  std::int32_t State = 0;
  std::int16_t Winner = 0;
  bool Foul = false;
};

// FNV-1a over every ball's matrix bits (position and orientation), group,
// pocket and sink counter (on or off the table), then the match state,
// nine-ball's fouls in a row, break and push-out included.
std::uint64_t HashTableAtRest(const TableAtRest& table);
// A hash as the record writes it: 16 lower-case hex digits.
std::string HashText(std::uint64_t hash);

// The lines of a record, each ending in a line feed.
std::string RecordHeaderLine(const RecordHeader& header);
std::string RecordEntryLine(const RecordEntry& entry);
std::string WriteMatchRecord(const MatchRecord& record);

// A float or double as hexadecimal floating text ("0x1.8p+0"), and back:
// nullopt when the text is not exactly such a number.
std::string HexFloat(double value);
std::optional<double> ParseHexFloat(std::string_view text);

struct RecordReadResult {
  std::optional<MatchRecord> Record;
  std::string Error;  // one line, "FILE:LINE: problem", when Record is empty
};

// Reads one line after the header (without its line feed) as the record's
// reader does, every field checked; lastShot is the number of the shot the
// record closed last, so that a shot's end must come next (kAnyShot: any
// number from 1 to kMaxRecordShot). Error: the problem, one line, when
// Entry is empty. The network carries decisions and hashes as these lines.
inline constexpr int kAnyShot = -1;
inline constexpr int kMaxRecordShot = 1'000'000;
struct RecordLineResult {
  std::optional<RecordEntry> Entry;
  std::string Error;
};
RecordLineResult ReadRecordLine(std::string_view line, int lastShot);

// Reads a record's text; fileName only names it in the error.
RecordReadResult ReadMatchRecord(std::string_view text, std::string_view fileName);
// Reads a record file (at most kMaxRecordBytes).
RecordReadResult ReadMatchRecordFile(const std::string& path);

}  // namespace vellicor
