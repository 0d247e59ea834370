// PoolCamera: one camera of the 3D view. It keeps a view matrix and its
// inverse (the camera's world matrix: rows right, up, forward, eye), a
// perspective projection, and two kinds of motion: an eased flight to a new
// pose over a number of frames, and a damped free motion (pitch and yaw about
// a pivot plus a translation) fed by mouse impulses. No drawing here: the
// frame renderer only reads the matrices.
#pragma once

#include <cstdint>

#include "core/math.h"

namespace vellicor {

class PoolCamera {
 public:
  // Distances in table units; aspect is the view's height / width.
  void CreateCamera(const Vector3& eye, const Vector3& target, const Vector3& up, float farPlane,
                    float nearPlane, float aspect);
  // A new proportion of the view (height / width): the projection follows,
  // the vertical field of view stays.
  void SetAspect(float aspect);
  // Places the camera at once; a flight in progress overrides it next frame.
  void LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
  // Starts an eased flight from the current pose; frames >= 1. The first
  // frame shows the start pose and the goal pose itself is never reached.
  void MoveTo(const Vector3& eye, const Vector3& target, const Vector3& up, std::int32_t frames);
  // Stops every motion and places the camera at the pose: a flight of no
  // frames.
  void CutTo(const Vector3& eye, const Vector3& target, const Vector3& up);
  // Ends a flight in progress at its goal pose; nothing without one.
  void FinishFlight();
  // One frame of the flight, or else of the damped free motion.
  void UpdateCamera();
  // Impulses, ignored while flying. pitch and yaw in radians: the turn they
  // add over the next frames is 1 / 0.3 times as much, damping included.
  void Orbit(const Vector3& pivot, float pitch, float yaw);
  // delta in table units; the camera travels 1 / 0.3 times as far in all.
  void Push(const Vector3& delta);
  void StopMotion(bool stopX, bool stopY, bool stopZ);
  void StopRotation();

  const Matrix4& ViewMatrix() const { return View; }
  const Matrix4& ProjectionMatrix() const { return Projection; }
  const Matrix4& WorldMatrix() const { return World; }
  // The eye: row 4 of the world matrix.
  Vector3 Position() const { return {World.m[3][0], World.m[3][1], World.m[3][2]}; }

  float FieldOfView = 0;  // vertical, radians
  float FarPlane = 0;     // table units
  float NearPlane = 0;    // table units
  float Zoom = 0;         // divides the base field of view pi/4
  float Aspect = 0;       // height / width of the view
  Matrix4 World{};        // always the inverse of View
  Matrix4 Projection{};
  Matrix4 View{};
  Vector3 Pivot{};        // point the free motion turns about
  Matrix4 ToPivot{};      // translation by -Pivot
  Matrix4 FromPivot{};    // translation by Pivot
  float PitchRate = 0;    // radians per second; one frame turns PitchRate * 0.025
  float YawRate = 0;      // radians per second
  Vector3 Velocity{};     // table units per second; one frame moves Velocity * 0.025
  Vector3 EndEye{}, EndUp{}, EndTarget{};
  Vector3 StartEye{}, StartUp{}, StartTarget{};
  std::int32_t FramesLeft = 0;
  std::int32_t FlightFrames = 0;
  bool Flying = false;
};

}  // namespace vellicor
