/*
 * Turns a record's replay into an exit status of 0 or 1, and writes a record through a
 * path.partial file that is then renamed into place.
 */
#include "match_records.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/text.h"
#include "game/match_replay.h"
#include "tool_output.h"

namespace vellicor {

int ReplayMatch(const MatchRecord& record, const std::function<void(const std::string&)>& printLine) {
  return ReplayRecord(record, printLine).Same ? 0 : 1;
}

void WriteRecordFile(const std::string& path, const MatchRecord& record) {
  const std::string partial = path + ".partial";
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  file << WriteMatchRecord(record);
  file.close();
  std::error_code error;
  // Checked after close, so a failed flush also counts; the partial file is removed and any error
  // from that removal is ignored.
  if (!file) {
    std::filesystem::remove(partial, error);
    throw OutputError("cannot write the record " + EscapeText(path));
  }
  std::filesystem::rename(partial, path, error);
  if (error) throw OutputError("cannot write the record " + EscapeText(path) + ": " + error.message());
}

}  // namespace vellicor
