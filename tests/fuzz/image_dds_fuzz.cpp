// The DDS decoder (uncompressed and DXT1/3/5) on bytes in memory: any input
// is a picture or a GameError, never a crash or a read out of bounds.
#include <algorithm>
#include <vector>

#include "core/error.h"
#include "fuzz_target.h"
#include "platform/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input is taken as this format: a file of it as it is, anything
  // else behind its magic, which is not the fuzzer's to find.
  const std::vector<std::uint8_t> magic = {'D', 'D', 'S', ' '};
  const bool hasMagic = size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
  std::vector<std::uint8_t> bytes(hasMagic ? 0 : magic.size() + size);
  if (hasMagic) {
    bytes.assign(data, data + size);
  } else {
    std::copy(magic.begin(), magic.end(), bytes.begin());
    for (std::size_t k = 0; k < size; ++k) bytes[magic.size() + k] = data[k];
  }
  try {
    const vellicor::Image image = vellicor::DecodeImage(bytes, "fuzz.dds");
    if (image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height) __builtin_trap();
  } catch (const vellicor::GameError&) {
  }
  return 0;
}
