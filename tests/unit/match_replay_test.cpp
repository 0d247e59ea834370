// A match the game kept while the computer played it replays without a
// difference, also through its text; one altered strike bit shows at its
// shot.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "headless_ports.h"
#include "match_records.h"

namespace vellicor {
namespace {

constexpr double kRack = 0.375;

// The first `strikes` shots of a match of two strong computers (fewer when
// the match ends sooner).
MatchRecord RecordShortMatch(int strikes) {
  HeadlessMatch h(kRack);
  Game& game = h.game;
  game.SetComputerLevel(1, ComputerLevel::High);
  game.SetComputerLevel(2, ComputerLevel::High);
  game.SetComputerSeed(11);
  game.SetComputerThinksInline(true);
  int struck = 0;
  game.OnIntent = [&](int, const ShotIntent& intent) {
    if (KindOf(intent) == IntentKind::Strike && ++struck == strikes) game.RequestExit();
  };
  h.window.OnEveryPump([&](GameControl& control) {
    if (game.State() == GameState::WaitNewGame) control.RequestExit();
  });
  h.window.SetPumpLimit(50'000'000);
  h.Run();
  // The game keeps the record itself, its header from the match it plays.
  const MatchRecord& record = game.Record();
  EXPECT_EQ(record.Header.Rack, kRack);
  EXPECT_EQ(record.Header.Game, GameType::EightBall);
  EXPECT_EQ(record.Header.Physics, PhysicsModel::FixedTick);
  EXPECT_FALSE(record.Header.NameEightBallPocket);
  return record;
}

std::vector<std::string> Replay(const MatchRecord& record, int& status) {
  std::vector<std::string> lines;
  status = ReplayMatch(record, [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

TEST(MatchReplay, RecordedMatchReplaysShotForShotAndAlteredStrikeShowsAtItsShot) {
  const MatchRecord record = RecordShortMatch(6);
  int rests = 0;
  for (const RecordEntry& e : record.Entries) rests += e.What == RecordEntry::Kind::Rest;
  ASSERT_GE(rests, 3);  // the match may end before its sixth shot

  const RecordReadResult read = ReadMatchRecord(WriteMatchRecord(record), "short.jsonl");
  ASSERT_TRUE(read.Record.has_value()) << read.Error;
  int status = -1;
  const std::vector<std::string> lines = Replay(*read.Record, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(rests));
  EXPECT_EQ(lines[0].rfind("shot 1: player 1, hash ", 0), 0u) << lines[0];
  for (const std::string& line : lines) EXPECT_NE(line.find(", same"), std::string::npos) << line;

  // The third strike's strength one bit off: shots 1 and 2 as recorded,
  // shot 3 the first difference.
  MatchRecord altered = record;
  int strike = 0;
  for (RecordEntry& e : altered.Entries) {
    if (e.What != RecordEntry::Kind::Intent || KindOf(e.Intent) != IntentKind::Strike || ++strike != 3) continue;
    float& power = std::get<StrikeIntent>(e.Intent).Power;
    power = std::bit_cast<float>(std::bit_cast<std::uint32_t>(power) ^ 1u);
  }
  const std::vector<std::string> alteredLines = Replay(altered, status);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(alteredLines.size(), 3u);
  EXPECT_EQ(alteredLines[2].rfind("shot 3: differs: recorded hash ", 0), 0u) << alteredLines[2];

  // A record that goes on after the match it describes has ended.
  MatchRecord longer = record;
  longer.Entries.push_back({RecordEntry::Kind::Intent, 1, ColourIntent{BallGroup::Red}, 0, 0});
  const std::vector<std::string> longerLines = Replay(longer, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(longerLines.back().find(": differs: "), std::string::npos) << longerLines.back();
}

}  // namespace
}  // namespace vellicor
