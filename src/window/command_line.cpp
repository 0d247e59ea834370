#include "window/command_line.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string_view>
#include <thread>

// POSIX declares environ in no header; it is passed to posix_spawnp so the opener inherits the
// game's environment, DISPLAY included.
extern char** environ;

namespace vellicor {
namespace {

// Control characters and bytes outside printable ASCII are shown as \xNN, so
// an argument cannot rewrite the terminal it is echoed to.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    // Backslash is escaped too, so a literal "\x41" typed in an argument cannot pass for an
    // escaped byte; ESC (0x1b) is shown as \x1b.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Four characters plus the terminating null: a backslash, x and two hex digits.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

namespace {

constexpr const char* kUsage =
    "Usage: vellicor [OPTION]...\n"
    "Three-dimensional eight-ball pool for two players, or one against the computer.\n"
    "\n"
    "For this run only (the settings kept in $XDG_CONFIG_HOME/vellicor/settings.json\n"
    "stay as they are):\n"
    "  --fullscreen       start in full screen\n"
    "  --windowed         start in a window\n"
    "  --language zh|en   menus and labels in Chinese or English\n"
    "  --display sharp|stretched\n"
    "                     the 3D view drawn at the window's size, or its start-up\n"
    "                     picture stretched over it\n"
    "  --style classic|modern\n"
    "                     the game's own look, or the modern one (a room, a cue,\n"
    "                     the standard ball sets)\n"
    "  --replay FILE      watch a saved match (a match record) shot by shot\n"
    "  --resume FILE      play on a saved match from where it stands\n"
    "\n"
    "  --help             show this help and end\n"
    "  --version          show the version and end\n";

}  // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv, RunChoices* choices) {
  // Nothing reaches choices until the loop ends without a refusal; refuse prints the line and
  // yields status 2.
  RunChoices parsed;
  auto refuse = [](const std::string& line) {
    std::fprintf(stderr, "vellicor: %s\n", line.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Accepted only as the sole argument, so "vellicor --help --windowed" is refused with status
    // 2.
    if (word == "--version" || word == "--help") {
      if (argc != 2) return refuse(std::string(word) + " takes no further argument");
      if (word == "--version") {
        std::printf("Vellicor %s\n", VELLICOR_VERSION);
      } else {
        std::fputs(kUsage, stdout);
      }
      return 0;
    }
    // Compared as whole words, so "--fullscreen=1" falls through to the unknown-argument refusal.
    if (word == "--fullscreen" || word == "--windowed") {
      parsed.fullScreen = word == "--fullscreen";
      continue;
    }
    // "--language en" or "--language=en".
    const std::string_view name = word.substr(0, word.find('='));
    // Without '=' find gives npos and name is the whole word; with "--language=en" name is
    // "--language" and the value starts one past its ten characters.
    if (name == "--replay" || name == "--resume") {
      std::optional<std::string>& file = name == "--replay" ? parsed.replay : parsed.resume;
      const std::string needs = std::string(name) + " needs a match record's file";
      // A name shorter than the word means an '=' was present. Otherwise the next argument is
      // taken whatever it looks like, so "--replay --help" names a file called --help.
      if (name.size() < word.size()) {
        file = std::string(word.substr(name.size() + 1));
      } else if (i + 1 < argc) {
        file = std::string(argv[++i]);
      } else {
        return refuse(needs);
      }
      // An empty name, as in "--replay=", is refused like a missing one.
      if (file->empty()) return refuse(needs);
      // Checked after each file, so either order is refused; a second --replay simply replaces the
      // first file.
      if (parsed.replay && parsed.resume) return refuse("--replay and --resume exclude each other");
      continue;
    }
    if (name == "--language" || name == "--display" || name == "--style") {
      // Each takes one of two words.
      struct Choice {
        std::string_view first, second;
      };
      // The first word of each pair maps to Chinese, Sharp or Classic, the second to English,
      // Stretched or Modern.
      const Choice choice = name == "--language"  ? Choice{"zh", "en"}
                            : name == "--display" ? Choice{"sharp", "stretched"}
                                                  : Choice{"classic", "modern"};
      const std::string allowed = std::string(choice.first) + " or " + std::string(choice.second);
      std::string_view value;
      if (name.size() < word.size()) {
        value = word.substr(name.size() + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return refuse(std::string(name) + " needs a value: " + allowed);
      }
      // The match is exact and case-sensitive, so "EN" is refused, and the rejected value is
      // echoed escaped.
      if (value != choice.first && value != choice.second) {
        return refuse(std::string(name) + " takes " + allowed + ", not '" + Escaped(value) + "'");
      }
      const bool first = value == choice.first;
      if (name == "--language") {
        parsed.language = first ? Language::Chinese : Language::English;
      } else if (name == "--display") {
        parsed.display = first ? DisplayMode::Sharp : DisplayMode::Stretched;
      } else {
        parsed.style = first ? ViewStyle::Classic : ViewStyle::Modern;
      }
      continue;
    }
    return refuse("unknown argument '" + Escaped(word) + "' (vellicor --help lists the options)");
  }
  if (choices != nullptr) *choices = parsed;
  return std::nullopt;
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
      // A percent sign, two hex digits and the terminating null.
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
  // The child's standard input, output and error all open /dev/null, so the opener neither reads
  // the terminal nor writes to it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  std::string argument = address;
  // posix_spawnp takes non-const char pointers, hence the writable copies, which outlive the call.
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
  // Destroyed whether or not the spawn succeeded; the child has already opened its own
  // descriptors.
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace vellicor
