#include "physics/polynomial_roots.h"

#include <cmath>
#include <limits>

namespace vellicor {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Horner's rule and, beside it, the sum of |c_k| |x|^k, the scale of the
// rounding error of the evaluation (Higham, "Accuracy and Stability of
// Numerical Algorithms", 5.1: |error| <= 2 n eps sum |c_k| |x|^k).
double EvaluateWithScale(const double* c, int degree, double x, double& scale) {
  double value = c[degree];
  scale = std::fabs(c[degree]);
  const double ax = std::fabs(x);
  for (int k = degree - 1; k >= 0; --k) {
    value = value * x + c[k];
    scale = scale * ax + std::fabs(c[k]);
  }
  return value;
}

// The root of p in [a, b], where p is monotonic and p(a), p(b) have opposite
// signs. Newton steps from the better end, a bisection whenever a step would
// leave the bracket or does not halve it; ends when the bracket is a few
// units in the last place wide.
double NarrowRoot(const double* c, const double* d, int degree, double a, double b, double pa) {
  double x = 0.5 * (a + b);
  double previousWidth = b - a;
  for (int iteration = 0; iteration < 200; ++iteration) {
    const double px = EvaluatePolynomial(c, degree, x);
    if (px == 0) return x;
    if ((px < 0) == (pa < 0)) {
      a = x;
      pa = px;
    } else {
      b = x;
    }
    const double width = b - a;
    if (width <= 4 * kEpsilon * std::fmax(std::fabs(a), std::fabs(b)) || width <= 1e-300) break;
    const double slope = EvaluatePolynomial(d, degree - 1, x);
    double next = slope != 0 ? x - px / slope : a + 0.5 * width;
    // Newton's step stays only when it lands strictly inside the bracket and
    // the bracket keeps shrinking fast; otherwise bisect.
    if (!(next > a && next < b) || width > 0.5 * previousWidth) next = a + 0.5 * width;
    previousWidth = width;
    x = next;
  }
  return x;
}

}  // namespace

double EvaluatePolynomial(const double* c, int degree, double x) {
  double value = c[degree];
  for (int k = degree - 1; k >= 0; --k) value = value * x + c[k];
  return value;
}

int PolynomialRootsInInterval(const double* c, int degree, double lo, double hi, double* roots) {
  while (degree > 0 && c[degree] == 0) --degree;
  if (degree <= 0 || !(lo <= hi)) return 0;
  if (degree == 1) {
    const double x = -c[0] / c[1];
    if (x >= lo && x <= hi) {
      roots[0] = x;
      return 1;
    }
    return 0;
  }

  double derivative[kMaxPolynomialDegree];
  for (int k = 1; k <= degree; ++k) derivative[k - 1] = k * c[k];
  // The ends of the monotonic pieces: lo, the critical points inside, hi.
  double points[kMaxPolynomialDegree + 1];
  points[0] = lo;
  const int critical = PolynomialRootsInInterval(derivative, degree - 1, lo, hi, points + 1);
  int count = critical + 1;
  if (points[count - 1] < hi) points[count++] = hi;

  int found = 0;
  auto add = [&](double x) {
    if (found > 0 && x <= roots[found - 1]) return;  // a root met from both sides
    roots[found++] = x;
  };
  double scale = 0;
  double previous = EvaluateWithScale(c, degree, points[0], scale);
  for (int i = 0; i < count; ++i) {
    const double x = points[i];
    const double value = i == 0 ? previous : EvaluateWithScale(c, degree, x, scale);
    // A root at the end of a piece: an exact zero, or a critical point where
    // p touches zero without crossing it (an even root). The tolerance is
    // the evaluation's error bound 2 n eps sum|c_k||x|^k (Higham) times 64,
    // to cover the rounding already in the coefficients, which are formed
    // from positions and velocities in a few operations each; far below any
    // gap the physics can show (a contact it invents or misses is a graze
    // of well under 1e-12 table units).
    const bool interior = i > 0 && i < count - 1;
    if (value == 0 || (interior && std::fabs(value) <= 128 * degree * kEpsilon * scale)) {
      add(x);
      // Counted here; a sign change the rounding shows next to it is the
      // same root.
      previous = 0;
      continue;
    } else if (i > 0 && (previous < 0) != (value < 0) && previous != 0) {
      add(NarrowRoot(c, derivative, degree, points[i - 1], x, previous));
    }
    previous = value;
  }
  return found;
}

double SmallestPolynomialRoot(const double* c, int degree, double lo, double hi) {
  double roots[kMaxPolynomialDegree];
  const int found = PolynomialRootsInInterval(c, degree, lo, hi, roots);
  if (found == 0) return hi + 1 + std::fabs(hi);
  return roots[0];
}

}  // namespace vellicor
