// vellicor-sim: the headless shot simulator. Reads one scenario (a JSON file,
// or "-" for standard input), plays the shot tick by tick exactly as the
// game's rolling loop does (through the table world's steps), and writes
// JSON lines: one per tick (unless "trace" is false) and a result line. With
// "physics": "real" a tick is one 25 ms frame of the event-based model and
// its lines add each ball's angular velocity and motion state
// (docs/real-physics.md).
//
// Every float is printed as its float32 value with 9 significant digits, so a
// line holds the exact bits of the state and the same scenario always gives
// the same bytes. Bad input: one line on standard error, exit status 2,
// nothing on standard output. Standard output that cannot be written (a full
// disk, a file-size limit): one line naming the cause, exit status 1.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "game/rules.h"
#include "physics/table_world.h"
#include "scenario.h"
#include "tool_output.h"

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

// One tick line. With the Real model (real given) each ball also carries its
// angular velocity and its motion state, between its velocity and pocket.
void AppendTickLine(std::string& out, long tick, const StepEvents& step, const PoolBalls& balls,
                    const RealPhysics* real = nullptr) {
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
    if (real != nullptr) {
      out += ",\"angular_velocity\":";
      AppendVector(out, balls.GetAngularVelocity(i));
      out += ",\"motion\":\"";
      out += BallMotionName(real->Ball(i).Motion);
      out += '"';
    }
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
std::string EvaluationField(const Verdict& verdict, const MatchState& match) {
  std::string out = ",\"evaluation\":{\"foul\":";
  AppendBool(out, verdict.Foul);
  out += ",\"state\":\"";
  out += GameStateName(StateAfter(verdict));
  out += "\",\"current_player\":";
  AppendInteger(out, verdict.NextPlayer);
  out += ",\"groups\":[";
  AppendInteger(out, static_cast<int>(verdict.Groups[0]));
  out += ',';
  AppendInteger(out, static_cast<int>(verdict.Groups[1]));
  out += "],\"winner\":";
  AppendInteger(out, verdict.Winner);
  out += ",\"named_pocket\":";
  AppendInteger(out, match.NamedPocket.Number());
  out += '}';
  return out;
}

// ,"evaluation":{...} of nine-ball: the verdict and the match it leaves.
std::string NineBallEvaluationField(const Verdict& verdict) {
  std::string out = ",\"evaluation\":{\"foul\":";
  AppendBool(out, verdict.Foul);
  out += ",\"reason\":\"";
  out += FoulReasonName(verdict.Reason);
  out += "\",\"ball_in_hand\":";
  AppendBool(out, verdict.BallInHand);
  out += ",\"spotted_nine\":";
  AppendBool(out, verdict.SpottedNine);
  out += ",\"winner\":";
  AppendInteger(out, verdict.Winner);
  out += ",\"current_player\":";
  AppendInteger(out, verdict.NextPlayer);
  out += ",\"fouls\":[";
  AppendInteger(out, verdict.Fouls[0]);
  out += ',';
  AppendInteger(out, verdict.Fouls[1]);
  out += "],\"push_out\":\"";
  out += PushOutName(verdict.PushOutState);
  out += "\"}";
  return out;
}

int Run(const std::string& path) {
  const Scenario scenario = LoadScenario(path);

  // "physics": "real" plays the shot with the event-based model; its strike
  // takes the cue's hit point. Classic scenarios run as they always did.
  TableWorld world(scenario.RealPhysics ? PhysicsModel::Real : PhysicsModel::FixedTick, scenario.Parameters);
  world.SetCueFirstContactInTimeOrder(scenario.NineBall);
  const PoolBalls& balls = world.Balls();
  ApplyScenario(scenario, world.Balls());
  if (scenario.RealPhysics && scenario.CueVelocity) {
    world.Strike(*scenario.CueVelocity, scenario.CueSide, scenario.CueHeight, scenario.CueElevation);
  }

  std::string out;
  out.reserve(1 << 16);
  ShotSummary shot;
  long tick = 0;
  const ShotRun run = world.RunToRest(scenario.MaxTicks, [&](const StepEvents& step) {
    ++tick;
    if (!scenario.Trace) return;
    AppendTickLine(out, tick, step, balls, world.Real());
    if (out.size() > (1 << 15)) {
      WriteStandardOutput(out);
      out.clear();
    }
  });
  shot.Ticks = run.Steps;
  shot.AtRest = run.AtRest;
  const ShotOutcome outcome = world.Outcome();
  for (int i = 0; i < kBallCount; ++i) {
    if (outcome.Pocket[i] > 0) shot.Pocketed.emplace_back(i, outcome.Pocket[i]);
  }
  shot.FirstContact = static_cast<int>(outcome.FirstContact);
  // The game's own rules give the verdict (and commit the pocketed balls).
  MatchState match;
  match.CurrentPlayer = static_cast<std::int16_t>(scenario.Players.Current);
  match.Groups[0] = static_cast<BallGroup>(scenario.Players.Groups[0]);
  match.Groups[1] = static_cast<BallGroup>(scenario.Players.Groups[1]);
  match.NameEightBallPocket = scenario.Players.NameEightPocket;
  match.NamedPocket = PocketNumber::Of(scenario.Players.NamedPocket);
  world.FinishShot();
  if (scenario.NineBall) {
    match.Groups = {BallGroup::None, BallGroup::None};
    match.NameEightBallPocket = false;
    match.NamedPocket = PocketNumber();
    match.Fouls = {static_cast<std::int16_t>(scenario.Players.Fouls[0]),
                   static_cast<std::int16_t>(scenario.Players.Fouls[1])};
    match.Break = scenario.Players.Break;
    match.PushOutState = static_cast<PushOut>(scenario.Players.PushOut);
    AppendResultLine(out, shot, NineBallEvaluationField(NineBallRules().Judge(match, outcome)));
  } else {
    const Verdict verdict = EightBallRules().Judge(match, outcome);
    AppendResultLine(out, shot, EvaluationField(verdict, match));
  }
  WriteStandardOutput(out);
  FlushStandardOutput();
  return 0;
}

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  vellicor::LetOversizedWritesFail();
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
    // Output failures and anything else that is not the input's fault.
    std::fprintf(stderr, "vellicor-sim: %s\n", error.what());
    return 1;
  }
}
