#include "physics/pool_balls.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <utility>

namespace vellicor {

namespace {

// A fresh generator seeded from the clock for every rack, so that each new
// game gets its own triangle position; one draw per rack.
double ClockSeededUniform() {
  const auto seed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
  std::mt19937_64 generator(seed);
  // 53 random bits: exactly representable and strictly below 1.
  return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

// Unit axis and angle of a rotation vector. The length is taken in double
// precision and kept as a single; a zero vector keeps its (zero) axis.
void AxisAndAngle(const Vector3& v, Vector3& axis, float& angle) {
  const double x = v.x, y = v.y, z = v.z;
  const float length = static_cast<float>(std::sqrt(x * x + y * y + z * z));
  axis = v;
  if (length > 0) axis = MakeVector3(v.x / length, v.y / length, v.z / length);
  angle = length;
}

// Adds a step to one coordinate in double precision and keeps a single.
float Advance(float coordinate, float velocity) {
  return static_cast<float>(static_cast<double>(coordinate) +
                            static_cast<double>(velocity) * kTickSeconds);
}

}  // namespace

PoolBalls::PoolBalls() : randomSource_(ClockSeededUniform) {}

void PoolBalls::CreatePhysicalBalls() {
  Radius = 0.05f;
  Mass = 0.1f;
  Restitution = 1.0f;
  constexpr BallGroup R = BallGroup::Red, Y = BallGroup::Yellow;
  constexpr std::array<BallGroup, kBallCount> groups = {
      BallGroup::Cue, R, Y, R, Y, Y, Y, R, BallGroup::Eight, R, R, Y, Y, Y, R, R};
  for (int i = 0; i < kBallCount; ++i) BallRecords[i].Group = groups[i];
}

void PoolBalls::SetRandomSource(UniformSource source) { randomSource_ = std::move(source); }

void PoolBalls::ReturnCueBall() { BallRecords[0].SinkCounter = 0; }

BallGroup PoolBalls::GetGroup(std::int32_t index) const { return BallRecords[index].Group; }

bool PoolBalls::IsOnTable(std::int32_t index) const { return BallRecords[index].SinkCounter == 0; }

void PoolBalls::SetCueVelocity(const Vector3& velocity) {
  BallRecords[0].Velocity = velocity;
  AnyMoving = true;
}

void PoolBalls::GetPhysicalConstants(float& mass, float& radius, float& restitution) const {
  mass = Mass;
  radius = Radius;
  restitution = Restitution;
}

void PoolBalls::SetPocket(std::int32_t index, std::int16_t pocket) {
  if (InRange(index)) BallRecords[index].Pocket = pocket;
}

std::int16_t PoolBalls::GetPocket(std::int32_t index) const {
  return InRange(index) ? BallRecords[index].Pocket : std::int16_t{0};
}

void PoolBalls::SetVelocity(std::int32_t index, const Vector3& velocity) {
  if (InRange(index)) BallRecords[index].Velocity = velocity;
}

Vector3 PoolBalls::GetVelocity(std::int32_t index) const {
  return InRange(index) ? BallRecords[index].Velocity : Vector3{};
}

void PoolBalls::SetAngularVelocity(std::int32_t index, const Vector3& angularVelocity) {
  if (InRange(index)) BallRecords[index].AngularVelocity = angularVelocity;
}

Vector3 PoolBalls::GetAngularVelocity(std::int32_t index) const {
  return InRange(index) ? BallRecords[index].AngularVelocity : Vector3{};
}

void PoolBalls::SetBallMatrix(std::int32_t index, const Matrix4& matrix) {
  if (InRange(index)) BallRecords[index].Matrix = matrix;
}

Matrix4 PoolBalls::GetBallMatrix(std::int32_t index) const {
  return InRange(index) ? BallRecords[index].Matrix : Matrix4{};
}

Vector3 PoolBalls::GetPosition(std::int32_t index) const {
  if (!InRange(index)) return {};
  const auto& m = BallRecords[index].Matrix.m;
  return MakeVector3(m[3][0], m[3][1], m[3][2]);
}

void PoolBalls::SetPosition(std::int32_t index, const Vector3& position) {
  if (!InRange(index)) return;
  auto& m = BallRecords[index].Matrix.m;
  m[3][0] = position.x;
  m[3][1] = position.y;
  m[3][2] = position.z;
}

void PoolBalls::CommitPocketedBalls() {
  for (auto& ball : BallRecords) {
    if (ball.Pocket > 0) {
      ball.SinkCounter = static_cast<std::int16_t>(SinkTicks + 1);
      ball.Pocket = 0;
    }
  }
}

void PoolBalls::RackBalls() {
  BallRecords[0].Matrix = TranslationMatrix(0, Radius, -1);

  // The whole triangle moves by up to a quarter unit from rack to rack.
  LastRackNumber = randomSource_();
  const double z0 = 0.9 + LastRackNumber / 4;
  auto place = [&](int ball, double x, double z) {
    BallRecords[ball].Matrix =
        TranslationMatrix(static_cast<float>(x), Radius, static_cast<float>(z));
  };
  // Rows from the back (z0 + 0.2) to the apex (z0 - 0.2), each filled from
  // +x to -x in ball order; neighbours in a row touch, rows stand 0.1 apart
  // so that balls of neighbouring rows do not.
  for (int d = 1; d <= 5; ++d) place(d, 0.3 - 0.1 * d, z0 + 0.2);
  for (int d = 1; d <= 4; ++d) place(5 + d, 0.25 - 0.1 * d, z0 + 0.1);
  for (int d = 1; d <= 3; ++d) place(9 + d, 0.2 - 0.1 * d, z0);
  for (int d = 1; d <= 2; ++d) place(12 + d, 0.15 - 0.1 * d, z0 - 0.1);
  place(15, 0, z0 - 0.2);
  // The black belongs in the middle of the third row.
  std::swap(BallRecords[8].Matrix, BallRecords[11].Matrix);
  FrontSpot = static_cast<float>(z0 - 0.2);
  if (TightRack) TightenRack(z0 - 0.2, 15);

  for (auto& ball : BallRecords) {
    ball.Pocket = 0;
    ball.SinkCounter = 0;
    ball.Velocity = {};
    ball.AngularVelocity = {};
  }
  SinkTicks = 20;
}

void PoolBalls::RackNineBall() {
  BallRecords[0].Matrix = TranslationMatrix(0, Radius, -1);
  const double u = randomSource_();
  LastRackNumber = u;
  const double z0 = 0.9 + u / 4;
  auto place = [&](int ball, double x, double z) {
    BallRecords[ball].Matrix =
        TranslationMatrix(static_cast<float>(x), Radius, static_cast<float>(z));
  };
  // The diamond's seven free places, apex to back: rows of 2, 3 (the centre
  // is the 9's), 2.
  constexpr double kFree[7][2] = {{0.05, -0.1}, {-0.05, -0.1}, {0.1, 0},      {-0.1, 0},
                                  {0.05, 0.1},  {-0.05, 0.1},  {0, 0.2}};
  // The order numbered k among the 7! orders of 2..8, digit by digit.
  std::array<int, 7> rest = {2, 3, 4, 5, 6, 7, 8};
  long k = static_cast<long>(u * 5040);
  if (k < 0) k = 0;
  if (k > 5039) k = 5039;
  long radix = 720;
  for (int slot = 0; slot < 7; ++slot) {
    const long pick = k / radix;
    k %= radix;
    std::rotate(rest.begin() + slot, rest.begin() + slot + pick, rest.begin() + slot + pick + 1);
    if (slot < 6) radix /= 6 - slot;
  }
  place(1, 0, z0 - 0.2);
  place(9, 0, z0);
  for (int slot = 0; slot < 7; ++slot) place(rest[slot], kFree[slot][0], z0 + kFree[slot][1]);
  // The balls the game leaves out lie beyond the foot of the table, where
  // nothing that looks for room on the bed meets them.
  for (int i = 10; i < kBallCount; ++i) place(i, 0, 3 + 0.2 * (i - 10));
  FrontSpot = static_cast<float>(z0 - 0.2);
  if (TightRack) TightenRack(z0 - 0.2, 9);

  SinkTicks = 20;
  for (int i = 0; i < kBallCount; ++i) {
    BallRecord& ball = BallRecords[i];
    ball.Pocket = 0;
    ball.SinkCounter = i <= 9 ? 0 : static_cast<std::int16_t>(SinkTicks + 1);
    ball.Velocity = {};
    ball.AngularVelocity = {};
  }
}

void PoolBalls::TightenRack(double apexZ, int lastBall) {
  // The classic rows stand 0.1 apart and their neighbours a diameter apart,
  // so row and place follow from the classic position.
  constexpr double kFootSpot = kRackFootSpot;
  constexpr double kGap = 0.001;  // of the radius
  const double r = Radius;
  const double pitch = 2 * r * (1 + kGap);  // neighbours' centres
  const double rowPitch = std::sqrt(3.0) / 2 * pitch;
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof LastRackNumber);
  std::memcpy(&bits, &LastRackNumber, sizeof bits);
  std::mt19937_64 jitter(bits ^ 0x9E3779B97F4A7C15ULL);
  auto uniform = [&] { return static_cast<double>(jitter() >> 11) * 0x1.0p-53; };
  for (int i = 1; i <= lastBall; ++i) {
    const auto& m = BallRecords[i].Matrix.m;
    const double row = std::round((m[3][2] - apexZ) / 0.1);
    const double place = m[3][0] / (2 * r);  // in diameters off the long axis
    const double angle = 2 * std::numbers::pi * uniform();
    const double shift = kGap * r * uniform();
    const double x = place * pitch + shift * std::cos(angle);
    const double z = kFootSpot + row * rowPitch + shift * std::sin(angle);
    BallRecords[i].Matrix = TranslationMatrix(static_cast<float>(x), Radius, static_cast<float>(z));
  }
  FrontSpot = static_cast<float>(kFootSpot);
}

void PoolBalls::MoveBalls() {
  // 1 - 0.025 x 0.5: a decay rate of 0.5 per second, formed in double and
  // applied as a single.
  const float damping = static_cast<float>(1.0 - kTickSeconds * 0.5);
  constexpr double kRestSpeed = 0.0001;  // units per second, on the length
  const Vector3 down = MakeVector3(0, -1, 0);

  AnyMoving = false;
  for (auto& ball : BallRecords) {
    if (ball.Pocket != 0 || ball.SinkCounter != 0) {
      if (ball.SinkCounter <= SinkTicks) ++ball.SinkCounter;
      continue;
    }
    // Rolling without slipping, from the velocity before this tick's damping.
    ball.AngularVelocity = Scale(Cross(down, Scale(ball.Velocity, -1)), 1 / Radius);

    auto& m = ball.Matrix.m;
    m[3][0] = Advance(m[3][0], ball.Velocity.x);
    m[3][1] = Advance(m[3][1], ball.Velocity.y);
    m[3][2] = Advance(m[3][2], ball.Velocity.z);

    ball.Velocity = Scale(ball.Velocity, damping);
    if (static_cast<double>(Length(ball.Velocity)) < kRestSpeed) {
      ball.Velocity = {};
      ball.AngularVelocity = {};
    } else {
      AnyMoving = true;
    }

    // The turn of this tick, expressed in the ball's own frame (through the
    // transpose of its rotation, which the inverse carries) and applied
    // before its placement, so the ball turns about its own centre.
    const Vector3 turn = Scale(ball.AngularVelocity, static_cast<float>(kTickSeconds));
    // A zero turn stays zero in the ball's frame and has no angle: nothing to
    // do, and most balls of a long shot rest most of the time.
    if (turn.x == 0 && turn.y == 0 && turn.z == 0) continue;
    const Vector3 localTurn = TransformDirection(turn, InvertMatrix(ball.Matrix));
    Vector3 axis;
    float angle = 0;
    AxisAndAngle(localTurn, axis, angle);
    if (angle > 0) ball.Matrix = MultiplyMatrices(AxisRotationMatrix(axis, angle), ball.Matrix);
  }
}

}  // namespace vellicor
