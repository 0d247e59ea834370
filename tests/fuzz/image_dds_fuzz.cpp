// The DDS decoder (uncompressed and DXT1/3/5) on bytes in memory: any input
// is a picture or a GameError, never a crash or a read out of bounds.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodeBehindMagic(data, size, {'D', 'D', 'S', ' '}, "fuzz.dds");
  return 0;
}
