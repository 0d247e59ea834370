// The narrow interfaces between the game module and the outside world.
//
// The game module reaches the clock, the window, the sound and the frame
// drawing only through these; the window reaches the game only through
// GameControl. The desktop build plugs in SDL, OpenGL and SDL_mixer; the
// tests plug in headless doubles so that a whole match runs in a unit test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/player_label.h"
#include "game/rules.h"
#include "physics/table_world.h"
#include "rules/rules.h"
#include "rules/shot_intent.h"
#include "view/sound_port.h"
#include "core/view_style.h"

namespace vellicor {

// Millisecond tick count and the time of day.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some start; wraps at 32 bits.
  virtual std::uint32_t TickCount() = 0;
  // Seconds since midnight, fractions included (drives the sticker pulse).
  virtual double SecondsSinceMidnight() = 0;
  // Gives the processor away for about this many milliseconds (0: just yield).
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Sleeps until the moment TickCount() reaches tick (a 32-bit count that
  // wraps, tick no more than 2^31 ms ahead). A clock that cannot returns
  // false at once and the caller polls with Sleep.
  virtual bool SleepUntilTick(std::uint32_t tick) = 0;
};

// Mouse pointer shapes over the view (the numbers are the design's codes).
enum class Pointer : std::int32_t {
  Default = 0,
  Arrow = 1,
  Cross = 2,
  SizeAll = 5,
  SizeNS = 7,
};

// The mouse buttons held over the view.
enum class MouseButton : std::int32_t {
  None = 0,
  Left = 1,
  Right = 2,
  Both = 3,
};

// What the panel tells beside the player label: why the last shot ended as
// it did (the window words it in the language in use), the balls each
// player has pocketed in this game and the games each has won since the
// program started.
struct PanelNotes {
  std::vector<VerdictLine> reason;  // empty: nothing to explain
  std::array<std::vector<int>, 2> pocketed;  // ball numbers, shot by shot
  GameType game = GameType::EightBall;       // the game they were pocketed in (their pictures)
  std::array<int, 2> gamesWon{0, 0};
  bool operator==(const PanelNotes&) const = default;
};

// Eight-ball in the standard set: the number whose picture ball index wears.
// The group of the red balls (1, 3, 7, 9, 10, 14, 15) wears the solids 1 to
// 7, the yellow one (2, 4, 5, 6, 11, 12, 13) the stripes 9 to 15, in the
// order of their indices; the rules see the same two groups.
constexpr int StandardEightPicture(int index) {
  constexpr std::array<int, 16> kPictures = {0, 1, 9, 2, 10, 11, 12, 3, 8, 4, 5, 13, 14, 15, 6, 7};
  return index >= 0 && index < 16 ? kPictures[static_cast<std::size_t>(index)] : index;
}

// What the game asks of its main window.
class WindowPort {
 public:
  virtual ~WindowPort() = default;
  // Handles every pending window event; input reaches the game through
  // GameControl from inside this call. The loop that ticks the game calls
  // it before each tick; the game itself never does.
  virtual void PumpEvents() = 0;
  // Pointers over the view: with no button, while dragging with the left
  // button, while dragging with the right button.
  virtual void SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag) = 0;
  // The player label under the view: what it says and its font size; the
  // window words it in its language.
  virtual void SetPlayerLabel(const PlayerLabel& label) = 0;
  // Draws the aiming guide, a vertical line down the middle of the view,
  // over the picture presented last.
  virtual void DrawAimingGuide() = 0;
  // One modal error box; blocks until the player dismisses it. Its text also
  // goes to standard error, so a failure without a display is not silent.
  virtual void ShowErrorBox(const std::string& title, const std::string& text) = 0;
  // The strength a computer player has chosen, shown on the power indicator
  // (table units per second); 0 gives the indicator back to the person.
  virtual void ShowComputerPower(float power) = 0;
  // The panel's notes have changed (a shot was judged, a new game began, a
  // shot was launched and the last one's reason is no longer news).
  virtual void ShowPanelNotes(const PanelNotes& notes) = 0;
};

// The game is a machine that whoever owns the loop (the window, a headless
// tool, a test) advances one frame at a time: the window's events, then
// Game::Tick, then the wait the tick asks for, and again.
//
// What the loop hands a tick: the clock as the frame began, before its
// events (read for a paced frame only; see TickEvents::PacedNext).
struct TickInputs {
  std::uint32_t FrameTick = 0;  // ms
};

// What a tick asks of the loop once it has drawn its frame.
struct TickEvents {
  enum class Wait {
    None,       // go on at once
    UntilTick,  // a paced frame: until the tick count reaches Until (25 ms after its start)
    Yield,      // an unpaced frame or an idle one: give the processor away for a millisecond
  };
  Wait WaitFor = Wait::None;
  std::uint32_t Until = 0;
  // The next frame is paced: read the clock for TickInputs before its events.
  bool PacedNext = false;
  // The run is over: no more events, no more ticks.
  bool Ended = false;
};

// Draws one frame of the game's current scene and presents it.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void RenderFrame() = 0;
};

// Who plays player 2 from the next new game on: a person, or the computer
// at one of its levels (the opponent menu's entries, in its order).
enum class Opponent : std::int32_t {
  Person = 0,
  ComputerLow = 1,
  ComputerMiddle = 2,
  ComputerHigh = 3,
  ComputerMaster = 4,
};

class PlayerSource;

// The table at rest after a shot as network play sends it when the two
// games' tables differ: every ball's placement and the match.
struct RestingTable {
  struct Ball {
    Matrix4 Matrix{};
    BallGroup Group = BallGroup::None;
    std::int16_t Pocket = 0;
    std::int16_t SinkCounter = 0;
  };
  std::array<Ball, kBallCount> Balls{};
  GameMatch Match;
};

// A match against a player at another computer: the window's network play
// seats him as an outside source and hears what the game carries out.
struct RemoteMatch {
  int LocalPlayer = 1;               // the person at this window
  PlayerSource* Remote = nullptr;    // the other player's turns
  double Rack = 0;                   // the host's rack number, in [0, 1)
  GameType Game = GameType::EightBall;
  PhysicsModel Physics = PhysicsModel::FixedTick;
  bool NameEightBallPocket = false;
  // Either player's decision once carried out; the table's hash once a shot
  // is at rest and judged (shot counted from 1).
  std::function<void(int player, const ShotIntent& intent)> OnIntent;
  std::function<void(int shot, std::uint64_t hash)> OnRest;
};

// What the window may do to the game: the operations its keys, menus and
// mouse call. They run inside WindowPort::PumpEvents, between two ticks,
// and never draw.
// How the camera's flights and the sticker shows play: Full, the start
// value, as the game has always played them; Fast in a quarter of their
// frames; Off cuts the camera to where a flight ends (the shows go as in
// Fast). With Fast or Off a key or a click during one ends it at once.
enum class CameraFlights : std::int8_t { Full, Fast, Off };

class GameControl {
 public:
  virtual ~GameControl() = default;
  virtual void NewGame() = 0;
  // power: the cue ball's speed in table units per second.
  virtual void LaunchCueBall(float power) = 0;
  // x, y in pixels of the view; dx, dy: motion over the view's width /
  // height times 0.2 (0 for a press).
  virtual void HandleViewMouse(MouseButton button, float x, float y, float dx, float dy) = 0;
  virtual void ToggleCamera() = 0;
  virtual void RequestExit() = 0;
  // Hundredths of a decibel: -4000 mute .. -1000 loud.
  virtual void SetVolume(float volume) = 0;
  virtual void SetNameEightBallPocket(bool on) = 0;
  virtual void SetToggleCameraAfterLaunch(bool on) = 0;
  virtual void SetOpponent(Opponent opponent) = 0;
  // While on, the rolling balls run several physics ticks per drawn frame.
  virtual void SetFastForward(bool on) = 0;
  // From the next flight on.
  virtual void SetCameraFlights(CameraFlights flights) = 0;
  // Ends the flight or sticker show in play at once, as if its frames had
  // run out, unless the flights are Full: the window calls it before it
  // acts on a key or a click, so that the input acts on what follows.
  // Whether it ended one.
  virtual bool SkipShow() = 0;
  // Whether the person at this computer is aiming now: the aiming keys act
  // only then.
  virtual bool PersonAiming() const = 0;
  // Turns the play camera around the cue ball by this angle (radians,
  // positive to the left), exactly, while the person aims with it.
  virtual void TurnAim(float radians) = 0;
  // Whether someone not at this window (the computer) plays the turn now:
  // the window then shows nothing addressed to the person (the launch and
  // strength tips).
  virtual bool ComputerPlays() const = 0;
  // The physics of the games from the next new game on: FixedTick, the
  // classic model (the start value), or Real, with spin.
  virtual void SetPhysics(PhysicsModel model) = 0;
  // Whether the game in play has spin: the hit point on the cue ball is
  // shown and set only then.
  virtual bool HitPointInUse() const = 0;
  // The hit point of the next shot; setting it keeps it within the reach
  // of a cue (half a radius from the centre) and works only while the
  // person aims in a game with spin.
  virtual CueHitPoint AimHitPoint() const = 0;
  virtual void SetAimHitPoint(const CueHitPoint& point) = 0;
  // The game from the next new game on (eight-ball at the start).
  virtual void SetGameType(GameType type) = 0;
  // The look of the view from the next frame on (Classic at the start).
  virtual void SetStyle(ViewStyle style) = 0;
  // The strength the person's indicator shows now (table units per second):
  // the modern look draws the cue back by it while the person aims.
  virtual void SetAimPower(float power) = 0;
  // The modern look's ghost ball and the object ball's line while aiming
  // (on at the start).
  virtual void SetGhostBall(bool on) = 0;
  // Nine-ball: the person at this computer may declare the coming shot a
  // push-out (or take the declaration back); PushOutOffered says whether he
  // may now, PushOutDeclared whether he has.
  virtual void DeclarePushOut() = 0;
  virtual bool PushOutOffered() const = 0;
  virtual bool PushOutDeclared() const = 0;
  // After the opponent's push-out, the person chooses: shoot from where the
  // balls lie (true) or pass the shot back (false); PushOutAnswerWanted says
  // whether that choice is his to make now.
  virtual void AnswerPushOut(bool shoot) = 0;
  virtual bool PushOutAnswerWanted() const = 0;

  // The match's record and its replays.
  // Whether the last shot can be played again now: a shot was played and
  // the person here is asked for a decision, or the match is over.
  virtual bool ReplayAvailable() const = 0;
  virtual void ReplayLastShot() = 0;
  // A shot played again rolls: any key or click ends it (EndReplay).
  virtual bool Replaying() const = 0;
  virtual void EndReplay() = 0;
  // The record of the match in play as its file's text.
  virtual std::string MatchRecordText() const = 0;
  // Opens a saved match to go on with (watch false) or to watch: empty, or
  // the one line saying why it cannot be opened (nothing else happens).
  virtual std::string OpenMatch(const std::string& path, bool watch) = 0;
  // A match whose record holds a decision and that is not over: what the
  // window keeps as the last match when the game ends.
  virtual bool MatchInPlay() const = 0;
  // Watching a saved match: shots > 0 plays the next shot, < 0 steps back
  // one; LeaveWatching goes back to the match in play, or a new one.
  virtual bool Watching() const = 0;
  virtual void WatchStep(int shots) = 0;
  virtual void LeaveWatching() = 0;

  // Network play. StartRemoteMatch begins a new game at once with the
  // match's rack and options, the remote player's turns from its source
  // and the person here in the other chair. EndRemoteMatch (the other side
  // left, fell silent or broke the protocol, or the person here left): the
  // source and the hooks are let go and the match ends as a decided one
  // does, without a winner unless the rules already named one: no more
  // shots (a shot still rolling is played out and judged first), the table
  // and the record stay for saving and replaying, and the next new game is
  // an ordinary one.
  virtual void StartRemoteMatch(const RemoteMatch& match) = 0;
  virtual void EndRemoteMatch() = 0;
  // While the person here aims: the play camera's eye and the cue ball it
  // looks over, for the watcher at the other computer.
  virtual bool AimView(Vector3& eye, Vector3& cueBall) const = 0;
  // In a network match: the game waits for the decision of the player at
  // this window (a decision of the other's now is out of turn).
  virtual bool LocalPlayerDecides() const = 0;
  // In a network match: what the other player decides now (None when it is
  // not his decision the game waits for, and outside a network match).
  virtual OpponentTurn OpponentDoing() const = 0;
  // When the two tables differ after a shot the host's wins. TableAtRest:
  // the table and the match as they stand (the host reads it as each shot
  // comes to rest, to send should the guest's hash differ).
  virtual RestingTable TableAtRest() const = 0;
  // The guest takes the host's table after shot `shot`: empty, or the one
  // line why not, and then nothing changed (the table does not give
  // hostHash, or a decision was made here since that shot). Its record
  // closes the shot with the host's hash and notes its own after it; the
  // turn starts again from the host's table.
  virtual std::string AdoptTable(int shot, const RestingTable& table, std::uint64_t hostHash) = 0;
  // The host: its record notes after shot `shot` that the guest's table,
  // of hash guestHash, was replaced by this one.
  virtual void NoteResync(int shot, std::uint64_t guestHash) = 0;
};

}  // namespace vellicor
