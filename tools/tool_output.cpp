/*
 * Turns a failed write or flush of standard output into an OutputError that names its errno cause.
 */
#include "tool_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace vellicor {

namespace {

[[noreturn]] void Fail(int error) {
  throw OutputError(std::string("standard output: cannot be written (") +
                    (error != 0 ? std::strerror(error) : "unknown cause") + ")");
}

}  // namespace

void LetOversizedWritesFail() { std::signal(SIGXFSZ, SIG_IGN); }

void WriteStandardOutput(std::string_view bytes) {
  // Cleared first, so a failure that sets no errno reads "unknown cause" rather than an older
  // error.
  errno = 0;
  // ferror also catches an error left on the stream by an earlier call.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout)) Fail(errno);
}

void FlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail(errno);
}

}  // namespace vellicor
