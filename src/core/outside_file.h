// Reading a file that came from outside (a settings file, a match record, a
// scenario): opened without blocking, so that a FIFO or a device named in
// its place cannot hold the program at the open, and checked on the open
// descriptor, so that what is read is what was checked. Only a regular file
// is read.
#pragma once

#include <cstddef>
#include <string>

namespace vellicor {

struct OutsideFile {
  enum class Problem {
    None,
    Missing,     // no file by that name (open gave ENOENT)
    CannotOpen,  // open failed otherwise; Errno says why
    Directory,
    NotRegular,  // a FIFO, a device, a socket
    CannotRead,  // fstat or read failed; Errno says why
  };
  Problem What = Problem::None;
  int Errno = 0;
  // The file's first bytes, at most maxBytes + 1 of them: one byte past the
  // limit tells a file at the limit from a larger one, which the caller
  // refuses in its own words.
  std::string Text;
};

OutsideFile ReadOutsideFile(const std::string& path, std::size_t maxBytes);

// The problem in a few words ("is not a regular file", "cannot be read
// (Permission denied)"), empty for None.
std::string OutsideFileProblem(const OutsideFile& file);

}  // namespace vellicor
