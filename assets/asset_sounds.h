// The four effect sounds, synthesised: decaying resonances for the hard
// ivory and wood, shaped noise for the contact itself. Each starts and ends
// on silence through short raised-cosine fades, so the start and the end of
// a play never click.
#pragma once

#include <cstdint>
#include <vector>

namespace vellicor::assets {

inline constexpr int kSampleRate = 44100;  // samples per second

std::vector<std::int16_t> BallOnBallSound();     // a short bright click
std::vector<std::int16_t> BallOnCushionSound();  // a dull thud
std::vector<std::int16_t> PocketSound();         // a hollow knock with a rattle
std::vector<std::int16_t> CueOnBallSound();      // a crisp tap

}  // namespace vellicor::assets
