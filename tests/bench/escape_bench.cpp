// Single-ball shots from spots near every pocket, run to rest twice: with the
// catch of balls that slip past a pocket's back corner between its jaws, and
// without it. Counters:
//   shots                 directions x strengths x starting spots
//   outside_without_catch shots ending with the ball on the table but outside
//                         the cushions' outline, motion rules without the catch
//   outside               the same with the catch (the goal is 0)
//   changed               shots whose end (every ball's position, pocket and
//                         sink counter, and the tick count) differs between
//                         the two runs
//   changed_staying       changed shots that stayed on the table without the
//                         catch (the goal is 0: only escapes may change)
//   cue_spot_escapes      of outside_without_catch, those from the cue ball's
//                         starting spot (0, -1)
// Run alone: vellicor-bench --benchmark_filter=EscapeSweep
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "physics/table_world.h"
#include "table_outline.h"

namespace vellicor {
namespace {

constexpr int kDirections = 1440;   // a quarter of a degree apart
constexpr int kStrengths = 5;       // 1/5 .. 5/5 of the strongest launch
constexpr double kStrongest = 7.33; // units per second

struct Spot {
  float x, z;
};

// The cue ball's spot, then three spots in front of each pocket: one on the
// line to the table's centre and two off it.
std::vector<Spot> StartingSpots() {
  std::vector<Spot> spots = {{0, -1}};
  for (const float sx : {1.0f, -1.0f}) {
    for (const float sz : {1.0f, -1.0f}) {
      spots.push_back({0.55f * sx, 1.55f * sz});  // corner pockets
      spots.push_back({0.3f * sx, 1.45f * sz});
      spots.push_back({0.6f * sx, 1.0f * sz});
    }
    spots.push_back({0.5f * sx, 0});  // middle pockets
    spots.push_back({0.6f * sx, 0.35f});
    spots.push_back({0.45f * sx, -0.6f});
  }
  return spots;
}

struct ShotEnd {
  std::array<BallRecord, kBallCount> balls;
  int ticks = 0;
  bool outside = false;
};

bool SameEnd(const ShotEnd& a, const ShotEnd& b) {
  if (a.ticks != b.ticks) return false;
  for (int i = 0; i < kBallCount; ++i) {
    const BallRecord& p = a.balls[i];
    const BallRecord& q = b.balls[i];
    const Vector3 pp{p.Matrix.m[3][0], p.Matrix.m[3][1], p.Matrix.m[3][2]};
    const Vector3 qp{q.Matrix.m[3][0], q.Matrix.m[3][1], q.Matrix.m[3][2]};
    if (!(pp == qp) || p.Pocket != q.Pocket || p.SinkCounter != q.SinkCounter) return false;
  }
  return true;
}

class OneBallShots {
 public:
  explicit OneBallShots(PhysicsModel model = PhysicsModel::FixedTick)
      : world_(model), outline_(world_.Table()) {
    balls_.SetRandomSource([] { return 0.5; });
    balls_.RackBalls();
  }

  ShotEnd Run(const Spot& spot, const Vector3& velocity, bool catchEscapes) {
    for (BallRecord& ball : balls_.BallRecords) {
      ball.SinkCounter = static_cast<std::int16_t>(balls_.SinkTicks + 1);
      ball.Pocket = 0;
    }
    BallRecord& cue = balls_.BallRecords[0];
    cue.Matrix = TranslationMatrix(spot.x, balls_.Radius, spot.z);
    cue.SinkCounter = 0;
    cue.AngularVelocity = {};
    world_.Collisions().CatchEscapingBalls = catchEscapes;
    world_.BeginShot();
    world_.Strike(velocity, side_, height_, elevation_);
    ShotEnd end;
    end.ticks = static_cast<int>(world_.RunToRest(10000).Steps);
    end.balls = balls_.BallRecords;
    const Vector3 p = balls_.GetPosition(0);
    end.outside = balls_.IsOnTable(0) && balls_.GetPocket(0) == 0 && !outline_.Contains(p.x, p.z);
    return end;
  }

  // The Real model's hit point for the following shots, ball radii.
  void SetTip(float side, float height, float elevation = 0) {
    side_ = side;
    height_ = height;
    elevation_ = elevation;
  }

 private:
  TableWorld world_;
  PoolBalls& balls_ = world_.Balls();
  TableOutline outline_;
  float side_ = 0, height_ = 0, elevation_ = 0;
};

struct EscapeFigures {
  int shots = 0, outsideWithoutCatch = 0, outside = 0, changed = 0, changedStaying = 0, cueSpotEscapes = 0;
};

EscapeFigures RunEscapeSweep() {
  OneBallShots shots;
  EscapeFigures figures;
  const std::vector<Spot> spots = StartingSpots();
  for (std::size_t s = 0; s < spots.size(); ++s) {
    for (int d = 0; d < kDirections; ++d) {
      const double a = d * 2 * 3.14159265358979323846 / kDirections;
      for (int k = 1; k <= kStrengths; ++k) {
        const double speed = kStrongest * k / kStrengths;
        const Vector3 v = MakeVector3(static_cast<float>(speed * std::sin(a)), 0,
                                      static_cast<float>(speed * std::cos(a)));
        const ShotEnd before = shots.Run(spots[s], v, false);
        const ShotEnd after = shots.Run(spots[s], v, true);
        ++figures.shots;
        if (before.outside) {
          ++figures.outsideWithoutCatch;
          if (s == 0) ++figures.cueSpotEscapes;
        }
        if (after.outside) ++figures.outside;
        if (!SameEnd(before, after)) {
          ++figures.changed;
          if (!before.outside) ++figures.changedStaying;
        }
      }
    }
  }
  return figures;
}

void BM_PocketEscapeSweep(benchmark::State& state) {
  EscapeFigures figures;
  for (auto _ : state) {
    figures = RunEscapeSweep();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["shots"] = figures.shots;
  state.counters["outside_without_catch"] = figures.outsideWithoutCatch;
  state.counters["outside"] = figures.outside;
  state.counters["changed"] = figures.changed;
  state.counters["changed_staying"] = figures.changedStaying;
  state.counters["cue_spot_escapes"] = figures.cueSpotEscapes;
}
BENCHMARK(BM_PocketEscapeSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same shots with the Real model, each with one of five hit points
// (centre, draw, follow, left, right at 0.4 radius) in turn; the Real model
// has no catch to switch off, so only the shots ending outside the
// cushions' outline count (the goal is 0).
void BM_PocketEscapeSweepReal(benchmark::State& state) {
  constexpr float kTips[5][2] = {{0, 0}, {0, -0.4f}, {0, 0.4f}, {-0.4f, 0}, {0.4f, 0}};
  int shotsPlayed = 0, outside = 0, leftTable = 0;
  const bool raised = state.range(0) != 0;
  std::mt19937 random(20261218);
  for (auto _ : state) {
    OneBallShots shots(PhysicsModel::Real);
    shotsPlayed = outside = leftTable = 0;
    const std::vector<Spot> spots = StartingSpots();
    for (const Spot& spot : spots) {
      for (int d = 0; d < kDirections; ++d) {
        const double a = d * 2 * 3.14159265358979323846 / kDirections;
        for (int k = 1; k <= kStrengths; ++k) {
          const double speed = kStrongest * k / kStrengths;
          const float* tip = kTips[(d + k) % 5];
          const float elevation =
              raised ? std::uniform_real_distribution<float>(0, 85)(random) : 0.0f;
          shots.SetTip(tip[0], tip[1], elevation);
          const ShotEnd end = shots.Run(spot,
                                        MakeVector3(static_cast<float>(speed * std::sin(a)), 0,
                                                    static_cast<float>(speed * std::cos(a))),
                                        true);
          ++shotsPlayed;
          outside += end.outside;
          leftTable += end.balls[0].SinkCounter != 0 && end.balls[0].Pocket == 0;
        }
      }
    }
  }
  state.counters["shots"] = shotsPlayed;
  state.counters["outside"] = outside;
  if (raised) state.counters["left_table"] = leftTable;
}
// Argument 1: each shot's cue raised at random, 0 to 85 degrees.
BENCHMARK(BM_PocketEscapeSweepReal)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
