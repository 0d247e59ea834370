#include "ai/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "physics/real_physics_parameters.h"

namespace vellicor {

// A pot line: where the cue ball must be sent for target to go into pocket.
struct PotLine {
  bool Ok = false;
  Vector3 Direction{};  // of the cue ball
  double Ease = 0;
  float MinPower = 0;   // least launch speed that still reaches the pocket
  float MinPowerWithSpin = 0;  // the same on the physics with spin
};

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// A shot that has not come to rest after this many ticks (100 s) is judged
// where it stands; no shot from the indicator's range rolls that long.
constexpr int kMaxTicks = 4000;
// The farthest hit point the planner uses, a little inside the cue's reach
// (half a radius) so that its noise stays within it.
constexpr float kTipReach = 0.45f;
// A target leaving this close to its line (radians, about 0.03 degree)
// needs no more turn against the throw.
constexpr float kThrowTolerance = 0.0005f;

struct TipOffset {
  float Side, Height;
};
// The hit points tried besides the centre for a pot that works: draw and
// follow, and at the high level running side both ways, the strongest draw
// and follow a cue allows and draw with side both ways (more places for the
// cue ball: the runs on Real end where no pot is left from it).
std::vector<TipOffset> TipOffsetsFor(ComputerLevel level) {
  std::vector<TipOffset> tips = {{0, -0.4f}, {0, 0.3f}};
  if (level == ComputerLevel::High) {
    tips.push_back({0.3f, 0});
    tips.push_back({-0.3f, 0});
    tips.push_back({0, -0.45f});
    tips.push_back({0, 0.42f});
    tips.push_back({0.3f, -0.3f});
    tips.push_back({-0.3f, -0.3f});
  }
  return tips;
}

// Ease of a shot counted as good when the position is valued.
constexpr double kGoodEase = 0.3;

// Values of a judged shot, for the shooter.
constexpr double kWin = 1000;
constexpr double kLoss = -1000;
constexpr double kBallInHandForOther = -90;
constexpr double kPlaysOn = 100;
constexpr double kPositionWeight = 60;  // times the position value 0..1
constexpr double kDangerWeight = 60;    // times the opponent's best ease 0..1
// Nine-ball runs one ball after another: the next ball's line weighs more.
constexpr double kNinePositionWeight = 90;
// With spin, an eight-ball break that pots is also worth the spread it
// leaves: this much off per pair of object balls closer than
// kClusterDistance. The rack's rows hand a full hit's energy along its two
// edges to the back corners and leave the middle together (some 45 such
// pairs of 105); a run-out needs the balls apart.
constexpr double kClusterWeight = 1.0;
constexpr float kClusterDistance = 0.25f;  // two and a half diameters

// What the free functions below need of the table: the distance of two
// touching centres and how far from the centre a ghost ball may stand.
struct Reach {
  float Contact;        // two radii
  float GhostX, GhostZ;  // a ghost ball's centre stays within these
};

// A ghost ball may stand a little closer to a cushion's nose than a ball
// can: the line is still worth playing when the cushion takes a hair of it.
constexpr float kGhostReach = 0.04f;

// For balls of this radius on a table whose bounds of play reach maxX and
// maxZ from its centre.
Reach ReachFrom(float radius, float maxX, float maxZ) {
  return {2 * radius, maxX - kGhostReach, maxZ - kGhostReach};
}

// Ball groups are fixed by number: the reds, the yellows, the eight.
BallGroup GroupOfBall(int i) {
  switch (i) {
    case 0: return BallGroup::Cue;
    case 8: return BallGroup::Eight;
    case 1: case 3: case 7: case 9: case 10: case 14: case 15: return BallGroup::Red;
    default: return BallGroup::Yellow;
  }
}

Vector3 PositionOf(const BallRecord& b) { return {b.Matrix.m[3][0], b.Matrix.m[3][1], b.Matrix.m[3][2]}; }
bool OnTable(const BallRecord& b) { return b.SinkCounter == 0 && b.Pocket == 0; }

float Flat(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vector3 FlatUnit(const Vector3& v) {
  const float l = Flat(v);
  return l > 0 ? Vector3{v.x / l, 0, v.z / l} : Vector3{0, 0, 1};
}
float AngleOf(const Vector3& d) { return std::atan2(d.x, d.z); }

// Distance in the table plane from c to the segment from a to b.
float SegmentDistance(const Vector3& a, const Vector3& b, const Vector3& c) {
  const float ex = b.x - a.x, ez = b.z - a.z;
  const float len2 = ex * ex + ez * ez;
  float t = len2 > 0 ? ((c.x - a.x) * ex + (c.z - a.z) * ez) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = a.x + ex * t - c.x, dz = a.z + ez * t - c.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Whether the segments a-b and c-d of the table plane cross.
bool SegmentsCross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  auto side = [](const Vector3& p, const Vector3& q, const Vector3& r) {
    return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
  };
  const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The across-the-mouth offsets tried when a pocket's centre is not a line.
constexpr std::array<float, 4> kMouthOffsets = {0.025f, -0.025f, 0.045f, -0.045f};

// Bank shots (spin only): the shifts of the pocket's mirror image tried
// along the rail, how far from a pocket the ball may meet the rail, the
// thinnest cut (60 degrees: a bank needs a firm, exact hit) and the shots a
// decision may play out looking for one.
constexpr std::array<float, 5> kBankShifts = {0.0f, 0.05f, -0.05f, 0.1f, -0.1f};
constexpr float kBankRailMargin = 0.15f;
constexpr float kBankCosCut = 0.5f;
constexpr int kBankSimulations = 120;

// Looking one pot ahead (spin, high level): the best pots whose next pot is
// played out, the next lines tried for each (the easiest), and the weight of
// the next pot's own position value 0..1.
constexpr int kAheadCandidates = 10;
constexpr int kAheadLines = 4;
constexpr double kAheadWeight = 60;

// Whether a ball can travel from a to b without touching another ball on
// the table (balls skip1 and skip2 are the ones taking part).
bool PathClear(const BallSnapshot& balls, const Vector3& a, const Vector3& b, int skip1, int skip2,
               float contact) {
  for (int k = 0; k < kBallCount; ++k) {
    if (k == skip1 || k == skip2 || !OnTable(balls[k])) continue;
    if (SegmentDistance(a, b, PositionOf(balls[k])) < contact) return false;
  }
  return true;
}

// Pairs of object balls on the table closer than kClusterDistance.
int ClusterPairs(const BallSnapshot& balls) {
  int pairs = 0;
  for (int i = 1; i < kBallCount; ++i) {
    if (!OnTable(balls[i])) continue;
    const Vector3 a = PositionOf(balls[i]);
    for (int j = i + 1; j < kBallCount; ++j) {
      if (!OnTable(balls[j])) continue;
      const Vector3 b = PositionOf(balls[j]);
      if (Flat({a.x - b.x, 0, a.z - b.z}) < kClusterDistance) ++pairs;
    }
  }
  return pairs;
}

// How well a ball travelling along u enters pocket p (0: it cannot, 1:
// straight in). Corner pockets take balls up to about 50 degrees off their
// bisector, middle pockets up to about 40 degrees off straight across.
double PocketFactor(int pocket, const Vector3& centre, const Vector3& u) {
  const bool middle = pocket == 2 || pocket == 5;
  const float sx = centre.x > 0 ? 1.0f : -1.0f;
  double c = 0, limit = 0;
  if (middle) {
    c = u.x * sx;
    limit = std::cos(40.0 * std::numbers::pi / 180);
  } else {
    const float sz = centre.z > 0 ? 1.0f : -1.0f;
    c = (u.x * sx + u.z * sz) / std::numbers::sqrt2;
    limit = std::cos(50.0 * std::numbers::pi / 180);
  }
  return c <= limit ? 0 : (c - limit) / (1 - limit);
}

// How far a ball sent off without spin travels on the physics with spin,
// per square of its speed: it slides until it rolls at 5/7 of its speed,
// 12 v^2 / (49 us g), then rolls to rest, (5 v / 7)^2 / (2 ur g).
double SpinTravelPerSpeedSquared() {
  const RealPhysicsParameters p;
  return 12 / (49 * p.SlidingFriction * p.Gravity) + 25 / (98 * p.RollingFriction * p.Gravity);
}

// The least launch speed of a pot line on the physics with spin: the
// target must travel d2 and a margin, and the cue ball reach it fast
// enough after d1. Its rolling resistance is a constant deceleration, not
// the classic model's damping: slow shots need more than the classic
// estimate, long ones less.
float MinPowerWithSpin(float d1, float d2, float cosCut) {
  static const double k = SpinTravelPerSpeedSquared();
  const double target = std::sqrt((static_cast<double>(d2) + 0.2) / k);
  const double arrival = target / (0.975 * static_cast<double>(cosCut));
  return static_cast<float>(std::sqrt(arrival * arrival + static_cast<double>(d1) / k));
}

// The strengths tried on a pot line, softest first: the cue ball that
// travels least runs into least. Nine-ball has one ball to pot and the next to get to: its lines try the
// last two strengths too, between the eight-ball ones, for position.
std::array<float, 6> PowersFor(const PotLine& line) {
  std::array<float, 6> powers = {line.MinPower + 0.3f, line.MinPower * 1.4f + 0.8f,
                                 line.MinPower * 1.8f + 2.0f, line.MinPower + 0.1f,
                                 line.MinPower * 1.2f + 0.4f, line.MinPower * 1.6f + 1.4f};
  for (float& power : powers) power = std::clamp(power, kMinShotPower, kMaxShotPower);
  return powers;
}

PotLine LineFor(const Reach& reach, const BallSnapshot& balls, const Vector3& cue, int target,
                int pocket, const Vector3& aim, const Vector3& pocketCentre) {
  const float contact = reach.Contact;
  PotLine line;
  const Vector3 t = PositionOf(balls[target]);
  const Vector3 toPocket{aim.x - t.x, 0, aim.z - t.z};
  const float d2 = Flat(toPocket);
  if (d2 < 1e-4f) return line;
  const Vector3 u = FlatUnit(toPocket);
  const double pocketFactor = PocketFactor(pocket, pocketCentre, u);
  if (pocketFactor <= 0) return line;
  const Vector3 ghost{t.x - u.x * contact, t.y, t.z - u.z * contact};
  if (std::abs(ghost.x) > reach.GhostX || std::abs(ghost.z) > reach.GhostZ) return line;
  const Vector3 toGhost{ghost.x - cue.x, 0, ghost.z - cue.z};
  const float d1 = Flat(toGhost);
  if (d1 < 1e-4f) return line;
  const Vector3 dir = FlatUnit(toGhost);
  const float cosCut = dir.x * u.x + dir.z * u.z;
  if (cosCut < 0.17f) return line;  // thinner than about 80 degrees
  if (!PathClear(balls, t, aim, target, 0, contact)) return line;
  if (!PathClear(balls, cue, ghost, 0, target, contact)) return line;
  line.Ok = true;
  line.Direction = dir;
  line.Ease = std::pow(static_cast<double>(cosCut), 1.5) * std::sqrt(pocketFactor) /
              (1 + 0.6 * static_cast<double>(d1 + d2));
  // A ball from speed v rolls 2 v in all: the cue ball arrives with v - d1 / 2
  // and hands the target that times the cut's cosine.
  line.MinPower = d1 / 2 + (d2 / 2 + 0.2f) / cosCut;
  line.MinPowerWithSpin = MinPowerWithSpin(d1, d2, cosCut);
  return line;
}

}  // namespace

MatchState ShooterMatch(const ShotMatch& match) {
  // The shooter is player 1 of the rules' match.
  MatchState before;
  before.CurrentPlayer = 1;
  before.Groups = {match.Own, match.Other};
  before.NameEightBallPocket = match.NameEightBallPocket;
  before.NamedPocket = match.NamedPocket;
  if (match.NineBall) {
    before.Fouls = {static_cast<std::int16_t>(match.OwnFouls), static_cast<std::int16_t>(match.OtherFouls)};
    before.Break = match.BreakShot;
    before.PushOutState = match.PushOutState;
  }
  return before;
}

ShotJudgement JudgeForShooter(const Rules& rules, const ShotMatch& match, const ShotFacts& facts) {
  const MatchState before = ShooterMatch(match);
  ShotOutcome shot;
  shot.FirstContact = static_cast<BallGroup>(facts.FirstContact);
  for (int i = 0; i < kBallCount; ++i) {
    shot.Pocket[i] = facts.Pocket[i];
    shot.Group[i] = GroupOfBall(i);
    // A ball that dropped counts as on the table until it is taken off.
    shot.OnTable[i] = facts.OnTable[i] || facts.Pocket[i] > 0;
  }
  if (match.NineBall) {
    shot.FirstBall = static_cast<std::int16_t>(facts.FirstBall);
    shot.CushionAfterContact = facts.CushionAfterContact;
  }
  const Verdict verdict = rules.Judge(before, shot);
  ShotJudgement j;
  j.Foul = verdict.Foul;
  j.Own = verdict.Groups[0];
  j.Other = verdict.Groups[1];
  if (verdict.Winner != 0) {
    j.Result = verdict.Winner == 1 ? ShotResult::ShooterWins : ShotResult::ShooterLoses;
  } else if (verdict.BallInHand) {
    j.Result = ShotResult::BallInHandForOther;
  } else if (verdict.ChooseColour) {
    j.Result = ShotResult::ShooterChoosesColour;
  } else {
    j.Result = verdict.NextPlayer == 1 ? ShotResult::ShooterPlaysOn : ShotResult::TurnPasses;
  }
  return j;
}

const char* ComputerLevelName(ComputerLevel level) {
  switch (level) {
    case ComputerLevel::Low: return "low";
    case ComputerLevel::Middle: return "middle";
    case ComputerLevel::High: return "high";
    default: return "none";
  }
}

ComputerLevel ParseComputerLevel(const char* text) {
  if (text == nullptr) return ComputerLevel::None;
  if (std::strcmp(text, "low") == 0) return ComputerLevel::Low;
  if (std::strcmp(text, "middle") == 0) return ComputerLevel::Middle;
  if (std::strcmp(text, "high") == 0) return ComputerLevel::High;
  return ComputerLevel::None;
}

LevelSettings SettingsOf(ComputerLevel level) {
  constexpr float kDegree = kPi / 180;
  switch (level) {
    case ComputerLevel::High: return {0.03f * kDegree, 0.01f, 4, true, 36, true, 8, 8, true, 200, 0.01f};
    case ComputerLevel::Middle: return {0.2f * kDegree, 0.03f, 3, true, 24, true, 5, 5, true, 160, 0.04f};
    default: return {0.6f * kDegree, 0.06f, 2, false, 12, false, 4, 4, false, 100, 0.08f};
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
  world_.Strike({std::sin(angle) * power, 0, std::cos(angle) * power}, side, height);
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

bool ShotPlanner::ClearOfCushions(const Vector3& from, const Vector3& aim, int pocket) const {
  // The ball drops once its centre is within the pocket's radius: the path
  // counts up to there.
  const Vector3& centre = pockets_[pocket - 1];
  const Vector3 u = FlatUnit({aim.x - from.x, 0, aim.z - from.z});
  const float along = (centre.x - from.x) * u.x + (centre.z - from.z) * u.z;
  const float offLine2 = std::max(0.0f, Flat({centre.x - from.x, 0, centre.z - from.z}) *
                                                Flat({centre.x - from.x, 0, centre.z - from.z}) -
                                            along * along);
  const float inside2 = pocketRadius_ * pocketRadius_ - offLine2;
  if (inside2 <= 0) return false;  // the path never reaches the capture
  const float reach = along - std::sqrt(inside2);
  if (reach <= 0) return true;
  const Vector3 end{from.x + u.x * reach, 0, from.z + u.z * reach};
  for (const auto& segment : cushionSegments_) {
    const Vector3& c = segment[0];
    const Vector3& d = segment[1];
    if (SegmentsCross(from, end, c, d)) return false;
    const float gap = std::min({SegmentDistance(from, end, c), SegmentDistance(from, end, d),
                                SegmentDistance(c, d, from), SegmentDistance(c, d, end)});
    if (gap < radius_) return false;
  }
  return true;
}

bool ShotPlanner::ClearAim(const Vector3& from, int pocket, Vector3& aim) const {
  const Vector3& centre = pockets_[pocket - 1];
  if (ClearOfCushions(from, centre, pocket)) {
    aim = centre;
    return true;
  }
  const Vector3 u = FlatUnit({centre.x - from.x, 0, centre.z - from.z});
  for (float offset : kMouthOffsets) {
    const Vector3 shifted{centre.x - u.z * offset, 0, centre.z + u.x * offset};
    if (ClearOfCushions(from, shifted, pocket)) {
      aim = shifted;
      return true;
    }
  }
  return false;
}

ShotConstraints ShotPlanner::ConstraintsOf(const BallSnapshot& balls, const ShotMatch& match) const {
  const Rules& rules = match.NineBall ? static_cast<const Rules&>(nineRules_) : rules_;
  return rules.ConstraintsFor(ShooterMatch(match), balls);
}

std::vector<int> ShotPlanner::GroupTargets(const BallSnapshot& balls, BallGroup group) const {
  ShotMatch match;
  match.Own = group;
  return ConstraintsOf(balls, match).OnBalls();
}

ShotPlanner::Prospect ShotPlanner::ProspectFor(const BallSnapshot& balls, BallGroup group) const {
  return ProspectAmong(balls, GroupTargets(balls, group));
}

ShotPlanner::Prospect ShotPlanner::NineBallProspect(const BallSnapshot& balls) const {
  ShotMatch match;
  match.NineBall = true;
  return ProspectAmong(balls, ConstraintsOf(balls, match).OnBalls());
}

ShotPlanner::Prospect ShotPlanner::ProspectAmong(const BallSnapshot& balls, const std::vector<int>& targets) const {
  Prospect prospect;
  if (!OnTable(balls[0])) return prospect;
  const Vector3 cue = PositionOf(balls[0]);
  for (int t : targets) {
    for (int p = 1; p <= kPocketCount; ++p) {
      const Vector3& centre = pockets_[p - 1];
      PotLine line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, centre, centre);
      if (Spin() && line.Ok) {
        // The cushions' noses and jaws stop what the exact contacts see
        // and the pocket's angle alone does not.
        Vector3 aim{};
        if (!ClearAim(PositionOf(balls[t]), p, aim)) continue;
        if (aim.x != centre.x || aim.z != centre.z) line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, aim, centre);
      }
      if (!line.Ok || (Spin() ? line.MinPowerWithSpin : line.MinPower) > kMaxShotPower) continue;
      prospect.Best = std::max(prospect.Best, line.Ease);
      if (line.Ease >= kGoodEase) ++prospect.Good;
    }
  }
  return prospect;
}

ShotPlanner::Prospect ShotPlanner::ProspectOf(const BallSnapshot& balls, const ShotMatch& match, bool own) const {
  if (match.NineBall) return NineBallProspect(balls);
  return ProspectFor(balls, own ? match.Own : match.Other);
}

double ShotPlanner::Judge(const ShotMatch& match, const Outcome& outcome) const {
  const ShotJudgement j = JudgeForShooter(match.NineBall ? static_cast<const Rules&>(nineRules_) : rules_,
                                          match, outcome.Facts);
  if (match.NineBall) {
    auto position = [&] {
      const Prospect p = NineBallProspect(outcome.Rest);
      return 0.7 * p.Best + 0.3 * std::min(p.Good, 3) / 3.0;
    };
    switch (j.Result) {
      case ShotResult::ShooterWins: return kWin;
      case ShotResult::ShooterLoses: return kLoss;
      // The opponent's ball in hand anywhere is worth more to him than in
      // eight-ball: he can place it for the lowest ball, and the next foul
      // may be this player's third.
      case ShotResult::BallInHandForOther: return kBallInHandForOther * (match.OwnFouls >= 1 ? 2 : 1);
      case ShotResult::ShooterPlaysOn:
        return kPlaysOn + (settings_.PlaysPosition ? kNinePositionWeight * position() : 0);
      default:
        return settings_.PlaysPosition ? -kDangerWeight * NineBallProspect(outcome.Rest).Best : 0;
    }
  }
  auto position = [&](BallGroup g) {
    const Prospect p = ProspectFor(outcome.Rest, g);
    return 0.7 * p.Best + 0.3 * std::min(p.Good, 3) / 3.0;
  };
  // Only the breaker who plays on gains by the spread; a dry break's spread
  // is the opponent's, which the danger below already counts.
  const double cluster = judgingSpread_ ? kClusterWeight * ClusterPairs(outcome.Rest) : 0;
  switch (j.Result) {
    case ShotResult::ShooterWins: return kWin;
    case ShotResult::ShooterLoses: return kLoss;
    case ShotResult::BallInHandForOther: return kBallInHandForOther;
    case ShotResult::ShooterChoosesColour:
      return kPlaysOn - cluster +
             (settings_.PlaysPosition
                  ? kPositionWeight * std::max(position(BallGroup::Red), position(BallGroup::Yellow))
                  : 0);
    case ShotResult::ShooterPlaysOn:
      return kPlaysOn - cluster + (settings_.PlaysPosition ? kPositionWeight * position(j.Own) : 0);
    case ShotResult::TurnPasses:
      return settings_.PlaysPosition ? -kDangerWeight * ProspectFor(outcome.Rest, j.Other).Best : 0;
  }
  return 0;
}

double ShotPlanner::Evaluate(const BallSnapshot& balls, const ShotMatch& match, float angle,
                             float power, float side, float height) {
  return Judge(match, Play(balls, angle, power, side, height));
}

void ShotPlanner::AddPotCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                   std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  for (int t : constraints.OnBalls()) {
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      const Vector3& centre = pockets_[p - 1];
      PotLine line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, centre, centre);
      if (!line.Ok || line.MinPower > kMaxShotPower) continue;
      const std::array<float, 6> powers = PowersFor(line);
      const int strengths = settings_.Strengths + (match.NineBall && settings_.PlaysPosition ? 2 : 0);
      // The first strength shows whether the line pots; when it does not,
      // aim across the pocket's mouth instead of at its centre.
      Outcome first = Play(balls, AngleOf(line.Direction), powers[0]);
      if (first.Facts.Pocket[t] != p && settings_.RefineMouth) {
        const Vector3 t0 = PositionOf(balls[t]);
        const Vector3 u = FlatUnit({centre.x - t0.x, 0, centre.z - t0.z});
        for (float offset : {0.025f, -0.025f, 0.045f, -0.045f}) {
          const Vector3 aim{centre.x - u.z * offset, 0, centre.z + u.x * offset};
          const PotLine shifted = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, aim, centre);
          if (!shifted.Ok || shifted.MinPower > kMaxShotPower) continue;
          Outcome again = Play(balls, AngleOf(shifted.Direction), powers[0]);
          if (again.Facts.Pocket[t] == p) {
            line = shifted;
            first = again;
            break;
          }
        }
      }
      const float angle = AngleOf(line.Direction);
      for (int k = 0; k < strengths; ++k) {
        Candidate c;
        c.Shot.Angle = angle;
        c.Shot.Power = powers[k];
        c.Shot.Target = t;
        c.Shot.Pocket = p;
        const Outcome result = k == 0 ? first : Play(balls, angle, powers[k]);
        c.Score = Judge(match, result);
        c.Shot.ExpectsPot = result.Facts.Pocket[t] > 0 && c.Score >= kPlaysOn;
        out.push_back(c);
      }
    }
  }
}

bool ShotPlanner::Departure(const BallSnapshot& balls, float angle, float power, float side, float height,
                            int target, Vector3& direction) {
  world_.SetUp(balls);
  world_.Strike({std::sin(angle) * power, 0, std::cos(angle) * power}, side, height);
  for (int step = 0; step < kMaxTicks && world_.Moving(); ++step) {
    world_.Step();
    const Vector3 v = world_.Balls().BallRecords[target].Velocity;
    if (v.x * v.x + v.z * v.z > 1e-8f) {
      direction = FlatUnit(v);
      return true;
    }
  }
  return false;
}

bool ShotPlanner::ThrownLine(const BallSnapshot& balls, int target, int pocket, const Vector3& aim, float power,
                             float side, float height, Vector3& direction) {
  const Vector3 cue = PositionOf(balls[0]);
  const Vector3& centre = pockets_[pocket - 1];
  const Reach reach = ReachFrom(radius_, maxX_, maxZ_);
  PotLine line = LineFor(reach, balls, cue, target, pocket, aim, centre);
  const Vector3 t = PositionOf(balls[target]);
  const float wanted = AngleOf({aim.x - t.x, 0, aim.z - t.z});
  const float reachOfAim = Flat({aim.x - t.x, 0, aim.z - t.z});
  float aimAngle = wanted;
  // The friction at the contact throws the target off the line of centres
  // (the cut, the speed and the spin all count): aim the ghost ball where
  // the throw takes the target onto the line. The throw hardly changes
  // over so small a turn, so two rounds bring it within a hair.
  for (int round = 0; round < 2 && line.Ok; ++round) {
    Vector3 departure{};
    if (!Departure(balls, AngleOf(line.Direction), power, side, height, target, departure)) break;
    const float error = std::remainder(AngleOf(departure) - wanted, 2 * kPi);
    if (std::abs(error) < kThrowTolerance) break;
    aimAngle -= error;
    const Vector3 turned{t.x + std::sin(aimAngle) * reachOfAim, 0, t.z + std::cos(aimAngle) * reachOfAim};
    line = LineFor(reach, balls, cue, target, pocket, turned, centre);
  }
  direction = line.Direction;
  return line.Ok;
}

bool ShotPlanner::SpinLine(const BallSnapshot& balls, const Vector3& cue, int target, int pocket, Vector3& aim,
                           PotLine& line) const {
  // Aimed where the target's path clears the noses and the jaws.
  if (!ClearAim(PositionOf(balls[target]), pocket, aim)) return false;
  line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, target, pocket, aim, pockets_[pocket - 1]);
  line.MinPower = line.MinPowerWithSpin;
  return line.Ok && line.MinPower <= kMaxShotPower;
}

void ShotPlanner::AddSpinPotCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                       std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  std::vector<TipOffset> tips = {{0, 0}};
  if (settings_.PlaysPosition) {
    for (const TipOffset& tip : TipOffsetsFor(level_)) tips.push_back(tip);
  }
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  for (int t : constraints.OnBalls()) {
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      const Vector3& centre = pockets_[p - 1];
      Vector3 aim{};
      PotLine plain;
      if (!SpinLine(balls, cue, t, p, aim, plain)) continue;
      const std::array<float, 6> powers = PowersFor(plain);
      for (int k = 0; k < settings_.Strengths; ++k) {
        bool centrePots = false;
        for (const TipOffset& tip : tips) {
          const bool centred = tip.Side == 0 && tip.Height == 0;
          // Spin only where the plain stroke pots: the same pot, another
          // place for the cue ball.
          if (!centred && !centrePots) break;
          Vector3 direction{};
          if (!ThrownLine(balls, t, p, aim, powers[k], tip.Side, tip.Height, direction)) continue;
          Outcome result = Play(balls, AngleOf(direction), powers[k], tip.Side, tip.Height);
          // The softest plain stroke shows whether the line pots; when it
          // does not, aim across the pocket's mouth instead of at its centre.
          if (k == 0 && centred && result.Facts.Pocket[t] != p && settings_.RefineMouth) {
            const Vector3 t0 = PositionOf(balls[t]);
            const Vector3 u = FlatUnit({centre.x - t0.x, 0, centre.z - t0.z});
            for (float offset : {0.025f, -0.025f, 0.045f, -0.045f}) {
              const Vector3 shifted{centre.x - u.z * offset, 0, centre.z + u.x * offset};
              Vector3 across{};
              if (!ThrownLine(balls, t, p, shifted, powers[k], 0, 0, across)) continue;
              Outcome again = Play(balls, AngleOf(across), powers[k]);
              if (again.Facts.Pocket[t] == p) {
                aim = shifted;
                direction = across;
                result = again;
                break;
              }
            }
          }
          Candidate c;
          c.Shot.Angle = AngleOf(direction);
          c.Shot.Power = powers[k];
          c.Shot.Side = tip.Side;
          c.Shot.Height = tip.Height;
          c.Shot.Target = t;
          c.Shot.Pocket = p;
          c.Score = Judge(match, result);
          c.Shot.ExpectsPot = result.Facts.Pocket[t] > 0 && c.Score >= kPlaysOn;
          // The line pots even when the plain stroke's cue ball follows the
          // target in (a rolling cue ball does on a straight pot): draw or
          // another hit point may keep it out.
          if (centred) centrePots = result.Facts.Pocket[t] == p;
          if (centred || c.Shot.ExpectsPot) out.push_back(c);
        }
      }
    }
  }
}

void ShotPlanner::LookAhead(const BallSnapshot& balls, const ShotMatch& match, std::vector<Candidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.Score > b.Score; });
  int looked = 0;
  for (Candidate& c : candidates) {
    if (looked == kAheadCandidates) break;
    if (!c.Shot.ExpectsPot) continue;
    // On an open table the pot chooses the shooter's group.
    BallGroup own = match.Own;
    if (own != BallGroup::Red && own != BallGroup::Yellow) own = balls[c.Shot.Target].Group;
    if (own != BallGroup::Red && own != BallGroup::Yellow) continue;
    ++looked;
    const Outcome first = Play(balls, c.Shot.Angle, c.Shot.Power, c.Shot.Side, c.Shot.Height);
    if (!OnTable(first.Rest[0])) continue;
    const Vector3 cue = PositionOf(first.Rest[0]);
    // The easiest next lines, each played plainly at its softest strength.
    struct NextPot {
      PotLine line;
      int target, pocket;
    };
    std::vector<NextPot> nexts;
    for (int t : GroupTargets(first.Rest, own)) {
      for (int p = 1; p <= kPocketCount; ++p) {
        Vector3 aim{};
        PotLine line;
        if (SpinLine(first.Rest, cue, t, p, aim, line)) nexts.push_back({line, t, p});
      }
    }
    std::stable_sort(nexts.begin(), nexts.end(),
                     [](const NextPot& a, const NextPot& b) { return a.line.Ease > b.line.Ease; });
    if (nexts.size() > static_cast<std::size_t>(kAheadLines)) nexts.resize(kAheadLines);
    double next = 0;
    for (const NextPot& n : nexts) {
      const Outcome second = Play(first.Rest, AngleOf(n.line.Direction), PowersFor(n.line)[0]);
      if (second.Facts.Pocket[n.target] != n.pocket || !OnTable(second.Rest[0])) continue;
      const Prospect after = ProspectFor(second.Rest, own);
      next = std::max(next, 0.5 + 0.5 * (0.7 * after.Best + 0.3 * std::min(after.Good, 3) / 3.0));
    }
    c.Ahead = kAheadWeight * next;
    c.Score += c.Ahead;
  }
}

void ShotPlanner::AddBankCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                   std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  const Reach reach = ReachFrom(radius_, maxX_, maxZ_);
  const float contact = reach.Contact;
  // The lines the centre of a ball bounces on.
  const float lineX = maxX_ - radius_, lineZ = maxZ_ - radius_;
  const int budget = simulations_ + kBankSimulations;
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  for (int t : constraints.OnBalls()) {
    const Vector3 tp = PositionOf(balls[t]);
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      const Vector3& centre = pockets_[p - 1];
      for (int rail = 0; rail < 4; ++rail) {
        const bool side = rail < 2;  // a long rail, x = +-lineX
        const float line = (rail % 2 == 0 ? 1.0f : -1.0f) * (side ? lineX : lineZ);
        // A pocket in the rail itself takes no bank off it.
        if ((side ? centre.x : centre.z) * line > 0) continue;
        // Each shift moves the pocket's mirror image along the rail: the
        // cushion's restitution and friction send the ball off steeper than
        // it came, so the mirror's line is only where the search starts.
        for (float shift : kBankShifts) {
          if (simulations_ >= budget) return;
          Vector3 image = centre;
          if (side) {
            image.x = 2 * line - centre.x;
            image.z += shift;
          } else {
            image.z = 2 * line - centre.z;
            image.x += shift;
          }
          const float across = side ? image.x - tp.x : image.z - tp.z;
          if (std::abs(across) < 1e-4f) continue;
          const float s = (line - (side ? tp.x : tp.z)) / across;
          if (s <= 0 || s >= 1) continue;
          const Vector3 bounce{tp.x + (image.x - tp.x) * s, 0, tp.z + (image.z - tp.z) * s};
          // Clear of the pockets' jaws on the way in.
          const float along = side ? bounce.z : bounce.x;
          const float end = side ? lineZ : lineX;
          if (std::abs(along) > end - kBankRailMargin || (side && std::abs(along) < kBankRailMargin)) continue;
          const Vector3 out2{centre.x - bounce.x, 0, centre.z - bounce.z};
          if (PocketFactor(p, centre, FlatUnit(out2)) <= 0) continue;
          const Vector3 u = FlatUnit({image.x - tp.x, 0, image.z - tp.z});
          const Vector3 ghost{tp.x - u.x * contact, tp.y, tp.z - u.z * contact};
          if (std::abs(ghost.x) > reach.GhostX || std::abs(ghost.z) > reach.GhostZ) continue;
          const Vector3 toGhost{ghost.x - cue.x, 0, ghost.z - cue.z};
          const float d1 = Flat(toGhost);
          if (d1 < 1e-4f) continue;
          const Vector3 dir = FlatUnit(toGhost);
          const float cosCut = dir.x * u.x + dir.z * u.z;
          if (cosCut < kBankCosCut) continue;
          if (!PathClear(balls, cue, ghost, 0, t, contact) || !PathClear(balls, tp, bounce, t, 0, contact) ||
              !PathClear(balls, bounce, centre, t, 0, contact)) {
            continue;
          }
          // The cushion takes some of the speed: the ball must go further.
          const float d2 = Flat({bounce.x - tp.x, 0, bounce.z - tp.z}) + Flat(out2);
          const float least = MinPowerWithSpin(d1, 1.3f * d2, cosCut);
          if (least > kMaxShotPower) continue;
          const float angle = AngleOf(dir);
          // Softest first; the first that pots and the next stronger one
          // (another place for the cue ball) are kept.
          int kept = 0;
          for (float power : {least + 0.5f, least * 1.4f + 1.2f, least * 1.8f + 2.0f, kMaxShotPower}) {
            power = std::clamp(power, kMinShotPower, kMaxShotPower);
            const Outcome result = Play(balls, angle, power);
            if (result.Facts.Pocket[t] != p) {
              if (kept > 0) break;
              continue;
            }
            Candidate c;
            c.Shot.Angle = angle;
            c.Shot.Power = power;
            c.Shot.Target = t;
            c.Shot.Pocket = p;
            c.Score = Judge(match, result);
            c.Shot.ExpectsPot = c.Score >= kPlaysOn;
            out.push_back(c);
            if (++kept == 2 || power >= kMaxShotPower) break;
          }
          if (kept > 0) break;
        }
      }
    }
  }
}

void ShotPlanner::AddSafetyCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                      std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  auto add = [&](float angle, float power) {
    // The time budget of a decision, counted in shots played out.
    if (simulations_ >= settings_.SimulationBudget) return;
    Candidate c;
    c.Shot.Angle = angle;
    c.Shot.Power = std::clamp(power, kMinShotPower, kMaxShotPower);
    c.Score = Evaluate(balls, match, angle, c.Shot.Power);
    out.push_back(c);
  };
  const std::vector<int> targets = ConstraintsOf(balls, match).OnBalls();
  // Full hits on each legal ball it can see.
  for (int t : targets) {
    const Vector3 tp = PositionOf(balls[t]);
    if (!PathClear(balls, cue, tp, 0, t, 2 * radius_)) continue;
    const float angle = AngleOf({tp.x - cue.x, 0, tp.z - cue.z});
    add(angle, 1.5f);
    if (settings_.Kicks) add(angle, 3.0f);
  }
  // Off one rail: aim at the legal ball's mirror image behind the rail line
  // the cue ball's centre bounces on.
  if (settings_.Kicks) {
    const float lineX = maxX_ - radius_, lineZ = maxZ_ - radius_;
    for (int t : targets) {
      const Vector3 tp = PositionOf(balls[t]);
      const std::array<Vector3, 4> images = {{{2 * lineX - tp.x, 0, tp.z},
                                              {-2 * lineX - tp.x, 0, tp.z},
                                              {tp.x, 0, 2 * lineZ - tp.z},
                                              {tp.x, 0, -2 * lineZ - tp.z}}};
      for (const Vector3& image : images) {
        const float angle = AngleOf({image.x - cue.x, 0, image.z - cue.z});
        add(angle, 2.5f);
        add(angle, 4.5f);
      }
    }
  }
  for (int k = 0; k < settings_.SweepDirections; ++k) {
    const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(settings_.SweepDirections);
    add(angle, 2.0f);
    if (settings_.Kicks) add(angle, 4.0f);
  }
}

void ShotPlanner::AddBreakCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                     std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  int apex = -1;
  float nearest = 1e9f;
  for (int i = 1; i < kBallCount; ++i) {
    if (!OnTable(balls[i])) continue;
    const Vector3 p = PositionOf(balls[i]);
    const float d = Flat({p.x - cue.x, 0, p.z - cue.z});
    if (d < nearest) {
      nearest = d;
      apex = i;
    }
  }
  if (apex < 0) return;
  const Vector3 a = PositionOf(balls[apex]);
  const float base = AngleOf({a.x - cue.x, 0, a.z - cue.z});
  const bool wide = settings_.Strengths > 2;
  for (float degrees : {0.0f, 0.4f, -0.4f, 1.0f, -1.0f, 2.0f, -2.0f, 3.5f, -3.5f}) {
    if (!wide && std::abs(degrees) > 1.5f) continue;
    for (float power : {kMaxShotPower, 6.0f, 5.0f, 4.0f}) {
      if (!wide && power < 6) continue;
      Candidate c;
      c.Shot.Angle = base + degrees * kPi / 180;
      c.Shot.Power = power;
      c.Shot.Break = true;
      c.Score = Evaluate(balls, match, c.Shot.Angle, power);
      out.push_back(c);
    }
  }
  if (!Spin() || !wide) return;
  // With spin the indicator's strongest launch is a soft break, and a full
  // hit on the apex seldom drops a ball. Coming in some five degrees off,
  // onto the apex's side and the second row, does about one rack in two (a
  // straight one about one in eight). A cue ball struck at the centre still
  // rolls a little when it arrives and follows into the pack; struck below
  // the centre it stops near where it met the rack, or comes back.
  for (float degrees :
       {0.0f, 0.4f, -0.4f, 1.0f, -1.0f, 2.0f, -2.0f, 3.5f, -3.5f, 4.5f, -4.5f, 5.0f, -5.0f, 5.5f, -5.5f}) {
    const bool off = std::abs(degrees) > 4;
    for (float height : {0.0f, -0.15f, -0.3f}) {
      if (height == 0 && !off) continue;  // tried above
      Candidate c;
      c.Shot.Angle = base + degrees * kPi / 180;
      c.Shot.Power = kMaxShotPower;
      c.Shot.Height = height;
      c.Shot.Break = true;
      c.Score = Evaluate(balls, match, c.Shot.Angle, c.Shot.Power, 0, height);
      out.push_back(c);
    }
  }
  if (match.NineBall) return;
  // A hit on the apex sends its energy along the rack's two edges and leaves
  // the middle together. Passing the apex at a ball's width or a little
  // more (its side just touched, or missed) and meeting a second-row ball
  // about half full splits it across the middle instead: over 50 racks the
  // pairs left within two and a half diameters fall from about 45 to about
  // 10. At one and a half widths the rack opens less but pots more. Measured
  // as the lateral distance from the apex's centre, so that it holds for
  // every distance of the rack.
  const float reachToApex = Flat({a.x - cue.x, 0, a.z - cue.z});
  for (float offset : {0.1f, 0.105f, 0.11f, 0.115f, 0.12f, 0.145f, 0.15f, 0.155f}) {
    for (float sideOfApex : {1.0f, -1.0f}) {
      for (float height : {0.3f, 0.0f, -0.3f}) {
        Candidate c;
        c.Shot.Angle = base + sideOfApex * std::atan(offset / reachToApex);
        c.Shot.Power = kMaxShotPower;
        c.Shot.Height = height;
        c.Shot.Break = true;
        c.Score = Evaluate(balls, match, c.Shot.Angle, c.Shot.Power, 0, height);
        out.push_back(c);
      }
    }
  }
}

PlannedShot ShotPlanner::PickRobust(const BallSnapshot& balls, const ShotMatch& match,
                                    std::vector<Candidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.Score > b.Score; });
  // A break scatters the rack differently for the least change of aim:
  // every break candidate is judged by the spread of its results, with
  // at least a quarter of a degree of noise.
  const bool breakShot = candidates.front().Shot.Break;
  const int count = std::min<int>(breakShot ? 6 : settings_.RobustCandidates,
                                  static_cast<int>(candidates.size()));
  const int copies = breakShot ? 8 : settings_.NoisyCopies;
  // Below a tenth of a degree the copies would all play the same shot; the
  // floor lets them show which results hang on a hair.
  float breakFloor = 0.25f * kPi / 180;
  // Nine-ball's break decides many racks (the 9 on the break, a ball
  // dropped to keep the table): a hand as steady as the high level's plays
  // the break it chose far more closely than a quarter of a degree, so
  // there its copies spread by twice its own noise.
  if (match.NineBall) breakFloor = std::min(breakFloor, 2 * settings_.DirectionNoise);
  const float directionNoise = std::max(settings_.DirectionNoise, breakShot ? breakFloor : 0.1f * kPi / 180);
  const float powerNoise = std::max(settings_.PowerNoise, 0.02f);
  PlannedShot best = candidates.front().Shot;
  best.Score = candidates.front().Score;
  double bestMean = -1e18;
  for (int k = 0; k < count; ++k) {
    Candidate& c = candidates[k];
    double sum = c.Score;
    for (int n = 0; n < copies; ++n) {
      const float angle = c.Shot.Angle + static_cast<float>(Gaussian()) * directionNoise;
      const float power = std::clamp(
          c.Shot.Power * (1 + static_cast<float>(Gaussian()) * powerNoise), kMinShotPower,
          kMaxShotPower);
      const Outcome result = Play(balls, angle, power, c.Shot.Side, c.Shot.Height);
      sum += Judge(match, result);
      // The next pot is there only if this one drops.
      if (c.Ahead != 0 && result.Facts.Pocket[c.Shot.Target] == c.Shot.Pocket) sum += c.Ahead;
    }
    const double mean = sum / (copies + 1);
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
  if (breakShot) {
    AddBreakCandidates(balls, match, candidates);
  } else {
    if (Spin()) {
      AddSpinPotCandidates(balls, match, candidates);
    } else {
      AddPotCandidates(balls, match, candidates);
    }
    if (Spin() && level_ == ComputerLevel::High && !match.NineBall) LookAhead(balls, match, candidates);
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

bool ShotPlanner::FreeSpot(const BallSnapshot& balls, const Vector3& p) const {
  // The game's own test, with a hair of room so that rounding never matters.
  const float margin = radius_ + 0.002f;
  if (!(p.x > minX_ + margin && p.x < maxX_ - margin && p.z > minZ_ + margin && p.z < maxZ_ - margin)) {
    return false;
  }
  for (int i = 1; i < kBallCount; ++i) {
    const Vector3 b = PositionOf(balls[i]);
    const float dx = b.x - p.x, dz = b.z - p.z;
    const float clear = 2 * radius_ + 0.002f;
    if (dx * dx + dz * dz < clear * clear) return false;
  }
  return true;
}

Vector3 ShotPlanner::PlaceCueBall(const BallSnapshot& balls, const ShotMatch& match) {
  BallSnapshot trial = balls;
  trial[0].SinkCounter = 0;
  trial[0].Pocket = 0;
  auto placeAt = [&](const Vector3& p) {
    trial[0].Matrix.m[3][0] = p.x;
    trial[0].Matrix.m[3][1] = radius_;
    trial[0].Matrix.m[3][2] = p.z;
  };
  double bestValue = -1;
  Vector3 best{0, radius_, -1};
  // Straight in from behind each legal ball, a short way back.
  for (int t : ConstraintsOf(balls, match).OnBalls()) {
    const Vector3 tp = PositionOf(balls[t]);
    for (int p = 1; p <= kPocketCount; ++p) {
      const Vector3& centre = pockets_[p - 1];
      const Vector3 u = FlatUnit({centre.x - tp.x, 0, centre.z - tp.z});
      for (float back : {0.25f, 0.4f, 0.6f}) {
        const float behind = 2 * radius_ + back;
        const Vector3 spot{tp.x - u.x * behind, radius_, tp.z - u.z * behind};
        if (!FreeSpot(balls, spot)) continue;
        placeAt(spot);
        const Prospect prospect = ProspectOf(trial, match, true);
        const double value = prospect.Best + 0.05 * std::min(prospect.Good, 3);
        if (value > bestValue) {
          bestValue = value;
          best = spot;
        }
      }
    }
  }
  if (bestValue > 0) return best;
  // Nothing straight: the free place on a coarse grid with the best shot,
  // kept a little over a ball's width inside the cushion noses.
  constexpr float kGridInset = 0.14f;
  for (float z = minZ_ + kGridInset; z <= maxZ_ - kGridInset; z += 0.1f) {
    for (float x = minX_ + kGridInset; x <= maxX_ - kGridInset; x += 0.1f) {
      const Vector3 spot{x, radius_, z};
      if (!FreeSpot(balls, spot)) continue;
      placeAt(spot);
      const double value = ProspectOf(trial, match, true).Best;
      if (value > bestValue) {
        bestValue = value;
        best = spot;
      }
    }
  }
  return best;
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
