// Where a player's decisions come from. Each player has a source; when the
// game waits for his decision (a shot, the cue ball in hand, a colour, the
// eight's pocket) it asks that source, which hands its ShotIntent back
// through the turn stage. The game carries an intent out the same way
// whichever source sent it, and never asks who plays.
//
// The person at this window is the source that takes the window's input:
// the game's states wait with their own frames while his mouse, keys and
// buttons turn into intents. The computer thinks and shows its turn on the
// stage (computer_source.h), one frame each time it is asked. A remote
// player or a replay is one more source. No source waits: the game is a
// machine the window ticks, and a source that has nothing yet says so.
#pragma once

#include "physics/table_world.h"
#include "rules/rules.h"
#include "rules/shot_intent.h"

namespace vellicor {

class PoolCamera;

// The game's side of a turn, for the source whose decision it waits for.
// Once the game has left the waiting state (a new game, the end of the run)
// StillWaiting says so: the source then stops and sends nothing.
class TurnStage {
 public:
  virtual ~TurnStage() = default;

  // ---- What the decision is made from.
  virtual const BallSnapshot& Balls() const = 0;
  virtual MatchState Match() const = 0;
  // No shot struck yet in this match: the rack is whole.
  virtual bool BreakShot() const = 0;

  // ---- Showing the turn as a player at the table would.
  // The play camera, which the source moves itself while it aims.
  virtual PoolCamera& PlayCamera() = 0;
  // The cue ball's centre as it stands.
  virtual Vector3 CueBall() const = 0;
  // Puts the play camera at eye looking at target, at once (a remote
  // player's aim view).
  virtual void LookFrom(const Vector3& eye, const Vector3& target) {
    (void)eye;
    (void)target;
  }
  // Moves the cue ball in hand on its way (it is put down by a
  // PlacementIntent).
  virtual void CarryCueBall(const Vector3& centre) = 0;
  // The strength shown on the power indicator (0 gives the indicator back
  // to the person at the window).
  virtual void ShowPower(float power) = 0;
  // The hit point shown on the panel's cue ball while the source aims (a
  // game without spin shows none).
  virtual void ShowHitPoint(const CueHitPoint& point) { (void)point; }
  // The line a strike takes from the play camera: horizontal, from its eye
  // through the cue ball, unit length.
  virtual Vector3 AimLine() const = 0;
  // Whether the game still waits for this decision.
  virtual bool StillWaiting() const = 0;
  // The drawing of a paced frame the source asked for (TurnFrame::Paced):
  // only the top camera moving, the aiming guide over the play camera's
  // view when guide is set.
  virtual void DrawFrame(bool guide) = 0;
  // The drawing of an unpaced frame (TurnFrame::Unpaced), for a source that
  // only thinks: the active camera moves.
  virtual void DrawIdleFrame() = 0;

  // ---- The seam: the decision, carried out now when it fits the moment
  // (false: it did not and nothing changed).
  virtual bool Submit(const ShotIntent& intent) = 0;
};

// What a source asks of the next frame while the game waits for it.
enum class TurnFrame {
  Window,   // nothing of its own: the waiting state's frames go on (the person, a remote player)
  Paced,    // a paced frame of the source's own, after which Step is asked again
  Unpaced,  // an unpaced frame of its own (it thinks), after which Step is asked again
};

class PlayerSource {
 public:
  virtual ~PlayerSource() = default;
  // Whether this window's mouse, keys and buttons play this player's turns
  // (and its instructions are addressed to him).
  virtual bool TakesWindowInput() const = 0;
  // Added to "玩家 n" on the player label (" (电脑)"), or "".
  virtual const char* LabelTag() const = 0;
  // The game waits for a decision of this kind. The source may decide at
  // once, or leave it to the window's input and return: the game's waiting
  // state goes on until an intent fits.
  virtual void TakeTurn(IntentKind kind, TurnStage& stage) = 0;
  // Right after TakeTurn: whether the source shows its turn in frames of
  // its own. While it does, Step is asked once per frame, after the
  // window's events: it draws that frame on the stage (or, once the game no
  // longer waits, draws nothing and answers Window), may submit, and says
  // what the next frame is. Window hands the frames back to the state.
  virtual TurnFrame FirstFrame() const { return TurnFrame::Window; }
  virtual TurnFrame Step(TurnStage& stage) {
    (void)stage;
    return TurnFrame::Window;
  }
};

// The person at this window: his input reaches the game through the
// window's calls, so a turn asks nothing of the source itself.
class PersonSource final : public PlayerSource {
 public:
  bool TakesWindowInput() const override { return true; }
  const char* LabelTag() const override { return ""; }
  void TakeTurn(IntentKind, TurnStage&) override {}
};

}  // namespace vellicor
