// The game's ports for the headless tools: a clock that jumps forward when
// the loop waits, so paced frames follow at once; a window with no window
// that runs a hook inside every pump; no sound; no frames. vellicor-match plays
// whole matches through them and vellicor-shot builds its frame over them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "game/game.h"
#include "game/ports.h"
#include "game/unseen_ports.h"
#include "physics/table_world.h"

namespace vellicor {

// No window: each pump runs the hook (which may drive the game through
// GameControl); after the pump limit it asks the game to exit, so that a run
// that goes wrong ends instead of hanging. Error boxes go to standard error.
class HiddenWindow final : public WindowPort {
 public:
  using Hook = std::function<void(GameControl&)>;

  void Connect(GameControl& control) { control_ = &control; }
  void OnEveryPump(Hook hook) { hook_ = std::move(hook); }
  void SetPumpLimit(std::uint64_t limit) { pumpLimit_ = limit; }

  void PumpEvents() override;
  void SetMousePointers(Pointer, Pointer, Pointer) override {}
  void SetPlayerLabel(const PlayerLabel&) override {}
  void DrawAimingGuide() override {}
  void ShowErrorBox(const std::string& title, const std::string& text) override;
  void ShowComputerPower(float) override {}
  void ShowPanelNotes(const PanelNotes&) override {}

 private:
  GameControl* control_ = nullptr;
  Hook hook_;
  std::uint64_t pumps_ = 0;
  std::uint64_t pumpLimit_ = 1'000'000;
};

// A whole game with no window, device or sound, set up as the start-up sets
// it up: a view of 766 x 424 pixels, the table world (with the physics
// model given) with the balls racked from rackNumber instead of the clock.
class HeadlessMatch {
 public:
  explicit HeadlessMatch(double rackNumber, PhysicsModel model = PhysicsModel::FixedTick);
  HeadlessMatch(const HeadlessMatch&) = delete;
  HeadlessMatch& operator=(const HeadlessMatch&) = delete;

  JumpingClock clock;
  HiddenWindow window;
  NoSound sound;
  NoFrames frames;
  TableWorld world;
  Game game;

  // The run under the game's error trap, frame by frame as the window runs
  // it (the hook in every pump), until the game's run ends: RunGuarded's
  // status.
  int Run();
};

}  // namespace vellicor
