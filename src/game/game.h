// Game: the match as a state machine of ten states, the rules, the launch and
// the meaning of the mouse, over the objects the start-up creates.
//
// State is split by lifetime: what lives for the run (collaborators, view
// size, cameras, stickers, arrow, options), what lives for one match
// (players, turn, winner, state) and what lives for one shot (read from the
// ball set and the collision controller by the rules). The game is a machine
// ticked once per frame by whoever owns the loop: each tick carries the state
// on from where the last one stopped to the next frame's end, and what a
// state is doing between two frames (which of its steps, how many frames of
// a flight or a show are left) is data, not a loop. Window input reaches the
// game only through GameControl, between two ticks, and never draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/math.h"
#include "game/computer_source.h"
#include "game/player_source.h"
#include "game/ports.h"
#include "game/rules.h"
#include "physics/pool_balls.h"
#include "physics/table_world.h"
#include "record/match_record.h"
#include "rules/shot_intent.h"
#include "table/pool_table.h"
#include "view/pool_billboard.h"
#include "view/pool_camera.h"
#include "view/screen_sticker.h"

namespace vellicor {

struct ReplayedMatch;

// Who holds a player's seat. What the game asks of a player goes to his
// source, never by his kind; the kind tells the tools and the tests.
enum class PlayerKind : std::int16_t {
  Person = 1,    // a player at this computer who aims and places with the mouse
  Computer = 2,  // the computer, which plays through the same states on its own
  Outside = 3,   // a source from outside the game (a remote player, a replay)
};

// How a record keeps a seat's holder, and the computer's level a recorded
// seat is played by (None: a person at this window; a remote player's
// record resumes with the person here in his seat).
RecordedPlayer RecordedPlayerOf(PlayerKind kind, ComputerLevel level);
ComputerLevel ComputerLevelFor(RecordedPlayer player);

struct PlayerRecord {
  PlayerKind Kind = PlayerKind::Person;
  // None while the table is open; Eight once the player's group is cleared.
  BallGroup Group = BallGroup::None;
};

// The sticker that names player 1 or 2.
constexpr Sticker PlayerSticker(int player) { return player == 2 ? Sticker::Player2 : Sticker::Player1; }

// Where a sticker's picture comes from and where it sits on the view.
struct StickerPlace {
  const char* File;  // after the asset folder, Windows style: "\\Messages\\Player1.dds"
  float X, Y;        // top-left corner, pixels of the view
  float Width, Height;
};

// The stickers' files and places for a view of viewWidth x viewHeight
// pixels (the ViewWidth / ViewHeight of the game, not the window's size).
PerSticker<StickerPlace> StickerPlaces(std::int32_t viewWidth, std::int32_t viewHeight);

// A sticker's place on a view of viewWidth x viewHeight pixels whose
// stickers were placed for startWidth x startHeight: the same place and
// size relative to the view, the picture drawn at Scaling x, y.
struct StickerFit {
  float X, Y;
  float ScaleX, ScaleY;
};
StickerFit FitSticker(const StickerPlace& start, std::int32_t startWidth, std::int32_t startHeight,
                      std::int32_t viewWidth, std::int32_t viewHeight);

// The hit point brought within the reach of a cue: half a ball radius from
// the centre, along its own direction; anything not finite is the centre.
CueHitPoint ClampHitPoint(const CueHitPoint& point);

class Game final : public GameControl {
 public:
  Game(Clock& clock, WindowPort& window, SoundPort& sound, FrameRenderer& renderer);

  // ---- Start-up, in this order (the creation of device, lights, sounds,
  // table meshes, ball meshes and pictures is the caller's and comes between).
  // The view's picture box in pixels: ViewWidth = width - 1, ViewHeight = height.
  void SetViewSize(std::int32_t pictureWidth, std::int32_t pictureHeight);
  // The view's picture box changed size after the start-up (the sharp view
  // draws at the view's own size): the viewport, both cameras' proportion,
  // and the stickers, which keep the place and size relative to the view
  // that they have at the start-up size. The caller sizes the device.
  void ResizeView(std::int32_t pictureWidth, std::int32_t pictureHeight);
  // Both cameras with their start poses and the view's proportion; camera 2
  // active, toggling off; the table's size 2 x 4.
  void CreateCameras();
  // The table that is drawn (its meshes made).
  void AttachTable(PoolTable& table);
  // The table world every shot is played in: its balls (BallCount from
  // them), and its geometry for the pockets and the bounds of play.
  void AttachWorld(TableWorld& world);
  // Places and sizes of the stickers from the view size (the picture
  // loading of each sticker is the caller's, with StickerPlaces).
  void PlaceStickers();
  // Releases what the caller created, called once by Shutdown (device,
  // pictures, sounds, in the order the caller needs).
  void SetReleaseHook(std::function<void()> release);

  // Runs the part of the start-up under the error trap: create (the
  // caller's creation steps and the Attach/Place calls above), NewGame, show
  // the window, the caller's loop of ticks, Shutdown. Any failure shows one
  // error box titled " Error", prints the same to standard error, shuts down
  // and returns 1; a normal end returns 0.
  int RunGuarded(const std::function<void()>& create, const std::function<void()>& show,
                 const std::function<void()>& loop);
  // One frame: the state goes on from where the last tick left it (the
  // window's events of this frame already handled) up to the end of the
  // next frame drawn, and says how the loop is to wait before the next
  // one. The first tick starts the handler of State.
  TickEvents Tick(const TickInputs& inputs);
  // The next tick starts the handler of `state` from its beginning,
  // whatever frame the machine stood in (the tools and tests, after setting
  // up a position). With only, the run ends when that handler does.
  void BeginHandler(GameState state, bool only);
  // The failure path's box and standard error line for this description.
  void ReportFailure(const std::string& description);
  // Releases everything once; later calls do nothing.
  void Shutdown();

  // ---- GameControl: what the window may do.
  void NewGame() override;
  void LaunchCueBall(float power) override;
  void HandleViewMouse(MouseButton button, float x, float y, float dx, float dy) override;
  void ToggleCamera() override;
  void RequestExit() override;
  void SetVolume(float volume) override;
  void SetNameEightBallPocket(bool on) override;
  void SetToggleCameraAfterLaunch(bool on) override;
  void SetOpponent(Opponent opponent) override;
  void SetFastForward(bool on) override { fastForward_ = on; }
  void SetCameraFlights(CameraFlights flights) override { flights_ = flights; }
  bool SkipShow() override;
  bool PersonAiming() const override;
  void TurnAim(float radians) override;
  bool ComputerPlays() const override;
  void SetPhysics(PhysicsModel model) override { nextModel_ = model; }
  bool HitPointInUse() const override { return world_ != nullptr && world_->Model() == PhysicsModel::Real; }
  CueHitPoint AimHitPoint() const override { return hitPoint_; }
  void SetAimHitPoint(const CueHitPoint& point) override;
  void SetGameType(GameType type) override { nextGameType_ = type; }
  void SetStyle(ViewStyle style) override { style_ = style; }
  void SetAimPower(float power) override { aimPower_ = power; }
  void SetGhostBall(bool on) override { ghostBall_ = on; }
  ViewStyle Style() const { return style_; }
  bool GhostBall() const { return ghostBall_; }
  // The drawn cue's line and strength: the shot's direction on the cloth,
  // and the strength shown to the player (the person's indicator, or the
  // computer's chosen strength once it shows it).
  Vector3 AimDirection() const { return stroke_ ? stroke_->Direction : AimLine(); }
  float ShownPower() const {
    if (stroke_) return stroke_->Power;
    return ComputerPlays() ? computerPower_ : aimPower_;
  }
  // The modern look's stroke: after the person's launch the cue swings
  // forward over a few frames and the strike is carried out as the tip meets
  // the ball. 0 while no stroke is under way, else how far it has come (0..1].
  float StrokeProgress() const;
  bool Stroking() const { return stroke_.has_value(); }
  void DeclarePushOut() override;
  bool PushOutOffered() const override;
  bool PushOutDeclared() const override;
  void AnswerPushOut(bool shoot) override;
  bool PushOutAnswerWanted() const override;
  bool ReplayAvailable() const override;
  void ReplayLastShot() override;
  bool Replaying() const override { return replayRolling_; }
  void EndReplay() override { replayStop_ = true; }
  std::string MatchRecordText() const override { return WriteMatchRecord(record_); }
  std::string OpenMatch(const std::string& path, bool watch) override;
  bool Watching() const override { return replayMode_ == ReplayMode::Watch; }
  void WatchStep(int shots) override { watchRequest_ = shots; }
  void LeaveWatching() override { leaveWatching_ = true; }
  void StartRemoteMatch(const RemoteMatch& match) override;
  void EndRemoteMatch() override;
  bool AimView(Vector3& eye, Vector3& cueBall) const override;
  bool LocalPlayerDecides() const override;
  OpponentTurn OpponentDoing() const override;
  RestingTable TableAtRest() const override;
  std::string AdoptTable(int shot, const RestingTable& table, std::uint64_t hostHash) override;
  void NoteResync(int shot, std::uint64_t guestHash) override;
  GameType CurrentGameType() const { return match_.Type; }
  // Each player's fouls in a row (nine-ball).
  const std::array<std::int16_t, 2>& Fouls() const { return match_.Fouls; }

  // ---- Computer players. Each takes effect at the next NewGame.
  // The level of either player (None: a person).
  void SetComputerLevel(int player, ComputerLevel level);
  ComputerLevel ComputerLevelOf(int player) const { return nextLevels_[player - 1]; }
  // The seed of the computers' randomness: same seed, same rack, same match.
  void SetComputerSeed(std::uint64_t seed) { computerSeed_ = seed; }
  PhysicsModel NextPhysicsModel() const { return nextModel_; }
  // Decide in the game's own thread (headless matches) instead of a worker.
  void SetComputerThinksInline(bool yes) { computerInline_ = yes; }
  // A source from outside the game (a remote player, a replay, a test's
  // script) for player 1 or 2 from the next NewGame on, in place of the
  // person or the computer; null gives the player back to them. The source
  // must outlive the matches it plays.
  void SetPlayerSource(int player, PlayerSource* source) { outsideSources_[player - 1] = source; }
  // The computer of player 1 or 2 in the current match, or null.
  ComputerSource* Computer(int player) { return computers_[player - 1].get(); }
  // Called once the game has carried out a player's decision (player 1 or
  // 2, the intent), whichever source it came from.
  std::function<void(int, const ShotIntent&)> OnIntent;
  // Called once a shot's balls are at rest and the rules have judged it,
  // before anything else happens at the table: where a match record takes
  // the table's hash.
  std::function<void()> OnRest;

  // ---- The record of the match in play: its header at each new game,
  // every intent the game carries out and the table's hash after every
  // shot (docs/match-record.md).
  const MatchRecord& Record() const { return record_; }
  // The hash of the table and the match as they stand (HashTableAtRest).
  std::uint64_t TableHash() const;
  // A network match's tables differed after the last shot and this side
  // now stands where the host's table does: the shot's line takes the hash
  // of the table as it stands, followed by a note of the guest's hash.
  void NoteResync(std::uint64_t guestHash);
  // A record already read and played again without a difference: the
  // match goes on from where it ends (the table after its last shot), or it
  // is watched shot by shot. They act at the next pump of the state loop.
  void ResumeRecord(const MatchRecord& record, const ReplayedMatch& replayed);
  void WatchRecord(const MatchRecord& record, std::shared_ptr<const ReplayedMatch> replayed);
  // While watching: the shot shown (0: the rack) and the hash of the
  // position shown, as the record's line for that shot has it.
  int WatchedShot() const { return watchedShot_; }
  std::uint64_t WatchedHash() const;
  // The record to watch once the game has started (the command line's).
  void WatchAtStart(const MatchRecord& record, std::shared_ptr<const ReplayedMatch> replayed);
  // The record to resume once the game has started (the command line's).
  void ResumeAtStart(const MatchRecord& record, std::shared_ptr<const ReplayedMatch> replayed);
  bool MatchInPlay() const override;

  // ---- The state handlers and the rules. Each carries its state on from
  // the step it stands at (step_) until it waits for the next frame or
  // leaves the state.
  void HandleRolling();
  void HandleStartTurn();
  void HandleAiming();
  void HandleGameOver();
  void HandleWaitNewGame();
  void HandleStartBallInHand();
  void HandleBallInHand();
  void HandleStartNominatePocket();
  void HandleNominatePocket();
  void HandleChooseColour();
  void HandleAnswerPushOut();
  void HandleReplay();
  // Decides the shot just played out: fouls, groups, turn, winner, next State.
  void EvaluateShot();

  // The point under the mouse (pixels of the view) on the horizontal plane
  // at height h (table units), seen through the active camera.
  Vector3 PickTablePoint(float x, float y, float h) const;

  // ---- What the frame renderer, the window and the tools read.
  const PoolCamera& Camera(int index) const { return cameras_[index - 1]; }
  const ScreenSticker& Sticker(vellicor::Sticker which) const { return stickers_[which]; }
  PlayerRecord Player(int index) const { return {kinds_[index - 1], match_.Groups[index - 1]}; }
  const PoolBillboard& Arrow() const { return arrow_; }
  PoolTable* Table() const { return table_; }
  PoolBalls* Balls() const { return balls_; }
  TableWorld* World() const { return world_; }
  int ActiveCamera() const { return activeCamera_; }  // 1 play camera, 2 top camera
  bool CameraToggleEnabled() const { return cameraToggleEnabled_; }
  // The camera a shot launched now would show: the top one when the launch
  // switches to it, else the active one.
  int CameraAfterLaunch() const;
  const Viewport& ViewRect() const { return viewRect_; }  // the device viewport
  std::int32_t ViewWidth() const { return viewWidth_; }    // pixels
  std::int32_t ViewHeight() const { return viewHeight_; }  // pixels
  float TableWidth() const { return tableWidth_; }          // table units
  float TableLength() const { return tableLength_; }        // table units
  const PocketTable& Pockets() const { return pockets_; }   // pocket p at index p - 1
  bool Running() const { return running_; }
  // A new game or the end of the run has cut the current loop short.
  bool AbortLoop() const { return abortLoop_; }
  std::uint32_t FrameTick() const { return frameTick_; }  // tick count at the frame's start, ms
  GameState State() const { return match_.State; }
  std::int16_t CurrentPlayer() const { return match_.CurrentPlayer; }
  std::int16_t Winner() const { return match_.Winner; }
  bool Foul() const { return match_.Foul; }
  PocketNumber NamedPocket() const { return match_.NamedPocket; }
  // The match as the game holds it (what tools and tests arrange with SetMatch).
  const GameMatch& Match() const { return match_; }
  // The rules' verdict on the last shot (why it was a foul, among others).
  const Verdict& LastVerdict() const { return lastVerdict_; }
  // What the panel shows beside the player label (the last shot's reason,
  // the balls each player has pocketed, the games each has won).
  const PanelNotes& Notes() const { return notes_; }
  Clock& GameClock() { return clock_; }

  // ---- The objects the start-up creates and the tools arrange: the cameras
  // fly and look through their own operations, the stickers and the arrow
  // are made, shown and hidden through theirs.
  PoolCamera& Camera(int index) { return cameras_[index - 1]; }
  PoolCamera& CurrentCamera() { return Camera(activeCamera_); }
  ScreenSticker& Sticker(vellicor::Sticker which) { return stickers_[which]; }
  PoolBillboard& Arrow() { return arrow_; }

  // ---- Setting up a position to play on from (the tools, the tests): the
  // match takes these values and the current loop is no longer cut short;
  // the balls stay where they are.
  void SetMatch(const GameMatch& match);
  // Makes camera 1 or 2 the active one, as a toggle or a launch does.
  void SelectCamera(int index);
  // Whether Tab may toggle the cameras now (the handlers switch it off while
  // a camera flies).
  void EnableCameraToggle(bool on) { cameraToggleEnabled_ = on; }

 private:
  static constexpr std::uint32_t kFrameMilliseconds = 25;  // shortest frame
  static constexpr int kFoulShowFrames = 21;
  static constexpr int kFlightFrames = 100;
  // Physics ticks per rolling frame while fast-forward is held.
  static constexpr int kFastForwardTicks = 4;
  // The top view: straight down on the table's centre, +x up the screen.
  static constexpr Vector3 kTopEye{0, 3, 0};
  static constexpr Vector3 kTopTarget{0, 0, 0};
  static constexpr Vector3 kTopUp{1, 0, 0};

  // The game's side of a player's turn, for his source.
  class Stage final : public TurnStage {
   public:
    explicit Stage(Game& game) : game_(game) {}
    const BallSnapshot& Balls() const override { return game_.balls_->BallRecords; }
    MatchState Match() const override { return game_.RulesMatch(); }
    bool BreakShot() const override { return game_.breakPending_; }
    PoolCamera& PlayCamera() override { return game_.Camera(1); }
    void LookFrom(const Vector3& eye, const Vector3& target) override { game_.Camera(1).LookAt(eye, target, {0, 1, 0}); }
    Vector3 CueBall() const override { return game_.balls_->GetPosition(0); }
    void CarryCueBall(const Vector3& centre) override { game_.balls_->SetPosition(0, centre); }
    void ShowPower(float power) override {
      game_.computerPower_ = power;
      game_.window_.ShowComputerPower(power);
    }
    void ShowHitPoint(const CueHitPoint& point) override {
      if (game_.HitPointInUse()) game_.hitPoint_ = ClampHitPoint(point);
    }
    Vector3 AimLine() const override { return game_.AimLine(); }
    bool StillWaiting() const override { return game_.StillIn(game_.waitingIn_); }
    void DrawFrame(bool guide) override;
    void DrawIdleFrame() override { game_.DrawUnpacedFrame(true); }
    bool Submit(const ShotIntent& intent) override { return game_.Submit(intent); }

   private:
    Game& game_;
  };

  void Dispatch(GameState state);
  PlayerSource& CurrentSource() const { return *sources_[match_.CurrentPlayer - 1]; }
  // Asks the current player's source for a decision of this kind while the
  // game waits in the present state.
  void AskCurrentPlayer(IntentKind kind);
  // The one way a decision changes the match: carried out when it fits the
  // state the game waits in, ignored otherwise (false).
  bool Submit(const ShotIntent& intent);
  // The horizontal line from camera 1's eye through the cue ball.
  Vector3 AimLine() const;
  // The play camera, when shown, moved out of the rails, the cushions and
  // the balls (ClearEye), keeping its direction; while aiming, with the cue
  // ball in sight and looked at.
  void KeepPlayCameraClear(bool aiming);
  BallSnapshot Snapshot() const { return balls_->BallRecords; }
  // ---- Replays. What a replay changes and puts back: the balls, the match,
  // the cameras, the stickers, the label, the record.
  enum class ReplayMode { None, Instant, Watch };
  struct LastShot {
    bool Valid = false;
    BallSnapshot Before{};  // the balls as the cue struck
    StrikeIntent Strike;
    std::array<PoolCamera, 2> Cameras{};  // as the balls started to roll
    std::int16_t ActiveCamera = 2;
  };
  struct ReturnPoint {
    bool Valid = false;
    BallSnapshot Balls{};
    GameMatch Match;
    PhysicsModel Model = PhysicsModel::FixedTick;
    std::array<PoolCamera, 2> Cameras{};
    std::int16_t ActiveCamera = 2;
    bool CameraToggle = false;
    PerSticker<bool> Stickers{};
    bool ArrowVisible = false;
    Vector3 ArrowPosition{};
    PlayerLabel Label;
    MatchRecord Record;
    int RecordedShots = 0;
    PanelNotes Notes;
    bool BreakPending = false;
    LastShot Shot;
    CueHitPoint Hit;
  };
  // A state in which the person at this window is asked for a decision, or
  // the match is over: a replay may start there and come back to it.
  bool ReturnableState() const;
  ReturnPoint SaveReturnPoint() const;
  void RestoreReturnPoint(const ReturnPoint& point);
  void TakeCameras(const std::array<PoolCamera, 2>& cameras);
  // Plays a strike from the balls before at normal speed, with the cameras
  // as they stand, frame by frame (the Replay state's rolling step); the
  // handler goes on when the balls stop or the player ends it, and leaves
  // when a new game or the end of the run cuts it short.
  void PlayStrikeAgain(const BallSnapshot& before, const StrikeIntent& strike);
  // The shot played again goes on rolling (a frame) or has come to rest
  // (the instant replay goes back to the match, the watching to its shot).
  void ReplayRollTest();
  void ReplayRollEnd();
  // Watching a saved match: its start, the test of its frames (the next
  // one, or back to the match), one frame after the window's events.
  void StartWatching();
  void WatchTest();
  void WatchFrame();
  void ShowWatchedPosition();
  // A network match is over before the rules decided it: no more turns.
  // Waits for a rolling shot or a replay to finish first (remoteEndPending_).
  void EndMatchWithoutWinner();

  // Nine-ball's intents, carried out when they fit the moment: the push-out
  // declared (or taken back) while aiming, and the answer to one.
  bool ApplyPushOut(bool declared);
  bool ApplyPushOutAnswer(bool shoot);
  // ---- The machine between two frames.
  // What the handler waits for when a tick ends.
  enum class Await {
    Nothing,       // the handler has left its state (or none has started)
    PacedFrames,   // framesLeft_ paced frames, then the handler at framesThen_
    SourceFrame,   // a frame the asked source shows its turn in (Step), then the handler at sourceThen_
    HandlerFrame,  // the handler's own next frame, at step_
  };
  // Carries on the frame the last tick ended with; false when that frame
  // is not the last of its kind (more of a flight, more of a source's turn).
  bool ResumeFrame();
  // Runs handlers, starting the one of State whenever the last has left,
  // until one waits for a frame (or the run ends).
  void RunUntilFrame();
  // The handler waits for `count` paced frames (the active camera moving
  // when updateCamera), each cut short by AbortLoop, then goes on at step
  // then; a new game or the end of the run leaves the handler instead.
  void AwaitFrames(int count, bool updateCamera, int then);
  // The handler's own next frame, paced or not, then the handler at step.
  void AwaitFrame(bool paced, int step);
  // The current source was asked for a decision: its frames first, if it
  // shows its turn in frames of its own, then the handler at step then.
  // False: it has none, and the handler goes on at once.
  bool AwaitSource(int then);
  // The handler has left its state.
  void Leave() { await_ = Await::Nothing; }
  // The unpaced frames of a state that waits for a decision, until the
  // state changes: true while they go on (the handler then returns).
  bool AwaitDecision(GameState state, bool updateCamera);
  // The wait for a decision ended without one to go on from: a replay or
  // the end of the match took over, and the handler leaves as it stands.
  bool DecisionCutShort() const;
  // The drawing that ends a frame: paced (the wait until 25 ms after the
  // frame's start) or unpaced (a yield).
  void EndPacedFrame();
  void DrawUnpacedFrame(bool updateCamera);
  // The wait that ends a paced frame: until 25 ms after its start.
  void PaceFrame();
  // The foul show: the foul sticker over 21 frames, then step then.
  // False: there is no foul to show and the handler goes on at once.
  bool AwaitFoulShow(int then);
  // Starts the top flight and returns its frame count (101 or 31).
  int StartTopFlight();
  // Flies camera 1 to the pose as the flights are set and returns the frames
  // to wait: the flight's and one more.
  int FlyCamera(const Vector3& eye, const Vector3& target, const Vector3& up);
  // The frames a flight lasts, and one more, as the flights are set.
  int FlightWait() const;
  // The frames of a sticker show of frames as the flights are set.
  int ShowFrames(int frames) const;
  // The loops that test State also end when the run ends.
  bool StillIn(GameState state) const { return running_ && match_.State == state; }
  void SetPlayerLabel(const PlayerLabel& label);
  // A label of this line for the current player (his number and his seat's
  // kind filled in).
  PlayerLabel LabelFor(LabelLine line, int fontSize) const;
  void ShowSticker(vellicor::Sticker which, bool visible) { Sticker(which).Visible = visible; }
  void HideAllStickers();
  // The label of the turn: the player, then his group or the ball on.
  PlayerLabel TurnLabel() const;
  // The match as the rules see it.
  MatchState RulesMatch() const;
  bool InsidePlayArea(const Vector3& p) const;
  int OtherPlayer() const { return 3 - match_.CurrentPlayer; }
  void PlayEffect(SoundEffect effect, float strength);

  Clock& clock_;
  WindowPort& window_;
  SoundPort& sound_;
  FrameRenderer& renderer_;
  std::function<void()> release_;
  bool shutDown_ = false;


  // ---- Run: collaborators, view, objects, options.
  PoolTable* table_ = nullptr;
  PoolBalls* balls_ = nullptr;
  TableWorld* world_ = nullptr;
  std::array<PoolCamera, 2> cameras_{};           // 1 play camera, 2 top camera
  PerSticker<ScreenSticker> stickers_{};
  PoolBillboard arrow_;
  Viewport viewRect_;                              // the device viewport
  std::int32_t viewWidth_ = 0;                     // pixels
  std::int32_t viewHeight_ = 0;                    // pixels
  std::int32_t startViewWidth_ = 0;                // the first view size, pixels
  std::int32_t startViewHeight_ = 0;
  float tableWidth_ = 0, tableLength_ = 0;         // table units
  PocketTable pockets_{};                          // pocket p at index p - 1
  float boundMinX_ = 0, boundMaxX_ = 0, boundMinZ_ = 0, boundMaxZ_ = 0;
  std::int32_t ballCount_ = 0;
  float volume_ = -2000;                           // hundredths of a decibel
  bool toggleCameraAfterLaunch_ = false;
  bool fastForward_ = false;
  CameraFlights flights_ = CameraFlights::Full;
  // The model NewGame gives the table world, and the hit point of the shot
  // being aimed (the centre after every strike).
  PhysicsModel nextModel_ = PhysicsModel::FixedTick;
  CueHitPoint hitPoint_;
  bool running_ = false;
  std::uint32_t frameTick_ = 0;                    // tick count at the frame's start, ms

  // ---- The machine: which handler runs, at which of its steps, and what
  // it waits for; what the tick ends with.
  bool started_ = false;
  GameState handler_ = GameState::StartTurn;
  int step_ = 0;
  Await await_ = Await::Nothing;
  int framesLeft_ = 0;
  bool framesCamera_ = false;
  int framesThen_ = 0;
  PlayerSource* asked_ = nullptr;
  TurnFrame sourceFrame_ = TurnFrame::Window;
  int sourceThen_ = 0;
  bool pacedNext_ = false;
  bool onlyHandler_ = false;
  TickEvents events_;

  // ---- Match: the one value that holds it (state, turn, groups, winner,
  // foul, the named pocket, the game and nine-ball's fouls, break and
  // push-out; the option of naming the eight's pocket), the seats' kinds,
  // the rule set and what it decided last. A replay's return point, a
  // resumed record and the host's table are copies of it.
  GameMatch match_;
  std::array<PlayerKind, 2> kinds_{PlayerKind::Person, PlayerKind::Person};
  const Rules* rules_ = &RulesFor(GameType::EightBall);
  GameType nextGameType_ = GameType::EightBall;  // from the next new game on
  ViewStyle style_ = ViewStyle::Classic;
  float aimPower_ = 0;       // the person's indicator, for the drawn cue
  float computerPower_ = 0;  // the computer's strength as last shown
  bool ghostBall_ = true;
  std::optional<StrikeIntent> stroke_;  // the person's strike, while the cue swings
  int strokeFrame_ = 0;
  // One frame of the stroke; the strike once the tip reaches the ball.
  void AdvanceStroke();
  Verdict lastVerdict_;
  PanelNotes notes_;  // the games won outlast a match; the rest does not
  bool abortLoop_ = false;
  std::int16_t activeCamera_ = 2;
  bool cameraToggleEnabled_ = false;

  // ---- Where each player's decisions come from: the person at this
  // window, or a computer (player 2 of kind 2 when chosen).
  std::array<ComputerLevel, 2> nextLevels_{ComputerLevel::None, ComputerLevel::None};
  PersonSource person_;
  std::array<std::unique_ptr<ComputerSource>, 2> computers_;
  std::array<PlayerSource*, 2> outsideSources_{nullptr, nullptr};
  std::array<PlayerSource*, 2> sources_{&person_, &person_};
  std::uint64_t computerSeed_ = 1;
  bool computerInline_ = false;
  bool breakPending_ = false;    // no shot struck yet in this match
  GameState waitingIn_ = GameState::Aiming;  // the state a source decides in
  Stage stage_{*this};

  // ---- The record and the replays.
  MatchRecord record_;
  int recordedShots_ = 0;
  LastShot lastShot_;
  ReplayMode replayMode_ = ReplayMode::None;
  bool replayRolling_ = false;  // a replayed shot rolls: any key or click ends it
  bool replayStop_ = false;
  ReturnPoint returnPoint_;
  std::shared_ptr<const ReplayedMatch> watched_;
  PhysicsModel watchedModel_ = PhysicsModel::FixedTick;
  int watchedShot_ = 0;
  int watchRequest_ = 0;
  bool leaveWatching_ = false;
  GameMatch watchedMatch_;
  PlayerLabel label_;
  MatchRecord startRecord_;
  std::shared_ptr<const ReplayedMatch> startWatch_;
  std::shared_ptr<const ReplayedMatch> startResume_;
  // A match against a player at another computer is in play; its end came
  // while a shot rolled or replayed and takes effect once that is done.
  bool remoteMatch_ = false;
  bool remoteEndPending_ = false;
};

}  // namespace vellicor
