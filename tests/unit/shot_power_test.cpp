// The strength of a shot and the cue ball's speed it gives with each
// physics: the classic model's speeds are the indicator's; the Real model's
// are the same up to 60 % of the slot and then rise smoothly to a real
// break's speed.
#include <gtest/gtest.h>

#include <cmath>

#include "core/shot_power.h"
#include "physics/table_world.h"

namespace vellicor {
namespace {

TEST(ShotPower, RealStrengthKeepsTheLowerSpeedsAndRisesSmoothlyToTenMetresPerSecond) {
  TableWorld classic(PhysicsModel::FixedTick), real(PhysicsModel::Real);
  const float knee = RealStrength::kKnee;
  EXPECT_NEAR(knee, kMinShotPower + 0.6f * (kMaxShotPower - kMinShotPower), 1e-6f);
  // Every strength the indicator can set below the knee, and every one
  // with the classic model, is its own speed to the bit.
  for (float x = PowerScale::kSlotLeft; x <= PowerScale::kSlotRight; x += 0.25f) {
    const float power = PowerScale::SpeedAt(x);
    EXPECT_EQ(classic.LaunchSpeed(power), power);
    if (power <= knee) EXPECT_EQ(real.LaunchSpeed(power), power) << power;
  }
  EXPECT_EQ(real.LaunchSpeed(kMaxShotPower), 17.5f);
  EXPECT_NEAR(17.5 * RealStrength::kMetresPerUnit, 10.0, 0.01);
  // Rising all the way, and without a kink where it leaves the line.
  float previous = real.LaunchSpeed(knee);
  for (float power = knee + 0.01f; power <= kMaxShotPower; power += 0.01f) {
    const float speed = real.LaunchSpeed(power);
    EXPECT_GT(speed, previous);
    previous = speed;
  }
  const float h = 1e-3f;
  const float slopeAbove = (real.LaunchSpeed(knee + h) - real.LaunchSpeed(knee)) / h;
  EXPECT_NEAR(slopeAbove, 1.0f, 0.02f);
}

}  // namespace
}  // namespace vellicor
