// The one error type of the game: a code and the description the player sees.
// Creation steps throw it; only the game's entry catches it (one message box).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vellicor {

class GameError : public std::runtime_error {
 public:
  // cause: what went wrong underneath a creation step's fixed description
  // (the file that could not be read); not shown in the box, only logged.
  GameError(std::uint32_t code, const std::string& description, const std::string& cause = "")
      : std::runtime_error(description), code_(code), cause_(cause) {}
  std::uint32_t Code() const { return code_; }
  const char* Description() const { return what(); }
  const std::string& Cause() const { return cause_; }

 private:
  std::uint32_t code_;
  std::string cause_;
};

// Codes of the creation steps; platform failures (a file that cannot be read)
// use kPlatformError and name the file and the reason in the description.
inline constexpr std::uint32_t kErrorDevice = 0x80040001;
inline constexpr std::uint32_t kErrorBalls = 0x80040002;
inline constexpr std::uint32_t kErrorCollisionController = 0x80040003;
inline constexpr std::uint32_t kErrorTable = 0x80040004;
inline constexpr std::uint32_t kErrorBillboard = 0x80040005;
inline constexpr std::uint32_t kPlatformError = 0x80004005;

}  // namespace vellicor
