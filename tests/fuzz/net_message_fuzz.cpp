// One packet as the network match receives it, on either channel (the
// input's first byte picks it): any bytes are refused with one line or give a
// message whose encoding reads back as the same message, never a crash, a
// deep recursion or undefined behaviour.
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "net/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellicor;
  if (size == 0) return 0;
  const NetChannel channel = (data[0] & 1) != 0 ? NetChannel::Unreliable : NetChannel::Reliable;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const DecodedMessage decoded = DecodeMessage(bytes, channel);
  if (!decoded.Message) {
    if (decoded.Error.empty() || decoded.Error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  // What was accepted is a message of ours: written out and read again it
  // is the same message.
  const std::string again = EncodeMessage(*decoded.Message);
  const DecodedMessage second = DecodeMessage(again, channel);
  if (!second.Message || EncodeMessage(*second.Message) != again) __builtin_trap();
  return 0;
}
