// The physics' invariants over random legal shots played through the table
// world: breaks of a rack at a random place and placements of 2 to 16 balls,
// the cue ball struck in a random direction at up to the strongest launch.
// The benchmark sweeps thousands of shots and only counts; this plays a few
// hundred with a fixed seed and fails on the first broken invariant.
#include <gtest/gtest.h>

#include "../bench/invariant_sweep.h"

namespace vellicor {
namespace {

TEST(PhysicsInvariants, HoldOverRandomShots) {
  constexpr long kShots = 300;
  InvariantSweep sweep(20261216);
  for (long shot = 0; shot < kShots; ++shot) {
    InvariantFigures figures;
    sweep.Shot(shot % 2 == 0, figures);
    SCOPED_TRACE(::testing::Message() << "shot " << shot << (shot % 2 == 0 ? " (a break)" : " (a placement)"));
    // Every position and velocity is a number.
    ASSERT_EQ(figures.notFinite, 0);
    // Once a tick's contacts are answered, a ball may stand outside the
    // cushions' outline for that one tick (its contact was timed in the past
    // tick), never for two in a row, and never when the shot has ended.
    ASSERT_EQ(figures.outsideTwoTicks, 0);
    ASSERT_EQ(figures.outsideAtRest, 0);
    // No two balls end the shot sunk into each other.
    ASSERT_EQ(figures.mergedAtEnd, 0);
    // Every shot stops within 10,000 ticks (250 s; the strongest launch
    // rolls about 900 ticks).
    ASSERT_EQ(figures.notAtRest, 0);
    ASSERT_GT(figures.ticks, 0);
  }
}

// The same shots with the Real model and a random hit point: after every
// step every ball on the table lies inside the cushions' outline (its
// contacts are answered at their exact times, so not even for one step
// outside), the rest as above.
TEST(PhysicsInvariants, HoldOverRandomShotsWithTheRealModel) {
  constexpr long kShots = 300;
  InvariantSweep sweep(20261216, PhysicsModel::Real);
  for (long shot = 0; shot < kShots; ++shot) {
    InvariantFigures figures;
    sweep.Shot(shot % 2 == 0, figures);
    SCOPED_TRACE(::testing::Message() << "shot " << shot << (shot % 2 == 0 ? " (a break)" : " (a placement)"));
    ASSERT_EQ(figures.notFinite, 0);
    ASSERT_EQ(figures.outsideTicks, 0);
    ASSERT_EQ(figures.outsideAtRest, 0);
    ASSERT_EQ(figures.mergedAtEnd, 0);
    ASSERT_EQ(figures.notAtRest, 0);
    ASSERT_GT(figures.ticks, 0);
  }
}

// The same with the cue raised at random (0 to 85 degrees): jumps, massés,
// balls over the rails; nothing may end outside, sunk into another, or
// moving.
TEST(PhysicsInvariants, HoldOverRandomShotsWithARaisedCue) {
  constexpr long kShots = 300;
  InvariantSweep sweep(20261218, PhysicsModel::Real, true);
  for (long shot = 0; shot < kShots; ++shot) {
    InvariantFigures figures;
    sweep.Shot(shot % 2 == 0, figures);
    SCOPED_TRACE(::testing::Message() << "shot " << shot << (shot % 2 == 0 ? " (a break)" : " (a placement)"));
    ASSERT_EQ(figures.notFinite, 0);
    ASSERT_EQ(figures.outsideTicks, 0);
    ASSERT_EQ(figures.outsideAtRest, 0);
    ASSERT_EQ(figures.mergedAtEnd, 0);
    ASSERT_EQ(figures.notAtRest, 0);
    ASSERT_GT(figures.ticks, 0);
  }
}

}  // namespace
}  // namespace vellicor
