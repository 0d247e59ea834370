/*
 * Turns each network message into one line of JSON and back, refusing anything outside what the
 * game itself would send. EncodeMessage picks a writer by the message's variant alternative: the
 * record's decisions and shot ends travel as the record's own lines, and the rest as an object of
 * one field named after the message. DecodeMessage checks size, emptiness and bracket depth before
 * parsing, then ReadMessage dispatches to a reader that checks the fields' presence, kind and
 * range. Any refusal is thrown as a Problem by Fail and caught in DecodeMessage, which returns its
 * one-line text as the error in place of a message.
 */
#include "net/messages.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/shot_power.h"
#include "core/text.h"
#include "record/match_record.h"
#include "table/pool_table.h"

namespace vellicor {

namespace {

using Json = nlohmann::json;

// The deepest nesting a message has (a table's ball: object, list, list).
constexpr int kMaxDepth = 6;
// The longest text a message field may carry, in bytes. EncodeMessage cuts refusals to it so that
// the other side's ReadText accepts them.
constexpr std::size_t kMaxTextField = 200;
// The eye of a camera stays within this box around the table's centre.
constexpr float kCameraReach = 20;
// The game's states run from Rolling (1) to the answer to a push-out (11).
constexpr std::int32_t kFirstState = 1, kLastState = 11;
// A ball sinks for 20 ticks in the game and is off the table after.
constexpr std::int64_t kMaxSinkCounter = 21;

// The exception type Fail throws. DecodeMessage catches it and keeps Text as the decoding error.
struct Problem {
  std::string Text;
};

// Every reader reports a refusal through here, so the single catch in DecodeMessage ends the whole
// decode at the first bad field.
[[noreturn]] void Fail(std::string text) { throw Problem{std::move(text)}; }

// Nine significant digits for the error texts, enough to tell any two single-precision values
// apart, for example a power just outside the indicator's range.
std::string Number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// Numbers go on the wire as quoted hexadecimal text, which ReadDouble reads back with
// ParseHexFloat; a bare JSON number is refused there.
std::string Quoted(double value) { return "\"" + HexFloat(value) + "\""; }

// A vector as a list of three such quoted numbers, the form ReadTriple expects.
std::string Triple(const Vector3& v) { return "[" + Quoted(v.x) + "," + Quoted(v.y) + "," + Quoted(v.z) + "]"; }

// How deep the brackets nest, strings skipped: refused before the parser
// sees a packet of sixty thousand opening brackets.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  // An escaped quote inside a string does not end it, so brackets after it stay uncounted.
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  // For {"aim":{"eye":[...]}} this returns 3, the depth of the list.
  return deepest;
}

// Works both ways: every listed key must be there, and any key not listed is refused. Once it
// passes, a reader may use the const operator[] on each listed key without a further check.
void ExpectKeys(const Json& object, std::initializer_list<const char*> keys, const char* what) {
  if (!object.is_object()) Fail(std::string(what) + " is not an object");
  for (const char* key : keys) {
    if (!object.contains(key)) Fail(std::string(what) + " has no \"" + key + "\"");
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* key : keys) known = known || it.key() == key;
    // The unknown key is shown escaped and cut to 40 bytes.
    if (!known) Fail(std::string(what) + " has an unknown field \"" + EscapeText(it.key().substr(0, 40)) + "\"");
  }
}

// Accepts only a quoted hexadecimal number that is finite; a JSON number, an infinity or a NaN is
// refused.
double ReadDouble(const Json& value, const std::string& what) {
  if (!value.is_string()) Fail(what + " is not a hexadecimal number in quotes");
  const std::optional<double> number = ParseHexFloat(value.get_ref<const std::string&>());
  if (!number) Fail(what + " is not a hexadecimal number");
  if (!std::isfinite(*number)) Fail(what + " is not a finite hexadecimal number");
  return *number;
}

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

// The range low to high is inclusive. nlohmann keeps non-negative literals as unsigned, so a value
// above INT64_MAX, such as 9223372036854775808, is refused before get<std::int64_t> would turn it
// negative.
std::int64_t ReadInteger(const Json& value, const std::string& what, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) Fail(what + " is not a whole number");
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    Fail(what + " is out of range");
  }
  const std::int64_t number = value.get<std::int64_t>();
  if (number < low || number > high) {
    Fail(what + " " + std::to_string(number) + " is not " + std::to_string(low) + " to " + std::to_string(high));
  }
  return number;
}

bool ReadBool(const Json& value, const std::string& what) {
  if (!value.is_boolean()) Fail(what + " is not true or false");
  return value.get<bool>();
}

// Returns a reference into value, so it is valid only while the parsed JSON lives. The length
// counts bytes, not characters.
const std::string& ReadText(const Json& value, const std::string& what) {
  if (!value.is_string()) Fail(what + " is not text");
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() > kMaxTextField) Fail(what + " is longer than " + std::to_string(kMaxTextField) + " bytes");
  return text;
}

// A point over the table's bed: within half the width in x, within half the length in z, and with
// y between -1 and 1.
bool OnTable(const Vector3& p) {
  return std::fabs(p.x) <= kTableWidth / 2 && std::fabs(p.z) <= kTableLength / 2 && p.y >= -1 && p.y <= 1;
}

// Any game that is not nine-ball is named eight-ball; the readers map these names back.
const char* GameName(GameType game) { return game == GameType::NineBall ? "nine-ball" : "eight-ball"; }
const char* PhysicsName(PhysicsModel model) { return model == PhysicsModel::Real ? "real" : "fixed-tick"; }

std::string GroupName(BallGroup group) {
  switch (group) {
    case BallGroup::Red: return "red";
    case BallGroup::Yellow: return "yellow";
    case BallGroup::Eight: return "eight";
    case BallGroup::Cue: return "cue";
    case BallGroup::None: break;
  }
  return "none";
}

// Compares the text with every group's name. When none matches it fails, so control never passes
// the loop.
BallGroup ReadGroup(const Json& value, const std::string& what) {
  const std::string& name = ReadText(value, what);
  for (BallGroup g : {BallGroup::Red, BallGroup::None, BallGroup::Yellow, BallGroup::Eight, BallGroup::Cue}) {
    if (name == GroupName(g)) return g;
  }
  Fail(what + " is not a group");
}

// ---- The record's lines: a decision and the end of a shot, written and
// read by the record's own functions. The network checks a little more
// than a file may hold: a strike's strength within the indicator's range.

std::string RecordLine(const RecordEntry& entry) {
  // The same text as a record file's line, so the record's reader parses a packet just as it would
  // a line of a file.
  std::string line = RecordEntryLine(entry);
  line.pop_back();  // the line feed: a packet is one line
  return line;
}

NetMessage ReadRecordMessage(std::string_view bytes) {
  RecordLineResult read = ReadRecordLine(bytes, kAnyShot);
  if (!read.Entry) Fail(read.Error);
  const RecordEntry& entry = *read.Entry;
  // A shot's end becomes a RestMessage carrying its shot number and hash; after this only
  // decisions remain.
  if (entry.What == RecordEntry::Kind::Rest) return RestMessage{entry.Shot, entry.Hash};
  if (entry.What != RecordEntry::Kind::Intent) Fail("a record line that is no message");
  // Only a strike carries a power to check; other intents pass as the record read them.
  if (const auto* strike = std::get_if<StrikeIntent>(&entry.Intent)) {
    if (strike->Power < kMinShotPower || strike->Power > kMaxShotPower) {
      Fail("the strike's power " + Number(strike->Power) + " is outside the power indicator's range " +
           Number(kMinShotPower) + " to " + Number(kMaxShotPower));
    }
  }
  return IntentMessage{entry.Player, entry.Intent};
}

// ---- The network's own messages.

std::string HelloLine(const HelloMessage& m) {
  // Built with the JSON library, unlike the other writers, so dump escapes the game version and
  // player texts.
  Json j;
  j["protocol"] = m.Protocol;
  j["version"] = m.GameVersion;
  j["game"] = GameName(m.Options.Game);
  j["physics"] = PhysicsName(m.Options.Physics);
  j["name_eight_pocket"] = m.Options.NameEightBallPocket;
  j["player"] = m.Player;
  return Json{{"hello", j}}.dump();
}

HelloMessage ReadHello(const Json& j) {
  if (!j.is_object()) Fail("the hello is not an object");
  HelloMessage m;
  // The protocol first: a later version may say the rest otherwise.
  if (!j.contains("protocol")) Fail("the hello has no \"protocol\"");
  m.Protocol = static_cast<int>(ReadInteger(j["protocol"], "the protocol version", 1, 1'000'000));
  // A different protocol returns here with only Protocol set. HelloMismatch compares the protocol
  // first, so the peer hears about that and nothing else.
  if (m.Protocol != kNetProtocolVersion) return m;
  // From here on, the hello must hold exactly these six fields.
  ExpectKeys(j, {"protocol", "version", "game", "physics", "name_eight_pocket", "player"}, "the hello");
  m.GameVersion = ReadText(j["version"], "the game version");
  // The version must be 1 to 16 bytes of digits and dots: 1.4.2 passes, 1.4-beta fails.
  if (m.GameVersion.empty() || m.GameVersion.size() > 16 ||
      m.GameVersion.find_first_not_of("0123456789.") != std::string::npos) {
    Fail("the game version is not digits and dots");
  }
  // Comparing a JSON value with a string is false for any non-string, so a number here also ends
  // in Fail.
  if (j["game"] == "eight-ball") m.Options.Game = GameType::EightBall;
  else if (j["game"] == "nine-ball") m.Options.Game = GameType::NineBall;
  else Fail("unknown game (eight-ball or nine-ball)");
  if (j["physics"] == "fixed-tick") m.Options.Physics = PhysicsModel::FixedTick;
  else if (j["physics"] == "real") m.Options.Physics = PhysicsModel::Real;
  else Fail("unknown physics model (fixed-tick or real)");
  m.Options.NameEightBallPocket = ReadBool(j["name_eight_pocket"], "\"name_eight_pocket\"");
  m.Player = ReadText(j["player"], "the player");
  // Only these five player kinds are accepted.
  if (m.Player != "person" && m.Player != "low" && m.Player != "middle" && m.Player != "high" &&
      m.Player != "master") {
    Fail("the player is not person, low, middle, high or master");
  }
  return m;
}

std::string MatchStartLine(const MatchStartMessage& m) {
  // Written by hand, with integers as JSON numbers and the rack as a quoted hexadecimal number.
  return "{\"match\":{\"number\":" + std::to_string(m.Number) + ",\"matches\":" + std::to_string(m.Matches) +
         ",\"rack\":" + Quoted(m.Rack) + ",\"seed\":" + std::to_string(m.Seed) + "}}";
}

MatchStartMessage ReadMatchStart(const Json& j) {
  ExpectKeys(j, {"number", "matches", "rack", "seed"}, "the match's start");
  MatchStartMessage m;
  m.Number = ReadInteger(j["number"], "the match's number", 1, 100000);
  m.Matches = ReadInteger(j["matches"], "the number of matches", 0, 100000);
  // When Matches is 0 this check is skipped; otherwise match 4 of 3 is refused.
  if (m.Matches != 0 && m.Number > m.Matches) Fail("match " + std::to_string(m.Number) + " of " +
                                                   std::to_string(m.Matches));
  m.Rack = ReadDouble(j["rack"], "the rack's number");
  // The rack's number must lie in [0, 1): 0 passes, 1 fails.
  if (m.Rack < 0 || m.Rack >= 1) Fail("the rack's number " + Number(m.Rack) + " is outside [0, 1)");
  // Only a non-negative whole number fits the unsigned seed, so -1 and 2.5 are both refused here.
  if (!j["seed"].is_number_unsigned()) Fail("the seed is not a whole number");
  m.Seed = j["seed"].get<std::uint64_t>();
  return m;
}

std::string TableLine(const TableMessage& m) {
  // Each ball is written as an object holding its 4 by 4 matrix row by row, its group name, its
  // pocket and its sink counter, with commas between balls.
  std::string balls;
  for (const TableMessage::Ball& b : m.Balls) {
    if (!balls.empty()) balls += ",";
    balls += "{\"matrix\":[";
    for (int r = 0; r < 4; ++r) {
      // A comma goes before every value but the first, since r + c is 0 only at row 0, column 0.
      for (int c = 0; c < 4; ++c) balls += (r + c > 0 ? "," : "") + Quoted(b.Matrix.m[r][c]);
    }
    balls += "],\"group\":\"" + GroupName(b.Group) + "\",\"pocket\":" + std::to_string(b.Pocket) +
             ",\"sink\":" + std::to_string(b.SinkCounter) + "}";
  }
  const MatchState& s = m.Match;
  // The field names here must match the keys ReadTable expects. A field added on one side only
  // makes ExpectKeys refuse every table.
  return "{\"table\":{\"shot\":" + std::to_string(m.Shot) + ",\"balls\":[" + balls +
         "],\"state\":" + std::to_string(m.State) + ",\"player\":" + std::to_string(s.CurrentPlayer) +
         ",\"groups\":[\"" + GroupName(s.Groups[0]) + "\",\"" + GroupName(s.Groups[1]) +
         "\"],\"name_eight_pocket\":" + (s.NameEightBallPocket ? "true" : "false") +
         ",\"named_pocket\":" + std::to_string(s.NamedPocket.Number()) + ",\"fouls\":[" + std::to_string(s.Fouls[0]) + "," +
         std::to_string(s.Fouls[1]) + "],\"break\":" + (s.Break ? "true" : "false") +
         ",\"push_out\":" + std::to_string(static_cast<int>(s.PushOutState)) + ",\"game\":\"" + GameName(s.Type) +
         "\",\"winner\":" + std::to_string(m.Winner) + ",\"foul\":" + (m.Foul ? "true" : "false") + "}}";
}

TableMessage ReadTable(const Json& j) {
  ExpectKeys(j,
             {"shot", "balls", "state", "player", "groups", "name_eight_pocket", "named_pocket", "fouls", "break",
              "push_out", "game", "winner", "foul"},
             "the table");
  TableMessage m;
  m.Shot = static_cast<int>(ReadInteger(j["shot"], "the shot's number", 1, 1'000'000));
  const Json& balls = j["balls"];
  // Exactly kBallCount balls are required, where entry i is ball i.
  if (!balls.is_array() || balls.size() != kBallCount) {
    Fail("the table's balls are not a list of " + std::to_string(kBallCount));
  }
  for (std::size_t i = 0; i < kBallCount; ++i) {
    const std::string what = "ball " + std::to_string(i);
    ExpectKeys(balls[i], {"matrix", "group", "pocket", "sink"}, "a ball of the table");
    const Json& matrix = balls[i]["matrix"];
    if (!matrix.is_array() || matrix.size() != 16) Fail(what + "'s matrix is not a list of 16 numbers");
    TableMessage::Ball& b = m.Balls[i];
    for (int k = 0; k < 16; ++k) {
      const float value = ReadFloat(matrix[k], what + "'s matrix");
      // The orientation is a rotation; the last column of a placement is
      // 0, 0, 0, 1.
      const int r = k / 4, c = k % 4;
      // Each of the nine orientation entries must lie within 1.001 in magnitude, allowing 0.001
      // over 1 for rounding.
      if (r < 3 && c < 3 && std::fabs(value) > 1.001f) Fail(what + "'s orientation is not a rotation");
      // Compared exactly, since 0 and 1 are written and read back without rounding.
      if (c == 3 && value != (r == 3 ? 1.0f : 0.0f)) Fail(what + "'s matrix is not a placement");
      b.Matrix.m[r][c] = value;
    }
    // Row 3 holds the translation, so the ball's centre is read from there.
    const Vector3 centre{b.Matrix.m[3][0], b.Matrix.m[3][1], b.Matrix.m[3][2]};
    if (!OnTable(centre)) {
      Fail(what + " at " + Number(centre.x) + ", " + Number(centre.y) + ", " + Number(centre.z) + " is off the table");
    }
    b.Group = ReadGroup(balls[i]["group"], what + "'s group");
    // Both bounds are allowed: 0 and kPocketCount pass.
    b.Pocket = static_cast<std::int16_t>(ReadInteger(balls[i]["pocket"], what + "'s pocket", 0, kPocketCount));
    // At most kMaxSinkCounter, one past the 20 ticks of sinking.
    b.SinkCounter = static_cast<std::int16_t>(ReadInteger(balls[i]["sink"], what + "'s sink counter", 0, kMaxSinkCounter));
  }
  m.State = static_cast<std::int32_t>(ReadInteger(j["state"], "the game's state", kFirstState, kLastState));
  m.Match.CurrentPlayer = static_cast<std::int16_t>(ReadInteger(j["player"], "the player", 1, 2));
  const Json& groups = j["groups"];
  if (!groups.is_array() || groups.size() != 2) Fail("the groups are not a list of two");
  for (int p = 0; p < 2; ++p) {
    m.Match.Groups[p] = ReadGroup(groups[p], "player " + std::to_string(p + 1) + "'s group");
    // A player may still have no group, but never the cue ball.
    if (m.Match.Groups[p] == BallGroup::Cue) Fail("a player's group is the cue ball");
  }
  m.Match.NameEightBallPocket = ReadBool(j["name_eight_pocket"], "\"name_eight_pocket\"");
  m.Match.NamedPocket =
      PocketNumber::Of(static_cast<int>(ReadInteger(j["named_pocket"], "the named pocket", 0, kPocketCount)));
  const Json& fouls = j["fouls"];
  if (!fouls.is_array() || fouls.size() != 2) Fail("the fouls are not a list of two");
  for (int p = 0; p < 2; ++p) {
    // At most 3 fouls in a row are accepted.
    m.Match.Fouls[p] = static_cast<std::int16_t>(ReadInteger(fouls[p], "the fouls in a row", 0, 3));
  }
  m.Match.Break = ReadBool(j["break"], "\"break\"");
  // The range 0 to 3 is checked before the cast, so PushOut only ever receives a value within it.
  m.Match.PushOutState = static_cast<PushOut>(ReadInteger(j["push_out"], "the push-out", 0, 3));
  if (j["game"] == "eight-ball") m.Match.Type = GameType::EightBall;
  else if (j["game"] == "nine-ball") m.Match.Type = GameType::NineBall;
  else Fail("unknown game (eight-ball or nine-ball)");
  m.Winner = static_cast<std::int16_t>(ReadInteger(j["winner"], "the winner", 0, 2));
  m.Foul = ReadBool(j["foul"], "\"foul\"");
  return m;
}

std::string AimLine(const AimMessage& m) {
  return "{\"aim\":{\"eye\":" + Triple(m.Eye) + ",\"look_at\":" + Triple(m.LookAt) + ",\"power\":" + Quoted(m.Power) +
         "}}";
}

AimMessage ReadAim(const Json& j) {
  ExpectKeys(j, {"eye", "look_at", "power"}, "the aim view");
  AimMessage m;
  m.Eye = ReadTriple(j["eye"], "the camera's eye");
  // Each coordinate is checked on its own, which keeps the eye in a cube of half-side kCameraReach
  // about the centre.
  if (std::fabs(m.Eye.x) > kCameraReach || std::fabs(m.Eye.y) > kCameraReach || std::fabs(m.Eye.z) > kCameraReach) {
    Fail("the camera's eye is too far from the table");
  }
  m.LookAt = ReadTriple(j["look_at"], "the camera's target");
  if (!OnTable(m.LookAt)) Fail("the camera's target is off the table");
  m.Power = ReadFloat(j["power"], "the power");
  // 0: the indicator is not set yet.
  if (m.Power != 0 && (m.Power < kMinShotPower || m.Power > kMaxShotPower)) {
    Fail("the power " + Number(m.Power) + " is outside the power indicator's range");
  }
  return m;
}

NetMessage ReadMessage(const Json& j, std::string_view bytes) {
  if (!j.is_object()) Fail("not a JSON object");
  // Record lines are told apart by these top-level fields. They are handed whole, as raw bytes, to
  // the record's reader, which parses them again.
  if (j.contains("player") || j.contains("shot") || j.contains("resync")) return ReadRecordMessage(bytes);
  // Every other message is an object of one field, whose key names the kind and whose value is the
  // body.
  if (j.size() != 1) Fail("not one message (an object of one field)");
  const std::string& kind = j.begin().key();
  const Json& body = j.begin().value();
  if (kind == "hello") return ReadHello(body);
  if (kind == "refuse") {
    RefuseMessage m;
    m.Reason = ReadText(body, "the refusal");
    // It is printed: plain ASCII on one line, nothing that drives a terminal.
    for (char c : m.Reason) {
      if (c < 0x20 || c > 0x7e) Fail("the refusal is not one line of plain text");
    }
    return m;
  }
  if (kind == "match") return ReadMatchStart(body);
  if (kind == "table") return ReadTable(body);
  if (kind == "aim") return ReadAim(body);
  Fail("unknown message \"" + EscapeText(kind.substr(0, 40)) + "\"");
}

}  // namespace

// Only aim views travel unreliably. DecodeMessage refuses any message that arrives on a channel
// other than the one this returns.
NetChannel ChannelOf(const NetMessage& message) {
  return std::holds_alternative<AimMessage>(message) ? NetChannel::Unreliable : NetChannel::Reliable;
}

std::string EncodeMessage(const NetMessage& message) {
  // Dispatches on the variant's alternative; the final else covers AimMessage.
  return std::visit(
      [](const auto& m) -> std::string {
        using Kind = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<Kind, HelloMessage>) return HelloLine(m);
        else if constexpr (std::is_same_v<Kind, RefuseMessage>) return Json{{"refuse", m.Reason.substr(0, kMaxTextField)}}.dump();
        else if constexpr (std::is_same_v<Kind, MatchStartMessage>) return MatchStartLine(m);
        else if constexpr (std::is_same_v<Kind, IntentMessage>) {
          // Shot and hash are 0 for a decision; only a Rest line carries them.
          return RecordLine({RecordEntry::Kind::Intent, m.Player, m.Intent, 0, 0});
        } else if constexpr (std::is_same_v<Kind, RestMessage>) {
          return RecordLine({RecordEntry::Kind::Rest, 0, {}, m.Shot, m.Hash});
        }
        else if constexpr (std::is_same_v<Kind, TableMessage>) return TableLine(m);
        else return AimLine(m);
      },
      message);
}

DecodedMessage DecodeMessage(std::string_view bytes, NetChannel channel) {
  DecodedMessage result;
  try {
    // The checks run cheapest first, all before the parser: size, then emptiness, then bracket
    // depth.
    if (bytes.size() > kMaxNetMessageBytes) {
      Fail("a message of " + std::to_string(bytes.size()) + " bytes, above the limit of " +
           std::to_string(kMaxNetMessageBytes));
    }
    if (bytes.empty()) Fail("an empty message");
    if (NestingDepth(bytes) > kMaxDepth) Fail("a message nested deeper than any of this protocol");
    // Parses without exceptions, so bad JSON comes back as a discarded value.
    const Json j = Json::parse(bytes, nullptr, false);
    if (j.is_discarded()) Fail("a message that is not valid JSON");
    NetMessage message = ReadMessage(j, bytes);
    if (ChannelOf(message) != channel) Fail("a message on the wrong channel");
    result.Message = std::move(message);
  } catch (const Problem& problem) {
    result.Error = problem.Text;
  } catch (const Json::exception&) {
    result.Error = "a value of the wrong kind";
  }
  return result;
}

// The VELLICOR_VERSION macro as text. ReadHello accepts a peer's version only as digits and dots.
std::string NetGameVersion() { return VELLICOR_VERSION; }

// Names the first difference in this order: protocol, game version, game, physics, then naming the
// eight's pocket. It returns an empty string when none differs, and it never compares the player
// kind.
std::string HelloMismatch(const HelloMessage& ours, const HelloMessage& theirs) {
  auto differs = [](const std::string& what, const std::string& here, const std::string& there) {
    return what + ": " + here + " here, " + there + " there";
  };
  if (ours.Protocol != theirs.Protocol) {
    return differs("the protocol version", std::to_string(ours.Protocol), std::to_string(theirs.Protocol));
  }
  if (ours.GameVersion != theirs.GameVersion) return differs("the game version", ours.GameVersion, theirs.GameVersion);
  if (ours.Options.Game != theirs.Options.Game) {
    return differs("the game", GameName(ours.Options.Game), GameName(theirs.Options.Game));
  }
  if (ours.Options.Physics != theirs.Options.Physics) {
    return differs("the physics", PhysicsName(ours.Options.Physics), PhysicsName(theirs.Options.Physics));
  }
  if (ours.Options.NameEightBallPocket != theirs.Options.NameEightBallPocket) {
    return differs("naming the eight's pocket", ours.Options.NameEightBallPocket ? "on" : "off",
                   theirs.Options.NameEightBallPocket ? "on" : "off");
  }
  return "";
}

}  // namespace vellicor
