// ComputerPlayer: a player of kind 2. It takes a copy of the balls and the
// match, thinks on a worker thread (or at once, for headless matches) with
// its ShotPlanner, and hands back a decision that the game's states then
// carry out as a person would: the shot to launch, the spot for the cue
// ball in hand, the colour, the pocket for the eight.
//
// One decision at a time: Start* begins one, Ready tells whether it is done
// and Take gives it. Starting again, reseeding or destroying the player
// first waits for a decision still running, whose result is then dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "ai/shot_planner.h"

namespace vellicor {

struct ComputerDecision {
  PlannedShot Shot;            // a shot
  Vector3 CueSpot{};           // a cue ball in hand
  BallGroup Colour = BallGroup::None;  // a colour choice
  PocketNumber Pocket{};       // a named pocket
  bool ShootAfterPushOut = false;  // after the opponent's push-out: shoot, or pass back
  double Milliseconds = 0;     // time spent thinking
};

// The match as the rules hold it, seen from the player whose turn it is.
ShotMatch ShotMatchFor(const MatchState& match);

class ComputerPlayer {
 public:
  ComputerPlayer(ComputerLevel level, std::uint64_t seed);
  ~ComputerPlayer();
  ComputerPlayer(const ComputerPlayer&) = delete;
  ComputerPlayer& operator=(const ComputerPlayer&) = delete;

  // Decides in the calling thread instead of a worker (headless matches:
  // the same decisions, no thread).
  void SetThinkInline(bool yes) { inline_ = yes; }
  void Reseed(std::uint64_t seed);
  ComputerLevel Level() const { return planner_.Level(); }
  // Plans on this physics from the next decision on (the game's own).
  void SetPhysicsModel(PhysicsModel model);

  void StartShot(const BallSnapshot& balls, const ShotMatch& match, bool breakShot);
  void StartBallInHand(const BallSnapshot& balls, const ShotMatch& match);
  void StartColour(const BallSnapshot& balls);
  void StartNamePocket(const BallSnapshot& balls, const ShotMatch& match);
  void StartPushOutAnswer(const BallSnapshot& balls, const ShotMatch& match);
  bool Ready();
  ComputerDecision Take();

  // Time of every decision taken so far, milliseconds.
  const std::vector<double>& DecisionTimes() const { return times_; }

 private:
  template <typename Work>
  void Start(Work work);
  void Finish();

  ShotPlanner planner_;
  bool inline_ = false;
  std::future<ComputerDecision> pending_;
  ComputerDecision done_;
  bool hasDone_ = false;
  std::vector<double> times_;
};

}  // namespace vellicor
