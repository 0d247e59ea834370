#include "platform/sound_buffer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/error.h"

namespace vellicor {

int MixerVolume(int volume) {
  const double gain = std::pow(10.0, volume / 2000.0);
  return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

namespace {

std::uint32_t ReadLittle32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The mixer's wave reader allocates what a chunk header claims before it
// reads: a damaged 60-byte file asking for gigabytes must be refused here.
// Returns why the file is refused, or nothing for a file the mixer may read
// (anything that is not a RIFF wave goes to the mixer as it is).
std::string WaveChunkFault(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  char header[12];
  if (size < sizeof header || !in.read(header, sizeof header)) return {};
  if (std::string(header, 4) != "RIFF" || std::string(header + 8, 4) != "WAVE") return {};
  std::uint64_t at = sizeof header;
  char chunk[8];
  while (at + sizeof chunk <= size && in.read(chunk, sizeof chunk)) {
    const std::uint64_t length = ReadLittle32(chunk + 4);
    at += sizeof chunk;
    if (length > size - at) {
      return "a chunk claims " + std::to_string(length) + " bytes where the file has " +
             std::to_string(size - at) + " left";
    }
    at += length + (length & 1);
    in.seekg(static_cast<std::streamoff>(at));
  }
  return {};
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL probes ALSA on its own, and libasound prints every step of a failed
// probe (nine lines with no sound card) straight to standard error. The
// library's own switch for that printer is reached through the same copy of
// libasound that SDL loads; SDL's error text still tells why a device did
// not open, and the game prints that in its one line.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;  // no ALSA: nothing to quieten
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaError);
  }
  // Kept loaded: the handler must outlive every later use of the library.
}

bool OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

AudioAttempt TryRealAudio() {
  QuietAlsa();
  if (OpenAudio()) return {true, {}};
  return {false, SDL_GetError()};
}

void CloseAudio() {
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::AudioDevice() : AudioDevice(TryRealAudio()) {}

AudioDevice::AudioDevice(const AudioAttempt& attempt) {
  if (attempt.opened) return;
  // The environment's SDL_AUDIODRIVER would win over a normal hint.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (!OpenAudio())
    throw GameError(kPlatformError, std::string("Unable to open any audio device: ") + SDL_GetError());
  silent_ = true;
  std::fprintf(stderr, "Vellicor: no usable sound device (%s); the game runs silent.\n",
               attempt.reason.c_str());
}

AudioDevice::~AudioDevice() { CloseAudio(); }

int AudioDevice::ReserveChannel() {
  const int channel = channels_++;
  Mix_AllocateChannels(channels_);
  // Reserved channels are never taken by a "first free channel" play.
  Mix_ReserveChannels(channels_);
  return channel;
}

namespace {

// Why the file cannot be read at all, or nothing: the mixer's own word for a
// missing file only says that it got no stream.
std::string OpenFault(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
  struct stat info {};
  const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  ::close(fd);
  return folder ? "is a directory" : "";
}

}  // namespace

MixerSoundBuffer::MixerSoundBuffer(AudioDevice& device, const std::string& path) : chunk_(nullptr), channel_(-1) {
  if (const std::string fault = OpenFault(path); !fault.empty())
    throw GameError(kPlatformError, "Cannot load the sound '" + path + "': " + fault);
  if (const std::string fault = WaveChunkFault(path); !fault.empty())
    throw GameError(kPlatformError, "Cannot load the sound '" + path + "': " + fault);
  chunk_ = Mix_LoadWAV(path.c_str());
  if (!chunk_)
    throw GameError(kPlatformError, "Cannot load the sound '" + path + "': " + Mix_GetError());
  channel_ = device.ReserveChannel();
}

MixerSoundBuffer::~MixerSoundBuffer() {
  Mix_HaltChannel(channel_);
  Mix_FreeChunk(chunk_);
}

void MixerSoundBuffer::SetVolume(int volume) { Mix_Volume(channel_, MixerVolume(volume)); }

bool MixerSoundBuffer::IsPlaying() const { return Mix_Playing(channel_) != 0; }

void MixerSoundBuffer::PlayOnce() { Mix_PlayChannel(channel_, chunk_, 0); }

}  // namespace vellicor
