#include "asset_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "procedural.h"

namespace vellicor::assets {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

class Synth {
 public:
  explicit Synth(double seconds)
      : samples_(static_cast<std::size_t>(seconds * kSampleRate), 0.0) {}

  // A struck resonance: frequency in hertz, decay time constant in seconds,
  // starting at `start` seconds.
  void Mode(double frequency, double amplitude, double decay, double start = 0) {
    for (std::size_t i = Begin(start); i < samples_.size(); ++i) {
      const double t = Time(i) - start;
      samples_[i] += amplitude * std::exp(-t / decay) * std::sin(kTwoPi * frequency * t);
    }
  }

  // A burst of noise through a one-pole low-pass (cutoff in hertz); a
  // high-pass is the noise minus its low-passed self.
  void Noise(double amplitude, double decay, double cutoff, bool highPass, std::uint64_t seed,
             double start = 0) {
    Random random(seed);
    const double k = 1 - std::exp(-kTwoPi * cutoff / kSampleRate);
    double low = 0;
    for (std::size_t i = Begin(start); i < samples_.size(); ++i) {
      const double t = Time(i) - start;
      const double white = random.Signed();
      low += k * (white - low);
      const double filtered = highPass ? white - low : low;
      samples_[i] += amplitude * std::exp(-t / decay) * filtered;
    }
  }

  // Fades in and out over these many seconds, scales the peak to `peak` of
  // full scale and quantises.
  std::vector<std::int16_t> Finish(double fadeIn, double fadeOut, double peak) {
    const std::size_t n = samples_.size();
    const auto in = static_cast<std::size_t>(fadeIn * kSampleRate);
    const auto out = static_cast<std::size_t>(fadeOut * kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
      double gain = 1;
      if (i < in) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in);
      const std::size_t fromEnd = n - 1 - i;
      if (fromEnd < out)
        gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEnd) / out);
      samples_[i] *= gain;
    }
    double largest = 0;
    for (double s : samples_) largest = std::max(largest, std::fabs(s));
    const double scale = largest > 0 ? peak * 32767.0 / largest : 0;
    std::vector<std::int16_t> pcm(n);
    for (std::size_t i = 0; i < n; ++i)
      pcm[i] = static_cast<std::int16_t>(std::lround(samples_[i] * scale));
    return pcm;
  }

 private:
  static double Time(std::size_t i) { return static_cast<double>(i) / kSampleRate; }
  static std::size_t Begin(double start) {
    return static_cast<std::size_t>(std::ceil(start * kSampleRate));
  }
  std::vector<double> samples_;
};

}  // namespace

std::vector<std::int16_t> BallOnBallSound() {
  // Phenolic balls ring high and die fast.
  Synth s(0.12);
  s.Mode(2650, 1.0, 0.010);
  s.Mode(3900, 0.7, 0.007);
  s.Mode(5350, 0.45, 0.005);
  s.Mode(7100, 0.25, 0.004);
  s.Noise(0.6, 0.003, 3000, true, 11);
  return s.Finish(0.0008, 0.030, 0.85);
}

std::vector<std::int16_t> BallOnCushionSound() {
  // Rubber and cloth swallow the highs: low partials and dark noise.
  Synth s(0.25);
  s.Mode(95, 1.0, 0.060);
  s.Mode(160, 0.6, 0.040);
  s.Mode(260, 0.3, 0.025);
  s.Noise(1.4, 0.015, 500, false, 23);
  return s.Finish(0.002, 0.080, 0.8);
}

std::vector<std::int16_t> PocketSound() {
  // The knock of the ball on the pocket's wooden box, then a few ever
  // softer bounces as it settles.
  Synth s(0.45);
  s.Mode(310, 1.0, 0.045);
  s.Mode(520, 0.5, 0.030);
  s.Mode(880, 0.25, 0.015);
  s.Noise(0.7, 0.008, 1500, false, 37);
  const double bounces[][2] = {{0.085, 0.45}, {0.150, 0.3}, {0.200, 0.2}, {0.238, 0.12}, {0.265, 0.07}};
  std::uint64_t seed = 41;
  for (const auto& bounce : bounces) {
    s.Mode(1900, bounce[1], 0.006, bounce[0]);
    s.Mode(340, bounce[1] * 0.8, 0.020, bounce[0]);
    s.Noise(bounce[1] * 0.5, 0.003, 2500, true, seed++, bounce[0]);
  }
  return s.Finish(0.001, 0.100, 0.8);
}

std::vector<std::int16_t> CueOnBallSound() {
  // Leather tip on the ball: a short woody tap, less ring than two balls.
  Synth s(0.11);
  s.Mode(1250, 1.0, 0.009);
  s.Mode(2100, 0.6, 0.006);
  s.Mode(3400, 0.3, 0.004);
  s.Noise(0.8, 0.004, 2000, true, 53);
  return s.Finish(0.0008, 0.030, 0.85);
}

}  // namespace vellicor::assets
