// The planner's frame: the levels, playing a shot out on its own table
// world, choosing among the candidates of every kind (ChooseShot,
// PickRobust), the noise of the hand, and the decisions that are not shots.
#include "ai/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

namespace {

// The farthest hit point the planner uses, a little inside the cue's reach
// (half a radius) so that its noise stays within it.
constexpr float kTipReach = 0.45f;

}  // namespace

const char* ComputerLevelName(ComputerLevel level) {
  switch (level) {
    case ComputerLevel::Low: return "low";
    case ComputerLevel::Middle: return "middle";
    case ComputerLevel::High: return "high";
    case ComputerLevel::Master: return "master";
    default: return "none";
  }
}

ComputerLevel ParseComputerLevel(const char* text) {
  if (text == nullptr) return ComputerLevel::None;
  if (std::strcmp(text, "low") == 0) return ComputerLevel::Low;
  if (std::strcmp(text, "middle") == 0) return ComputerLevel::Middle;
  if (std::strcmp(text, "high") == 0) return ComputerLevel::High;
  if (std::strcmp(text, "master") == 0) return ComputerLevel::Master;
  return ComputerLevel::None;
}

LevelSettings SettingsOf(ComputerLevel level) {
  constexpr float kDegree = kPi / 180;
  switch (level) {
    // The high level's planner with the steadiest hand (half its noise, a
    // quarter of the Olympiad's 0.125 degree) and the deepest look-ahead
    // that keeps a decision within its time.
    case ComputerLevel::Master:
      return {0.015f * kDegree, 0.005f, 4, true, 36, true, 8, 8, true, 240, 0.005f, 4, 4, 48, 8, 3};
    case ComputerLevel::High: return {0.03f * kDegree, 0.01f, 4, true, 36, true, 8, 8, true, 200, 0.01f, 4, 4, 40, 8, 2};
    case ComputerLevel::Middle: return {0.2f * kDegree, 0.03f, 3, true, 24, true, 5, 5, true, 160, 0.04f, 2, 4, 8, 0, 0};
    default: return {0.6f * kDegree, 0.06f, 2, false, 12, false, 4, 4, false, 100, 0.08f, 2, 3, 6, 0, 0};
  }
}

ShotPlanner::ShotPlanner(ComputerLevel level, std::uint64_t seed)
    : level_(level), settings_(SettingsOf(level)), random_(seed) {
  world_.Table().GetPockets(pockets_, pocketRadius_);
  CushionPointTable outlines{};
  world_.Table().GetCushionOutlines(outlines);
  // Each cushion's two jaws and its nose, as the balls meet them.
  for (int k = 0; k < kCushionCount; ++k) {
    for (int s = 0; s < 3; ++s) cushionSegments_[k * 3 + s] = {outlines[k][s + 1], outlines[k][s + 2]};
  }
  world_.Table().GetPlayBounds(minZ_, maxZ_, minX_, maxX_);
  radius_ = world_.Balls().Radius;
}

void ShotPlanner::Reseed(std::uint64_t seed) { random_.seed(seed); }

double ShotPlanner::Gaussian() {
  // Box-Muller on the generator's own bits, the same on every library.
  const double u1 = (static_cast<double>(random_() >> 11) + 0.5) * 0x1.0p-53;
  const double u2 = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

ShotPlanner::Outcome ShotPlanner::Play(const BallSnapshot& balls, float angle, float power, float side,
                                       float height) {
  ++simulations_;
  world_.SetUp(balls);
  const float speed = world_.LaunchSpeed(power);
  world_.Strike({std::sin(angle) * speed, 0, std::cos(angle) * speed}, side, height);
  world_.RunToRest(kMaxTicks);
  const ShotOutcome shot = world_.Outcome();
  Outcome out;
  out.Facts.Pocket = shot.Pocket;
  out.Facts.FirstContact = static_cast<std::int32_t>(shot.FirstContact);
  out.Facts.FirstBall = shot.FirstBall;
  out.Facts.CushionAfterContact = shot.CushionAfterContact;
  world_.FinishShot();
  for (int i = 0; i < kBallCount; ++i) out.Facts.OnTable[i] = world_.Balls().IsOnTable(i);
  out.Rest = world_.Snapshot();
  return out;
}

void ShotPlanner::SetRobustNoise(const ShotMatch& match, bool breakShot) {
  // A break scatters the rack differently for the least change of aim:
  // every break candidate is judged by the spread of its results, with
  // at least a quarter of a degree of noise.
  // Below a tenth of a degree the copies would all play the same shot; the
  // floor lets them show which results hang on a hair.
  float breakFloor = 0.25f * kPi / 180;
  // Nine-ball's break decides many racks (the 9 on the break, a ball
  // dropped to keep the table): a hand as steady as the high level's plays
  // the break it chose far more closely than a quarter of a degree, so
  // there its copies spread by twice its own noise.
  if (match.NineBall) breakFloor = std::min(breakFloor, 2 * settings_.DirectionNoise);
  // With spin the break's strength noise alone scatters a tight rack (its
  // top is steep: a hundredth of strength is some 3 % of speed), so the
  // copies play the hand's own noise and show the results it will meet.
  if (Spin()) breakFloor = settings_.DirectionNoise;
  robustDirectionNoise_ = std::max(settings_.DirectionNoise, breakShot ? breakFloor : 0.1f * kPi / 180);
  robustPowerNoise_ = std::max(settings_.PowerNoise, 0.02f);
}

double ShotPlanner::PlayNoisy(const BallSnapshot& balls, const ShotMatch& match, const Candidate& c) {
  const float angle = c.Shot.Angle + static_cast<float>(Gaussian()) * robustDirectionNoise_;
  const float power = std::clamp(c.Shot.Power * (1 + static_cast<float>(Gaussian()) * robustPowerNoise_),
                                 kMinShotPower, kMaxShotPower);
  const Outcome result = Play(balls, angle, power, c.Shot.Side, c.Shot.Height);
  double value = Judge(match, result);
  // The next pot is there only if this one drops.
  if (c.Ahead != 0 && result.Facts.Pocket[c.Shot.Target] == c.Shot.Pocket) value += c.Ahead;
  return value;
}

PlannedShot ShotPlanner::PickRobust(const BallSnapshot& balls, const ShotMatch& match,
                                    std::vector<Candidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.Score > b.Score; });
  const bool breakShot = candidates.front().Shot.Break;
  // With spin the break's candidates come judged by noisy copies already;
  // the best few are played many more times.
  const bool realBreak = breakShot && Spin();
  const int count = std::min<int>(realBreak ? settings_.BreakFinalists : breakShot ? 6 : settings_.RobustCandidates,
                                  static_cast<int>(candidates.size()));
  const int copies = realBreak ? settings_.BreakCopies : breakShot ? 8 : settings_.NoisyCopies;
  PlannedShot best = candidates.front().Shot;
  best.Score = candidates.front().Score;
  double bestMean = -1e18;
  for (int k = 0; k < count; ++k) {
    Candidate& c = candidates[k];
    double sum = c.Score * c.Samples;
    for (int n = 0; n < copies; ++n) sum += PlayNoisy(balls, match, c);
    const double mean = sum / (copies + c.Samples);
    if (mean > bestMean) {
      bestMean = mean;
      best = c.Shot;
      best.Score = mean;
    }
  }
  return best;
}

PlannedShot ShotPlanner::ChooseShot(const BallSnapshot& balls, const ShotMatch& match,
                                    bool breakShot) {
  simulations_ = 0;
  // The imagined shots meet the balls as the game's will.
  world_.SetCueFirstContactInTimeOrder(match.NineBall);
  std::vector<Candidate> candidates;
  judgingSpread_ = breakShot && Spin() && !match.NineBall;
  SetRobustNoise(match, breakShot);
  if (breakShot) {
    AddBreakCandidates(balls, match, candidates);
  } else {
    if (Spin()) {
      AddSpinPotCandidates(balls, match, candidates);
    } else {
      AddPotCandidates(balls, match, candidates);
    }
    if (settings_.AheadCandidates > 0) LookAhead(balls, match, candidates);
    double bestPot = -1e18;
    for (const Candidate& c : candidates) bestPot = std::max(bestPot, c.Score);
    // No pot that keeps the table: look for the contact that leaves least,
    // and with spin for a bank that keeps the run going.
    if (bestPot < kPlaysOn) {
      AddSafetyCandidates(balls, match, candidates);
      if (Spin() && settings_.Kicks) AddBankCandidates(balls, match, candidates);
    }
  }
  if (candidates.empty()) {
    // Nothing to aim at (cannot happen in a match): roll towards the centre.
    const Vector3 cue = PositionOf(balls[0]);
    Candidate c;
    c.Shot.Angle = AngleOf({-cue.x, 0, -cue.z + 0.001f});
    c.Shot.Power = 2;
    candidates.push_back(c);
  }
  PlannedShot shot = PickRobust(balls, match, candidates);
  judgingSpread_ = false;
  shot.Simulations = simulations_;
  return shot;
}

PlannedShot ShotPlanner::PlanShot(const BallSnapshot& balls, const ShotMatch& match,
                                  bool breakShot) {
  PlannedShot shot = ChooseShot(balls, match, breakShot);
  shot.Angle += static_cast<float>(Gaussian()) * settings_.DirectionNoise;
  shot.Power = std::clamp(shot.Power * (1 + static_cast<float>(Gaussian()) * settings_.PowerNoise),
                          kMinShotPower, kMaxShotPower);
  if (Spin() && (shot.Side != 0 || shot.Height != 0)) {
    // A cue meets the ball a hair off the point it was meant for.
    const float miss = settings_.TipNoise;
    shot.Side += static_cast<float>(Gaussian()) * miss;
    shot.Height += static_cast<float>(Gaussian()) * miss;
    const float r = std::hypot(shot.Side, shot.Height);
    if (r > kTipReach) {
      shot.Side *= kTipReach / r;
      shot.Height *= kTipReach / r;
    }
  }
  return shot;
}

bool ShotPlanner::ShootAfterPushOut(const BallSnapshot& balls, const ShotMatch& match) {
  // A likely pot of the lowest ball: shoot. Otherwise the pusher gets the
  // poor table back.
  return ProspectOf(balls, match, true).Best >= kGoodEase;
}

BallGroup ShotPlanner::ChooseColour(const BallSnapshot& balls) {
  const Prospect red = ProspectFor(balls, BallGroup::Red);
  const Prospect yellow = ProspectFor(balls, BallGroup::Yellow);
  const double r = red.Best + 0.1 * std::min(red.Good, 3);
  const double y = yellow.Best + 0.1 * std::min(yellow.Good, 3);
  return y > r ? BallGroup::Yellow : BallGroup::Red;
}

PocketNumber ShotPlanner::NamePocket(const BallSnapshot& balls, const ShotMatch& match) {
  ShotMatch free = match;
  free.NameEightBallPocket = false;
  free.NamedPocket = PocketNumber();
  const PlannedShot shot = ChooseShot(balls, free, false);
  if (shot.Pocket > 0) return PocketNumber::Of(shot.Pocket);
  // No pot line to the eight: the pocket nearest to it.
  const Vector3 e = PositionOf(balls[8]);
  int nearest = 1;
  float best = 1e9f;
  for (int p = 1; p <= kPocketCount; ++p) {
    const float d = Flat({pockets_[p - 1].x - e.x, 0, pockets_[p - 1].z - e.z});
    if (d < best) {
      best = d;
      nearest = p;
    }
  }
  return PocketNumber::Of(nearest);
}

}  // namespace vellicor
