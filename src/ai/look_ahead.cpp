// Looking one pot ahead (spin, eight-ball, the high level): the best pots
// are also worth the pot they leave next, played out.
#include "ai/shot_planner.h"

#include <algorithm>
#include <vector>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

namespace {

// Looking one pot ahead (spin, high level): the best pots whose next pot is
// played out, the next lines tried for each (the easiest), and the weight of
// the next pot's own position value 0..1.
constexpr int kAheadCandidates = 10;
constexpr int kAheadLines = 4;
constexpr double kAheadWeight = 60;

}  // namespace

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

}  // namespace vellicor
