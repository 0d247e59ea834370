// The launch of a shot and what the mouse means in each state.
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "game/game.h"
#include "table/camera_clearance.h"

namespace vellicor {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// A ball radius inside the cushion noses, in table units.
constexpr float kPlayAreaMargin = 0.05f;
// Squared distance in the table plane within which a ball centre blocks the
// cue ball in hand: two radii.
constexpr float kBlockDistanceSq = 0.1f * 0.1f;
// Squared distance from a pocket centre within which a click names it.
constexpr float kNameDistanceSq = 0.01f;

Vector3 Row(const Matrix4& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }
}  // namespace

CueHitPoint ClampHitPoint(const CueHitPoint& point) {
  if (!std::isfinite(point.Side) || !std::isfinite(point.Height)) return {};
  if (IsValidCueTip(point.Side, point.Height)) return point;
  const float reach = static_cast<float>(kMaxCueTipOffset);
  const float r = std::hypot(point.Side, point.Height);
  // A hair inside, so that the rounding of the scale never lands outside.
  const float k = reach * 0.99999f / r;
  return {point.Side * k, point.Height * k};
}

Vector3 Game::AimLine() const {
  // Always along camera 1's line to the cue ball, whichever camera is shown.
  const Vector3 cue = balls_->GetPosition(0);
  const Vector3 eye = Camera(1).Position();
  Vector3 direction = Subtract(cue, eye);
  direction.y = 0;
  return Normalize(direction);
}

void Game::LaunchCueBall(float power) {
  if (match_.State == GameState::Aiming) {
    // This window's keys and clicks strike only for a player at it.
    if (!CurrentSource().TakesWindowInput() || stroke_) return;
    // The modern look shows the cue's stroke first; the strike is the same.
    if (style_ == ViewStyle::Modern) {
      stroke_ = StrikeIntent{AimLine(), power, hitPoint_};
      strokeFrame_ = 0;
      return;
    }
    Submit(StrikeIntent{AimLine(), power, hitPoint_});
    return;
  }
  // Outside aiming the launch keys still switch to the top camera.
  if (activeCamera_ == 1 && toggleCameraAfterLaunch_) ToggleCamera();
}

int Game::CameraAfterLaunch() const {
  const bool toggles = match_.State == GameState::Aiming && activeCamera_ == 1 && toggleCameraAfterLaunch_ &&
                       cameraToggleEnabled_;
  return toggles ? 2 : activeCamera_;
}

namespace {
constexpr int kStrokeFrames = 6;  // 150 ms from the drawn-back cue to the ball
}  // namespace

float Game::StrokeProgress() const {
  return stroke_ ? static_cast<float>(strokeFrame_) / kStrokeFrames : 0.0f;
}

void Game::AdvanceStroke() {
  if (!stroke_) return;
  // A new game or anything else that left aiming drops the stroke.
  if (match_.State != GameState::Aiming || !CurrentSource().TakesWindowInput()) {
    stroke_.reset();
    return;
  }
  if (++strokeFrame_ < kStrokeFrames) return;
  const StrikeIntent strike = *stroke_;
  stroke_.reset();
  Submit(strike);
}

void Game::KeepPlayCameraClear(bool aiming) {
  if (activeCamera_ != 1 || table_ == nullptr || balls_ == nullptr) return;
  PoolCamera& camera = Camera(1);
  if (camera.Flying) return;
  std::array<Vector3, kBallCount> centres;
  std::size_t count = 0;
  for (int i = 0; i < kBallCount; ++i) {
    if (balls_->IsBallDrawn(i) && balls_->IsOnTable(i)) centres[count++] = balls_->GetPosition(i);
  }
  const Vector3 eye = camera.Position();
  const Vector3 cue = balls_->GetPosition(0);
  const Vector3 clear =
      ClearEye(eye, *table_, std::span<const Vector3>(centres.data(), count), balls_->Radius, aiming ? &cue : nullptr);
  if (clear.x == eye.x && clear.y == eye.y && clear.z == eye.z) return;
  const Vector3 forward = Row(camera.WorldMatrix(), 2);
  camera.LookAt(clear, aiming ? cue : Add(clear, forward), {0, 1, 0});
}

bool Game::PersonAiming() const {
  return match_.State == GameState::Aiming && CurrentSource().TakesWindowInput();
}

bool Game::ComputerPlays() const {
  return !CurrentSource().TakesWindowInput() && match_.State != GameState::GameOver &&
         match_.State != GameState::WaitNewGame;
}

void Game::TurnAim(float radians) {
  // As a drag does: only the play camera aims, and only while it is shown.
  if (!PersonAiming() || activeCamera_ != 1) return;
  PoolCamera& camera = Camera(1);
  const Vector3 cue = balls_->GetPosition(0);
  // Eye, forward and up turn together about the vertical through the cue
  // ball, so the line to the cue ball turns by exactly this angle.
  const float c = std::cos(radians), s = std::sin(radians);
  const auto turn = [&](const Vector3& v) { return Vector3{v.x * c - v.z * s, v.y, v.z * c + v.x * s}; };
  const Vector3 eye = Add(cue, turn(Subtract(camera.Position(), cue)));
  const Vector3 forward = turn(Row(camera.WorldMatrix(), 2));
  camera.LookAt(eye, Add(eye, forward), turn(Row(camera.WorldMatrix(), 1)));
}

Vector3 Game::PickTablePoint(float x, float y, float h) const {
  const PoolCamera& camera = Camera(activeCamera_);
  const Vector3 eye = camera.Position();
  const Vector3 far = UnprojectPoint(MakeVector3(x, y, 1), viewRect_, camera.ProjectionMatrix(),
                                     camera.ViewMatrix(), IdentityMatrix());
  const Vector3 ray = Subtract(far, eye);
  const float s = (h - eye.y) / ray.y;
  Vector3 p = Add(eye, Scale(ray, s));
  if (h == 0.05f) p.y = 0.05f;
  return p;
}

bool Game::InsidePlayArea(const Vector3& p) const {
  return p.x > boundMinX_ + kPlayAreaMargin && p.x < boundMaxX_ - kPlayAreaMargin &&
         p.z > boundMinZ_ + kPlayAreaMargin && p.z < boundMaxZ_ - kPlayAreaMargin;
}

void Game::HandleViewMouse(MouseButton button, float x, float y, float dx, float dy) {
  // The mouse steers the aim, cue ball, pocket and colour only of a player
  // at this window; anyone may move the camera while the balls roll.
  if (!CurrentSource().TakesWindowInput() && match_.State != GameState::Rolling) return;
  switch (match_.State) {
    case GameState::Rolling: {
      if (activeCamera_ != 1) return;
      PoolCamera& camera = Camera(1);
      if (button == MouseButton::Left) {
        camera.Orbit(camera.Position(), dy * 3 * kPi, dx * 3 * kPi);
      } else if (button == MouseButton::Right) {
        const Vector3 right = Row(camera.WorldMatrix(), 0);
        const Vector3 forward = Row(camera.WorldMatrix(), 2);
        camera.Push({4 * dx * right.x - 4 * dy * forward.x, 0,
                     4 * dx * right.z - 4 * dy * forward.z});
      }
      return;
    }
    case GameState::Aiming: {
      if (activeCamera_ != 1) return;
      PoolCamera& camera = Camera(1);
      if (button == MouseButton::Left) {
        camera.Orbit(balls_->GetPosition(0), dy * 2 * kPi, dx * 2 * kPi);
      } else if (button == MouseButton::Right) {
        const float k = 4 * dy;
        const Vector3 v = Subtract(camera.Position(), balls_->GetPosition(0));
        const float q = Dot(v, v);
        // The dolly stops 0.2 from the cue ball and 3 away from it.
        if ((q < 0.04f && k < 0) || (q > 9 && k > 0)) {
          camera.StopMotion(true, true, true);
        } else {
          camera.Push(Scale(Row(camera.WorldMatrix(), 2), -k));
        }
      }
      return;
    }
    case GameState::BallInHand: {
      if (button == MouseButton::None) {
        const Vector3 p = PickTablePoint(x, y, 0.05f);
        if (!InsidePlayArea(p)) return;
        // Pocketed balls lie at pocket centres, outside the area: never in the way.
        for (std::int32_t i = 1; i < ballCount_; ++i) {
          const Vector3 b = balls_->GetPosition(i);
          const float ddx = b.x - p.x, ddz = b.z - p.z;
          if (ddx * ddx + ddz * ddz < kBlockDistanceSq) return;
        }
        balls_->SetPosition(0, p);
      } else if (button == MouseButton::Left) {
        Submit(PlacementIntent{balls_->GetPosition(0)});
      }
      return;
    }
    case GameState::NominatePocket: {
      if (button != MouseButton::Left) return;
      const Vector3 p = PickTablePoint(x, y, 0);
      for (int i = 1; i <= kPocketCount; ++i) {
        const Vector3& pocket = pockets_[i - 1];
        const float ddx = pocket.x - p.x, ddz = pocket.z - p.z;
        if (ddx * ddx + ddz * ddz < kNameDistanceSq) Submit(PocketIntent{PocketNumber::Of(i)});
      }
      return;
    }
    case GameState::ChooseColour: {
      if (button == MouseButton::None) {
        // Only for the blink of the sticker under the pointer.
        Sticker(Sticker::Red).HitTest(x, y);
        Sticker(Sticker::Yellow).HitTest(x, y);
      } else if (button == MouseButton::Left) {
        BallGroup chosen = BallGroup::None;
        if (Sticker(Sticker::Red).HitTest(x, y)) {
          chosen = BallGroup::Red;
        } else if (Sticker(Sticker::Yellow).HitTest(x, y)) {
          chosen = BallGroup::Yellow;
        } else {
          return;
        }
        Submit(ColourIntent{chosen});
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace vellicor
