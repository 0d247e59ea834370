// Real roots of polynomials of degree up to four, as the event-based physics
// needs them: the times at which two balls touch (a quartic), a ball reaches
// a cushion's line (a quadratic) or one of its ends or a pocket (quartics),
// or changes its state (linear).
//
// The roots are looked for in a closed interval [lo, hi] only. The real roots
// of p lie one per interval between neighbouring real roots of p' (where p
// is monotonic), so the derivative's roots are found first, recursively, and
// each monotonic piece with a change of sign is then narrowed by Newton steps
// guarded by bisection. This never divides by a leading coefficient that may
// be tiny (a grazing pair of balls, a ball at rest, a quartic that is really
// a quadratic), needs no closed formula with its cancellations, and finds a
// double root (a tangent contact) where p touches zero at a root of p'.
#pragma once

namespace vellicor {

inline constexpr int kMaxPolynomialDegree = 4;

// p(x) = c[0] + c[1] x + ... + c[degree] x^degree.
double EvaluatePolynomial(const double* c, int degree, double x);

// The real roots of p in [lo, hi], ascending, into roots (room for
// kMaxPolynomialDegree); returns how many. degree 0..4; zero leading
// coefficients lower the degree. A polynomial that is zero everywhere has no
// roots here (callers treat "always touching" themselves). A root of even
// multiplicity counts when |p| there is within the rounding of evaluating p
// (see the source for the bound).
int PolynomialRootsInInterval(const double* c, int degree, double lo, double hi, double* roots);

// The smallest real root of p in [lo, hi], or a value above hi when there is
// none.
double SmallestPolynomialRoot(const double* c, int degree, double lo, double hi);

}  // namespace vellicor
