/*
 * Escapes byte by byte in one pass, so a multi-byte UTF-8 character becomes several \xHH groups.
 */
#include "core/text.h"

namespace vellicor {

std::string EscapeText(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Taken as unsigned so that bytes above 0x7F range over 128..255 for the tests and shifts;
    // 0xE9 gives \xe9.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte >= 0x20 && byte <= 0x7E) {
          out += c;
        } else {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        }
    }
  }
  return out;
}

}  // namespace vellicor
