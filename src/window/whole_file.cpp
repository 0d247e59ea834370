/*
 * Writes the text to the temporary with O_TRUNC, retrying after EINTR and continuing after short
 * writes, then calls fsync and close before renaming the temporary over the target.
 */
#include "window/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vellicor {

std::string ReplaceFileWhole(const std::string& temporary, const std::string& path, const std::string& text) {
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  // The write's errno is saved before fsync can change it, so a short write reports its own cause.
  const int saved = errno;
  const bool whole = done == text.size() && fsync(fd) == 0;
  if (close(fd) != 0 || !whole) {
    const std::string why = std::strerror(whole ? errno : saved);
    unlink(temporary.c_str());
    return why;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    unlink(temporary.c_str());
    return why;
  }
  return {};
}

}  // namespace vellicor
