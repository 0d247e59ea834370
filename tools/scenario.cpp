#include "scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/outside_file.h"
#include "core/text.h"

namespace vellicor {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& message) { throw ScenarioError(message); }

// Deepest nesting of objects and lists a scenario may hold; the deepest real
// one ("balls" -> a ball -> "position") needs 4. Anything deeper is refused
// while it is read, before any copy of it could recurse through it.
constexpr int kMaxDepth = 32;
// Most values (numbers, strings, lists, objects...) a scenario may hold; a
// real one holds a few hundred (sixteen balls of ten values each at most).
constexpr long kMaxValues = 100000;

// Where a ball may start: on the table's outer rectangle (x across, z along)
// and at most a table's length above or below the bed, in table units.
constexpr double kTableHalfWidth = 1, kTableHalfLength = 2, kMaxHeight = 4;
// Fastest a ball may start, units per second; a launch gives at most 7.33.
constexpr double kMaxSpeed = 100;

double Number(const json& value, const std::string& where) {
  if (!value.is_number()) Fail(where + ": expected a number");
  const double number = value.get<double>();
  if (!std::isfinite(number)) Fail(where + ": not a finite number");
  return number;
}

// A float32 value that stays finite once narrowed.
float Single(const json& value, const std::string& where) {
  const double number = Number(value, where);
  const float single = static_cast<float>(number);
  if (!std::isfinite(single)) Fail(where + ": out of the single-precision range");
  return single;
}

long Integer(const json& value, const std::string& where, long low, long high) {
  if (!value.is_number_integer()) Fail(where + ": expected an integer");
  long number = 0;
  if (value.is_number_unsigned()) {
    const auto u = value.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(high)) {
      Fail(where + ": must lie in " + std::to_string(low) + ".." + std::to_string(high));
    }
    number = static_cast<long>(u);
  } else {
    number = value.get<long>();
  }
  if (number < low || number > high) {
    Fail(where + ": must lie in " + std::to_string(low) + ".." + std::to_string(high));
  }
  return number;
}

bool Boolean(const json& value, const std::string& where) {
  if (!value.is_boolean()) Fail(where + ": expected true or false");
  return value.get<bool>();
}

Vector3 Triple(const json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 3) Fail(where + ": expected [x, y, z]");
  return MakeVector3(Single(value[0], where + "[0]"), Single(value[1], where + "[1]"),
                     Single(value[2], where + "[2]"));
}

void CheckKeys(const json& object, const std::set<std::string>& allowed, const std::string& where) {
  for (const auto& item : object.items()) {
    if (!allowed.count(item.key())) Fail(where + ": unknown key \"" + EscapeText(item.key()) + "\"");
  }
}

// Length in double precision, so that no single-precision square overflows.
double Speed(const Vector3& v) {
  const double x = v.x, y = v.y, z = v.z;
  return std::sqrt(x * x + y * y + z * z);
}

Vector3 Velocity(const json& value, const std::string& where) {
  const Vector3 v = Triple(value, where);
  if (Speed(v) > kMaxSpeed) Fail(where + ": faster than " + std::to_string(static_cast<int>(kMaxSpeed)) + " units/s");
  return v;
}

Vector3 Position(const json& value, const std::string& where) {
  const Vector3 p = Triple(value, where);
  if (std::fabs(p.x) > kTableHalfWidth || std::fabs(p.z) > kTableHalfLength) {
    Fail(where + ": outside the table (|x| <= 1, |z| <= 2)");
  }
  if (std::fabs(p.y) > kMaxHeight) Fail(where + ": more than a table's length (4) above or below the bed");
  return p;
}

// A spin in radians per second; a launch gives at most about 150 (7.33
// units/s at half a radius off centre), so 1000 leaves room and keeps
// nonsense out.
constexpr double kMaxSpin = 1000;

Vector3 AngularVelocity(const json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 3) Fail(where + ": expected [x, y, z]");
  const Vector3 w = {Single(value[0], where + "[0]"), Single(value[1], where + "[1]"),
                     Single(value[2], where + "[2]")};
  if (std::sqrt(double(w.x) * w.x + double(w.y) * w.y + double(w.z) * w.z) > kMaxSpin) {
    Fail(where + ": faster than 1000 radians per second");
  }
  return w;
}

BallOverride ParseBall(const json& value, const std::string& where) {
  if (!value.is_object()) Fail(where + ": expected an object");
  CheckKeys(value, {"ball", "position", "velocity", "angular_velocity", "on_table"}, where);
  if (!value.contains("ball")) Fail(where + ": missing \"ball\"");
  BallOverride ball;
  ball.Ball = static_cast<int>(Integer(value["ball"], where + ".ball", 0, kBallCount - 1));
  if (value.contains("position")) ball.Position = Position(value["position"], where + ".position");
  if (value.contains("velocity")) ball.Velocity = Velocity(value["velocity"], where + ".velocity");
  if (value.contains("angular_velocity")) {
    ball.AngularVelocity = AngularVelocity(value["angular_velocity"], where + ".angular_velocity");
  }
  if (value.contains("on_table")) ball.OnTable = Boolean(value["on_table"], where + ".on_table");
  return ball;
}

// Nine-ball's match state: {"current", "fouls": [n1, n2], "break",
// "push_out": "none" | "allowed" | "declared"}.
PlayersSetup ParseNineBallPlayers(const json& value) {
  CheckKeys(value, {"current", "fouls", "break", "push_out"}, "players");
  PlayersSetup players;
  if (value.contains("current")) {
    players.Current = static_cast<int>(Integer(value["current"], "players.current", 1, 2));
  }
  if (value.contains("fouls")) {
    const json& fouls = value["fouls"];
    if (!fouls.is_array() || fouls.size() != 2) Fail("players.fouls: expected [n1, n2]");
    for (int k = 0; k < 2; ++k) {
      // A third foul in a row has already ended the rack.
      players.Fouls[k] = static_cast<int>(Integer(fouls[k], "players.fouls[" + std::to_string(k) + "]", 0, 2));
    }
  }
  if (value.contains("break")) players.Break = Boolean(value["break"], "players.break");
  if (value.contains("push_out")) {
    const json& pushOut = value["push_out"];
    if (pushOut == "none") {
      players.PushOut = 0;
    } else if (pushOut == "allowed") {
      players.PushOut = 1;
    } else if (pushOut == "declared") {
      players.PushOut = 2;
    } else {
      Fail("players.push_out: expected \"none\", \"allowed\" or \"declared\"");
    }
  }
  if (players.Break && players.PushOut != 0) Fail("players.push_out: the break cannot be a push-out");
  return players;
}

PlayersSetup ParsePlayers(const json& value, bool nineBall) {
  if (!value.is_object()) Fail("players: expected an object");
  if (nineBall) return ParseNineBallPlayers(value);
  CheckKeys(value, {"current", "groups", "name_eight_pocket", "named_pocket"}, "players");
  PlayersSetup players;
  if (value.contains("current")) {
    players.Current = static_cast<int>(Integer(value["current"], "players.current", 1, 2));
  }
  if (value.contains("groups")) {
    const json& groups = value["groups"];
    if (!groups.is_array() || groups.size() != 2) Fail("players.groups: expected [g1, g2]");
    for (int k = 0; k < 2; ++k) {
      players.Groups[k] = static_cast<int>(
          Integer(groups[k], "players.groups[" + std::to_string(k) + "]", -1, 2));
    }
  }
  if (value.contains("name_eight_pocket")) {
    players.NameEightPocket = Boolean(value["name_eight_pocket"], "players.name_eight_pocket");
  }
  if (value.contains("named_pocket")) {
    players.NamedPocket = static_cast<int>(Integer(value["named_pocket"], "players.named_pocket", 0, 6));
  }
  return players;
}

// The whole text of path ("-": standard input, already open as descriptor
// 0), at most kMaxScenarioBytes of it; name is how messages call it.
std::string ReadScenarioText(const std::string& path, const std::string& name) {
  auto tooLarge = [&name] {
    Fail(name + ": larger than " + std::to_string(kMaxScenarioBytes >> 20) + " MB, more than any scenario holds");
  };
  if (path != "-") {
    // A named file must be a regular one: a FIFO in its place would hold
    // the tool for ever.
    OutsideFile file = ReadOutsideFile(path, kMaxScenarioBytes);
    if (file.What != OutsideFile::Problem::None) Fail(name + ": " + OutsideFileProblem(file));
    if (file.Text.size() > kMaxScenarioBytes) tooLarge();
    if (file.Text.empty()) Fail(name + ": no input (it is empty)");
    return std::move(file.Text);
  }
  // Standard input may be a pipe: it is read to its end.
  const int fd = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    if (errno == EBADF) Fail(name + ": no input (it is closed)");
    Fail(name + ": cannot be read (" + std::strerror(errno) + ")");
  }
  if (S_ISDIR(info.st_mode)) Fail(name + ": is a directory");
  std::string text;
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    text.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size, kMaxScenarioBytes + 1)));
  }
  char buffer[1 << 16];
  for (;;) {
    // One byte past the limit tells a file at the limit from a larger one;
    // nothing more is read after it (the input may be endless).
    const std::size_t room = std::min(sizeof buffer, kMaxScenarioBytes + 1 - text.size());
    const ssize_t count = ::read(fd, buffer, room);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EISDIR) Fail(name + ": is a directory");
      Fail(name + ": cannot be read (" + std::strerror(errno) + ")");
    }
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
    if (text.size() > kMaxScenarioBytes) tooLarge();
  }
  if (text.empty()) Fail(name + ": no input (it is empty)");
  return text;
}

// Builds the document as the library's own parser does, refusing nesting
// deeper than kMaxDepth and more than kMaxValues values as it goes. (The
// library's parser with a callback could refuse the nesting too, but it
// walks the enclosing list again at the end of every object, which makes a
// long list of objects quadratic.) Building a value costs an allocation or
// more, so a 16 MB list of millions of them is refused after the first
// kMaxValues instead of being built whole, only to be refused after.
class LimitedBuilder {
 public:
  explicit LimitedBuilder(json& root) : dom_(root) {}

  bool null() { return Count() && dom_.null(); }
  bool boolean(bool value) { return Count() && dom_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return Count() && dom_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Count() && dom_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return Count() && dom_.number_float(value, text);
  }
  bool string(json::string_t& value) { return Count() && dom_.string(value); }
  bool binary(json::binary_t& value) { return Count() && dom_.binary(value); }
  bool key(json::string_t& value) { return dom_.key(value); }
  bool start_object(std::size_t size) { return Count() && Enter() && dom_.start_object(size); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return Count() && Enter() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return dom_.parse_error(position, token, error);  // throws the error
  }

 private:
  bool Count() {
    if (++values_ > kMaxValues) Fail("more than " + std::to_string(kMaxValues) + " values");
    return true;
  }
  bool Enter() {
    if (depth_ >= kMaxDepth) Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    ++depth_;
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int depth_ = 0;
  long values_ = 0;
};

}  // namespace

Scenario ParseScenario(const std::string& text, const std::set<std::string>& extraKeys) {
  // The reader takes a NUL byte for the end of the text and would accept
  // whatever follows it; no JSON text holds one.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    Fail("invalid JSON: a NUL byte at byte " + std::to_string(nul));
  }
  json root;
  LimitedBuilder builder(root);
  try {
    json::sax_parse(text, &builder);
  } catch (const json::exception& error) {
    // The message quotes what it read last, which can be any bytes.
    Fail("invalid JSON: " + EscapeText(error.what()));
  }
  if (!root.is_object()) Fail("the scenario must be a JSON object");

  std::set<std::string> allowed = {"rack",    "balls",   "cue_velocity", "max_ticks", "players",
                                   "trace",   "physics", "cue_tip",      "parameters", "game",
                                   "cue_elevation"};
  allowed.insert(extraKeys.begin(), extraKeys.end());
  CheckKeys(root, allowed, "scenario");

  Scenario scenario;
  if (root.contains("rack")) {
    const double u = Number(root["rack"], "rack");
    if (!(u >= 0 && u < 1)) Fail("rack: must lie in [0, 1)");
    scenario.Rack = u;
  }
  if (root.contains("balls")) {
    const json& balls = root["balls"];
    if (!balls.is_array()) Fail("balls: expected a list");
    for (std::size_t k = 0; k < balls.size(); ++k) {
      scenario.Balls.push_back(ParseBall(balls[k], "balls[" + std::to_string(k) + "]"));
    }
  }
  if (root.contains("cue_velocity")) scenario.CueVelocity = Velocity(root["cue_velocity"], "cue_velocity");
  if (root.contains("max_ticks")) {
    scenario.MaxTicks = Integer(root["max_ticks"], "max_ticks", 0, 100000000);
  }
  if (root.contains("game")) {
    const json& game = root["game"];
    if (!game.is_string() || (game != "eight" && game != "nine")) Fail("game: expected \"eight\" or \"nine\"");
    scenario.NineBall = game == "nine";
  }
  if (root.contains("players")) scenario.Players = ParsePlayers(root["players"], scenario.NineBall);
  if (root.contains("trace")) scenario.Trace = Boolean(root["trace"], "trace");
  if (root.contains("physics")) {
    const json& physics = root["physics"];
    if (!physics.is_string() || (physics != "classic" && physics != "real")) {
      Fail("physics: expected \"classic\" or \"real\"");
    }
    scenario.RealPhysics = physics == "real";
  }
  // What only the Real model reads is refused with the classic one, rather
  // than silently ignored.
  auto realOnly = [&](const std::string& key) {
    if (!scenario.RealPhysics) Fail(key + ": only with \"physics\": \"real\"");
  };
  for (const BallOverride& ball : scenario.Balls) {
    if (ball.AngularVelocity) realOnly("balls[].angular_velocity");
  }
  if (root.contains("cue_tip")) {
    realOnly("cue_tip");
    if (!scenario.CueVelocity) Fail("cue_tip: only with cue_velocity");
    const json& tip = root["cue_tip"];
    if (!tip.is_array() || tip.size() != 2) Fail("cue_tip: expected [side, height]");
    scenario.CueSide = Single(tip[0], "cue_tip[0]");
    scenario.CueHeight = Single(tip[1], "cue_tip[1]");
    if (!IsValidCueTip(scenario.CueSide, scenario.CueHeight)) {
      Fail("cue_tip: more than 0.5 ball radii from the centre");
    }
  }
  if (root.contains("cue_elevation")) {
    realOnly("cue_elevation");
    if (!scenario.CueVelocity) Fail("cue_elevation: only with cue_velocity");
    scenario.CueElevation = Single(root["cue_elevation"], "cue_elevation");
    if (!(scenario.CueElevation >= 0 && scenario.CueElevation <= kMaxCueElevation)) {
      Fail("cue_elevation: must lie between 0 and 85 degrees");
    }
  }
  if (root.contains("parameters")) {
    realOnly("parameters");
    const json& parameters = root["parameters"];
    if (!parameters.is_object()) Fail("parameters: expected an object");
    for (const auto& item : parameters.items()) {
      const std::string where = "parameters." + EscapeText(item.key());
      std::string error;
      // A name with bytes that need escaping is no parameter's name; the
      // message then quotes it escaped.
      if (EscapeText(item.key()) != item.key()) {
        Fail("parameters: unknown parameter \"" + EscapeText(item.key()) + "\"");
      }
      // The squirt is on (the standard cue's end mass) or off, or the end
      // mass in grams.
      double value = 0;
      if (item.key() == "squirt" && item.value().is_string()) {
        if (item.value() == "on") {
          scenario.Parameters.CueEndMass = RealPhysicsParameters{}.CueEndMass;
          continue;
        }
        if (item.value() != "off") {
          Fail("parameters.squirt: expected \"on\", \"off\" or the cue's end mass in grams");
        }
      } else {
        value = Number(item.value(), where);
      }
      if (!SetRealParameter(scenario.Parameters, item.key(), value, error)) {
        Fail("parameters: " + error);
      }
    }
  }
  for (const std::string& key : extraKeys) {
    if (root.contains(key)) scenario.Extra[key] = root[key];
  }
  return scenario;
}

Scenario LoadScenario(const std::string& path, const std::set<std::string>& extraKeys) {
  const std::string name = path == "-" ? std::string("standard input") : EscapeText(path);
  const std::string text = ReadScenarioText(path, name);
  try {
    return ParseScenario(text, extraKeys);
  } catch (const ScenarioError& error) {
    Fail(name + ": " + error.what());
  }
}

void ApplyScenario(const Scenario& scenario, PoolBalls& balls) {
  if (scenario.Rack) {
    const double u = *scenario.Rack;
    balls.SetRandomSource([u] { return u; });
    if (scenario.NineBall) {
      balls.RackNineBall();
    } else {
      balls.RackBalls();
    }
  } else {
    // No rack: an empty table, every ball off it until listed.
    balls.SinkTicks = 20;
    for (BallRecord& ball : balls.BallRecords) {
      ball.Matrix = IdentityMatrix();
      ball.Velocity = {};
      ball.AngularVelocity = {};
      ball.Pocket = 0;
      ball.SinkCounter = static_cast<std::int16_t>(balls.SinkTicks + 1);
    }
  }
  for (const BallOverride& override : scenario.Balls) {
    BallRecord& ball = balls.BallRecords[override.Ball];
    ball.Pocket = 0;
    ball.SinkCounter = override.OnTable ? 0 : static_cast<std::int16_t>(balls.SinkTicks + 1);
    if (override.Position) balls.SetPosition(override.Ball, *override.Position);
    ball.Velocity = override.Velocity;
    if (override.AngularVelocity) ball.AngularVelocity = *override.AngularVelocity;
  }
  if (scenario.CueVelocity) balls.SetCueVelocity(*scenario.CueVelocity);
  balls.AnyMoving = true;
}

}  // namespace vellicor
