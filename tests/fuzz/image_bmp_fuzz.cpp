// The BMP decoder on bytes in memory: any input is a picture or a GameError,
// never a crash, a read out of bounds or an allocation beyond the file's size.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodeBehindMagic(data, size, {'B', 'M'}, "fuzz.bmp");
  return 0;
}
