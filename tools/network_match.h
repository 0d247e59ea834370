// vellicor-match --host / --join: the computer against the computer with the
// two sides in two processes, connected through the game's own network
// layer (src/net). Each process runs its own side's computer; the other
// side's decisions arrive as intents and reach the game through the seam
// every player uses (a PlayerSource of kind Outside). After every shot both
// sides exchange the table's hash; where they differ the host's table wins.
#pragma once

#include <cstdint>
#include <string>

#include "game/computer_source.h"
#include "net/link.h"
#include "physics/table_world.h"

namespace vellicor {

// A match that has not ended after this many shots is called unfinished.
inline constexpr int kMatchShotLimit = 300;

struct NetworkMatchOptions {
  bool Host = false;  // the host (player 1, breaks) or the guest (player 2)
  NetAddress Address;
  ComputerLevel Level = ComputerLevel::None;  // this side's computer
  long Matches = 1;                           // the host's
  unsigned long long Seed = 0;                // the host's
  PhysicsModel Physics = PhysicsModel::FixedTick;
  bool NineBall = false;
  // Where each match's record goes (DIR/match-M.jsonl), or "": none.
  std::string RecordDir;
  // How long the host waits for a guest, seconds.
  int WaitSeconds = 30;
  // Test-only: the guest moves a ball before taking the table's hash at
  // this shot (0: never), so that the hashes differ and the host's table
  // must put it right.
  int TestDifferAt = 0;
  // Test-only: the guest ends itself with SIGKILL as soon as it has sent
  // its first strike from this shot on, while the shot rolls (0: never).
  int TestDieAt = 0;
  // Test-only: the guest sends a decision for the host's player as soon as
  // the first match starts.
  bool TestHostile = false;
};

// Plays the matches; prints the per-match lines and the summary on standard
// output, the network's events on standard error. 0 when every match was
// played, 1 when the connection failed or broke.
int RunNetworkMatches(const NetworkMatchOptions& options);

}  // namespace vellicor
