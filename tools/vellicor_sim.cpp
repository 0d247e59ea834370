// vellicor-sim: the headless shot simulator. Reads one scenario (a JSON file,
// or "-" for standard input), plays the shot tick by tick exactly as the
// game's rolling loop does (ResolveCollisions, then MoveBalls), and writes
// JSON lines: one per tick (unless "trace" is false) and a result line.
//
// Every float is printed as its float32 value with 9 significant digits, so a
// line holds the exact bits of the state and the same scenario always gives
// the same bytes. Bad input: one line on standard error, exit status 2,
// nothing on standard output.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "testing/headless.h"
#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "physics/real_physics.h"
#include "core/error.h"
#include "scenario.h"
#include "table/pool_table.h"

namespace vellicor {
namespace {

constexpr int kBadInput = 2;

void AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  out += buffer;
}

void AppendInteger(std::string& out, long long value) { out += std::to_string(value); }

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendVector(std::string& out, const Vector3& v) {
  out += '[';
  AppendFloat(out, v.x);
  out += ',';
  AppendFloat(out, v.y);
  out += ',';
  AppendFloat(out, v.z);
  out += ']';
}

void AppendTickLine(std::string& out, long tick, const PoolCollisionController& collisions,
                    const PoolBalls& balls) {
  out += "{\"tick\":";
  AppendInteger(out, tick);
  out += ",\"ball_hit\":";
  AppendFloat(out, collisions.GetBallHitStrength());
  out += ",\"cushion_hit\":";
  AppendFloat(out, collisions.GetCushionHitStrength());
  out += ",\"pocketed\":";
  AppendBool(out, collisions.WasBallPocketed());
  out += ",\"first_contact\":";
  AppendInteger(out, collisions.GetFirstContactGroup());
  out += ",\"moving\":";
  AppendBool(out, balls.IsAnyBallMoving());
  out += ",\"balls\":[";
  for (int i = 0; i < balls.GetCount(); ++i) {
    if (i > 0) out += ',';
    out += "{\"ball\":";
    AppendInteger(out, i);
    out += ",\"position\":";
    AppendVector(out, balls.GetPosition(i));
    out += ",\"velocity\":";
    AppendVector(out, balls.GetVelocity(i));
    out += ",\"pocket\":";
    AppendInteger(out, balls.GetPocket(i));
    out += ",\"sink\":";
    AppendInteger(out, balls.BallRecords[i].SinkCounter);
    out += '}';
  }
  out += "]}\n";
}

// What the result line reports of the shot itself.
struct ShotSummary {
  long Ticks = 0;
  bool AtRest = false;
  std::vector<std::pair<int, int>> Pocketed;  // (ball, pocket), ball order
  int FirstContact = 0;
};

// extraFields, when not empty, is appended inside the result object as
// further ,"key":value members (the rules' verdict goes there).
void AppendResultLine(std::string& out, const ShotSummary& shot, const std::string& extraFields) {
  out += "{\"result\":{\"ticks\":";
  AppendInteger(out, shot.Ticks);
  out += ",\"at_rest\":";
  AppendBool(out, shot.AtRest);
  out += ",\"pocketed\":[";
  for (std::size_t k = 0; k < shot.Pocketed.size(); ++k) {
    if (k > 0) out += ',';
    out += '[';
    AppendInteger(out, shot.Pocketed[k].first);
    out += ',';
    AppendInteger(out, shot.Pocketed[k].second);
    out += ']';
  }
  out += "],\"first_contact\":";
  AppendInteger(out, shot.FirstContact);
  out += extraFields;
  out += "}}\n";
}

// ,"evaluation":{...}: the rules' verdict on the shot.
std::string EvaluationField(const ShotVerdict& verdict) {
  std::string out = ",\"evaluation\":{\"foul\":";
  AppendBool(out, verdict.Foul);
  out += ",\"state\":\"";
  out += GameStateName(verdict.State);
  out += "\",\"current_player\":";
  AppendInteger(out, verdict.CurrentPlayer);
  out += ",\"groups\":[";
  AppendInteger(out, static_cast<int>(verdict.Groups[0]));
  out += ',';
  AppendInteger(out, static_cast<int>(verdict.Groups[1]));
  out += "],\"winner\":";
  AppendInteger(out, verdict.Winner);
  out += ",\"named_pocket\":";
  AppendInteger(out, verdict.NamedPocket);
  out += '}';
  return out;
}

// The tick line of the Real model: the classic line's keys, and for each
// ball its angular velocity and its motion state.
void AppendRealTickLine(std::string& out, long tick, const RealStepEvents& step, const RealPhysics& physics,
                        const PoolBalls& balls) {
  out += "{\"tick\":";
  AppendInteger(out, tick);
  out += ",\"ball_hit\":";
  AppendFloat(out, step.BallHitStrength);
  out += ",\"cushion_hit\":";
  AppendFloat(out, step.CushionHitStrength);
  out += ",\"pocketed\":";
  AppendBool(out, step.Pocketed);
  out += ",\"first_contact\":";
  AppendInteger(out, static_cast<int>(step.FirstContact));
  out += ",\"moving\":";
  AppendBool(out, step.Moving);
  out += ",\"balls\":[";
  for (int i = 0; i < balls.GetCount(); ++i) {
    if (i > 0) out += ',';
    out += "{\"ball\":";
    AppendInteger(out, i);
    out += ",\"position\":";
    AppendVector(out, balls.GetPosition(i));
    out += ",\"velocity\":";
    AppendVector(out, balls.GetVelocity(i));
    out += ",\"angular_velocity\":";
    AppendVector(out, balls.GetAngularVelocity(i));
    out += ",\"motion\":\"";
    out += BallMotionName(physics.Ball(i).Motion);
    out += "\",\"pocket\":";
    AppendInteger(out, balls.GetPocket(i));
    out += ",\"sink\":";
    AppendInteger(out, balls.BallRecords[i].SinkCounter);
    out += '}';
  }
  out += "]}\n";
}

// The shot with the Real model: frames of 25 ms, each answering the events
// that fall within it; the same result line and verdict as the classic run.
int RunReal(const Scenario& scenario) {
  PoolTable table;
  table.ComputeGeometry(2, 4);
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  ApplyScenario(scenario, balls);
  RealPhysics physics(table, scenario.Parameters);
  physics.SetUp(balls.BallRecords);
  if (scenario.CueVelocity) physics.Strike(*scenario.CueVelocity, scenario.CueSide, scenario.CueHeight);

  std::string out;
  out.reserve(1 << 16);
  ShotSummary shot;
  // Marked moving as a launch does: at least one frame runs.
  bool moving = true;
  while (moving && shot.Ticks < scenario.MaxTicks) {
    const RealStepEvents step = physics.Step();
    physics.WriteTo(balls.BallRecords);
    moving = step.Moving;
    ++shot.Ticks;
    if (scenario.Trace) {
      AppendRealTickLine(out, shot.Ticks, step, physics, balls);
      if (out.size() > (1 << 15)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
  }
  balls.AnyMoving = moving;
  shot.AtRest = !moving;
  for (int i = 0; i < balls.GetCount(); ++i) {
    if (balls.GetPocket(i) > 0) shot.Pocketed.emplace_back(i, balls.GetPocket(i));
  }
  shot.FirstContact = static_cast<int>(physics.FirstContact());
  // The rules read the first contact where the classic controller keeps it.
  PoolCollisionController collisions;
  collisions.FirstContactGroup = shot.FirstContact;
  MatchBeforeShot match;
  match.CurrentPlayer = scenario.Players.Current;
  match.Groups[0] = static_cast<BallGroup>(scenario.Players.Groups[0]);
  match.Groups[1] = static_cast<BallGroup>(scenario.Players.Groups[1]);
  match.NameEightBallPocket = scenario.Players.NameEightPocket;
  match.NamedPocket = scenario.Players.NamedPocket;
  const ShotVerdict verdict = JudgeShot(balls, collisions, match);
  AppendResultLine(out, shot, EvaluationField(verdict));
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Run(const std::string& path) {
  const Scenario scenario = LoadScenario(path);
  if (scenario.RealPhysics) return RunReal(scenario);

  PoolTable table;
  table.ComputeGeometry(2, 4);
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  ApplyScenario(scenario, balls);
  PoolCollisionController collisions;
  collisions.CreateController(&balls, &table);

  std::string out;
  out.reserve(1 << 16);
  ShotSummary shot;
  while (balls.IsAnyBallMoving() && shot.Ticks < scenario.MaxTicks) {
    collisions.ResolveCollisions();
    balls.MoveBalls();
    ++shot.Ticks;
    if (scenario.Trace) {
      AppendTickLine(out, shot.Ticks, collisions, balls);
      if (out.size() > (1 << 15)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
  }
  shot.AtRest = !balls.IsAnyBallMoving();
  for (int i = 0; i < balls.GetCount(); ++i) {
    if (balls.GetPocket(i) > 0) shot.Pocketed.emplace_back(i, balls.GetPocket(i));
  }
  shot.FirstContact = collisions.GetFirstContactGroup();
  // The game's own rules give the verdict (and commit the pocketed balls).
  MatchBeforeShot match;
  match.CurrentPlayer = scenario.Players.Current;
  match.Groups[0] = static_cast<BallGroup>(scenario.Players.Groups[0]);
  match.Groups[1] = static_cast<BallGroup>(scenario.Players.Groups[1]);
  match.NameEightBallPocket = scenario.Players.NameEightPocket;
  match.NamedPocket = scenario.Players.NamedPocket;
  const ShotVerdict verdict = JudgeShot(balls, collisions, match);
  AppendResultLine(out, shot, EvaluationField(verdict));
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vellicor-sim SCENARIO.json (or - for standard input)\n");
    return vellicor::kBadInput;
  }
  try {
    return vellicor::Run(argv[1]);
  } catch (const vellicor::ScenarioError& error) {
    std::fprintf(stderr, "vellicor-sim: %s\n", error.what());
    return vellicor::kBadInput;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellicor-sim: %s\n", error.what());
    return 1;
  }
}
