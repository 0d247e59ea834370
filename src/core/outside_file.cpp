/*
 * Opens one descriptor, inspects it with fstat and reads it, returning every outcome in an
 * OutsideFile instead of throwing. Errno is kept only for failures of open, fstat or read.
 * OutsideFileProblem turns that record into the short phrase a caller adds to its own message.
 */
#include "core/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellicor {

OutsideFile ReadOutsideFile(const std::string& path, std::size_t maxBytes) {
  OutsideFile file;
  // O_CLOEXEC keeps the descriptor from child programs, and O_NOCTTY stops a terminal from
  // becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    file.Errno = errno;
    file.What = errno == ENOENT ? OutsideFile::Problem::Missing : OutsideFile::Problem::CannotOpen;
    return file;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    file.Errno = errno;
    file.What = OutsideFile::Problem::CannotRead;
  } else if (S_ISDIR(info.st_mode)) {
    file.What = OutsideFile::Problem::Directory;
  } else if (!S_ISREG(info.st_mode)) {
    file.What = OutsideFile::Problem::NotRegular;
  } else {
    const std::size_t limit = maxBytes + 1;
    // The reservation is capped at limit, so a huge reported size reserves no more than limit
    // bytes.
    if (info.st_size > 0) file.Text.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
    char buffer[1 << 14];
    while (file.Text.size() < limit) {
      const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - file.Text.size()));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        file.Errno = errno;
        file.What = OutsideFile::Problem::CannotRead;
        // A failed read drops the bytes already read, so Text is empty whenever What is
        // CannotRead.
        file.Text.clear();
        break;
      }
      if (got == 0) break;
      file.Text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return file;
}

std::string OutsideFileProblem(const OutsideFile& file) {
  switch (file.What) {
    case OutsideFile::Problem::None: return {};
    case OutsideFile::Problem::Missing:
    case OutsideFile::Problem::CannotOpen: return std::string("cannot be opened (") + std::strerror(file.Errno) + ")";
    case OutsideFile::Problem::Directory: return "is a directory";
    case OutsideFile::Problem::NotRegular: return "is not a regular file";
    case OutsideFile::Problem::CannotRead: return std::string("cannot be read (") + std::strerror(file.Errno) + ")";
  }
  return {};
}

}  // namespace vellicor
