#include "view/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

namespace vellicor {

namespace {

// Quiet is the lowest level that still sounds; Mute (-4000) is below it.
constexpr float kQuietestVolume = -3000;

std::size_t Slot(SoundEffect effect) { return static_cast<std::size_t>(effect); }

}  // namespace

std::optional<int> EffectVolume(float strength, float volume) {
  if (volume < kQuietestVolume) return std::nullopt;
  // Exact in double: a float times 2000 and a float sum need no rounding,
  // so nearbyint (default mode: halves to even) sees the true value.
  const double v = std::nearbyint(static_cast<double>(volume) + static_cast<double>(strength) * 2000.0);
  return static_cast<int>(std::min(v, 0.0));
}

SoundEffects::SoundEffects() = default;

SoundEffects::SoundEffects(SoundBufferLoader loader) : loader_(std::move(loader)) {}

SoundEffects::~SoundEffects() {
  // A device opened ahead that InitSounds never took is closed here.
  if (!attempt_.valid()) return;
  try {
    if (attempt_.get().opened) CloseAudio();
  } catch (const std::exception&) {
    // Nothing was opened.
  }
}

void SoundEffects::OpenDeviceAhead() {
  if (loader_ || attempt_.valid()) return;
  attempt_ = std::async(std::launch::async, TryRealAudio);
}

void SoundEffects::InitSounds(const std::string& appPath) {
  if (!loader_) {
    device_ = attempt_.valid() ? std::make_unique<AudioDevice>(attempt_.get()) : std::make_unique<AudioDevice>();
    loader_ = [device = device_.get()](const std::string& path) -> std::unique_ptr<SoundBuffer> {
      return std::make_unique<MixerSoundBuffer>(*device, path);
    };
  }
  // Order matters: a reserved mixer channel per file, in the game's order.
  const std::pair<SoundEffect, const char*> files[] = {
      {SoundEffect::BallHit, "BBH.wav"},
      {SoundEffect::CushionHit, "BTH.wav"},
      {SoundEffect::Pocket, "PH.wav"},
      {SoundEffect::Cue, "CBL.wav"},
  };
  for (const auto& [effect, file] : files) {
    try {
      buffers_[Slot(effect)] = loader_(appPath + "/" + file);
    } catch (const std::exception& e) {
      buffers_[Slot(effect)].reset();
      std::fprintf(stderr, "Vellicor: %s; that effect stays silent.\n", e.what());
    }
  }
}

void SoundEffects::PlayEffect(SoundEffect effect, float strength, float volume) {
  SoundBuffer* buffer = Buffer(effect);
  if (!buffer) return;
  const std::optional<int> level = EffectVolume(strength, volume);
  if (!level) return;
  // A buffer still sounding drops the new event: no restart, no louder play.
  if (buffer->IsPlaying()) return;
  buffer->SetVolume(*level);
  buffer->PlayOnce();
}

SoundBuffer* SoundEffects::Buffer(SoundEffect effect) const { return buffers_[Slot(effect)].get(); }

}  // namespace vellicor
