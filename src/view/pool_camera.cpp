#include "view/pool_camera.h"

#include <cmath>
#include <numbers>

namespace vellicor {

namespace {
constexpr float kFrameSeconds = 0.025f;
constexpr float kDamping = 0.7f;
// The view direction stays between 0.05 rad and pi/2 - 0.5 rad below the
// horizontal, measured as the angle between the forward axis and world +y.
constexpr float kLowestTilt = static_cast<float>(std::numbers::pi / 2 + 0.05);
constexpr float kHighestTilt = static_cast<float>(std::numbers::pi - 0.5);
// Table units: the eye stays well clear of the cloth and the balls.
constexpr float kLowestEye = 0.1f;
}  // namespace

void PoolCamera::CreateCamera(const Vector3& eye, const Vector3& target, const Vector3& up,
                              float farPlane, float nearPlane, float aspect) {
  View = LookAtMatrix(eye, target, up);
  World = InvertMatrix(View);
  FarPlane = farPlane;
  NearPlane = nearPlane;
  Zoom = 1;
  Aspect = aspect;
  FieldOfView = static_cast<float>(std::numbers::pi) / (4 * Zoom);
  Projection = PerspectiveMatrix(FieldOfView, Aspect, NearPlane, FarPlane);
  FromPivot = IdentityMatrix();
  ToPivot = IdentityMatrix();
}

void PoolCamera::SetAspect(float aspect) {
  Aspect = aspect;
  Projection = PerspectiveMatrix(FieldOfView, Aspect, NearPlane, FarPlane);
}

void PoolCamera::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  View = LookAtMatrix(eye, target, up);
  World = InvertMatrix(View);
}

void PoolCamera::MoveTo(const Vector3& eye, const Vector3& target, const Vector3& up,
                        std::int32_t frames) {
  StopMotion(true, true, true);
  StopRotation();
  StartEye = Position();
  StartTarget = Add(Position(), {World.m[2][0], World.m[2][1], World.m[2][2]});
  StartUp = {World.m[1][0], World.m[1][1], World.m[1][2]};
  EndEye = eye;
  EndTarget = target;
  EndUp = up;
  FlightFrames = frames;
  FramesLeft = frames;
  Flying = true;
}

void PoolCamera::CutTo(const Vector3& eye, const Vector3& target, const Vector3& up) {
  StopMotion(true, true, true);
  StopRotation();
  Flying = false;
  FramesLeft = 0;
  LookAt(eye, target, up);
}

void PoolCamera::FinishFlight() {
  if (Flying) CutTo(EndEye, EndTarget, EndUp);
}

void PoolCamera::UpdateCamera() {
  if (Flying) {
    // The factor is taken before the count goes down: the first frame shows
    // the start pose, and the goal is approached but never applied.
    const double t = 1.0 - static_cast<double>(FramesLeft) / static_cast<double>(FlightFrames);
    const double s = std::sin(t * std::numbers::pi / 2);
    const float f = static_cast<float>(s * s);
    const Vector3 eye = Add(StartEye, Scale(Subtract(EndEye, StartEye), f));
    const Vector3 target = Add(StartTarget, Scale(Subtract(EndTarget, StartTarget), f));
    const Vector3 up = Add(StartUp, Scale(Subtract(EndUp, StartUp), f));
    LookAt(eye, target, up);
    --FramesLeft;
    if (FramesLeft <= 0) Flying = false;
    return;
  }

  const float fy = World.m[2][1];
  // A camera looking straight down counts as tilt 0, so no pitch step ever
  // reaches the band and the top camera never tilts.
  const float tilt = fy > -1.0f ? std::acos(fy) : 0.0f;
  float pitchStep = PitchRate * kFrameSeconds;
  if (tilt + pitchStep <= kLowestTilt) {
    pitchStep = 0;
    PitchRate = 0;
  }
  if (tilt + pitchStep >= kHighestTilt && pitchStep > 0) {
    pitchStep = 0;
    PitchRate = 0;
  }
  if (World.m[3][1] + Velocity.y * kFrameSeconds < kLowestEye) Velocity = {};

  const Matrix4 pitch = AxisRotationMatrix({World.m[0][0], World.m[0][1], World.m[0][2]}, pitchStep);
  const Matrix4 yaw = RotationYMatrix(YawRate * kFrameSeconds);
  const Vector3 move = Scale(Velocity, kFrameSeconds);
  const Matrix4 translation = TranslationMatrix(move.x, move.y, move.z);
  Matrix4 world = MultiplyMatrices(World, ToPivot);
  world = MultiplyMatrices(world, pitch);
  world = MultiplyMatrices(world, yaw);
  world = MultiplyMatrices(world, FromPivot);
  World = MultiplyMatrices(world, translation);
  View = InvertMatrix(World);

  PitchRate *= kDamping;
  YawRate *= kDamping;
  Velocity = Scale(Velocity, kDamping);
}

void PoolCamera::Orbit(const Vector3& pivot, float pitch, float yaw) {
  if (Flying) return;
  Pivot = pivot;
  PitchRate += pitch / kFrameSeconds;
  YawRate += yaw / kFrameSeconds;
  ToPivot = TranslationMatrix(-pivot.x, -pivot.y, -pivot.z);
  FromPivot = TranslationMatrix(pivot.x, pivot.y, pivot.z);
}

void PoolCamera::Push(const Vector3& delta) {
  if (Flying) return;
  Velocity = Add(Velocity, Scale(delta, 40));
}

void PoolCamera::StopMotion(bool stopX, bool stopY, bool stopZ) {
  if (stopX) Velocity.x = 0;
  if (stopY) Velocity.y = 0;
  if (stopZ) Velocity.z = 0;
}

void PoolCamera::StopRotation() {
  PitchRate = 0;
  YawRate = 0;
}

}  // namespace vellicor
