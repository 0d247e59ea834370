// The game's run: start-up pieces, the machine that runs the handlers frame
// by frame, the failure path, the pieces every handler shares, NewGame and
// the window's setters.
#include "game/game.h"

#include <cstdio>
#include <exception>

#include "core/error.h"

namespace vellicor {

// Each state maps to its own name; a value outside the enum falls through to "Unknown".
const char* GameStateName(GameState state) {
  switch (state) {
    case GameState::Rolling: return "Rolling";
    case GameState::StartTurn: return "StartTurn";
    case GameState::Aiming: return "Aiming";
    case GameState::GameOver: return "GameOver";
    case GameState::WaitNewGame: return "WaitNewGame";
    case GameState::StartBallInHand: return "StartBallInHand";
    case GameState::BallInHand: return "BallInHand";
    case GameState::StartNominatePocket: return "StartNominatePocket";
    case GameState::NominatePocket: return "NominatePocket";
    case GameState::ChooseColour: return "ChooseColour";
    case GameState::AnswerPushOut: return "AnswerPushOut";
    case GameState::Replay: return "Replay";
  }
  return "Unknown";
}

// Each sticker is centred across the view with x = (w - width) / 2, e.g. w = 800 and the 305-wide
// Player1 gives 247.5. Red and Yellow sit 100 px either side of centre, since (w - 77 - 200) / 2
// is (w - 77) / 2 - 100. Rows: (h - 84) / 2 centres a sticker, and (h + 90) / 2 puts its top 45 px
// below centre, e.g. 345 for h = 600.
PerSticker<StickerPlace> StickerPlaces(std::int32_t viewWidth, std::int32_t viewHeight) {
  // Floating point on purpose: an odd difference leaves a half pixel.
  const float w = static_cast<float>(viewWidth);
  const float h = static_cast<float>(viewHeight);
  return {{{
      {"\\Messages\\Player1.dds", (w - 305) / 2, (h - 84) / 2, 305, 84},
      {"\\Messages\\Player2.dds", (w - 316) / 2, (h - 84) / 2, 316, 84},
      {"\\Messages\\FreeBall.dds", (w - 335) / 2, (h + 90) / 2, 335, 65},
      {"\\Messages\\EightBall.dds", (w - 355) / 2, (h + 90) / 2, 355, 83},
      {"\\Messages\\Wins.dds", (w - 176) / 2, (h + 90) / 2, 176, 64},
      {"\\Messages\\Breaks.dds", (w - 260) / 2, (h + 90) / 2, 260, 65},
      {"\\Messages\\Foul.dds", (w - 161) / 2, (h - 65) / 2, 161, 65},
      {"\\Messages\\ChooseColour.dds", (w - 387) / 2, (h - 43) / 2 + 60, 387, 43},
      {"\\Messages\\Red.dds", (w - 77 - 200) / 2, (h - 33) / 2 + 110, 77, 33},
      {"\\Messages\\Yellow.dds", (w - 131 + 200) / 2, (h - 33) / 2 + 110, 131, 33},
      {"\\Messages\\PushOut.dds", (w - 300) / 2, (h + 90) / 2, 300, 65},
      {"\\Messages\\TwoFouls.dds", (w - 320) / 2, (h - 65) / 2 - 80, 320, 65},
  }}};
}

// A Computer kind with level None has no computer entry, so it is recorded as a person.
RecordedPlayer RecordedPlayerOf(PlayerKind kind, ComputerLevel level) {
  if (kind == PlayerKind::Outside) return RecordedPlayer::Remote;
  if (kind == PlayerKind::Person) return RecordedPlayer::Person;
  switch (level) {
    case ComputerLevel::Low: return RecordedPlayer::ComputerLow;
    case ComputerLevel::Middle: return RecordedPlayer::ComputerMiddle;
    case ComputerLevel::High: return RecordedPlayer::ComputerHigh;
    case ComputerLevel::Master: return RecordedPlayer::ComputerMaster;
    case ComputerLevel::None: break;
  }
  return RecordedPlayer::Person;
}

// The inverse of RecordedPlayerOf for the computer entries; Person and Remote give None.
ComputerLevel ComputerLevelFor(RecordedPlayer player) {
  switch (player) {
    case RecordedPlayer::ComputerLow: return ComputerLevel::Low;
    case RecordedPlayer::ComputerMiddle: return ComputerLevel::Middle;
    case RecordedPlayer::ComputerHigh: return ComputerLevel::High;
    case RecordedPlayer::ComputerMaster: return ComputerLevel::Master;
    case RecordedPlayer::Person:
    case RecordedPlayer::Remote: break;
  }
  return ComputerLevel::None;
}

Game::Game(Clock& clock, WindowPort& window, SoundPort& sound, FrameRenderer& renderer)
    : clock_(clock), window_(window), sound_(sound), renderer_(renderer) {}

// The start position is scaled by the ratio of the present view to the start view, e.g. from
// 800x600 to 1600x1200 gives sx = sy = 2 and doubles X and Y. The size is not scaled here; the
// ratios are returned for the sprite.
StickerFit FitSticker(const StickerPlace& start, std::int32_t startWidth, std::int32_t startHeight,
                      std::int32_t viewWidth, std::int32_t viewHeight) {
  const float sx = static_cast<float>(viewWidth) / static_cast<float>(startWidth);
  const float sy = static_cast<float>(viewHeight) / static_cast<float>(startHeight);
  return {start.X * sx, start.Y * sy, sx, sy};
}

// The usable width is one less than the picture's. Only the first call with a non-zero width
// records the start size, so every later resize scales against that first view.
void Game::SetViewSize(std::int32_t pictureWidth, std::int32_t pictureHeight) {
  viewHeight_ = pictureHeight;
  viewWidth_ = pictureWidth - 1;
  if (startViewWidth_ == 0) {
    startViewWidth_ = viewWidth_;
    startViewHeight_ = viewHeight_;
  }
  viewRect_.X = 0;
  viewRect_.Y = 0;
  viewRect_.Width = static_cast<std::uint32_t>(viewWidth_);
  viewRect_.Height = static_cast<std::uint32_t>(viewHeight_);
  viewRect_.MinZ = 0;
  viewRect_.MaxZ = 1;
}

// The aspect is height over width, taken in double. Camera 1 is the play camera and camera 2 the
// top view. The run starts on the top view with toggling off until NewGame turns it on.
void Game::CreateCameras() {
  const float aspect =
      static_cast<float>(static_cast<double>(viewHeight_) / static_cast<double>(viewWidth_));
  Camera(1).CreateCamera({0, 0.5f, -2}, {0, 0.1f, -1}, {0, 1, 0}, 10, 0.01f, aspect);
  Camera(2).CreateCamera(kTopEye, kTopTarget, kTopUp, 10, 0.01f, aspect);
  activeCamera_ = 2;
  cameraToggleEnabled_ = false;
  tableWidth_ = kTableWidth;
  tableLength_ = kTableLength;
}

// Stickers are laid out for the start view and then scaled to the present one, so each keeps its
// relative place. Its pixel size stays as at start and only the sprite's Scaling changes.
void Game::ResizeView(std::int32_t pictureWidth, std::int32_t pictureHeight) {
  SetViewSize(pictureWidth, pictureHeight);
  const float aspect =
      static_cast<float>(static_cast<double>(viewHeight_) / static_cast<double>(viewWidth_));
  Camera(1).SetAspect(aspect);
  Camera(2).SetAspect(aspect);
  const auto places = StickerPlaces(startViewWidth_, startViewHeight_);
  for (const vellicor::Sticker which : kAllStickers) {
    ScreenSticker& sticker = Sticker(which);
    const StickerPlace& p = places[which];
    const StickerFit fit = FitSticker(p, startViewWidth_, startViewHeight_, viewWidth_, viewHeight_);
    // The picture keeps its pixels; the sprite scales it.
    sticker.PlaceSticker(fit.X, fit.Y, p.Width, p.Height, sticker.BaseColour);
    sticker.Scaling = {fit.ScaleX, fit.ScaleY};
  }
}

void Game::AttachTable(PoolTable& table) { table_ = &table; }

// The ball set and its count are cached here; later code reads balls_ and pockets_ without going
// through the world.
void Game::AttachWorld(TableWorld& world) {
  world_ = &world;
  balls_ = &world.Balls();
  ballCount_ = balls_->GetCount();
  float pocketRadius = 0;  // the collision controller's business, not the game's
  world.Table().GetPockets(pockets_, pocketRadius);
  world.Table().GetPlayBounds(boundMinZ_, boundMaxZ_, boundMinX_, boundMaxX_);
}

// Unlike ResizeView, this lays stickers out for the present view size, unscaled and in full white.
void Game::PlaceStickers() {
  const auto places = StickerPlaces(viewWidth_, viewHeight_);
  for (const vellicor::Sticker which : kAllStickers) {
    const StickerPlace& p = places[which];
    Sticker(which).PlaceSticker(p.X, p.Y, p.Width, p.Height, 0xFFFFFFFFu);
  }
}

void Game::SetReleaseHook(std::function<void()> release) { release_ = std::move(release); }

// Order: create, NewGame, an optional record to watch or resume, show, then the loop. Any
// std::exception from these steps ends in the error box, Shutdown and 1; otherwise Shutdown runs
// and 0 is returned. Clearing onlyHandler_ lets RunUntilFrame start handler after handler.
int Game::RunGuarded(const std::function<void()>& create, const std::function<void()>& show,
                     const std::function<void()>& loop) {
  onlyHandler_ = false;
  try {
    create();
    NewGame();
    if (startWatch_) WatchRecord(startRecord_, std::move(startWatch_));
    if (startResume_) {
      ResumeRecord(startRecord_, *startResume_);
      startResume_.reset();
    }
    show();
    loop();
  } catch (const std::exception& error) {
    // The box shows only the step's own description; the file behind it
    // still reaches standard error, so that a player can tell what is missing.
    if (const auto* gameError = dynamic_cast<const GameError*>(&error); gameError && !gameError->Cause().empty())
      std::fprintf(stderr, "Vellicor: %s\n", gameError->Cause().c_str());
    ReportFailure(error.what());
    Shutdown();
    return 1;
  }
  Shutdown();
  return 0;
}

// Each tick starts with empty events. The frame start is taken from the inputs only when the
// previous tick asked for a paced frame. pacedNext_ is cleared, then set again by whatever wait
// the handler leaves, and reported back to the caller.
TickEvents Game::Tick(const TickInputs& inputs) {
  events_ = {};
  // A paced frame's 25 ms count from before its events.
  if (pacedNext_) frameTick_ = inputs.FrameTick;
  pacedNext_ = false;
  if (ResumeFrame()) RunUntilFrame();
  events_.PacedNext = pacedNext_;
  return events_;
}

// Returns false while the present wait needs another frame, and true when the handler has been
// dispatched or nothing was awaited, so that RunUntilFrame may start the next handler.
bool Game::ResumeFrame() {
  switch (await_) {
    // Every tick draws one paced frame. For a count of 3, the ticks leave 2, then 1, then 0, and
    // the handler resumes at framesThen_ after exactly three frames.
    case Await::PacedFrames:
      if (abortLoop_) {
        Leave();
        return true;
      }
      if (framesCamera_) CurrentCamera().UpdateCamera();
      EndPacedFrame();
      if (--framesLeft_ > 0) {
        pacedNext_ = true;
        return false;
      }
      step_ = framesThen_;
      await_ = Await::HandlerFrame;
      Dispatch(handler_);
      return true;
    // The source draws its own frame in Step; Window means its turn is over and the handler
    // resumes at sourceThen_.
    case Await::SourceFrame:
      if (asked_ == nullptr) {
        // A new game let the source go (a computer of another level takes
        // the seat): its turn is over, as its own Step would have found,
        // after the unpaced frame it asked for.
        if (sourceFrame_ == TurnFrame::Unpaced) DrawUnpacedFrame(true);
        sourceFrame_ = TurnFrame::Window;
      } else {
        sourceFrame_ = asked_->Step(stage_);
      }
      if (sourceFrame_ != TurnFrame::Window) {
        pacedNext_ = sourceFrame_ == TurnFrame::Paced;
        return false;
      }
      step_ = sourceThen_;
      await_ = Await::HandlerFrame;
      Dispatch(handler_);
      return true;
    case Await::HandlerFrame: Dispatch(handler_); return true;
    case Await::Nothing: return true;
  }
  return true;
}

// Each pass starts the handler of match_.State at step 0, and the loop goes on while that handler
// leaves nothing to await. started_ lets the first pass run even with onlyHandler_ set; after it,
// a stopped run or a single-handler run ends with Ended.
void Game::RunUntilFrame() {
  while (await_ == Await::Nothing) {
    // The outer loop: the next handler starts while the run goes on.
    if (started_ && (!running_ || onlyHandler_)) {
      events_.Ended = true;
      return;
    }
    started_ = true;
    handler_ = match_.State;
    step_ = 0;
    await_ = Await::HandlerFrame;
    Dispatch(handler_);
  }
}

// Prepares one handler from outside the loop; with only set, RunUntilFrame ends once that handler
// finishes instead of starting the next state's.
void Game::BeginHandler(GameState state, bool only) {
  started_ = true;
  onlyHandler_ = only;
  handler_ = state;
  step_ = 0;
  await_ = Await::HandlerFrame;
  pacedNext_ = false;
}

// Each handler resumes at step_, so a handler runs as a chain of steps split at its waits.
void Game::Dispatch(GameState state) {
  switch (state) {
    case GameState::Rolling: HandleRolling(); break;
    case GameState::StartTurn: HandleStartTurn(); break;
    case GameState::Aiming: HandleAiming(); break;
    case GameState::GameOver: HandleGameOver(); break;
    case GameState::WaitNewGame: HandleWaitNewGame(); break;
    case GameState::StartBallInHand: HandleStartBallInHand(); break;
    case GameState::BallInHand: HandleBallInHand(); break;
    case GameState::StartNominatePocket: HandleStartNominatePocket(); break;
    case GameState::NominatePocket: HandleNominatePocket(); break;
    case GameState::ChooseColour: HandleChooseColour(); break;
    case GameState::AnswerPushOut: HandleAnswerPushOut(); break;
    case GameState::Replay: HandleReplay(); break;
  }
}

// A zero or negative count resumes the handler at once, within the same tick, with no frame drawn.
void Game::AwaitFrames(int count, bool updateCamera, int then) {
  if (count <= 0) {
    step_ = then;
    Dispatch(handler_);
    return;
  }
  await_ = Await::PacedFrames;
  framesLeft_ = count;
  framesCamera_ = updateCamera;
  framesThen_ = then;
  pacedNext_ = true;
}

void Game::AwaitFrame(bool paced, int step) {
  await_ = Await::HandlerFrame;
  step_ = step;
  pacedNext_ = paced;
}

// asked_ must be set. A false return means the source needs no frame, and the caller goes on in
// the same step.
bool Game::AwaitSource(int then) {
  sourceFrame_ = asked_->FirstFrame();
  if (sourceFrame_ == TurnFrame::Window) return false;
  await_ = Await::SourceFrame;
  sourceThen_ = then;
  pacedNext_ = sourceFrame_ == TurnFrame::Paced;
  return true;
}

void Game::EndPacedFrame() {
  renderer_.RenderFrame();
  PaceFrame();
}

// The caller waits until kFrameMilliseconds after the frame's start tick, not after the time the
// frame took to draw.
void Game::PaceFrame() {
  events_.WaitFor = TickEvents::Wait::UntilTick;
  events_.Until = frameTick_ + kFrameMilliseconds;
}

// Unpaced frames follow one another at once; only the yield keeps them from spinning.
void Game::DrawUnpacedFrame(bool updateCamera) {
  if (updateCamera) CurrentCamera().UpdateCamera();
  renderer_.RenderFrame();
  // Drawing as fast as the machine allows would hold a core at 100 %.
  events_.WaitFor = TickEvents::Wait::Yield;
}

// With no foul, false lets the handler go straight on; otherwise the Foul sticker shows and the
// handler resumes at then.
bool Game::AwaitFoulShow(int then) {
  if (!match_.Foul) return false;
  ShowSticker(Sticker::Foul, true);
  AwaitFrames(ShowFrames(kFoulShowFrames), false, then);
  return true;
}

// From the play camera the top view is flown to; already on top, only a pause of ShowFrames(31)
// frames is kept.
int Game::StartTopFlight() {
  if (activeCamera_ == 1) return FlyCamera(kTopEye, kTopTarget, kTopUp);
  return ShowFrames(31);
}

// The move spans FlightWait() - 1 frames and the caller awaits FlightWait(), so the camera lands
// one frame before the handler goes on. With flights off, a cut and one frame of wait.
int Game::FlyCamera(const Vector3& eye, const Vector3& target, const Vector3& up) {
  if (flights_ == CameraFlights::Off) {
    Camera(1).CutTo(eye, target, up);
  } else {
    Camera(1).MoveTo(eye, target, up, FlightWait() - 1);
  }
  return FlightWait();
}

int Game::FlightWait() const {
  switch (flights_) {
    case CameraFlights::Full: break;
    case CameraFlights::Fast: return kFlightFrames / 4 + 1;
    case CameraFlights::Off: return 1;
  }
  return kFlightFrames + 1;
}

// Shorter settings keep a quarter, rounded up: 31 frames become (31 + 3) / 4 = 8.
int Game::ShowFrames(int frames) const { return flights_ == CameraFlights::Full ? frames : (frames + 3) / 4; }

// Only a shortened show that is waiting on paced frames, with no abort pending, can be skipped.
// The handler then runs on in this same call until its next wait.
bool Game::SkipShow() {
  if (flights_ == CameraFlights::Full || await_ != Await::PacedFrames || abortLoop_) return false;
  // The camera lands where its flight was going; the handler goes on as
  // after its last frame, up to the frame it waits for next.
  if (framesCamera_) Camera(1).FinishFlight();
  framesLeft_ = 0;
  step_ = framesThen_;
  await_ = Await::HandlerFrame;
  Dispatch(handler_);
  RunUntilFrame();
  return true;
}

void Game::ReportFailure(const std::string& description) {
  // The box also writes its text to standard error, once.
  window_.ShowErrorBox(" Error", description + ". Bailing out...");
}

// shutDown_ makes the release hook run at most once, whether RunGuarded ends normally or by an
// exception.
void Game::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  running_ = false;
  if (release_) release_();
}

void Game::SetPlayerLabel(const PlayerLabel& label) {
  label_ = label;
  window_.SetPlayerLabel(label);
}

// The seat counts as a computer whenever its source's tag is non-empty. The seat side is set only
// in a network match.
PlayerLabel Game::LabelFor(LabelLine line, int fontSize) const {
  PlayerLabel label;
  label.FontSize = fontSize;
  label.Line = line;
  label.Player = match_.CurrentPlayer;
  // The seat's kind as its source shows it (" (电脑)" for the computer).
  label.Computer = *CurrentSource().LabelTag() != '\0';
  label.Game = match_.Type;
  if (remoteMatch_) label.Seat = CurrentSource().TakesWindowInput() ? LabelSeat::Here : LabelSeat::Opponent;
  return label;
}

void Game::HideAllStickers() {
  for (auto& sticker : stickers_.items) sticker.Visible = false;
}

void Game::PlayEffect(SoundEffect effect, float strength) {
  sound_.PlayEffect(effect, strength, volume_);
}

// For each seat, an outside source takes precedence over a level; level None gives the person
// source. A computer is kept only if its level is unchanged, and is reseeded every game with seed
// * 2 + seat, e.g. seed 5 gives 10 and 11, so the two seats never share a sequence.
void Game::NewGame() {
  kinds_ = {PlayerKind::Person, PlayerKind::Person};
  match_.Groups = {BallGroup::None, BallGroup::None};
  for (int i = 0; i < 2; ++i) {
    if (outsideSources_[i] != nullptr) {
      kinds_[i] = PlayerKind::Outside;
      sources_[i] = outsideSources_[i];
      computers_[i].reset();
      continue;
    }
    if (nextLevels_[i] == ComputerLevel::None) {
      sources_[i] = &person_;
      computers_[i].reset();
      continue;
    }
    kinds_[i] = PlayerKind::Computer;
    if (!computers_[i] || computers_[i]->Level() != nextLevels_[i]) {
      computers_[i].reset();
      computers_[i] = std::make_unique<ComputerSource>(nextLevels_[i]);
    }
    sources_[i] = computers_[i].get();
    computers_[i]->SetThinkInline(computerInline_);
    computers_[i]->SetPhysicsModel(nextModel_);
    // Each player its own sequence; a decision still running is dropped.
    computers_[i]->Reseed(computerSeed_ * 2 + static_cast<std::uint64_t>(i));
  }
  // The source asked last may be gone: the machine no longer asks it.
  asked_ = nullptr;
  breakPending_ = true;
  world_->SetModel(nextModel_);
  hitPoint_ = {};
  match_.Type = nextGameType_;
  rules_ = &RulesFor(match_.Type);
  world_->SetCueFirstContactInTimeOrder(match_.Type == GameType::NineBall);
  match_.Fouls = {0, 0};
  match_.BreakShot = true;
  match_.PushOutState = PushOut::None;
  match_.CurrentPlayer = 1;
  match_.State = GameState::StartTurn;
  running_ = true;
  arrow_.Visible = false;
  activeCamera_ = 2;
  cameraToggleEnabled_ = true;
  // A loop still running from the last game leaves at its next test.
  abortLoop_ = true;
  match_.Foul = false;
  match_.Winner = 0;
  HideAllStickers();
  ShowSticker(Sticker::Player1, true);
  ShowSticker(Sticker::Breaks, true);
  // Nine-ball's label names the lowest ball, so its rack comes first.
  if (match_.Type == GameType::NineBall) balls_->RackNineBall();
  SetPlayerLabel(TurnLabel());
  window_.SetMousePointers(Pointer::Arrow, Pointer::SizeAll, Pointer::SizeNS);
  // The eight-ball rack comes after the label, which for eight-ball reads only the groups; the
  // record header below reads LastRackNumber after either rack.
  if (match_.Type == GameType::EightBall) balls_->RackBalls();
  match_.NamedPocket = PocketNumber();
  notes_.reason.clear();
  for (auto& tray : notes_.pocketed) tray.clear();
  notes_.game = match_.Type;
  window_.ShowPanelNotes(notes_);
  // A new record, and nothing to play again or go back to.
  record_ = {};
  record_.Header.Game = match_.Type;
  record_.Header.NameEightBallPocket = match_.NameEightBallPocket;
  record_.Header.Physics = world_->Model();
  record_.Header.Rack = balls_->LastRackNumber;
  record_.Header.Players = {RecordedPlayerOf(kinds_[0], nextLevels_[0]),
                            RecordedPlayerOf(kinds_[1], nextLevels_[1])};
  recordedShots_ = 0;
  lastShot_ = {};
  replayMode_ = ReplayMode::None;
  replayRolling_ = false;
  returnPoint_ = {};
  watched_.reset();
  // A network match is the one StartRemoteMatch begins; any other new game
  // is not one.
  remoteMatch_ = false;
  remoteEndPending_ = false;
}

// Nine-ball notes are chosen in priority order: a declared push-out, then two fouls by the
// shooter, then a push-out that is allowed.
PlayerLabel Game::TurnLabel() const {
  PlayerLabel label = LabelFor(LabelLine::Turn, 20);
  if (match_.Type == GameType::EightBall) {
    label.Group = match_.Groups[match_.CurrentPlayer - 1];
    return label;
  }
  // Nine-ball: the ball to strike first, and what the shooter should know.
  label.BallOn = NineBallRules::LowestBall(balls_->BallRecords);
  if (match_.PushOutState == PushOut::Declared) {
    label.Note = LabelNote::PushOutDeclared;
  } else if (match_.Fouls[match_.CurrentPlayer - 1] >= 2) {
    label.Note = LabelNote::TwoFouls;
  } else if (match_.PushOutState == PushOut::Allowed && CurrentSource().TakesWindowInput()) {
    // The key is the person's; the computer never pushes out.
    label.Note = LabelNote::PushOutAllowed;
  }
  return label;
}

// 3 - active swaps camera 1 and camera 2.
void Game::ToggleCamera() {
  if (cameraToggleEnabled_) activeCamera_ = static_cast<std::int16_t>(3 - activeCamera_);
}

void Game::SelectCamera(int index) { activeCamera_ = static_cast<std::int16_t>(index); }

// This sets no match state; the handlers and RunUntilFrame see the two flags and stop.
void Game::RequestExit() {
  // The window ends the run at once: every loop leaves at its next test and
  // no handler starts after this one.
  running_ = false;
  abortLoop_ = true;
}

void Game::SetVolume(float volume) { volume_ = volume; }
void Game::SetNameEightBallPocket(bool on) { match_.NameEightBallPocket = on; }
void Game::SetToggleCameraAfterLaunch(bool on) { toggleCameraAfterLaunch_ = on; }

// Only seat 2 changes, and only from the next NewGame, which reads nextLevels_.
void Game::SetOpponent(Opponent opponent) {
  switch (opponent) {
    case Opponent::ComputerLow: SetComputerLevel(2, ComputerLevel::Low); return;
    case Opponent::ComputerMiddle: SetComputerLevel(2, ComputerLevel::Middle); return;
    case Opponent::ComputerHigh: SetComputerLevel(2, ComputerLevel::High); return;
    case Opponent::ComputerMaster: SetComputerLevel(2, ComputerLevel::Master); return;
    case Opponent::Person: break;
  }
  SetComputerLevel(2, ComputerLevel::None);
}

// Ignored unless a person aims and the hit point is in use; the point is clamped before it is
// kept.
void Game::SetAimHitPoint(const CueHitPoint& point) {
  if (!PersonAiming() || !HitPointInUse()) return;
  hitPoint_ = ClampHitPoint(point);
}

bool Game::PushOutOffered() const {
  return PersonAiming() && match_.Type == GameType::NineBall &&
         (match_.PushOutState == PushOut::Allowed || match_.PushOutState == PushOut::Declared);
}

bool Game::PushOutDeclared() const { return match_.Type == GameType::NineBall && match_.PushOutState == PushOut::Declared; }

bool Game::PushOutAnswerWanted() const {
  return match_.State == GameState::AnswerPushOut && CurrentSource().TakesWindowInput();
}

// player is 1-based; the level applies at the next NewGame.
void Game::SetComputerLevel(int player, ComputerLevel level) { nextLevels_[player - 1] = level; }

}  // namespace vellicor
