/*
 * Builds asset paths by plain concatenation and finds the executable's folder through
 * /proc/self/exe.
 */
#include "core/paths.h"

#include <unistd.h>

namespace vellicor {

std::string AssetPath(const std::string& appPath, const std::string& windowsName) {
  std::string path = appPath;
  for (char c : windowsName) path += c == '\\' ? '/' : c;
  return path;
}

std::string ExecutableFolder() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminator, so length bounds the copy; a failure falls back to the current
  // directory.
  if (length <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace vellicor
