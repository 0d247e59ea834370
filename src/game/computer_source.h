// ComputerSource: the computer as the source of a player's decisions. It
// thinks on a copy of the table while the frames go on, then shows what it
// does as a person would see a player do it: the camera turns around the cue
// ball onto the line, the power indicator moves to the strength, the aiming
// guide shows, and the shot goes off; the cue ball in hand is carried to its
// spot and put down; the colour stickers show a moment before the choice.
// It never waits: each frame of its turn is one Step, and the count of
// frames shown so far is its state.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/computer_player.h"
#include "game/player_source.h"

namespace vellicor {

class ComputerSource final : public PlayerSource {
 public:
  explicit ComputerSource(ComputerLevel level) : computer_(level, 0) {}

  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return " (电脑)"; }
  void TakeTurn(IntentKind kind, TurnStage& stage) override;
  TurnFrame FirstFrame() const override { return next_; }
  TurnFrame Step(TurnStage& stage) override;

  ComputerLevel Level() const { return computer_.Level(); }
  // Decide in the game's own thread (headless matches) instead of a worker.
  void SetThinkInline(bool yes) { computer_.SetThinkInline(yes); }
  // Plans on the physics of the game it plays.
  void SetPhysicsModel(PhysicsModel model) { computer_.SetPhysicsModel(model); }
  // A new match: the random sequence starts again; a decision still running
  // is dropped.
  void Reseed(std::uint64_t seed) { computer_.Reseed(seed); }
  // The decision behind the intent sent last (the planned shot with its
  // target, for the tools that count pots).
  const ComputerDecision& LastDecision() const { return last_; }
  // Time of every decision taken so far, milliseconds.
  const std::vector<double>& DecisionTimes() const { return computer_.DecisionTimes(); }

 private:
  // Where the turn stands between two frames.
  enum class Phase {
    Done,       // nothing of its own to show
    Thinking,   // the decision is not ready: frames go on meanwhile
    Turning,    // the camera turns onto the line (frame_ of kTurnFrames)
    Pausing,    // a moment on the line before the launch (frame_ of kPauseFrames)
    Carrying,   // the cue ball in hand on its way (frame_ of kCarryFrames)
  };
  // From the start of the turn or a frame's end, up to the next frame:
  // what that frame is.
  TurnFrame Advance(TurnStage& stage);
  TurnFrame Stop();
  TurnFrame StartTurning(TurnStage& stage);
  TurnFrame TurnFrameAt(TurnStage& stage);
  TurnFrame StartCarrying(TurnStage& stage);

  ComputerPlayer computer_;
  ComputerDecision last_;
  IntentKind kind_ = IntentKind::Strike;
  Phase phase_ = Phase::Done;
  int frame_ = 0;
  TurnFrame next_ = TurnFrame::Window;
  // The turn's path, fixed when the decision is taken.
  float startAngle_ = 0, turn_ = 0, startDistance_ = 0;
  Vector3 eye0_{}, target_{}, carryFrom_{}, carryTo_{};
};

}  // namespace vellicor
