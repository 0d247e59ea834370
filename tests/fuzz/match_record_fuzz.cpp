// A whole match record as the replay tool, --replay and the open dialog read
// it, then played again: any bytes are refused with one line or give a
// record that writes out and reads back as the same text, and whose replay
// ends (the same or with its difference), never a crash or undefined
// behaviour.
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "game/match_replay.h"
#include "record/match_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellicor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RecordReadResult read = ReadMatchRecord(text, "match.jsonl");
  if (!read.Record) {
    if (read.Error.empty() || read.Error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  const std::string written = WriteMatchRecord(*read.Record);
  const RecordReadResult again = ReadMatchRecord(written, "match.jsonl");
  if (!again.Record || WriteMatchRecord(*again.Record) != written) __builtin_trap();
  const ReplayedMatch replayed = ReplayRecord(*read.Record);
  for (const std::string& line : replayed.Lines) {
    if (line.find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
