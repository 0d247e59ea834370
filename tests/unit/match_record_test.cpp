// Match records: floats read back bit for bit, a record reads back to the
// same text, and every hostile line gets its one line of error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "ai/shot_planner.h"
#include "record/match_record.h"

namespace vellicor {
namespace {

TEST(MatchRecord, FloatsAndDoublesReadBackBitForBit) {
  // Edge values: both zeros, the smallest subnormal, the smallest normal, the largest finite
  // float, kRecordMaxPower and decimals with no exact binary form.
  std::vector<float> floats = {0.0f, -0.0f, 1.0f, -1.5f, std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                               kRecordMaxPower, 0.1f, 1e-30f};
  // Seed 24 gives the same bit patterns every run; patterns that are infinities or NaNs are
  // skipped, because only finite values are expected to round-trip.
  std::mt19937 random(24);
  for (int i = 0; i < 20000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) floats.push_back(f);
  }
  for (const float f : floats) {
    const std::optional<double> back = ParseHexFloat(HexFloat(f));
    ASSERT_TRUE(back.has_value()) << HexFloat(f);
    // Bits are compared, not values, so -0.0 against 0.0 and every subnormal must come back exact
    // after passing through a double.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(*back)), std::bit_cast<std::uint32_t>(f)) << HexFloat(f);
  }
  std::mt19937_64 random64(24);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(random64());
    if (!std::isfinite(d)) continue;
    const std::optional<double> back = ParseHexFloat(HexFloat(d));
    ASSERT_TRUE(back.has_value()) << HexFloat(d);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(d)) << HexFloat(d);
  }
  // Each must be refused: decimal notation, inf, nan, no digits, an exponent beyond a double, a
  // leading or trailing space, upper-case X and P, empty text.
  for (const char* text : {"1.5", "inf", "nan", "0x", "0x1p+99999", "0x1.8p+0 ", " 0x1p+0", "0X1P+0", ""}) {
    EXPECT_FALSE(ParseHexFloat(text).has_value()) << text;
  }
}

TEST(MatchRecord, WriteReadWriteGivesTheSameText) {
  MatchRecord record;
  // A rack with more digits than a double holds; the bitwise check after reading shows none of its
  // 53 bits are lost.
  record.Header = {kMatchRecordVersion, GameType::EightBall, true, PhysicsModel::Real, 0.123456789012345678};
  record.Header.Players = {RecordedPlayer::Person, RecordedPlayer::ComputerHigh};
  record.Entries.push_back({RecordEntry::Kind::Intent, 1, StrikeIntent{{0.6f, 0, -0.8f}, 7.25f, {0.1f, -0.2f}}, 0, 0});
  // Shot ends carry the shot number and a 64-bit hash; the all-ones hash below checks the top of
  // the range.
  record.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, 1, 0x0123456789abcdefULL});
  // A network match whose tables differed after shot 1.
  record.Entries.push_back({RecordEntry::Kind::Resync, 0, {}, 1, 0xfedcba9876543210ULL});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, PlacementIntent{{-0.3f, 0.05f, 1.25f}}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, ColourIntent{BallGroup::Yellow}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, PocketIntent{PocketNumber::Of(6)}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, StrikeIntent{{-1, 0, 0}, 1e-3f, {}}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, 2, 0xffffffffffffffffULL});
  // A hit point of -0 is not the centre's bits and must come back as -0.
  record.Entries.push_back({RecordEntry::Kind::Intent, 1, StrikeIntent{{0, 0, 1}, 2.0f, {-0.0f, 0.0f}}, 0, 0});
  // Writing what was read must give the same bytes, so the writer is canonical and the reader
  // loses nothing it writes.
  const std::string text = WriteMatchRecord(record);
  const RecordReadResult read = ReadMatchRecord(text, "m.jsonl");
  ASSERT_TRUE(read.Record.has_value()) << read.Error;
  EXPECT_EQ(WriteMatchRecord(*read.Record), text);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(read.Record->Header.Rack), std::bit_cast<std::uint64_t>(record.Header.Rack));
  EXPECT_TRUE(read.Record->Header.NameEightBallPocket);
  EXPECT_EQ(read.Record->Header.Physics, PhysicsModel::Real);
  EXPECT_EQ(read.Record->Header.Game, GameType::EightBall);
  // The players are written as the last field of the header line, by the names the reader accepts.
  EXPECT_NE(text.find(",\"players\":[\"person\",\"computer-high\"]}\n"), std::string::npos);
  EXPECT_EQ(read.Record->Header.Players, record.Header.Players);
  const auto& negativeZero = std::get<StrikeIntent>(read.Record->Entries.back().Intent);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(negativeZero.Hit.Side), std::bit_cast<std::uint32_t>(-0.0f));
  // A centre strike has no hit point on its line.
  EXPECT_EQ(RecordEntryLine(record.Entries[6]).find("\"hit\""), std::string::npos);
  EXPECT_EQ(RecordEntryLine(record.Entries[2]), "{\"resync\":1,\"guest_hash\":\"fedcba9876543210\"}\n");
  EXPECT_EQ(read.Record->Entries[2].What, RecordEntry::Kind::Resync);
  EXPECT_NE(RecordEntryLine(record.Entries.back()).find("\"hit\""), std::string::npos);
}

TEST(MatchRecord, NineBallWithPushOutsReadsBackTheSame) {
  MatchRecord record;
  // FixedTick physics is written as "classic", as the find below shows.
  record.Header = {kMatchRecordVersion, GameType::NineBall, false, PhysicsModel::FixedTick, 0.75};
  record.Entries.push_back({RecordEntry::Kind::Intent, 1, StrikeIntent{{0, 0, 1}, 7.0f, {}}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, 1, 42});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, PushOutIntent{true}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, PushOutIntent{false}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, PushOutIntent{true}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, StrikeIntent{{1, 0, 0}, 1.0f, {0.25f, -0.125f}}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, 2, 43});
  record.Entries.push_back({RecordEntry::Kind::Intent, 1, PushOutAnswerIntent{false}, 0, 0});
  record.Entries.push_back({RecordEntry::Kind::Intent, 2, PushOutAnswerIntent{true}, 0, 0});
  const std::string text = WriteMatchRecord(record);
  EXPECT_NE(text.find("\"game\":\"nine-ball\""), std::string::npos);
  EXPECT_NE(text.find("\"physics\":\"classic\""), std::string::npos);
  EXPECT_NE(text.find("{\"player\":1,\"push_out_answer\":\"pass\"}"), std::string::npos);
  EXPECT_NE(text.find("{\"player\":2,\"push_out\":false}"), std::string::npos);
  const RecordReadResult read = ReadMatchRecord(text, "n.jsonl");
  ASSERT_TRUE(read.Record.has_value()) << read.Error;
  EXPECT_EQ(WriteMatchRecord(*read.Record), text);
  EXPECT_EQ(read.Record->Header.Game, GameType::NineBall);
  // Without the players, as records were written before they were kept.
  EXPECT_EQ(text.find("players"), std::string::npos);
  EXPECT_FALSE(read.Record->Header.Players.has_value());
  EXPECT_FALSE(std::get<PushOutIntent>(read.Record->Entries[3].Intent).Declared);
  EXPECT_FALSE(std::get<PushOutAnswerIntent>(read.Record->Entries[7].Intent).Shoot);
  const auto& hit = std::get<StrikeIntent>(read.Record->Entries[5].Intent).Hit;
  EXPECT_EQ(hit.Side, 0.25f);
  EXPECT_EQ(hit.Height, -0.125f);
}

TEST(MatchRecord, StrongestStrikeIsThePowerIndicatorsMaximum) {
  // A record may hold any strike the power indicator allows, and nothing stronger.
  EXPECT_EQ(kRecordMaxPower, kMaxShotPower);
}

TEST(MatchRecord, HashSeesEveryPartOfTheTable) {
  BallSnapshot balls{};
  TableAtRest table{&balls, {}, 3, 0, false};
  const std::uint64_t base = HashTableAtRest(table);
  // The same table must hash the same twice.
  EXPECT_EQ(HashTableAtRest(table), base);
  BallSnapshot moved = balls;
  // The smallest positive float in one matrix element: a single changed bit away from zero must
  // change the hash.
  moved[9].Matrix.m[3][2] = std::nextafter(0.0f, 1.0f);
  EXPECT_NE(HashTableAtRest({&moved, {}, 3, 0, false}), base);
  BallSnapshot sunk = balls;
  sunk[4].SinkCounter = 21;
  EXPECT_NE(HashTableAtRest({&sunk, {}, 3, 0, false}), base);
  BallSnapshot pocketed = balls;
  pocketed[4].Pocket = 2;
  EXPECT_NE(HashTableAtRest({&pocketed, {}, 3, 0, false}), base);
  MatchState match;
  match.CurrentPlayer = 2;
  // A change in match state alone, with the balls as before, must change the hash.
  EXPECT_NE(HashTableAtRest({&balls, match, 3, 0, false}), base);
  // What the next nine-ball shot means: the fouls in a row, the break, the push-out.
  MatchState nine;
  nine.Type = GameType::NineBall;
  const std::uint64_t nineBase = HashTableAtRest({&balls, nine, 3, 0, false});
  EXPECT_NE(nineBase, base);
  MatchState fouled = nine;
  fouled.Fouls[1] = 2;
  EXPECT_NE(HashTableAtRest({&balls, fouled, 3, 0, false}), nineBase);
  MatchState breaking = nine;
  breaking.Break = true;
  EXPECT_NE(HashTableAtRest({&balls, breaking, 3, 0, false}), nineBase);
  MatchState pushOut = nine;
  pushOut.PushOutState = PushOut::Choose;
  EXPECT_NE(HashTableAtRest({&balls, pushOut, 3, 0, false}), nineBase);
  // Each of the last three table values, changed alone, must change the hash.
  EXPECT_NE(HashTableAtRest({&balls, {}, 4, 0, false}), base);
  EXPECT_NE(HashTableAtRest({&balls, {}, 3, 1, false}), base);
  EXPECT_NE(HashTableAtRest({&balls, {}, 3, 0, true}), base);
}

// Each case: the line that follows a good header, and the error it gets.
TEST(MatchRecord, HostileLinesGetOneLineNamingFileLineAndProblem) {
  // A valid header with rack 0x1p-1 = 0.5; each case below follows it or replaces it.
  const std::string header =
      "{\"record\":\"vellicor-match\",\"version\":1,\"game\":\"eight-ball\",\"name_eight_pocket\":false,"
      "\"physics\":\"classic\",\"rack\":\"0x1p-1\"}\n";
  // The header without its closing "}\n", so cases can append fields to it.
  const std::string headWithoutEnd = header.substr(0, header.size() - 2);
  const std::string notAPlayer =
      " is not \"person\", \"computer-low\", \"computer-middle\", \"computer-high\", \"computer-master\" or "
      "\"remote\"";
  // A strike's opening up to a valid unit direction along x; cases append power and hit.
  const std::string strikeHead = "{\"player\":1,\"strike\":{\"direction\":[\"0x1p+0\",\"0x0p+0\",\"0x0p+0\"],";
  struct Case {
    std::string text;  // the whole file
    std::string error;
  };
  // The file name contains a newline, and every error shows it escaped as \n so the error stays
  // one line. Among the cases: power 0x1.ep+2 is 7.5, above the limit printed as 7.33333349;
  // 0x1.00000001p+0 needs more mantissa bits than a float has; 18446744073709551615 is 2^64 - 1;
  // 1e400 overflows a double; kMaxRecordBytes + 1 bytes trip the size limit before any line is
  // read.
  const Case cases[] = {
      {"", "f\\n.jsonl:1: empty file, not a match record"},
      {"{\"record\":\"vellicor-match\",\"version\":2}\n", "f\\n.jsonl:1: unknown version 2 (this game reads version 1)"},
      {"{\"record\":\"other\"}\n", "f\\n.jsonl:1: not a match record (the first line has no \"record\": \"vellicor-match\")"},
      {"\x1b[31m\n", "f\\n.jsonl:1: not valid JSON"},
      {"{\"record\":\"vellicor-match\",\"version\":1,\"game\":\"snooker\",\"name_eight_pocket\":false,"
       "\"physics\":\"classic\",\"rack\":\"0x1p-1\"}\n",
       "f\\n.jsonl:1: unknown game (eight-ball or nine-ball)"},
      {"{\"record\":\"vellicor-match\",\"version\":1,\"game\":\"eight-ball\",\"name_eight_pocket\":false,"
       "\"physics\":\"fixed-tick\",\"rack\":\"0x1p-1\"}\n",
       "f\\n.jsonl:1: unknown physics model (classic or real)"},
      {headWithoutEnd + ",\"players\":\"person\"}\n", "f\\n.jsonl:1: the players are not a list of two"},
      {headWithoutEnd + ",\"players\":[\"person\",\"person\",\"person\"]}\n",
       "f\\n.jsonl:1: the players are not a list of two"},
      {headWithoutEnd + ",\"players\":[\"person\",\"computer-best\"]}\n", "f\\n.jsonl:1: player 2" + notAPlayer},
      {headWithoutEnd + ",\"players\":[1,\"person\"]}\n", "f\\n.jsonl:1: player 1" + notAPlayer},
      {headWithoutEnd + ",\"players\":[\"person\",\"remote\"],\"seat\":1}\n",
       "f\\n.jsonl:1: the header has an unknown field \"seat\""},
      {header + "{\"player\":2,\"push_out\":1}\n", "f\\n.jsonl:2: \"push_out\" is not true or false"},
      {header + "{\"player\":2,\"push_out_answer\":true}\n",
       "f\\n.jsonl:2: the answer to the push-out is not \"shoot\" or \"pass\""},
      {header + "{\"player\":2,\"push_out\":true,\"push_out_answer\":\"shoot\"}\n",
       "f\\n.jsonl:2: an intent has \"player\" and exactly one kind of decision"},
      {header + strikeHead + "\"power\":\"0x1p+0\",\"hit\":[\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the strike's hit point is not a list of two numbers"},
      {"{\"record\":\"vellicor-match\",\"version\":1,\"game\":\"eight-ball\",\"name_eight_pocket\":false,"
       "\"physics\":\"classic\",\"rack\":\"0x1p+0\"}\n",
       "f\\n.jsonl:1: the rack's number 1 is outside [0, 1)"},
      {header + "{\"player\":1,\"strike\":", "f\\n.jsonl:2: not valid JSON"},
      {header + "\n", "f\\n.jsonl:2: empty line"},
      {header + "[1,2]\n", "f\\n.jsonl:2: the line is not a JSON object"},
      {header + "{\"player\":3,\"pocket\":1}\n", "f\\n.jsonl:2: player 3 is not 1 or 2"},
      {header + "{\"player\":\"1\",\"pocket\":1}\n", "f\\n.jsonl:2: the player is not a whole number"},
      {header + "{\"player\":1,\"pocket\":7}\n", "f\\n.jsonl:2: pocket 7 is not 1 to 6"},
      {header + "{\"player\":1,\"colour\":\"blue\"}\n", "f\\n.jsonl:2: the colour is not \"red\" or \"yellow\""},
      {header + "{\"player\":1,\"\\u001b]0;x\":1}\n", "f\\n.jsonl:2: unknown kind of decision \"\\x1b]0;x\""},
      {header + "{\"player\":1,\"pocket\":1,\"colour\":\"red\"}\n",
       "f\\n.jsonl:2: an intent has \"player\" and exactly one kind of decision"},
      {header + strikeHead + "\"power\":\"0x1.ep+2\",\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the strike's power 7.5 is above the power indicator's maximum 7.33333349"},
      {header + strikeHead + "\"power\":\"-0x1p+0\",\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the strike's power -1 is below 0"},
      {header + strikeHead + "\"power\":\"7.0\",\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the strike's power is not a hexadecimal number: \"7.0\""},
      {header + strikeHead + "\"power\":\"0x1.00000001p+0\",\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the strike's power is not a single-precision number"},
      {header + strikeHead + "\"power\":\"0x1p+0\",\"hit\":[\"0x1p+0\",\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the hit point lies off the part of the ball a cue can strike"},
      {header + strikeHead + "\"power\":\"0x1p+0\",\"hit\":[\"0x0p+0\",\"0x0p+0\"],\"x\":1}}\n",
       "f\\n.jsonl:2: the strike has an unknown field \"x\""},
      {header + "{\"player\":1,\"strike\":{\"direction\":[\"0x1p+1\",\"0x0p+0\",\"0x0p+0\"],"
                "\"power\":\"0x1p+0\",\"hit\":[\"0x0p+0\",\"0x0p+0\"]}}\n",
       "f\\n.jsonl:2: the strike's direction is not horizontal and of unit length"},
      {header + "{\"player\":2,\"placement\":[\"0x1.4p+0\",\"0x0p+0\",\"0x0p+0\"]}\n",
       "f\\n.jsonl:2: the placement 1.25, 0, 0 is off the table"},
      {header + "{\"player\":2,\"placement\":[\"0x0p+0\",\"0x0p+0\"]}\n",
       "f\\n.jsonl:2: the placement is not a list of three numbers"},
      {header + "{\"shot\":2,\"hash\":\"0123456789abcdef\"}\n", "f\\n.jsonl:2: shot 2 where shot 1 comes next"},
      {header + "{\"shot\":1,\"hash\":\"0123456789ABCDEF\"}\n",
       "f\\n.jsonl:2: the hash is not 16 lowercase hexadecimal digits"},
      {header + "{\"shot\":1}\n", "f\\n.jsonl:2: the shot's end has no \"hash\""},
      {header + "{\"colour\":\"red\"}\n",
       "f\\n.jsonl:2: the line is neither an intent (\"player\") nor a shot's end (\"shot\")"},
      {header + std::string(5000, ' ') + "\n", "f\\n.jsonl:2: longer than 4096 bytes"},
      {header + "{\"resync\":1,\"guest_hash\":\"0123456789abcdef\"}\n",
       "f\\n.jsonl:2: a resynchronisation of shot 1 after shot 0"},
      {header + "{\"shot\":1,\"hash\":\"0123456789abcdef\"}\n{\"resync\":1,\"guest_hash\":\"x\"}\n",
       "f\\n.jsonl:3: the guest's hash is not 16 lowercase hexadecimal digits"},
      {header + "{\"player\":1,\"pocket\":18446744073709551615}\n", "f\\n.jsonl:2: the pocket is out of range"},
      {std::string(kMaxRecordBytes + 1, '\n'), "f\\n.jsonl: larger than 8 MiB, not a match record"},
      {header + "{\"player\":1,\"pocket\":1e400}\n", "f\\n.jsonl:2: not valid JSON"},
      {header + std::string(2000, '[') + std::string(2000, ']') + "\n", "f\\n.jsonl:2: the line is not a JSON object"},
  };
  // Each case must yield no record and exactly the expected error text.
  for (const Case& c : cases) {
    const RecordReadResult read = ReadMatchRecord(c.text, "f\n.jsonl");
    EXPECT_FALSE(read.Record.has_value()) << c.error;
    EXPECT_EQ(read.Error, c.error);
  }
}

// What is not a regular file is refused on its open descriptor, without
// waiting for a FIFO's writer or reading a device that never ends.
TEST(MatchRecord, OnlyARegularFileIsRead) {
  // The process id in the folder name keeps runs in parallel from sharing a folder.
  const std::string folder = testing::TempDir() + "vellicor-record-files-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = folder + "/fifo.jsonl";
  // No process writes to this FIFO; a blocking open for reading would wait for a writer, so this
  // case finishing shows the reader refuses it without waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, fifo + ": is not a regular file, not a match record"},
      {"/dev/zero", "/dev/zero: is not a regular file, not a match record"},
      {folder, folder + ": is a directory, not a match record"},
      {folder + "/missing.jsonl", folder + "/missing.jsonl: cannot be opened"},
  };
  for (const auto& [path, error] : cases) {
    const RecordReadResult read = ReadMatchRecordFile(path);
    EXPECT_FALSE(read.Record.has_value()) << path;
    EXPECT_EQ(read.Error, error);
  }
  // The FIFO goes first because rmdir only removes an empty folder.
  unlink(fifo.c_str());
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace vellicor
