#include "window/command_line.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string_view>
#include <thread>

extern char** environ;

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

void OpenAddressQuietly(const std::string& address) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // A missing opener fails here, silently.
  if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) == 0) {
    // The opener may wait for the browser; it is reaped aside.
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace vellicor
