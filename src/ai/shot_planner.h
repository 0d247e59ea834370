// ShotPlanner: the computer player's thinking. It imagines candidate shots
// on its own table world and plays each one out to rest with the game's
// own physics (the same steps as the game's shots), judges the result with the rules' verdict and keeps the
// best: a legal pot of its own group first, then the position that pot
// leaves (how many good shots follow), minus what a miss leaves the opponent.
// Fouls and an early or illegal eight are worth the least.
//
// Candidates: for each legal target ball and pocket the ghost-ball line
// (refined across the pocket's mouth when the straight line fails), at a few
// strengths; kicks off each rail at the legal balls and a coarse sweep of
// directions when no good pot exists; a sweep around the apex for the break.
// The strongest candidates are then played again with the level's own
// execution noise, and the shot whose results hold up best is chosen.
//
// Where each part lives: shot_planner.cpp (the levels, playing a shot out,
// ChooseShot, PickRobust, the noise, the decisions that are not shots),
// shot_evaluation.cpp (the rules' verdict for the shooter, the prospects,
// Judge), aim_geometry.h/.cpp (pot lines, pocket angles, clear paths,
// strengths), and one file per kind of candidate: pot_shots.cpp,
// bank_shots.cpp, safety_shots.cpp, break_shots.cpp, look_ahead.cpp and
// cue_ball_placement.cpp.
//
// Directions are angles in radians about the vertical, the cue ball moving
// along (sin a, 0, cos a); strengths are launch speeds in table units per
// second, within the power indicator's range 1/3 .. 22/3. Everything is
// deterministic for a given seed: same table, same seed, same choice.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "core/shot_power.h"
#include "physics/pool_balls.h"
#include "physics/table_world.h"
#include "rules/rules.h"
#include "table/pocket_number.h"

namespace vellicor {

enum class ComputerLevel : int { None = 0, Low = 1, Middle = 2, High = 3, Master = 4 };

// The match before a shot, seen from the shooter.
struct ShotMatch {
  BallGroup Own = BallGroup::None;    // the shooter's group
  BallGroup Other = BallGroup::None;  // the opponent's group
  bool NameEightBallPocket = false;
  PocketNumber NamedPocket{};
  // Nine-ball: the lowest ball is the only one to strike first; the fouls in
  // a row of either player and the push-out as they stand before the shot.
  bool NineBall = false;
  int OwnFouls = 0, OtherFouls = 0;
  PushOut PushOutState = PushOut::None;
  bool BreakShot = false;
};

// What the balls did in one shot, read once they are at rest.
struct ShotFacts {
  std::array<std::int16_t, kBallCount> Pocket{};  // 1..6: dropped there in this shot
  std::int32_t FirstContact = 0;                  // group the cue ball struck first, 0 none
  std::int32_t FirstBall = 0;                     // that ball's number, 0 none
  std::array<bool, kBallCount> CushionAfterContact{};  // reached a cushion after it
  // On the table once the dropped balls are taken off (the cue ball counts
  // as off when it dropped).
  std::array<bool, kBallCount> OnTable{};
};

// What the rules' verdict on a shot means for the shooter.
enum class ShotResult {
  ShooterWins,           // the eight dropped legally
  ShooterLoses,          // a foul with the eight down or the shooter on it
  BallInHandForOther,    // any other foul
  ShooterChoosesColour,  // open table, both colours dropped
  ShooterPlaysOn,        // a ball of his dropped
  TurnPasses,            // nothing dropped, no foul
};

struct ShotJudgement {
  bool Foul = false;
  ShotResult Result = ShotResult::TurnPasses;
  // Groups after the shot; the player to shoot next is moved on to the
  // eight when his group is cleared, as the rules do.
  BallGroup Own = BallGroup::None;
  BallGroup Other = BallGroup::None;
};

// The rules' match before a shot, the shooter as player 1.
MatchState ShooterMatch(const ShotMatch& match);

// The rules' verdict on a shot the planner played out, seen from the shooter.
ShotJudgement JudgeForShooter(const Rules& rules, const ShotMatch& match, const ShotFacts& facts);

// "low", "middle", "high", "master" and back; ParseComputerLevel gives None for
// anything else.
const char* ComputerLevelName(ComputerLevel level);
ComputerLevel ParseComputerLevel(const char* text);


struct PlannedShot {
  float Angle = 0;  // radians; the cue ball moves along (sin, 0, cos)
  float Power = 1;  // table units per second
  // Where the cue strikes the cue ball, in ball radii (side positive to the
  // right, height positive above the centre); the centre with the classic
  // physics, which has no spin.
  float Side = 0;
  float Height = 0;
  // The ball and pocket the shot means to pot (-1 / 0 for a safety, a kick
  // or the break).
  int Target = -1;
  int Pocket = 0;
  bool Break = false;
  // Played without noise, the shot pots its target and keeps the table.
  bool ExpectsPot = false;
  double Score = 0;  // the judged value, averaged over the noisy copies
  int Simulations = 0;  // shots played out to choose it
};

// The size of the search and the execution noise of one level.
struct LevelSettings {
  float DirectionNoise;  // standard deviation, radians
  float PowerNoise;      // standard deviation, as a fraction of the strength
  int Strengths;         // strengths per pot line
  bool RefineMouth;      // try across the pocket's mouth when the centre fails
  int SweepDirections;   // coarse sweep when no good pot exists (0: none)
  bool Kicks;            // rail kicks at the legal balls
  int RobustCandidates;  // the best so many are played again with noise
  int NoisyCopies;       // noisy plays of each
  bool PlaysPosition;    // values the position left after a pot
  // Shots played out before the noisy copies, at most (the pot lines are
  // always tried; the sweeps stop here). Keeps a decision within its time.
  int SimulationBudget;
  float TipNoise;        // standard deviation of the hit point, ball radii (spin only)
  // The break with spin: noisy copies that score each candidate, the best
  // so many played again, and their copies.
  int BreakScreenCopies;
  int BreakFinalists;
  int BreakCopies;
  // The look-ahead: the best pots whose run is searched (0: none), and how
  // many pots beyond each the search goes.
  int AheadCandidates;
  int AheadDepth;
};
LevelSettings SettingsOf(ComputerLevel level);

struct PotLine;

class ShotPlanner {
 public:
  ShotPlanner(ComputerLevel level, std::uint64_t seed);

  // Starts the random sequence again (a new match).
  void Reseed(std::uint64_t seed);
  // Plans on this physics from now on; with spin the middle and high
  // levels also try hit points off the centre for position.
  void SetPhysicsModel(PhysicsModel model) { world_.SetModel(model); }

  // The shot to play from this table: chosen, then with the level's
  // execution noise added to its direction and strength. breakShot: the
  // first shot of a match (the rack is still whole).
  PlannedShot PlanShot(const BallSnapshot& balls, const ShotMatch& match, bool breakShot);
  // The chosen shot before the noise (what PlanShot adds noise to).
  PlannedShot ChooseShot(const BallSnapshot& balls, const ShotMatch& match, bool breakShot);
  // Ball in hand: the place for the cue ball that gives the best next shot,
  // inside the bounds of play and clear of every ball.
  Vector3 PlaceCueBall(const BallSnapshot& balls, const ShotMatch& match);
  // Open table after a mixed pot: the group with the better next shot.
  BallGroup ChooseColour(const BallSnapshot& balls);
  // On the eight with the pocket to be named: the pocket of the best shot.
  PocketNumber NamePocket(const BallSnapshot& balls, const ShotMatch& match);
  // Nine-ball, after the opponent's push-out: whether to shoot from here
  // (a pot is likely enough) or to pass the shot back.
  bool ShootAfterPushOut(const BallSnapshot& balls, const ShotMatch& match);

  // How easy the best shot for a player of this group is from this table
  // (0: none, towards 1: short and straight), and how many good ones there are.
  struct Prospect {
    double Best = 0;
    int Good = 0;
  };
  Prospect ProspectFor(const BallSnapshot& balls, BallGroup group) const;
  // The same for nine-ball's shooter: the lowest ball first.
  Prospect NineBallProspect(const BallSnapshot& balls) const;
  // The pots open on these target balls from where the cue ball lies.
  Prospect ProspectAmong(const BallSnapshot& balls, const std::vector<int>& targets) const;
  // The prospect of the player with this match's view of the table.
  Prospect ProspectOf(const BallSnapshot& balls, const ShotMatch& match, bool own) const;

  // Whether p lies where a cue ball in hand may be put down.
  bool FreeSpot(const BallSnapshot& balls, const Vector3& p) const;

  ComputerLevel Level() const { return level_; }

 private:
  struct Candidate {
    PlannedShot Shot;
    double Score = 0;  // noiseless, with Ahead
    double Ahead = 0;  // the value of the pot after it, counted where this one drops
    int Samples = 1;   // plays Score is the mean of
  };
  struct Outcome {
    ShotFacts Facts;
    BallSnapshot Rest;
  };

  // What the rules ask of this shot: the balls the shooter is on, the
  // pockets that count.
  ShotConstraints ConstraintsOf(const BallSnapshot& balls, const ShotMatch& match) const;
  // The balls an eight-ball player of this group is on (None: an open table).
  std::vector<int> GroupTargets(const BallSnapshot& balls, BallGroup group) const;
  Outcome Play(const BallSnapshot& balls, float angle, float power, float side = 0, float height = 0);
  double Judge(const ShotMatch& match, const Outcome& outcome) const;
  double Evaluate(const BallSnapshot& balls, const ShotMatch& match, float angle, float power,
                  float side = 0, float height = 0);
  bool Spin() const { return world_.Model() == PhysicsModel::Real; }
  // Whether a ball sent from `from` towards aim drops into pocket without
  // meeting a cushion on the way (its centre stays a radius off every
  // cushion's jaws and nose until it is within the pocket's radius).
  bool ClearOfCushions(const Vector3& from, const Vector3& aim, int pocket) const;
  // The pocket's centre, or else the first point across its mouth, that a
  // ball from `from` reaches clear of the cushions (false: none).
  bool ClearAim(const Vector3& from, int pocket, Vector3& aim) const;
  // With spin: the pot line of target into pocket from cue, aimed where the
  // target clears the noses and jaws, its least strength the spin model's
  // (false: none within the indicator's reach).
  bool SpinLine(const BallSnapshot& balls, const Vector3& cue, int target, int pocket, Vector3& aim,
                PotLine& line) const;
  void AddPotCandidates(const BallSnapshot& balls, const ShotMatch& match,
                        std::vector<Candidate>& out);
  // With spin: each pot line aimed against its throw, at each strength with
  // the plain stroke and, where that pots, with draw, follow and side.
  void AddSpinPotCandidates(const BallSnapshot& balls, const ShotMatch& match,
                            std::vector<Candidate>& out);
  // The direction the target leaves in when this shot first moves it
  // (false: the shot never does).
  bool Departure(const BallSnapshot& balls, float angle, float power, float side, float height, int target,
                 Vector3& direction);
  // The cue ball's direction that sends target across pocket at aim with
  // this stroke, turned against the throw it gives (false: no clear line).
  bool ThrownLine(const BallSnapshot& balls, int target, int pocket, const Vector3& aim, float power, float side,
                  float height, Vector3& direction);
  // The high and master levels: each of the best pots is also worth the
  // run it leaves (RunValue), counted where it drops.
  void LookAhead(const BallSnapshot& balls, const ShotMatch& match, std::vector<Candidate>& candidates);
  // The value 0..1 of the run from this table for the shooter of match:
  // the best next pot's chance times (half plus half the value of the run
  // after it), depth pots deep, the last valued by the position it leaves.
  // level: how deep this call already is (the search narrows with it).
  double RunValue(const BallSnapshot& balls, const ShotMatch& match, int depth, int level);
  // The chance the level's hand makes the pot of this line, from its
  // direction noise and the line's geometry.
  double PotChance(const PotLine& line) const;
  // The match of the next shot after the shooter potted and plays on.
  ShotMatch MatchAfterPot(const ShotMatch& match, const ShotJudgement& j) const;
  // With spin, when no pot keeps the table: a legal ball off one cushion
  // into a pocket, found by playing the line out (a cushion does not hand a
  // ball back at the angle it came in), within its own budget.
  void AddBankCandidates(const BallSnapshot& balls, const ShotMatch& match,
                         std::vector<Candidate>& out);
  void AddSafetyCandidates(const BallSnapshot& balls, const ShotMatch& match,
                           std::vector<Candidate>& out);
  void AddBreakCandidates(const BallSnapshot& balls, const ShotMatch& match,
                          std::vector<Candidate>& out);
  // With spin: lines past the apex (base: the direction of its centre,
  // reachToApex: its distance), hit points and strengths, each scored by
  // the mean of noisy copies.
  void AddRealBreakCandidates(const BallSnapshot& balls, const ShotMatch& match, float base, float reachToApex,
                              std::vector<Candidate>& out);
  // The noise the copies that choose among the best candidates are played
  // with, for this shot.
  void SetRobustNoise(const ShotMatch& match, bool breakShot);
  // One copy of c played with that noise, judged (with the pot after it
  // where this one drops).
  double PlayNoisy(const BallSnapshot& balls, const ShotMatch& match, const Candidate& c);
  PlannedShot PickRobust(const BallSnapshot& balls, const ShotMatch& match,
                         std::vector<Candidate>& candidates);
  double Gaussian();

  ComputerLevel level_;
  LevelSettings settings_;
  std::mt19937_64 random_;
  TableWorld world_;
  EightBallRules rules_;
  NineBallRules nineRules_;
  PocketTable pockets_{};
  float pocketRadius_ = 0;
  std::array<std::array<Vector3, 2>, kCushionCount * 3> cushionSegments_{};
  float radius_ = 0;  // of every ball, table units
  // The bounds of play, enclosed by the cushion noses.
  float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;
  int simulations_ = 0;
  float robustDirectionNoise_ = 0, robustPowerNoise_ = 0;
  // Judging an eight-ball break with spin: a pot also counts the spread.
  bool judgingSpread_ = false;
};

}  // namespace vellicor
