// vellicor-match: whole matches of the computer against itself, headless,
// through the game's real states, rules and physics (headless ports stand
// in for the window, the sound and the frames). Player A breaks in odd
// matches, B in even ones. One JSON line per match, then a summary line.
//
//   vellicor-match --a LEVEL --b LEVEL --matches N --seed S [--physics MODEL] [--game eight|nine]
//                  [--record DIR]
//   LEVEL: low, middle, high or master
//   MODEL: classic (the start value) or real (spin; the computers then also
//   plan on it and use the hit point)
//   the game eight-ball unless nine is asked for
//   --record DIR: also writes each match's record (docs/match-record.md) to
//   DIR/match-M.jsonl, M the match's number; DIR is made if missing.
//
// The same matches with the two sides in two processes, through the game's
// network layer (docs/network.md); both print the same lines:
//   vellicor-match --host [ADDRESS:]PORT --a LEVEL --matches N --seed S [--physics ..] [--game ..]
//   vellicor-match --join HOST:PORT --b LEVEL [--physics ..] [--game ..]
// The host is A and breaks every match; the host's address defaults to
// every address of the machine, port 0 takes a free one (said on standard
// error). The network's events go to standard error.
//
// --record works on either side of a network match: both sides write the
// same records.
//
// Bad arguments: one line on standard error, exit status 2; a record that
// cannot be written: one line, exit status 1.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "headless_ports.h"
#include "match_records.h"
#include "record/match_record.h"
#include "network_match.h"
#include "tool_output.h"

namespace vellicor {
namespace {

constexpr int kBadArguments = 2;

struct Options {
  ComputerLevel a = ComputerLevel::None, b = ComputerLevel::None;
  long matches = 0;
  unsigned long long seed = 0;
  PhysicsModel physics = PhysicsModel::FixedTick;
  bool nineBall = false;
  std::string recordDir;  // empty: no records
  // Set for --host or --join.
  std::optional<NetworkMatchOptions> network;
};

[[noreturn]] void Refuse(const std::string& message) {
  std::fprintf(stderr,
               "vellicor-match: %s (usage: vellicor-match --a LEVEL --b LEVEL --matches N --seed S"
               " [--physics classic|real] [--game eight|nine] [--record DIR];"
               " or --host [ADDRESS:]PORT --a LEVEL --matches N --seed S; or --join HOST:PORT --b LEVEL)\n",
               message.c_str());
  std::exit(kBadArguments);
}

// The argument as it came, made safe to print.
std::string Printable(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0' && out.size() < 60; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool haveA = false, haveB = false, haveMatches = false, haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--test-hostile") {
      if (!o.network) Refuse("--test-hostile comes after --join");
      o.network->TestHostile = true;
      continue;
    }
    if (i + 1 >= argc) Refuse("missing value after " + Printable(argv[i]));
    const char* value = argv[++i];
    if (name == "--record") {
      o.recordDir = value;
      std::error_code error;
      std::filesystem::create_directories(o.recordDir, error);
      if (error || !std::filesystem::is_directory(o.recordDir)) {
        Refuse("--record: '" + EscapeText(o.recordDir) + "' is not a folder that can be made");
      }
    } else if (name == "--host" || name == "--join") {
      if (o.network) Refuse("--host and --join are given once, not both");
      std::string error;
      const auto address = ParseNetAddress(value, "0.0.0.0", error);
      if (!address || (name == "--join" && address->Port == 0)) Refuse(name + ": " + (address ? "port 0" : error));
      o.network.emplace();
      o.network->Host = name == "--host";
      o.network->Address = *address;
    } else if (name == "--test-differ-at" || name == "--test-die-at") {
      if (!o.network || o.network->Host) Refuse(name + " comes after --join");
      const int shot = std::atoi(value);
      if (shot < 1 || shot > kMatchShotLimit) Refuse(name + " needs a shot number 1 to 300");
      (name == "--test-differ-at" ? o.network->TestDifferAt : o.network->TestDieAt) = shot;
    } else if (name == "--a" || name == "--b") {
      const ComputerLevel level = ParseComputerLevel(value);
      if (level == ComputerLevel::None) Refuse("level must be low, middle, high or master, not '" + Printable(value) + "'");
      (name == "--a" ? o.a : o.b) = level;
      (name == "--a" ? haveA : haveB) = true;
    } else if (name == "--physics") {
      if (std::strcmp(value, "classic") == 0) {
        o.physics = PhysicsModel::FixedTick;
      } else if (std::strcmp(value, "real") == 0) {
        o.physics = PhysicsModel::Real;
      } else {
        Refuse("physics must be classic or real, not '" + Printable(value) + "'");
      }
    } else if (name == "--game") {
      if (std::strcmp(value, "eight") != 0 && std::strcmp(value, "nine") != 0) {
        Refuse("--game must be eight or nine, not '" + Printable(value) + "'");
      }
      o.nineBall = std::strcmp(value, "nine") == 0;
    } else if (name == "--matches" || name == "--seed") {
      char* end = nullptr;
      errno = 0;
      const unsigned long long n = std::strtoull(value, &end, 10);
      if (value[0] == '\0' || value[0] == '-' || *end != '\0' || errno != 0) {
        Refuse(name + " needs a whole number, not '" + Printable(value) + "'");
      }
      if (name == "--matches") {
        if (n < 1 || n > 100000) Refuse("--matches must be 1 to 100000");
        o.matches = static_cast<long>(n);
        haveMatches = true;
      } else {
        o.seed = n;
        haveSeed = true;
      }
    } else {
      Refuse("unknown argument '" + Printable(argv[i - 1]) + "'");
    }
  }
  if (o.network) {
    NetworkMatchOptions& n = *o.network;
    if (n.Host && (!haveA || haveB || !haveMatches || !haveSeed)) {
      Refuse("--host takes --a, --matches and --seed, and not --b");
    }
    if (!n.Host && (haveA || !haveB || haveMatches || haveSeed)) {
      Refuse("--join takes --b, and the matches and the seed from the host");
    }
    n.Level = n.Host ? o.a : o.b;
    n.Matches = o.matches;
    n.Seed = o.seed;
    n.Physics = o.physics;
    n.NineBall = o.nineBall;
    n.RecordDir = o.recordDir;
    return o;
  }
  if (!haveA || !haveB || !haveMatches || !haveSeed) Refuse("--a, --b, --matches and --seed are all needed");
  return o;
}

struct Tally {
  long shots = 0, potAttempts = 0, potsMade = 0, fouls = 0;
  long legalEight = 0, earlyEight = 0, foulOnEight = 0, unfinished = 0;
  long winsA = 0, winsB = 0, breakAndRun = 0;
  long legalNine = 0, nineOnBreak = 0, threeFoulLosses = 0;
  // Breaks that fouled (eight-ball: also the eight potted on the break).
  long breakFouls = 0;
  std::vector<double> decisions;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// Plays match number m (from 1) and adds it to the tally; returns its line.
std::string PlayMatch(const Options& o, long m, Tally& total) {
  // The rack's position and the computers' randomness both follow the seed.
  std::mt19937_64 seeds(o.seed * 1000003ULL + static_cast<unsigned long long>(m));
  const double rack = static_cast<double>(seeds() >> 11) * 0x1.0p-53;
  HeadlessMatch h(rack);
  Game& game = h.game;
  const bool aBreaks = m % 2 == 1;
  game.SetComputerLevel(1, aBreaks ? o.a : o.b);
  game.SetComputerLevel(2, aBreaks ? o.b : o.a);
  game.SetComputerSeed(seeds());
  game.SetComputerThinksInline(true);
  game.SetPhysics(o.physics);
  if (o.nineBall) game.SetGameType(GameType::NineBall);

  Tally t;
  struct Pending {
    bool active = false;
    int shooter = 0;
    BallGroup group = BallGroup::None;
    int target = -1;
    bool breakShot = false;
  } shot;
  std::vector<int> shooters;
  std::string ending = "unfinished";
  int winner = 0;
  GameState previous = GameState::StartTurn;

  game.OnIntent = [&](int player, const ShotIntent& intent) {
    if (KindOf(intent) != IntentKind::Strike) return;
    const ComputerDecision& d = game.Computer(player)->LastDecision();
    shot = {true, player, game.Player(player).Group, d.Shot.ExpectsPot ? d.Shot.Target : -1, d.Shot.Break};
    shooters.push_back(player);
    ++t.shots;
    if (d.Shot.ExpectsPot) ++t.potAttempts;
    if (static_cast<long>(shooters.size()) >= kMatchShotLimit) game.RequestExit();
  };
  h.window.OnEveryPump([&](GameControl& control) {
    if (previous == GameState::Rolling && game.State() != GameState::Rolling && shot.active) {
      shot.active = false;
      const bool foul = game.Foul();
      if (foul) ++t.fouls;
      if (shot.breakShot && (foul || (!o.nineBall && game.State() == GameState::GameOver))) ++t.breakFouls;
      if (shot.target >= 0 && !shot.breakShot && !foul && !h.world.Balls().IsOnTable(shot.target)) ++t.potsMade;
      if (game.State() == GameState::GameOver && o.nineBall) {
        winner = game.Winner();
        ending = foul ? "three_fouls" : "legal_nine";
      } else if (game.State() == GameState::GameOver) {
        winner = game.Winner();
        if (!foul) ending = "legal_eight";
        else if (shot.group == BallGroup::Eight) ending = "foul_on_eight";
        else ending = "early_eight";
      }
    }
    previous = game.State();
    if (game.State() == GameState::WaitNewGame) control.RequestExit();
  });
  h.window.SetPumpLimit(50'000'000);
  h.Run();
  if (!o.recordDir.empty()) WriteRecordFile(o.recordDir + "/match-" + std::to_string(m) + ".jsonl", game.Record());

  for (int p = 1; p <= 2; ++p) {
    if (const ComputerSource* c = game.Computer(p)) {
      t.decisions.insert(t.decisions.end(), c->DecisionTimes().begin(), c->DecisionTimes().end());
    }
  }
  // Player 1 broke; map players back to A and B.
  const char* winnerName = winner == 0 ? nullptr : ((winner == 1) == aBreaks ? "a" : "b");
  const bool legalEnd = ending == "legal_eight" || ending == "legal_nine";
  bool breakAndRun = winner == 1 && legalEnd &&
                     std::all_of(shooters.begin(), shooters.end(), [](int s) { return s == 1; });
  if (ending == "legal_nine") {
    ++total.legalNine;
    if (shooters.size() == 1) ++total.nineOnBreak;
  } else if (ending == "three_fouls") {
    ++total.threeFoulLosses;
  } else if (ending == "legal_eight") {
    ++total.legalEight;
  } else if (ending == "early_eight") {
    ++total.earlyEight;
  } else if (ending == "foul_on_eight") {
    ++total.foulOnEight;
  } else {
    ++total.unfinished;
  }
  if (winnerName != nullptr) ++(winnerName[0] == 'a' ? total.winsA : total.winsB);
  if (breakAndRun) ++total.breakAndRun;
  total.shots += t.shots;
  total.potAttempts += t.potAttempts;
  total.potsMade += t.potsMade;
  total.fouls += t.fouls;
  total.breakFouls += t.breakFouls;
  total.decisions.insert(total.decisions.end(), t.decisions.begin(), t.decisions.end());

  std::string line = "{\"match\":" + std::to_string(m) + ",\"breaker\":\"" + (aBreaks ? "a" : "b") +
                     "\",\"winner\":" + (winnerName ? std::string("\"") + winnerName + "\"" : "null") +
                     ",\"ending\":\"" + ending + "\",\"shots\":" + std::to_string(t.shots) +
                     ",\"pot_attempts\":" + std::to_string(t.potAttempts) +
                     ",\"pots_made\":" + std::to_string(t.potsMade) + ",\"fouls\":" + std::to_string(t.fouls) +
                     ",\"break_and_run\":" + (breakAndRun ? "true" : "false") +
                     ",\"decision_ms\":{\"median\":" + Number(Median(t.decisions)) +
                     ",\"max\":" + Number(Max(t.decisions)) + "}}";
  return line;
}

int Run(const Options& o) {
  Tally total;
  for (long m = 1; m <= o.matches; ++m) {
    const std::string line = PlayMatch(o, m, total);
    WriteStandardOutput(line + "\n");
    FlushStandardOutput();
  }
  if (o.nineBall) {
    std::printf(
        "{\"summary\":{\"game\":\"nine\",\"a\":\"%s\",\"b\":\"%s\",\"seed\":%llu,\"matches\":%ld,\"shots\":%ld,"
        "\"pot_attempts\":%ld,\"pots_made\":%ld,\"fouls\":%ld,"
        "\"endings\":{\"legal_nine\":%ld,\"three_fouls\":%ld,\"unfinished\":%ld},"
        "\"wins\":{\"a\":%ld,\"b\":%ld},\"break_and_run\":%ld,\"nine_on_break\":%ld,"
        "\"three_foul_losses\":%ld,\"break_fouls\":%ld,\"decision_ms\":{\"median\":%s,\"max\":%s}}}\n",
        ComputerLevelName(o.a), ComputerLevelName(o.b), o.seed, o.matches, total.shots,
        total.potAttempts, total.potsMade, total.fouls, total.legalNine, total.threeFoulLosses,
        total.unfinished, total.winsA, total.winsB, total.breakAndRun, total.nineOnBreak,
        total.threeFoulLosses, total.breakFouls, Number(Median(total.decisions)).c_str(),
        Number(Max(total.decisions)).c_str());
    FlushStandardOutput();
    return 0;
  }
  // A Real summary says so; a classic one names no physics.
  std::printf(
      "{\"summary\":{%s\"a\":\"%s\",\"b\":\"%s\",\"seed\":%llu,\"matches\":%ld,\"shots\":%ld,"
      "\"pot_attempts\":%ld,\"pots_made\":%ld,\"fouls\":%ld,"
      "\"endings\":{\"legal_eight\":%ld,\"early_eight\":%ld,\"foul_on_eight\":%ld,\"unfinished\":%ld},"
      "\"wins\":{\"a\":%ld,\"b\":%ld},\"break_and_run\":%ld,\"break_fouls\":%ld,"
      "\"decision_ms\":{\"median\":%s,\"max\":%s}}}\n",
      o.physics == PhysicsModel::Real ? "\"physics\":\"real\"," : "", ComputerLevelName(o.a),
      ComputerLevelName(o.b), o.seed, o.matches, total.shots,
      total.potAttempts, total.potsMade, total.fouls, total.legalEight, total.earlyEight,
      total.foulOnEight, total.unfinished, total.winsA, total.winsB, total.breakAndRun, total.breakFouls,
      Number(Median(total.decisions)).c_str(), Number(Max(total.decisions)).c_str());
  FlushStandardOutput();
  return 0;
}

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  vellicor::LetOversizedWritesFail();
  const vellicor::Options options = vellicor::ParseOptions(argc, argv);
  try {
    if (options.network) return vellicor::RunNetworkMatches(*options.network);
    return vellicor::Run(options);
  } catch (const vellicor::OutputError& error) {
    std::fprintf(stderr, "vellicor-match: %s\n", error.what());
    return 1;
  }
}
