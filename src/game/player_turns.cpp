// A player's turn: the game asks his source for a decision and carries out
// the intent that comes back, from whichever source, in one place.
#include <cmath>
#include <type_traits>

#include "game/game.h"

namespace vellicor {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Game::AskCurrentPlayer(IntentKind kind) {
  waitingIn_ = match_.State;
  asked_ = &CurrentSource();
  asked_->TakeTurn(kind, stage_);
}

bool Game::Submit(const ShotIntent& intent) {
  // The player who decided: a push-out passed back changes whose turn it is.
  const std::int16_t player = match_.CurrentPlayer;
  const bool done = std::visit(
      [this](const auto& decision) {
        using Decision = std::decay_t<decltype(decision)>;
        if constexpr (std::is_same_v<Decision, StrikeIntent>) {
          if (match_.State != GameState::Aiming || !Finite(decision.Direction) || !std::isfinite(decision.Power) ||
              !IsValidCueTip(decision.Hit.Side, decision.Hit.Height)) {
            return false;
          }
          breakPending_ = false;
          lastShot_.Valid = true;
          lastShot_.Before = balls_->BallRecords;
          lastShot_.Strike = decision;
          // The classic model reads no hit point; with spin the next shot
          // starts again from the centre.
          world_->Strike(Scale(decision.Direction, world_->LaunchSpeed(decision.Power)), decision.Hit.Side, decision.Hit.Height);
          hitPoint_ = {};
          match_.State = GameState::Rolling;
          PlayEffect(SoundEffect::Cue, decision.Power / 5);
          // The last shot's reason was for this turn; the new shot will have its own.
          if (!notes_.reason.empty()) {
            notes_.reason.clear();
            window_.ShowPanelNotes(notes_);
          }
          if (activeCamera_ == 1 && toggleCameraAfterLaunch_) ToggleCamera();
          // The cameras as the balls start to roll: the replay starts from them.
          lastShot_.Cameras = cameras_;
          lastShot_.ActiveCamera = activeCamera_;
        } else if constexpr (std::is_same_v<Decision, PlacementIntent>) {
          if (match_.State != GameState::BallInHand || !Finite(decision.Spot) || !InsidePlayArea(decision.Spot)) {
            return false;
          }
          balls_->SetPosition(0, decision.Spot);
          match_.State = GameState::StartTurn;
        } else if constexpr (std::is_same_v<Decision, ColourIntent>) {
          if (match_.State != GameState::ChooseColour ||
              (decision.Colour != BallGroup::Red && decision.Colour != BallGroup::Yellow)) {
            return false;
          }
          match_.Groups[match_.CurrentPlayer - 1] = decision.Colour;
          match_.Groups[OtherPlayer() - 1] = Opposite(decision.Colour);
          match_.State = GameState::StartTurn;
        } else if constexpr (std::is_same_v<Decision, PushOutIntent>) {
          return ApplyPushOut(decision.Declared);
        } else if constexpr (std::is_same_v<Decision, PushOutAnswerIntent>) {
          return ApplyPushOutAnswer(decision.Shoot);
        } else if constexpr (std::is_same_v<Decision, PocketIntent>) {
          if (match_.State != GameState::NominatePocket || !decision.Pocket.IsPocket()) {
            return false;
          }
          const Vector3& centre = pockets_[decision.Pocket.Index()];
          match_.NamedPocket = decision.Pocket;
          arrow_.Position = {centre.x, 0.1f, centre.z};
          match_.State = GameState::StartTurn;
        } else {
          static_assert(std::is_void_v<Decision>, "every kind of intent is carried out here");
        }
        return true;
      },
      intent);
  if (done) record_.Entries.push_back({RecordEntry::Kind::Intent, player, intent, 0, 0});
  if (done && OnIntent) OnIntent(player, intent);
  return done;
}

void Game::Stage::DrawFrame(bool guide) {
  // The source places the play camera itself; only the top camera flies.
  if (game_.activeCamera_ == 2) game_.CurrentCamera().UpdateCamera();
  game_.KeepPlayCameraClear(true);
  game_.renderer_.RenderFrame();
  if (guide && game_.activeCamera_ == 1) game_.window_.DrawAimingGuide();
  game_.PaceFrame();
}

}  // namespace vellicor
