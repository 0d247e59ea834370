#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/polynomial_roots.h"

namespace vellicor {
namespace {

// Coefficients of prod (x - r_i) times lead, lowest power first.
std::vector<double> FromRoots(double lead, const std::vector<double>& rootsOf) {
  std::vector<double> c{lead};
  for (double r : rootsOf) {
    std::vector<double> next(c.size() + 1, 0.0);
    for (std::size_t k = 0; k < c.size(); ++k) {
      next[k + 1] += c[k];
      next[k] -= r * c[k];
    }
    c = next;
  }
  return c;
}

struct RootCase {
  const char* name;
  std::vector<double> coefficients;  // lowest power first
  double lo, hi;
  std::vector<double> expected;  // the roots in [lo, hi], ascending
  // Relative (to max(1, |root|)) tolerance: 1e-12 for simple roots, which
  // the bracketing narrows to a few ulps; a double root is only defined to
  // about sqrt(eps) ~ 1.5e-8 by the rounding of its coefficients, so 1e-7.
  double tolerance;
};

TEST(PolynomialRoots, KnownRootsTable) {
  const std::vector<RootCase> cases = {
      {"linear", {-3, 2}, -10, 10, {1.5}, 1e-12},
      {"constant has none", {2}, -10, 10, {}, 0},
      {"zero polynomial has none", {0, 0, 0}, -10, 10, {}, 0},
      {"quadratic", FromRoots(1, {-1, 2}), -10, 10, {-1, 2}, 1e-12},
      {"quadratic, negative lead", FromRoots(-3, {0.25, 0.5}), 0, 1, {0.25, 0.5}, 1e-12},
      {"quadratic without real roots", {1, 0, 1}, -10, 10, {}, 0},
      {"double root (tangent)", FromRoots(1, {0.3, 0.3}), 0, 1, {0.3}, 1e-7},
      {"cubic", FromRoots(2, {-0.5, 0.1, 4}), -1, 5, {-0.5, 0.1, 4}, 1e-12},
      {"cubic, one real root", {-1, 1, 0, 1}, -5, 5, {0.6823278038280193}, 1e-12},
      {"quartic, four roots", FromRoots(1, {0.01, 0.02, 0.5, 3}), 0, 10, {0.01, 0.02, 0.5, 3},
       1e-10},
      {"quartic, interval keeps two", FromRoots(1, {-2, 0.01, 0.02, 3}), 0, 1, {0.01, 0.02},
       1e-10},
      {"quartic without real roots", {5, 0, 3, 0, 1}, -10, 10, {}, 0},
      {"quartic with a double root", FromRoots(1, {0.2, 0.2, 1, 2}), 0, 10, {0.2, 1, 2}, 1e-7},
      {"quartic of two double roots", FromRoots(0.25, {0.1, 0.1, 0.7, 0.7}), 0, 1, {0.1, 0.7},
       1e-7},
      // Leading coefficients of zero: the degree drops.
      {"quartic that is a quadratic", {-1, 0, 1, 0, 0}, -2, 2, {-1, 1}, 1e-12},
      {"quartic that is linear", {-1, 2, 0, 0, 0}, -2, 2, {0.5}, 1e-12},
      // A tiny leading coefficient: the quadratic's roots barely move, the
      // far roots of the quartic lie outside the interval.
      {"nearly a quadratic", {-1, 0, 1, 0, 1e-20}, 0, 100, {1}, 1e-12},
      // Two balls of radius 0.05 grazing: distance^2 - 0.01 with the
      // relative position (0.1 + 1e-9, -1) and velocity (0, 1): roots at
      // t = 1 -/+ sqrt(0.01 - (0.1 + 1e-9)^2) are complex: no contact.
      {"grazing pair misses", {std::pow(0.1 + 1e-9, 2) + 1 - 0.01, -2, 1}, 0, 2, {}, 0},
      // Roots at the ends of the interval are in it.
      {"root at lo", FromRoots(1, {0, 1}), 0, 0.5, {0}, 1e-12},
      {"root at hi", FromRoots(1, {-1, 0.5}), 0, 0.5, {0.5}, 1e-12},
      {"widely spread scales", FromRoots(1e6, {1e-6, 1e3}), 0, 1e4, {1e-6, 1e3}, 1e-12},
  };
  for (const RootCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    double roots[kMaxPolynomialDegree];
    const int degree = static_cast<int>(rc.coefficients.size()) - 1;
    const int found = PolynomialRootsInInterval(rc.coefficients.data(), degree, rc.lo, rc.hi, roots);
    ASSERT_EQ(found, static_cast<int>(rc.expected.size()));
    for (int k = 0; k < found; ++k) {
      EXPECT_NEAR(roots[k], rc.expected[k], rc.tolerance * std::fmax(1.0, std::fabs(rc.expected[k])))
          << "root " << k;
    }
    const double smallest = SmallestPolynomialRoot(rc.coefficients.data(), degree, rc.lo, rc.hi);
    if (found > 0) {
      EXPECT_EQ(smallest, roots[0]);
    } else {
      EXPECT_GT(smallest, rc.hi);
    }
  }
}

// Many random quartics with known roots: every root in the interval is found
// once and in order; catches a piece between critical points being skipped.
TEST(PolynomialRoots, RandomQuarticsFindEveryRoot) {
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<double> r = {next() * 4 - 1, next() * 4 - 1, next() * 4 - 1, next() * 4 - 1};
    std::sort(r.begin(), r.end());
    // Roots closer than 1e-6 behave as a double root; keep them apart here.
    bool close = false;
    for (int k = 1; k < 4; ++k) close = close || r[k] - r[k - 1] < 1e-6;
    if (close) continue;
    const auto c = FromRoots(next() < 0.5 ? -0.7 : 1.3, r);
    double roots[kMaxPolynomialDegree];
    const int found = PolynomialRootsInInterval(c.data(), 4, -1.5, 3.5, roots);
    ASSERT_EQ(found, 4) << "trial " << trial;
    // Tolerance: a root of a quartic whose neighbours are d apart is
    // conditioned about 1/d^3; with d >= 1e-6 the error stays far below
    // 1e-6, which is still ten thousand times finer than a frame's travel.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(roots[k], r[k], 1e-6) << "trial " << trial;
  }
}

}  // namespace
}  // namespace vellicor
