// Headless doubles of the game's ports, and a whole game assembled from them,
// so that matches, rules and the simulator run with no window, device or
// sound: a clock that jumps forward when the game waits, a window port that
// delivers scripted input at chosen pumps, a silent sound that records what
// it was asked to play, and a frame renderer that only counts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/ports.h"
#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "physics/table_world.h"
#include "window/label_text.h"

namespace vellicor {

// Time stands still until the game sleeps; a sleep jumps forward by its
// length (a yield by 1 ms), so paced loops run at once and their ticks
// still show the pacing.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint32_t startTick = 0) : now_(startTick) {}
  std::uint32_t TickCount() override { return now_; }
  double SecondsSinceMidnight() override { return seconds_; }
  void Sleep(std::uint32_t milliseconds) override;
  bool SleepUntilTick(std::uint32_t) override { return false; }

  // Moves time on, as slow work inside a frame would.
  void Advance(std::uint32_t milliseconds) { now_ += milliseconds; }
  void SetSecondsSinceMidnight(double seconds) { seconds_ = seconds; }
  std::uint64_t SleepCalls() const { return sleepCalls_; }

 private:
  std::uint32_t now_;
  double seconds_ = 0;
  std::uint64_t sleepCalls_ = 0;
};

// Delivers input through GameControl at chosen pumps (pump n is the n-th
// call of PumpEvents, counted from 1) and records what the game shows.
class ScriptedWindow final : public WindowPort {
 public:
  using Action = std::function<void(GameControl&)>;

  void Connect(GameControl& control) { control_ = &control; }
  // Runs action inside pump number pump.
  void At(std::uint64_t pump, Action action) { script_.emplace(pump, std::move(action)); }
  // Runs inside every pump, after the actions scheduled for it.
  void OnEveryPump(Action action) { everyPump_ = std::move(action); }
  // After this many pumps the window asks the game to exit, so that a test
  // whose script goes wrong ends instead of hanging.
  void SetPumpLimit(std::uint64_t limit) { pumpLimit_ = limit; }

  void PumpEvents() override;
  void SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag) override;
  void SetPlayerLabel(const PlayerLabel& label) override;
  void DrawAimingGuide() override { ++guideLines; }
  void ShowErrorBox(const std::string& title, const std::string& text) override;
  void ShowComputerPower(float power) override { shownPower = power; }
  void ShowPanelNotes(const PanelNotes& shown) override {
    notes = shown;
    if (!shown.reason.empty()) reasons.push_back(VerdictText(shown.reason, Language::Chinese));
  }

  std::uint64_t Pumps() const { return pumps_; }
  bool HitPumpLimit() const { return hitLimit_; }

  struct Pointers {
    Pointer normal = Pointer::Default, leftDrag = Pointer::Default, rightDrag = Pointer::Default;
    friend bool operator==(const Pointers&, const Pointers&) = default;
  };
  Pointers pointers;
  int labelFontSize = 0;
  std::string labelCaption;
  std::vector<std::string> captions;  // every caption, in order, worded in Chinese
  std::vector<PlayerLabel> labels;    // every label as the game meant it, in order
  PanelNotes notes;                    // the panel's notes as shown last
  std::vector<std::string> reasons;    // every reason shown (Chinese), in order
  std::uint64_t guideLines = 0;
  float shownPower = 0;  // the computer's strength on the indicator, 0 for none
  std::vector<std::pair<std::string, std::string>> errorBoxes;  // title, text

 private:
  GameControl* control_ = nullptr;
  std::multimap<std::uint64_t, Action> script_;
  Action everyPump_;
  std::uint64_t pumps_ = 0;
  std::uint64_t pumpLimit_ = 1'000'000;
  bool hitLimit_ = false;
};

class SilentSound final : public SoundPort {
 public:
  struct Played {
    SoundEffect effect;
    float strength;
    float volume;  // hundredths of a decibel
  };
  void PlayEffect(SoundEffect effect, float strength, float volume) override {
    played.push_back({effect, strength, volume});
  }
  std::vector<Played> played;
};

class CountingRenderer final : public FrameRenderer {
 public:
  void RenderFrame() override {
    ++frames;
    if (onFrame) onFrame();
  }
  std::uint64_t frames = 0;
  std::function<void()> onFrame;
};

// A whole game with headless ports, created as the start-up creates it: a
// view of 766 x 424 pixels, the 2 x 4 table, the balls racked from a fixed
// number instead of the clock.
class HeadlessGame {
 public:
  explicit HeadlessGame(double rackNumber = 0.5, std::uint32_t startTick = 0);
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  FakeClock clock;
  ScriptedWindow window;
  SilentSound sound;
  CountingRenderer renderer;
  TableWorld world;
  PoolBalls& balls = world.Balls();
  PoolCollisionController& collisions = world.Collisions();
  Game game;
};

// The run under the game's error trap, frame by frame as the window runs it
// (the scripted pumps between the ticks, the fake clock's waits, which take
// no time), until the game's run ends: RunGuarded's status.
int RunHeadless(HeadlessGame& h);
// The handler of `state` from its beginning, frame by frame until it leaves
// its state (or is cut short), as one call of a handler used to run.
void RunHandler(HeadlessGame& h, GameState state);

// Pixel of the view under which the world point p lies, through the active camera.
void ScreenOf(const Game& game, const Vector3& p, float& x, float& y);

}  // namespace vellicor
