/*
 * Runs each ShotPlanner decision either in the calling thread or on a std::async worker, times it,
 * and hands the result back through Ready and Take. Start calls Finish first, so a decision still
 * running is waited for and dropped. Each Start lambda captures copies of the balls and the match,
 * so the work never reads the caller's objects. Take records every decision's milliseconds in
 * times_.
 */
#include "ai/computer_player.h"

namespace vellicor {

// CurrentPlayer must be 1 or 2. Index player - 1 is the shooter's and 2 - player the opponent's;
// for player 2 that is index 1 for its own and index 0 for the other's.
ShotMatch ShotMatchFor(const MatchState& match) {
  const int player = match.CurrentPlayer;
  ShotMatch shot;
  shot.Own = match.Groups[player - 1];
  shot.Other = match.Groups[2 - player];
  shot.NameEightBallPocket = match.NameEightBallPocket;
  shot.NamedPocket = match.NamedPocket;
  shot.NineBall = match.Type == GameType::NineBall;
  shot.OwnFouls = match.Fouls[player - 1];
  shot.OtherFouls = match.Fouls[2 - player];
  shot.PushOutState = match.PushOutState;
  shot.BreakShot = match.Break;
  return shot;
}

ComputerPlayer::ComputerPlayer(ComputerLevel level, std::uint64_t seed) : planner_(level, seed) {}

ComputerPlayer::~ComputerPlayer() { Finish(); }

// Waiting before clearing means the worker that uses planner_ has stopped before a reseed, a model
// change or a new start touches it.
void ComputerPlayer::Finish() {
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  hasDone_ = false;
}

void ComputerPlayer::Reseed(std::uint64_t seed) {
  Finish();
  planner_.Reseed(seed);
}

void ComputerPlayer::SetPhysicsModel(PhysicsModel model) {
  Finish();
  planner_.SetPhysicsModel(model);
}

template <typename Work>
void ComputerPlayer::Start(Work work) {
  Finish();
  auto timed = [this, work] {
    const auto start = std::chrono::steady_clock::now();
    ComputerDecision decision = work();
    decision.Milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return decision;
  };
  // Inline work fills done_ at once, so Ready is true straight away and no future is made.
  if (inline_) {
    done_ = timed();
    hasDone_ = true;
  } else {
    pending_ = std::async(std::launch::async, timed);
  }
}

void ComputerPlayer::StartShot(const BallSnapshot& balls, const ShotMatch& match, bool breakShot) {
  Start([this, balls, match, breakShot] {
    ComputerDecision d;
    d.Shot = planner_.PlanShot(balls, match, breakShot);
    return d;
  });
}

void ComputerPlayer::StartBallInHand(const BallSnapshot& balls, const ShotMatch& match) {
  Start([this, balls, match] {
    ComputerDecision d;
    d.CueSpot = planner_.PlaceCueBall(balls, match);
    return d;
  });
}

void ComputerPlayer::StartColour(const BallSnapshot& balls) {
  Start([this, balls] {
    ComputerDecision d;
    d.Colour = planner_.ChooseColour(balls);
    return d;
  });
}

void ComputerPlayer::StartNamePocket(const BallSnapshot& balls, const ShotMatch& match) {
  Start([this, balls, match] {
    ComputerDecision d;
    d.Pocket = planner_.NamePocket(balls, match);
    return d;
  });
}

void ComputerPlayer::StartPushOutAnswer(const BallSnapshot& balls, const ShotMatch& match) {
  Start([this, balls, match] {
    ComputerDecision d;
    d.ShootAfterPushOut = planner_.ShootAfterPushOut(balls, match);
    return d;
  });
}

bool ComputerPlayer::Ready() {
  if (hasDone_) return true;
  // A zero wait polls without blocking. The single get() moves the result into done_ and leaves
  // pending_ invalid.
  if (pending_.valid() &&
      pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    done_ = pending_.get();
    hasDone_ = true;
  }
  return hasDone_;
}

ComputerDecision ComputerPlayer::Take() {
  // Not ready yet: get() blocks until the worker finishes.
  if (!Ready()) {
    done_ = pending_.get();
  }
  // Cleared so that Ready stays false until another decision completes.
  hasDone_ = false;
  times_.push_back(done_.Milliseconds);
  return done_;
}

}  // namespace vellicor
