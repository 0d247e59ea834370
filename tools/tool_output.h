// Standard output of the headless tools: a write that fails (a full disk, a
// file-size limit) is reported with its cause instead of passing unseen.
#pragma once

#include <stdexcept>
#include <string_view>

namespace vellicor {

// A write to standard output failed; the message names the cause.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file-size limit (ulimit -f) makes the kernel stop the process with
// SIGXFSZ at the first write past it. Ignored, the write fails with EFBIG
// instead and takes the same path as a full disk. Called first thing in main.
void LetOversizedWritesFail();

// Writes bytes to standard output; throws OutputError when they cannot all
// be written.
void WriteStandardOutput(std::string_view bytes);

// Flushes standard output; throws OutputError when that fails.
void FlushStandardOutput();

}  // namespace vellicor
