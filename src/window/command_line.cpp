#include "window/command_line.h"

#include <cstdio>
#include <string_view>

namespace vellicor {
namespace {

// Control characters and bytes outside printable ASCII are shown as \xNN, so
// an argument cannot rewrite the terminal it is echoed to.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("Vellicor %s\n", VELLICOR_VERSION);
    return 0;
  }
  const std::string_view word = argv[1];
  if (word == "--version") {
    std::fprintf(stderr, "vellicor: --version takes no further argument\n");
  } else {
    std::fprintf(stderr, "vellicor: unknown argument '%s' (the game takes none; --version shows its version)\n",
                 Escaped(word).c_str());
  }
  return 2;
}

std::string WebAddress(const std::string& setting, const std::string& appPath) {
  if (!setting.empty()) return setting;
  std::string address = "file://";
  for (unsigned char c : appPath + "/help/index.html") {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      address += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      address += hex;
    }
  }
  return address;
}

}  // namespace vellicor
