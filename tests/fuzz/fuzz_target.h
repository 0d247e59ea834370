// The one entry every fuzz target defines. libFuzzer calls it with each input;
// replay_main.cpp calls it with the stored inputs, so that the normal test
// suite replays the seeds and every crasher found without libFuzzer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Decodes the input as a picture of the format whose magic is given: a file
// of it as it is, anything else behind the magic, which is not the fuzzer's
// to find. Any input is a picture or a GameError, never a crash.
inline void DecodeBehindMagic(const std::uint8_t* data, std::size_t size,
                              const std::vector<std::uint8_t>& magic, const std::string& name) {
  const bool hasMagic = size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
  std::vector<std::uint8_t> bytes;
  if (!hasMagic) bytes = magic;
  bytes.insert(bytes.end(), data, data + size);
  try {
    const vellicor::Image image = vellicor::DecodeImage(bytes, name);
    if (image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height) __builtin_trap();
  } catch (const vellicor::GameError&) {
  }
}
