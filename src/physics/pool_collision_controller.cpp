#include "physics/pool_collision_controller.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"

namespace vellicor {

namespace {

// The window of one tick, seconds. Times are singles; they are compared with
// these double bounds in double precision.
constexpr double kTick = kTickSeconds;

// How far two centres may sink below contact distance before they are pushed
// apart, table units. Far above the rounding of balls racked or left touching
// (0.1 apart in single precision, off by about 1e-8) and of centres put at
// contact by the contact timing, far below anything a player could see.
constexpr double kOverlapTolerance = 1e-4;

[[noreturn]] void FailCreation() {
  throw GameError(kErrorCollisionController, "Unable to create the Collision Controller");
}

float SquaredHorizontal(const Vector3& v) { return v.x * v.x + v.z * v.z; }

// Inline twins of the shared vector helpers for the hot loops: the same
// operations in the same order, so the same bits, without a call each.
inline Vector3 Minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Plus(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Times(const Vector3& v, float s) { return {s * v.x, s * v.y, s * v.z}; }
inline float DotOf(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void PoolCollisionController::CreateController(PoolBalls* balls, TableGeometry* table) {
  Balls = balls;
  Table = table;
  if (!balls) FailCreation();

  BallTotal = static_cast<std::int16_t>(std::min<std::int32_t>(balls->GetCount(), kBallCount));
  balls->GetPhysicalConstants(Mass, Radius, Restitution);
  // Formed in double precision, kept as a single.
  const double contact = 2.0 * static_cast<double>(Radius);
  ContactDistanceSq = static_cast<float>(contact * contact);
  const double overlapLimit = contact - kOverlapTolerance;
  OverlapLimitSq = static_cast<float>(overlapLimit * overlapLimit);

  if (!table) FailCreation();

  table->GetCushionOutlines(CushionPoints);
  float pocketRadius = 0;
  table->GetPockets(PocketCentres, pocketRadius);
  PocketRadiusSq = pocketRadius * pocketRadius;

  const Vector3 up = MakeVector3(0, 1, 0);
  const Vector3 down = MakeVector3(0, -1, 0);
  for (int k = 0; k < kCushionCount; ++k) {
    auto& points = CushionPoints[k];
    auto& normals = CushionNormals[k];
    // The outline runs so that each segment crossed with up points into the
    // playing area.
    for (int s = 1; s <= 3; ++s) {
      Vector3 d = Subtract(points[s + 1], points[s]);
      d.y = 0;
      normals[s] = Normalize(Cross(d, up));
    }
    normals[0] = Cross(normals[2], up);
    normals[4] = Cross(normals[2], down);
  }

  // The outline runs from the back of one cushion at a pocket (its A end,
  // point 5) across the pocket to the back of the next (its B end, point 1);
  // each back point lies on the circle of the pocket it borders.
  auto pocketAt = [&](const Vector3& point) {
    int nearest = 0;
    for (int p = 1; p < kPocketCount; ++p) {
      if (SquaredHorizontal(Minus(point, PocketCentres[p])) <
          SquaredHorizontal(Minus(point, PocketCentres[nearest]))) {
        nearest = p;
      }
    }
    return nearest;
  };
  std::array<Vector3, kPocketCount> aEnds{}, bEnds{};
  for (int k = 0; k < kCushionCount; ++k) {
    aEnds[pocketAt(CushionPoints[k][4])] = CushionPoints[k][4];
    bEnds[pocketAt(CushionPoints[k][0])] = CushionPoints[k][0];
  }
  for (int p = 0; p < kPocketCount; ++p) {
    Vector3 across = Subtract(bEnds[p], aEnds[p]);
    across.y = 0;
    PocketMouths[p] = {aEnds[p], Normalize(Cross(across, up))};
  }

  ClearFirstContact();
}

void PoolCollisionController::ResolveCollisions() {
  for (int i = 0; i < BallTotal; ++i) {
    Positions[i] = Balls->GetPosition(i);
    Velocities[i] = Balls->GetVelocity(i);
    AngularVelocities[i] = Balls->GetAngularVelocity(i);
    OnTable[i] = Balls->IsOnTable(i);
  }
  BallHitStrength = 0;
  CushionHitStrength = 0;
  PocketedThisStep = false;

  ResolveBallContacts();
  ResolveCushionsAndPockets();

  // The angular velocities go back as they came; this controller only reads them.
  for (int i = 0; i < BallTotal; ++i) {
    Balls->SetPosition(i, Positions[i]);
    Balls->SetVelocity(i, Velocities[i]);
    Balls->SetAngularVelocity(i, AngularVelocities[i]);
  }
}

// Pairs from the highest index down. The distance tests use x and z only; the
// response uses all three parts (balls on the bed share their y).
int PoolCollisionController::CueBallsFirstContact() const {
  if (!OnTable[0]) return 0;
  int first = 0;
  float firstTime = 0;
  for (int j = 1; j < BallTotal; ++j) {
    if (!OnTable[j]) continue;
    const Vector3 dp = Minus(Positions[0], Positions[j]);
    const Vector3 dv = Minus(Velocities[0], Velocities[j]);
    float t = 0;
    const float distanceSq = SquaredHorizontal(dp);
    if (!(distanceSq <= ContactDistanceSq)) {
      const float a = SquaredHorizontal(dv);
      if (a == 0) continue;
      const float b = 2 * (dv.x * dp.x + dv.z * dp.z);
      if (b >= 0) continue;  // not closing in
      const float discriminant = b * b - 4 * a * (distanceSq - ContactDistanceSq);
      if (discriminant < 0) continue;
      t = (-b - std::sqrt(discriminant)) / (2 * a);
    } else if (DotOf(dv, dp) >= 0) {
      continue;  // touching but not closing in
    }
    if (!(0 <= t && t <= kTick)) continue;
    if (first == 0 || t < firstTime) {
      first = j;
      firstTime = t;
    }
  }
  return first;
}

void PoolCollisionController::ResolveBallContacts() {
  // 0: the cue ball may meet any ball in this tick.
  const int cueMayMeetOnly =
      CueFirstContactInTimeOrder && FirstContactBall == 0 ? CueBallsFirstContact() : 0;
  for (int i = BallTotal - 1; i >= 0; --i) {
    if (!OnTable[i]) continue;
    // One working copy for the whole pass of i: an advance to a moment of
    // contact stays for the following j, and V1 is not refreshed after an
    // impulse. Replays of recorded shots depend on this order.
    Vector3 p1 = Positions[i];
    const Vector3 v1 = Velocities[i];
    for (int j = BallTotal - 1; j >= 0; --j) {
      if (j == i || !OnTable[j]) continue;
      if (cueMayMeetOnly != 0 && (i == 0 || j == 0) && i + j != cueMayMeetOnly) continue;
      Vector3 p2 = Positions[j];
      const Vector3 v2 = Velocities[j];
      const Vector3 dp = Minus(p1, p2);
      Vector3 dv = Minus(v1, v2);

      // Time within the coming tick at which the centres are one diameter apart.
      float t = 0;
      const float distanceSq = SquaredHorizontal(dp);
      if (!(distanceSq <= ContactDistanceSq)) {
        const float a = SquaredHorizontal(dv);
        if (a == 0) continue;  // no relative motion: never closer
        const float b = 2 * (dv.x * dp.x + dv.z * dp.z);
        const float c = distanceSq - ContactDistanceSq;
        // Apart and not closing in: both roots lie in the past, so the pair
        // is done without the square root. The bounds keep b * b and the
        // roots clear of underflow, where a root could round to 0 and the
        // shortcut would no longer agree with the full solution.
        if (b >= 1e-18f && a <= 1e6f) continue;
        const float discriminant = b * b - 4 * a * c;
        if (discriminant < 0) continue;  // the paths never come that close
        const float root = std::sqrt(discriminant);
        const float t1 = (-b - root) / (2 * a);
        const float t2 = (root - b) / (2 * a);
        t = t1 < t2 ? t1 : t2;
      } else if (distanceSq < OverlapLimitSq) {
        SeparateOverlap(i, j, dv, p1, p2);
      }
      if (!(0 <= t && t <= kTick)) continue;

      p1 = Plus(p1, Times(v1, t));
      p2 = Plus(p2, Times(v2, t));

      const Vector3 n = Normalize(Minus(p1, p2));
      dv = Minus(v1, v2);
      const float approach = DotOf(dv, n);
      if (approach >= 0) continue;  // touching but not closing in

      const float impulse = -(1 + Restitution) * approach / (2 / Mass);
      Velocities[i] = Plus(Velocities[i], Times(n, impulse / Mass));
      Velocities[j] = Plus(Velocities[j], Times(n, -impulse / Mass));
      Positions[i] = p1;
      Positions[j] = p2;
      BallHitStrength += impulse;
      // A contact of the cue ball with ball k always comes up first as
      // i = k, j = 0.
      if (j == 0 && FirstContactBall == 0) {
        FirstContactGroup = static_cast<std::int32_t>(Balls->GetGroup(i));
        FirstContactBall = i;
      }
    }
  }
}

// A contact missed because of the order of the passes (a ball's velocity may
// change after its pair with a neighbour was already looked at) lets the
// motion tick drive one ball into another; left alone, the pair can end up
// on one spot, where the line of centres vanishes and the two never part.
// The pair is pushed apart along the line of centres, half each, back to
// contact distance: positions only, so no energy is added, and the contact
// rules then answer the pair as two touching balls.
void PoolCollisionController::SeparateOverlap(int i, int j, const Vector3& dv, Vector3& p1,
                                              Vector3& p2) {
  const Vector3 dp = Minus(p1, p2);
  const float distance = std::sqrt(SquaredHorizontal(dp));
  Vector3 n{1, 0, 0};
  if (distance > 0) {
    n = {dp.x / distance, 0, dp.z / distance};
  } else if (const float speed = std::sqrt(SquaredHorizontal(dv)); speed > 0) {
    // Centres on one spot: ball i came in against its relative velocity, so
    // it goes back that way.
    n = {-dv.x / speed, 0, -dv.z / speed};
  }
  const Vector3 push = Times(n, (2 * Radius - distance) / 2);
  // P1 may already have been advanced in this pass; the stored position
  // takes the same push, so neither loses the other's step.
  p1 = Plus(p1, push);
  Positions[i] = Plus(Positions[i], push);
  p2 = Minus(p2, push);
  Positions[j] = p2;
}

// Balls from 0 up; for each, cushions 1 to 6 and then pockets 1 to 6, with the
// ball's working position and velocity kept up to date through its pass.
void PoolCollisionController::ResolveCushionsAndPockets() {
  for (int i = 0; i < BallTotal; ++i) {
    if (!OnTable[i]) continue;
    Vector3 p = Positions[i];
    Vector3 v = Velocities[i];
    // Squared speed for the pocket's closest approach: taken before the last
    // cushion bounce changes v (a bounce keeps the speed).
    float speedSq = DotOf(v, v);
    if (speedSq == 0) continue;  // a ball at rest neither bounces nor drops

    for (int k = 0; k < kCushionCount; ++k) {
      const auto& points = CushionPoints[k];
      const auto& normals = CushionNormals[k];
      // The ball touches the cushion when it is within a radius of all five
      // lines; the nose (line 3) rules most balls out at once.
      bool touching = true;  // centre inside the outline grown by one radius
      for (int s : {3, 1, 2, 4, 5}) {
        if (DotOf(Minus(p, points[s - 1]), normals[s - 1]) > Radius) {
          touching = false;
          break;
        }
      }
      if (!touching) continue;

      int best = 0;          // line reached last during the past tick
      float bestTime = -1;   // seconds, <= 0; -1 while no line was timed
      float minDepth = 10;
      int nearest = 0;       // line the centre lies least deep behind
      for (int s = 1; s <= 5; ++s) {
        const Vector3& normal = normals[s - 1];
        const float f = DotOf(Minus(p, points[s - 1]), normal);
        if (-f < minDepth) {
          minDepth = -f;
          nearest = s;
        }
        const float vn = DotOf(v, normal);
        if (vn != 0) {
          // When the centre was (or will be) one radius from this line.
          const float tau = (Radius - f) / vn;
          if (tau > bestTime && -kTick <= tau && tau <= 0) {
            bestTime = tau;
            best = s;
          }
        }
      }
      const int chosen = best != 0 ? best : nearest;
      // Only a centre that is not finite lies behind no line at all; such a
      // ball has nothing to bounce off.
      if (chosen == 0) continue;
      const Vector3 normal = normals[chosen - 1];
      const Vector3 contactArm = Times(normal, -Radius);
      const Vector3 contactVelocity = Plus(Cross(AngularVelocities[i], contactArm), v);
      const float into = DotOf(contactVelocity, normal);
      if (into < 0) {
        const float impulse = -(1 + Restitution) * into / (1 / Mass);
        if (bestTime > -kTick) {
          // Back to the moment of contact.
          p = Plus(p, Times(v, bestTime));
          Positions[i] = p;
        }
        speedSq = DotOf(v, v);
        v = Plus(v, Times(normal, impulse / Mass));
        Velocities[i] = v;
        CushionHitStrength += impulse;
        if (FirstContactBall != 0) CushionedAfterContact[i] = true;
      }
    }

    bool captured = false;
    for (int pocket = 1; pocket <= kPocketCount && !captured; ++pocket) {
      const Vector3 d = Minus(p, PocketCentres[pocket - 1]);
      captured = SquaredHorizontal(d) <= PocketRadiusSq;
      if (!captured) {
        // Closest approach during the coming tick.
        const float s = -DotOf(d, v) / speedSq;
        captured = 0 <= s && s <= kTick && SquaredHorizontal(Plus(d, Times(v, s))) <= PocketRadiusSq;
      }
      if (captured) Capture(i, pocket);
    }
    // A ball can slip past a pocket's back corner between the jaws, outside
    // the pocket's radius; behind the corner the cushion's lines only turn it
    // further out, into the void. Past the mouth, still heading out and away
    // from the pocket's centre once the cushions have answered, it has left
    // the table there and drops into that pocket. A ball sent back from deep
    // in a cushion, or one still making for the pocket's centre, is left to
    // the rules above: shots that stay on the table keep every bit.
    if (!captured && CatchEscapingBalls) {
      if (const int pocket = PocketBeyondMouth(p, v); pocket != 0) Capture(i, pocket);
    }
  }
}

int PoolCollisionController::PocketBeyondMouth(const Vector3& p, const Vector3& v) const {
  int nearest = 0;
  float nearestSq = SquaredHorizontal(Minus(p, PocketCentres[0]));
  for (int k = 1; k < kPocketCount; ++k) {
    const float distanceSq = SquaredHorizontal(Minus(p, PocketCentres[k]));
    if (distanceSq < nearestSq) {
      nearest = k;
      nearestSq = distanceSq;
    }
  }
  if (!std::isfinite(nearestSq)) return 0;  // nowhere near any pocket
  const PocketMouth& mouth = PocketMouths[nearest];
  Vector3 beyond = Minus(p, mouth.Point);
  beyond.y = 0;
  Vector3 fromCentre = Minus(p, PocketCentres[nearest]);
  fromCentre.y = 0;
  Vector3 flat = v;
  flat.y = 0;
  return DotOf(beyond, mouth.Normal) < 0 && DotOf(flat, mouth.Normal) < 0 && DotOf(fromCentre, flat) > 0
             ? nearest + 1
             : 0;
}

void PoolCollisionController::Capture(int i, int pocket) {
  PocketedThisStep = true;
  Balls->SetPocket(i, static_cast<std::int16_t>(pocket));
  // Half sunk at the pocket centre, on the bed.
  Positions[i] = PocketCentres[pocket - 1];
  Velocities[i] = {};
}

}  // namespace vellicor
