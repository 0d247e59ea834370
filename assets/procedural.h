// Deterministic randomness for the generated assets. The standard library's
// distributions differ between implementations, so everything here is our
// own integer arithmetic: the same seed gives the same bytes everywhere.
#pragma once

#include <cmath>
#include <cstdint>

namespace vellicor::assets {

// splitmix64: a well-mixed 64-bit hash of its input.
inline std::uint64_t Hash64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Uniform in [0, 1) from a hash.
inline double Unit(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

// A stream of uniform numbers.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  double Next() { return Unit(Hash64(state_++)); }
  // Uniform in [-1, 1).
  double Signed() { return Next() * 2 - 1; }

 private:
  std::uint64_t state_;
};

// Value noise in [0, 1) on a lattice that repeats every `period` cells in
// both directions: u, v in [0, 1) cover one period, so a picture filled with
// it tiles without a seam.
inline double TileNoise(double u, double v, int periodX, int periodY, std::uint64_t seed) {
  const double x = u * periodX, y = v * periodY;
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  auto lattice = [&](int cx, int cy) {
    const auto wx = static_cast<std::uint64_t>(((cx % periodX) + periodX) % periodX);
    const auto wy = static_cast<std::uint64_t>(((cy % periodY) + periodY) % periodY);
    return Unit(Hash64(seed * 0x100000001B3ull ^ (wx << 32) ^ wy));
  };
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  const double tx = smooth(x - fx), ty = smooth(y - fy);
  const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
  const double bottom =
      lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

// Sum of octaves of TileNoise, base periods doubling, amplitudes halving;
// result in [0, 1).
inline double TileFractal(double u, double v, int periodX, int periodY, int octaves,
                          std::uint64_t seed) {
  double sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * TileNoise(u, v, periodX << o, periodY << o, seed + static_cast<std::uint64_t>(o));
    weight += amplitude;
    amplitude *= 0.5;
  }
  return sum / weight;
}

}  // namespace vellicor::assets
