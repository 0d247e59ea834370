// vellicor-replay: a match record (docs/match-record.md) played again from
// its rack through the game's states, rules and table world, the table's
// hash checked after every shot. One line per shot on standard output.
//
//   vellicor-replay FILE
//
// Exit status: 0 when every shot ends as recorded; 1 at the first shot that
// does not (its line says "differs" and how); 2 for bad arguments or a
// record that cannot be read (one line on standard error naming the file,
// the line and the problem).
#include <cstdio>
#include <string>

#include "match_records.h"
#include "tool_output.h"

int main(int argc, char** argv) {
  vellicor::LetOversizedWritesFail();
  if (argc != 2) {
    std::fprintf(stderr, "vellicor-replay: one match record is needed (usage: vellicor-replay FILE)\n");
    return 2;
  }
  const vellicor::RecordReadResult read = vellicor::ReadMatchRecordFile(argv[1]);
  if (!read.Record) {
    std::fprintf(stderr, "vellicor-replay: %s\n", read.Error.c_str());
    return 2;
  }
  try {
    const int status = vellicor::ReplayMatch(
        *read.Record, [](const std::string& line) { vellicor::WriteStandardOutput(line + "\n"); });
    vellicor::FlushStandardOutput();
    return status;
  } catch (const vellicor::OutputError& error) {
    std::fprintf(stderr, "vellicor-replay: %s\n", error.what());
    return 1;
  }
}
