// PocketNumber: one of the table's six pockets by its number, or no pocket.
// The numbers run 1, 2, 3 up the +x side (from -z to +z) and 4, 5, 6 down
// the -x side; a player names the eight's pocket by one, and records and the
// network carry it. Only a number from 1 to 6 makes a pocket, so whatever
// crosses from the window, the computer, a record or a peer names a real
// pocket or none at all, never a seventh.
//
// The physics' own per-ball pocket fields (BallRecord, ShotOutcome) stay
// plain numbers: they are what the collision controller writes tick by tick.
#pragma once

#include <cstdint>

namespace vellicor {

inline constexpr int kPocketCount = 6;

class PocketNumber {
 public:
  // No pocket.
  constexpr PocketNumber() = default;
  // The pocket numbered number; no pocket when it is not 1 to 6.
  static constexpr PocketNumber Of(int number) {
    return number >= 1 && number <= kPocketCount ? PocketNumber(number) : PocketNumber();
  }

  constexpr bool IsPocket() const { return number_ != 0; }
  // 1 to 6, or 0 for no pocket (as records and messages write it).
  constexpr std::int16_t Number() const { return number_; }
  // Into a PocketTable (pool_table.h); only for a pocket.
  constexpr int Index() const { return number_ - 1; }

  friend constexpr bool operator==(PocketNumber, PocketNumber) = default;

 private:
  explicit constexpr PocketNumber(int number) : number_(static_cast<std::int16_t>(number)) {}
  std::int16_t number_ = 0;
};

}  // namespace vellicor
