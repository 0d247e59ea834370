// The effect loudness rule, the one-play-at-a-time rule, the silent effect
// of a missing file, and the real SDL_mixer path on the silent driver.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/sound_buffer.h"
#include "view/sound_effects.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

TEST(EffectVolume, FollowsTheLevelAndStrength) {
  struct Case {
    float strength, volume;
    std::optional<int> expected;
  } cases[] = {
      {1.0f, -4000, std::nullopt},  // Mute plays nothing, however strong
      {0.0f, -3000.5f, std::nullopt},
      {0.0f, -3000, -3000},  // Quiet is the lowest level that sounds
      {3.8333f / 5, -2000, -467},  // a launch at the starting power
      {0.5f, -2000, -1000},        // a pocketed ball
      {1.0f, -2000, 0},
      {7.3333f / 5, -1000, 0},  // capped at full volume
      {50.0f, -3000, 0},
      // Halves go to the even neighbour.
      {0.0f, -2000.5f, -2000},
      {0.0f, -2001.5f, -2002},
      {0.0f, -0.5f, 0},
      {0.25f, -1500.5f, -1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectVolume(c.strength, c.volume), c.expected)
        << "strength " << c.strength << " volume " << c.volume;
  }
}

class FakeBuffer : public SoundBuffer {
 public:
  void SetVolume(int volume) override { volumes.push_back(volume); }
  bool IsPlaying() const override {
    ++asked;
    return playing;
  }
  void PlayOnce() override {
    ++plays;
    playing = true;
  }
  std::vector<int> volumes;
  mutable int asked = 0;
  int plays = 0;
  bool playing = false;
};

// Hands out fake buffers and remembers the paths asked for; `missing` fails
// the way a real loader does.
struct FakeLoader {
  std::vector<std::string> paths;
  std::vector<FakeBuffer*> buffers;
  std::string missing;
  SoundBufferLoader Loader() {
    return [this](const std::string& path) -> std::unique_ptr<SoundBuffer> {
      paths.push_back(path);
      if (!missing.empty() && path.ends_with(missing))
        throw GameError(kPlatformError, "Cannot load the sound '" + path + "': no such file");
      auto buffer = std::make_unique<FakeBuffer>();
      buffers.push_back(buffer.get());
      return buffer;
    };
  }
};

TEST(SoundEffects, LoadsTheFourFilesInOrderAndPlaysOneAtATime) {
  FakeLoader fake;
  SoundEffects sounds(fake.Loader());
  sounds.InitSounds("/game");
  EXPECT_EQ(fake.paths, (std::vector<std::string>{"/game/BBH.wav", "/game/BTH.wav", "/game/PH.wav",
                                                  "/game/CBL.wav"}));
  FakeBuffer* cue = fake.buffers[3];
  ASSERT_EQ(sounds.Buffer(SoundEffect::Cue), cue);

  sounds.PlayEffect(SoundEffect::Cue, 3.8333f / 5, -2000);
  EXPECT_EQ(cue->plays, 1);
  EXPECT_EQ(cue->volumes, std::vector<int>{-467});
  // Still sounding: the louder event is dropped, not restarted.
  sounds.PlayEffect(SoundEffect::Cue, 2.0f, -2000);
  EXPECT_EQ(cue->plays, 1);
  EXPECT_EQ(cue->volumes, std::vector<int>{-467});
  cue->playing = false;
  sounds.PlayEffect(SoundEffect::Cue, 2.0f, -2000);
  EXPECT_EQ(cue->plays, 2);
  EXPECT_EQ(cue->volumes, (std::vector<int>{-467, 0}));

  // Mute touches no buffer at all.
  FakeBuffer* ball = fake.buffers[0];
  sounds.PlayEffect(SoundEffect::BallHit, 1.0f, -4000);
  EXPECT_EQ(ball->asked, 0);
  EXPECT_EQ(ball->plays, 0);
}

TEST(SoundEffects, AMissingFileSilencesOnlyItsOwnEffect) {
  FakeLoader fake;
  fake.missing = "PH.wav";
  SoundEffects sounds(fake.Loader());
  testing::internal::CaptureStderr();
  sounds.InitSounds("/game");
  const std::string note = testing::internal::GetCapturedStderr();
  EXPECT_NE(note.find("/game/PH.wav"), std::string::npos) << note;
  EXPECT_EQ(fake.paths.size(), 4u);  // the cue sound after it is still loaded
  EXPECT_EQ(sounds.Buffer(SoundEffect::Pocket), nullptr);
  sounds.PlayEffect(SoundEffect::Pocket, 0.5f, -2000);  // nothing to play, no crash
  for (SoundEffect effect : {SoundEffect::BallHit, SoundEffect::CushionHit, SoundEffect::Cue}) {
    auto* buffer = static_cast<FakeBuffer*>(sounds.Buffer(effect));
    ASSERT_NE(buffer, nullptr);
    sounds.PlayEffect(effect, 0.5f, -2000);
    EXPECT_EQ(buffer->plays, 1);
  }
}

TEST(MixerVolume, MapsDecibelsToTheMixerScale) {
  EXPECT_EQ(MixerVolume(0), 128);
  EXPECT_EQ(MixerVolume(-2000), 13);  // a tenth of the amplitude: 12.8
  EXPECT_EQ(MixerVolume(-3000), 4);   // 128 / 31.6 = 4.05
  EXPECT_EQ(MixerVolume(-10000), 0);
  EXPECT_EQ(MixerVolume(500), 128);  // never above full
}

// A tenth of a second of a 440 Hz tone, 16-bit mono.
void WriteTone(const fs::path& path) {
  std::vector<std::int16_t> samples(4410);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * ((i / 50) % 2 ? 1 : -1));
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(88200);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  out.write(reinterpret_cast<const char*>(samples.data()), data);
}

class MixerSound : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vellicor-sound-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    for (const char* name : {"BBH.wav", "BTH.wav", "CBL.wav"}) WriteTone(folder_ / name);
    std::ofstream(folder_ / "PH.wav") << "not a wave file";
    // A 60-byte wave whose data chunk claims 3.5 GiB: the mixer would try to
    // allocate all of it.
    std::ofstream huge(folder_ / "huge.wav", std::ios::binary);
    const char header[] = "RIFF\x34\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
                          "data\0\0\0\xe0";
    huge.write(header, sizeof header - 1);
    huge.write(std::string(16, '\0').data(), 16);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    unsetenv("SDL_AUDIODRIVER");
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  fs::path folder_;
};

TEST_F(MixerSound, PlaysOnTheSilentDriverWithoutASoundCard) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundEffects sounds;
  testing::internal::CaptureStderr();
  sounds.InitSounds(folder_.string());
  const std::string note = testing::internal::GetCapturedStderr();
  // The broken PH.wav is named and silenced; the others load.
  EXPECT_NE(note.find("PH.wav"), std::string::npos) << note;
  EXPECT_EQ(sounds.Buffer(SoundEffect::Pocket), nullptr);
  SoundBuffer* cue = sounds.Buffer(SoundEffect::Cue);
  ASSERT_NE(cue, nullptr);
  EXPECT_FALSE(cue->IsPlaying());
  sounds.PlayEffect(SoundEffect::Cue, 3.8333f / 5, -2000);
  EXPECT_TRUE(cue->IsPlaying());
  EXPECT_FALSE(sounds.Buffer(SoundEffect::BallHit)->IsPlaying());
  sounds.PlayEffect(SoundEffect::Pocket, 0.5f, -2000);  // silenced effect: nothing happens
}

TEST_F(MixerSound, FallsBackToSilenceWhenNoDeviceOpens) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  AudioDevice device;
  const std::string note = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(device.Silent());
  EXPECT_NE(note.find("runs silent"), std::string::npos) << note;
  // Buffers still load and play on the silent device.
  MixerSoundBuffer buffer(device, (folder_ / "BBH.wav").string());
  buffer.PlayOnce();
  EXPECT_TRUE(buffer.IsPlaying());
}

// The device tried ahead on a worker gives what trying it in place gives:
// the note at InitSounds (not before), the buffers, and a closed device when
// InitSounds never comes.
TEST_F(MixerSound, ADeviceTriedAheadIsTakenOverOrClosed) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    {
      testing::internal::CaptureStderr();
      SoundEffects sounds;
      sounds.OpenDeviceAhead();
      sounds.OpenDeviceAhead();  // a second call starts nothing more
      const std::string early = testing::internal::GetCapturedStderr();
      EXPECT_EQ(early.find("runs silent"), std::string::npos) << driver << ": " << early;
      testing::internal::CaptureStderr();
      sounds.InitSounds(folder_.string());
      const std::string note = testing::internal::GetCapturedStderr();
      EXPECT_EQ(note.find("runs silent") != std::string::npos, std::string(driver) != "dummy")
          << driver << ": " << note;
      SoundBuffer* cue = sounds.Buffer(SoundEffect::Cue);
      ASSERT_NE(cue, nullptr) << driver;
      cue->PlayOnce();
      EXPECT_TRUE(cue->IsPlaying()) << driver;
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << driver;
    {
      SoundEffects unused;
      unused.OpenDeviceAhead();
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << driver << ": a device opened ahead stayed open";
  }
}

TEST_F(MixerSound, AnUnreadableFileNamesItselfAndTheReason) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioDevice device;
  fs::create_directories(folder_ / "folder.wav");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"PH.wav", ""},
               {"absent.wav", "cannot be opened: No such file or directory"},
               {"folder.wav", "is a directory"},
               {"huge.wav", "claims"}};
  for (const auto& c : cases) {
    const std::string path = (folder_ / c.name).string();
    try {
      MixerSoundBuffer buffer(device, path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const GameError& e) {
      EXPECT_EQ(e.Code(), kPlatformError);
      const std::string text = e.Description();
      EXPECT_NE(text.find(path), std::string::npos) << text;
      EXPECT_GT(text.size(), path.size() + 30) << "no reason given: " << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace vellicor

namespace vellicor {
namespace {

// The build's own wave files are what the game loads at start-up.
TEST(MixerSoundFiles, TheBuildsWaveFilesLoadAndPlay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SoundEffects sounds;
    testing::internal::CaptureStderr();
    sounds.InitSounds(VELLICOR_BIN_DIR);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (SoundEffect effect :
         {SoundEffect::BallHit, SoundEffect::CushionHit, SoundEffect::Pocket, SoundEffect::Cue}) {
      ASSERT_NE(sounds.Buffer(effect), nullptr);
      sounds.PlayEffect(effect, 1.0f, -2000);
      EXPECT_TRUE(sounds.Buffer(effect)->IsPlaying());
    }
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vellicor
