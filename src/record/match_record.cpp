/*
 * Writes and reads match records: one JSON object per line, a header first and then one line per
 * player decision, shot end or resynchronisation. Writers build each line by hand in a fixed key
 * order, with floating-point values as quoted hexadecimal text so that every bit reads back.
 * Readers parse a line with nlohmann::json, demand exactly the expected keys, check each value's
 * range and throw a LineProblem that the outer functions turn into one error line. Shot-end lines
 * carry a 64-bit hash, and HashTableAtRest gives such a hash of a table at rest by FNV-1a over its
 * fields.
 */
#include "record/match_record.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/outside_file.h"
#include "core/text.h"
#include "physics/real_physics_parameters.h"
#include "table/table_geometry.h"

namespace vellicor {

namespace {

using Json = nlohmann::json;

constexpr const char* kRecordName = "vellicor-match";

// FNV-1a over the bytes of each value added: each byte is xored in and then multiplied by the
// 64-bit FNV prime, starting from the offset basis in hash_. The bytes are the in-memory
// representation, so +0.0f and -0.0f hash differently.
class Fnv {
 public:
  template <typename T>
  void Add(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
      hash_ ^= b;
      hash_ *= 0x100000001b3ULL;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

const char* PhysicsName(PhysicsModel model) { return model == PhysicsModel::Real ? "real" : "classic"; }

const char* GameName(GameType game) { return game == GameType::NineBall ? "nine-ball" : "eight-ball"; }

// The names ReadPlayers matches against; a kind left out here could be written by
// RecordedPlayerName but never read back.
constexpr RecordedPlayer kRecordedPlayers[] = {RecordedPlayer::Person, RecordedPlayer::ComputerLow,
                                               RecordedPlayer::ComputerMiddle, RecordedPlayer::ComputerHigh,
                                               RecordedPlayer::ComputerMaster,
                                               RecordedPlayer::Remote};

// The centre to the bit: a hit point of -0 is written, so that it reads
// back as it was.
bool CentreHit(const CueHitPoint& hit) {
  return std::bit_cast<std::uint32_t>(hit.Side) == 0 && std::bit_cast<std::uint32_t>(hit.Height) == 0;
}

// Quoted hexadecimal keeps a value exact, and ReadDouble accepts only this quoted form.
std::string Quoted(double value) { return "\"" + HexFloat(value) + "\""; }

std::string Triple(const Vector3& v) { return "[" + Quoted(v.x) + "," + Quoted(v.y) + "," + Quoted(v.z) + "]"; }

// A problem with one line; thrown inside the reader and turned into its
// one-line answer there.
struct LineProblem {
  std::string Text;
};

// Leaves through an exception so that each check below is one line; only ReadRecordLine and
// ReadMatchRecord catch it.
[[noreturn]] void Fail(std::string text) { throw LineProblem{std::move(text)}; }

// The exact keys an object must have, no more and no fewer.
void ExpectKeys(const Json& object, std::initializer_list<const char*> keys, const char* what) {
  // First each required key must be present, then each present key must be required; the unknown
  // key is escaped in the message since it comes from the file.
  for (const char* key : keys) {
    if (!object.contains(key)) Fail(std::string(what) + " has no \"" + key + "\"");
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* key : keys) known = known || it.key() == key;
    if (!known) Fail(std::string(what) + " has an unknown field \"" + EscapeText(it.key()) + "\"");
  }
}

// For example "0x1.8p+1" reads as 3, while an unquoted JSON number or decimal text is refused.
double ReadDouble(const Json& value, const std::string& what) {
  if (!value.is_string()) Fail(what + " is not a hexadecimal number in quotes");
  const std::string& text = value.get_ref<const std::string&>();
  const std::optional<double> number = ParseHexFloat(text);
  if (!number) Fail(what + " is not a hexadecimal number: \"" + EscapeText(text.substr(0, 40)) + "\"");
  if (!std::isfinite(*number)) Fail(what + " is not finite");
  return *number;
}

// The value must be a float exactly: "0x1.8p+0" passes as 1.5, while "0x1.0000001p+0" needs more
// than 24 significant bits, changes when narrowed and is refused.
float ReadFloat(const Json& value, const std::string& what) {
  const double number = ReadDouble(value, what);
  const float single = static_cast<float>(number);
  if (static_cast<double>(single) != number) Fail(what + " is not a single-precision number");
  return single;
}

Vector3 ReadTriple(const Json& value, const std::string& what) {
  if (!value.is_array() || value.size() != 3) Fail(what + " is not a list of three numbers");
  return {ReadFloat(value[0], what + "'s x"), ReadFloat(value[1], what + "'s y"), ReadFloat(value[2], what + "'s z")};
}

// nlohmann::json keeps a non-negative integer as unsigned, so the unsigned case is checked before
// a signed read.
std::int64_t ReadInteger(const Json& value, const std::string& what) {
  if (!value.is_number_integer()) Fail(what + " is not a whole number");
  // Above the largest signed number it would wrap into a small one.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    Fail(what + " is out of range");
  }
  return value.get<std::int64_t>();
}

// Nine significant digits, for messages only; enough to tell any two floats apart.
std::string Number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// Each seat's name is compared with every name in kRecordedPlayers; a name matching none fails
// with the seat counted from 1.
std::array<RecordedPlayer, 2> ReadPlayers(const Json& players) {
  if (!players.is_array() || players.size() != 2) Fail("the players are not a list of two");
  std::array<RecordedPlayer, 2> seats{};
  for (std::size_t i = 0; i < 2; ++i) {
    bool known = false;
    for (RecordedPlayer p : kRecordedPlayers) {
      if (players[i] == RecordedPlayerName(p)) {
        seats[i] = p;
        known = true;
      }
    }
    if (!known) {
      Fail("player " + std::to_string(i + 1) +
           " is not \"person\", \"computer-low\", \"computer-middle\", \"computer-high\", \"computer-master\" or "
           "\"remote\"");
    }
  }
  return seats;
}

RecordHeader ReadHeader(const Json& line) {
  // The record key is checked before the version and the other keys, so any file that is not a
  // record gets this one message.
  if (!line.is_object() || !line.contains("record") || line["record"] != kRecordName) {
    Fail("not a match record (the first line has no \"record\": \"vellicor-match\")");
  }
  if (!line.contains("version")) Fail("the header has no \"version\"");
  const std::int64_t version = ReadInteger(line["version"], "the version");
  if (version != kMatchRecordVersion) {
    Fail("unknown version " + std::to_string(version) + " (this game reads version " +
         std::to_string(kMatchRecordVersion) + ")");
  }
  // The players came later within version 1: a header without them reads
  // as before.
  if (line.contains("players")) {
    // ExpectKeys runs before the lookups below, so every const operator[] on line finds its key.
    ExpectKeys(line, {"record", "version", "game", "name_eight_pocket", "physics", "rack", "players"}, "the header");
  } else {
    ExpectKeys(line, {"record", "version", "game", "name_eight_pocket", "physics", "rack"}, "the header");
  }
  RecordHeader header;
  if (line["game"] == "eight-ball") {
    header.Game = GameType::EightBall;
  } else if (line["game"] == "nine-ball") {
    header.Game = GameType::NineBall;
  } else {
    Fail("unknown game (eight-ball or nine-ball)");
  }
  if (!line["name_eight_pocket"].is_boolean()) Fail("\"name_eight_pocket\" is not true or false");
  header.NameEightBallPocket = line["name_eight_pocket"].get<bool>();
  // "classic" is what PhysicsName writes for any model but Real, and it reads back as FixedTick.
  if (line["physics"] == "classic") {
    header.Physics = PhysicsModel::FixedTick;
  } else if (line["physics"] == "real") {
    header.Physics = PhysicsModel::Real;
  } else {
    Fail("unknown physics model (classic or real)");
  }
  header.Rack = ReadDouble(line["rack"], "the rack's number");
  // 0 is allowed and 1 is not: "0x1p+0" fails, "0x1.fffffffffffffp-1" passes.
  if (header.Rack < 0 || header.Rack >= 1) Fail("the rack's number " + Number(header.Rack) + " is outside [0, 1)");
  if (line.contains("players")) header.Players = ReadPlayers(line["players"]);
  return header;
}

ShotIntent ReadStrike(const Json& strike) {
  if (!strike.is_object()) Fail("the strike is not an object");
  // The hit point is there only when it is not the centre.
  if (strike.contains("hit")) {
    ExpectKeys(strike, {"direction", "power", "hit"}, "the strike");
  } else {
    ExpectKeys(strike, {"direction", "power"}, "the strike");
  }
  StrikeIntent s;
  s.Direction = ReadTriple(strike["direction"], "the strike's direction");
  // Length squared in double; a direction (0.6, 0, 0.8) gives 1 within float rounding, and both it
  // and y must lie within 1e-3.
  const double length2 = static_cast<double>(s.Direction.x) * s.Direction.x +
                         static_cast<double>(s.Direction.y) * s.Direction.y +
                         static_cast<double>(s.Direction.z) * s.Direction.z;
  if (std::fabs(length2 - 1) > 1e-3 || std::fabs(s.Direction.y) > 1e-3) {
    Fail("the strike's direction is not horizontal and of unit length");
  }
  s.Power = ReadFloat(strike["power"], "the strike's power");
  if (s.Power < 0) Fail("the strike's power " + Number(s.Power) + " is below 0");
  if (s.Power > kRecordMaxPower) {
    Fail("the strike's power " + Number(s.Power) + " is above the power indicator's maximum " +
         Number(kRecordMaxPower));
  }
  // With no "hit" the strike keeps StrikeIntent's own hit point.
  if (!strike.contains("hit")) return s;
  const Json& hit = strike["hit"];
  if (!hit.is_array() || hit.size() != 2) Fail("the strike's hit point is not a list of two numbers");
  s.Hit.Side = ReadFloat(hit[0], "the hit point's side");
  s.Hit.Height = ReadFloat(hit[1], "the hit point's height");
  // Each coordinate must be an exact float, and the pair must pass IsValidCueTip.
  if (!IsValidCueTip(s.Hit.Side, s.Hit.Height)) Fail("the hit point lies off the part of the ball a cue can strike");
  return s;
}

ShotIntent ReadPlacement(const Json& spot) {
  const Vector3 p = ReadTriple(spot, "the placement");
  // Strictly inside the table in x and z, so x equal to half of kTableWidth is refused, and y from
  // 0 to 1 inclusive.
  if (std::fabs(p.x) >= kTableWidth / 2 || std::fabs(p.z) >= kTableLength / 2 || p.y < 0 || p.y > 1) {
    Fail("the placement " + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + " is off the table");
  }
  return PlacementIntent{p};
}

// A new kind of intent needs its own line here and in RecordEntryLine.
static_assert(std::variant_size_v<ShotIntent> == 6, "the reader reads every kind of intent");

// Only the form HashText writes: exactly 16 lowercase hex digits, so strtoull cannot overflow;
// upper case or a shorter text is refused.
std::uint64_t ReadHash(const Json& hash, const char* what) {
  const std::string text = hash.is_string() ? hash.get<std::string>() : std::string();
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) {
    Fail(std::string(what) + " is not 16 lowercase hexadecimal digits");
  }
  return std::strtoull(text.c_str(), nullptr, 16);
}

// lastShot advances at each shot-end line; kAnyShot turns the order check off, asks only for a
// number in 1 to kMaxRecordShot and leaves lastShot untouched.
RecordEntry ReadEntry(const Json& line, int& lastShot) {
  if (!line.is_object()) Fail("the line is not a JSON object");
  RecordEntry entry;
  if (line.contains("shot")) {
    ExpectKeys(line, {"shot", "hash"}, "the shot's end");
    entry.What = RecordEntry::Kind::Rest;
    const std::int64_t shot = ReadInteger(line["shot"], "the shot's number");
    if (lastShot == kAnyShot) {
      if (shot < 1 || shot > kMaxRecordShot) {
        Fail("the shot's number " + std::to_string(shot) + " is not 1 to " + std::to_string(kMaxRecordShot));
      }
      entry.Shot = static_cast<int>(shot);
    } else {
      // With lastShot 4 the next shot-end line must say 5, and lastShot becomes 5.
      if (shot != lastShot + 1) {
        Fail("shot " + std::to_string(shot) + " where shot " + std::to_string(lastShot + 1) + " comes next");
      }
      entry.Shot = ++lastShot;
    }
    entry.Hash = ReadHash(line["hash"], "the hash");
    return entry;
  }
  if (line.contains("resync")) {
    ExpectKeys(line, {"resync", "guest_hash"}, "the resynchronisation");
    entry.What = RecordEntry::Kind::Resync;
    const std::int64_t shot = ReadInteger(line["resync"], "the resynchronised shot");
    // It follows the end of the shot whose tables differed.
    if (lastShot != kAnyShot && shot != lastShot) {
      Fail("a resynchronisation of shot " + std::to_string(shot) + " after shot " + std::to_string(lastShot));
    }
    if (shot < 1 || shot > kMaxRecordShot) Fail("the resynchronised shot " + std::to_string(shot) + " is out of range");
    entry.Shot = static_cast<int>(shot);
    entry.Hash = ReadHash(line["guest_hash"], "the guest's hash");
    return entry;
  }
  if (!line.contains("player")) Fail("the line is neither an intent (\"player\") nor a shot's end (\"shot\")");
  const std::int64_t player = ReadInteger(line["player"], "the player");
  if (player != 1 && player != 2) Fail("player " + std::to_string(player) + " is not 1 or 2");
  entry.Player = static_cast<int>(player);
  // Exactly two keys, player and one decision: a line with both strike and placement fails here,
  // before either is read.
  if (line.size() != 2) Fail("an intent has \"player\" and exactly one kind of decision");
  if (line.contains("strike")) {
    entry.Intent = ReadStrike(line["strike"]);
  } else if (line.contains("placement")) {
    entry.Intent = ReadPlacement(line["placement"]);
  } else if (line.contains("colour")) {
    if (line["colour"] == "red") entry.Intent = ColourIntent{BallGroup::Red};
    else if (line["colour"] == "yellow") entry.Intent = ColourIntent{BallGroup::Yellow};
    else Fail("the colour is not \"red\" or \"yellow\"");
  } else if (line.contains("pocket")) {
    const std::int64_t pocket = ReadInteger(line["pocket"], "the pocket");
    if (pocket < 1 || pocket > kPocketCount) Fail("pocket " + std::to_string(pocket) + " is not 1 to 6");
    // PocketNumber::Of receives only 1 to kPocketCount.
    entry.Intent = PocketIntent{PocketNumber::Of(static_cast<int>(pocket))};
  } else if (line.contains("push_out")) {
    if (!line["push_out"].is_boolean()) Fail("\"push_out\" is not true or false");
    entry.Intent = PushOutIntent{line["push_out"].get<bool>()};
  } else if (line.contains("push_out_answer")) {
    if (line["push_out_answer"] == "shoot") entry.Intent = PushOutAnswerIntent{true};
    else if (line["push_out_answer"] == "pass") entry.Intent = PushOutAnswerIntent{false};
    else Fail("the answer to the push-out is not \"shoot\" or \"pass\"");
  } else {
    std::string kind;
    // With two keys, the one that is not "player" is the unknown decision named in the message.
    for (auto it = line.begin(); it != line.end(); ++it) {
      if (it.key() != "player") kind = it.key();
    }
    Fail("unknown kind of decision \"" + EscapeText(kind) + "\"");
  }
  return entry;
}

}  // namespace

// Hashes each ball's matrix, group, pocket and sink counter in the ball list's order, then the
// table's state, match and foul fields in a fixed order; changing that order or a field's type
// changes every hash.
std::uint64_t HashTableAtRest(const TableAtRest& table) {
  Fnv fnv;
  for (const BallRecord& ball : *table.Balls) {
    for (const auto& row : ball.Matrix.m) {
      for (float value : row) fnv.Add(value);
    }
    // Enums and bools go in as fixed-size integers, so the bytes added do not depend on each
    // enum's underlying type.
    fnv.Add(static_cast<std::int32_t>(ball.Group));
    fnv.Add(ball.Pocket);
    fnv.Add(ball.SinkCounter);
  }
  fnv.Add(table.State);
  fnv.Add(table.Match.CurrentPlayer);
  for (BallGroup group : table.Match.Groups) fnv.Add(static_cast<std::int32_t>(group));
  fnv.Add(static_cast<std::uint8_t>(table.Match.NameEightBallPocket));
  fnv.Add(table.Match.NamedPocket.Number());
  fnv.Add(table.Winner);
  fnv.Add(static_cast<std::uint8_t>(table.Foul));
  fnv.Add(static_cast<std::int32_t>(table.Match.Type));
  for (std::int16_t fouls : table.Match.Fouls) fnv.Add(fouls);
  fnv.Add(static_cast<std::uint8_t>(table.Match.Break));
  fnv.Add(static_cast<std::int32_t>(table.Match.PushOutState));
  return fnv.Value();
}

std::string HexFloat(double value) {
  char buffer[48];
  // "%a" gives lowercase hexadecimal with a binary exponent, exact for every finite double: 3 is
  // written "0x1.8p+1".
  std::snprintf(buffer, sizeof buffer, "%a", value);
  return buffer;
}

std::optional<double> ParseHexFloat(std::string_view text) {
  // Only the form HexFloat writes: an optional minus, "0x", hex digits, an
  // optional fraction and a binary exponent. strtod would take decimal
  // text, "inf" and "nan" as well.
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  if (text.substr(i, 2) != "0x") return std::nullopt;
  // Length is checked only after the prefix; a double in "%a" form needs well under 40 characters.
  if (text.size() > 40) return std::nullopt;
  for (std::size_t k = i + 2; k < text.size(); ++k) {
    if (std::strchr("0123456789abcdef.p+-", text[k]) == nullptr) return std::nullopt;
  }
  // Text without p is not HexFloat's form, even though strtod would read it.
  if (text.find('p') == std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  // All of the text must be used and no range error allowed: "0x1p+2000" overflows and is refused.
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return value;
}

const char* RecordedPlayerName(RecordedPlayer player) {
  switch (player) {
    case RecordedPlayer::Person: return "person";
    case RecordedPlayer::ComputerLow: return "computer-low";
    case RecordedPlayer::ComputerMiddle: return "computer-middle";
    case RecordedPlayer::ComputerHigh: return "computer-high";
    case RecordedPlayer::ComputerMaster: return "computer-master";
    case RecordedPlayer::Remote: return "remote";
  }
  // Reached only for a value outside the enumerators.
  return "person";
}

std::string RecordHeaderLine(const RecordHeader& header) {
  // Keys in a fixed order with no spaces; the version written is header.Version as given, while
  // ReadHeader accepts only kMatchRecordVersion.
  std::string line = std::string("{\"record\":\"") + kRecordName + "\",\"version\":" +
                     std::to_string(header.Version) + ",\"game\":\"" + GameName(header.Game) +
                     "\",\"name_eight_pocket\":" + (header.NameEightBallPocket ? "true" : "false") +
                     ",\"physics\":\"" + PhysicsName(header.Physics) + "\",\"rack\":" + Quoted(header.Rack);
  if (header.Players) {
    line += std::string(",\"players\":[\"") + RecordedPlayerName((*header.Players)[0]) + "\",\"" +
            RecordedPlayerName((*header.Players)[1]) + "\"]";
  }
  return line + "}\n";
}

std::string HashText(std::uint64_t hash) {
  char text[17];
  // Sixteen zero-padded lowercase digits, the form ReadHash demands: 255 is written
  // "00000000000000ff".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string RecordEntryLine(const RecordEntry& entry) {
  if (entry.What == RecordEntry::Kind::Rest) {
    return "{\"shot\":" + std::to_string(entry.Shot) + ",\"hash\":\"" + HashText(entry.Hash) + "\"}\n";
  }
  if (entry.What == RecordEntry::Kind::Resync) {
    return "{\"resync\":" + std::to_string(entry.Shot) + ",\"guest_hash\":\"" + HashText(entry.Hash) + "\"}\n";
  }
  // The visitor writes the one decision key and its value; the static_assert in the last branch
  // stops compilation if ShotIntent gains an alternative this chain does not handle.
  const std::string body = std::visit(
      [](const auto& d) -> std::string {
        using Decision = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<Decision, StrikeIntent>) {
          std::string strike = "\"strike\":{\"direction\":" + Triple(d.Direction) + ",\"power\":" + Quoted(d.Power);
          // A centre hit point is left out, as ReadStrike expects; any other, one with a -0
          // coordinate included, is written.
          if (!CentreHit(d.Hit)) strike += ",\"hit\":[" + Quoted(d.Hit.Side) + "," + Quoted(d.Hit.Height) + "]";
          return strike + "}";
        } else if constexpr (std::is_same_v<Decision, PlacementIntent>) {
          return "\"placement\":" + Triple(d.Spot);
        } else if constexpr (std::is_same_v<Decision, ColourIntent>) {
          return std::string("\"colour\":\"") + (d.Colour == BallGroup::Red ? "red" : "yellow") + "\"";
        } else if constexpr (std::is_same_v<Decision, PocketIntent>) {
          return "\"pocket\":" + std::to_string(d.Pocket.Number());
        } else if constexpr (std::is_same_v<Decision, PushOutIntent>) {
          return std::string("\"push_out\":") + (d.Declared ? "true" : "false");
        } else {
          static_assert(std::is_same_v<Decision, PushOutAnswerIntent>, "every kind of intent is written here");
          return std::string("\"push_out_answer\":\"") + (d.Shoot ? "shoot" : "pass") + "\"";
        }
      },
      entry.Intent);
  // The player key comes first, then the decision; ReadEntry finds the keys in either order.
  return "{\"player\":" + std::to_string(entry.Player) + "," + body + "}\n";
}

std::string WriteMatchRecord(const MatchRecord& record) {
  std::string text = RecordHeaderLine(record.Header);
  for (const RecordEntry& entry : record.Entries) text += RecordEntryLine(entry);
  return text;
}

// Reads one entry line on its own for a caller that tracks lastShot itself: lastShot is a copy
// here, so the number of the shot read is only in the returned entry. Empty text fails as not
// valid JSON.
RecordLineResult ReadRecordLine(std::string_view line, int lastShot) {
  RecordLineResult result;
  try {
    // The inner catch turns a nlohmann::json exception, such as get<bool> on a string, into a
    // LineProblem; the outer catch turns every LineProblem into Error and clears Entry.
    try {
      if (line.size() > kMaxRecordLineBytes) Fail("longer than " + std::to_string(kMaxRecordLineBytes) + " bytes");
      // With exceptions off, bad syntax yields a discarded value instead of a throw.
      const Json json = Json::parse(line, nullptr, false);
      if (json.is_discarded()) Fail("not valid JSON");
      result.Entry = ReadEntry(json, lastShot);
    } catch (const Json::exception&) {
      Fail("a value of the wrong kind");
    }
  } catch (const LineProblem& problem) {
    result.Entry.reset();
    result.Error = problem.Text;
  }
  return result;
}

RecordReadResult ReadMatchRecord(std::string_view text, std::string_view fileName) {
  const std::string name = EscapeText(fileName);
  RecordReadResult result;
  if (text.size() > kMaxRecordBytes) {
    result.Error = name + ": larger than " + std::to_string(kMaxRecordBytes >> 20) + " MiB, not a match record";
    return result;
  }
  MatchRecord record;
  std::size_t lineNumber = 0, start = 0;
  // lastShot starts at 0 and ReadEntry advances it at each shot-end line.
  int lastShot = 0;
  try {
    // A final newline ends the loop with no extra line, since start then equals text.size(); a
    // blank line anywhere else fails as an empty line.
    while (start < text.size()) {
      ++lineNumber;
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(start, end - start);
      start = end + 1;
      try {
        if (line.size() > kMaxRecordLineBytes) {
          Fail("longer than " + std::to_string(kMaxRecordLineBytes) + " bytes");
        }
        if (line.empty()) Fail("empty line");
        const Json json = Json::parse(line, nullptr, false);
        if (json.is_discarded()) Fail("not valid JSON");
        if (lineNumber == 1) {
          record.Header = ReadHeader(json);
        } else {
          record.Entries.push_back(ReadEntry(json, lastShot));
        }
      } catch (const Json::exception&) {
        Fail("a value of the wrong kind");
      }
    }
    // Empty text never enters the loop; the line number is set to 1 so the message reads "name:1:
    // empty file, not a match record".
    if (lineNumber == 0) {
      ++lineNumber;
      Fail("empty file, not a match record");
    }
  } catch (const LineProblem& problem) {
    result.Error = name + ":" + std::to_string(lineNumber) + ": " + problem.Text;
    return result;
  }
  result.Record = std::move(record);
  return result;
}

// Reads at most kMaxRecordBytes from path; a missing file and one that cannot be opened share one
// message, and each other problem is named by OutsideFileProblem.
RecordReadResult ReadMatchRecordFile(const std::string& path) {
  RecordReadResult result;
  OutsideFile file = ReadOutsideFile(path, kMaxRecordBytes);
  switch (file.What) {
    case OutsideFile::Problem::None: return ReadMatchRecord(file.Text, path);
    case OutsideFile::Problem::Missing:
    case OutsideFile::Problem::CannotOpen: result.Error = EscapeText(path) + ": cannot be opened"; break;
    case OutsideFile::Problem::CannotRead: result.Error = EscapeText(path) + ": cannot be read"; break;
    default: result.Error = EscapeText(path) + ": " + OutsideFileProblem(file) + ", not a match record"; break;
  }
  return result;
}

}  // namespace vellicor
