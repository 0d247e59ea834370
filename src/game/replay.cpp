// The match in play kept as a record, and played again: the last shot at
// normal speed (instant replay), a saved match resumed or watched shot by
// shot. A replay judges and records nothing; afterwards the match stands
// exactly where it stood.
#include <algorithm>

#include "game/game.h"
#include "game/match_replay.h"

namespace vellicor {

std::uint64_t Game::TableHash() const { return HashOfPosition({world_->Snapshot(), Match()}); }

void Game::NoteResync(std::uint64_t guestHash) {
  for (auto it = record_.Entries.rbegin(); it != record_.Entries.rend(); ++it) {
    if (it->What != RecordEntry::Kind::Rest) continue;
    it->Hash = TableHash();
    record_.Entries.push_back({RecordEntry::Kind::Resync, 0, {}, recordedShots_, guestHash});
    return;
  }
}

std::uint64_t Game::WatchedHash() const { return HashOfPosition({world_->Snapshot(), watchedMatch_}); }

bool Game::ReturnableState() const {
  switch (match_.State) {
    case GameState::WaitNewGame: return true;
    case GameState::Aiming:
    case GameState::BallInHand:
    case GameState::NominatePocket:
    case GameState::ChooseColour:
    case GameState::AnswerPushOut: return CurrentSource().TakesWindowInput();
    default: return false;
  }
}

bool Game::ReplayAvailable() const {
  return running_ && lastShot_.Valid && replayMode_ == ReplayMode::None && ReturnableState();
}

void Game::ReplayLastShot() {
  if (!ReplayAvailable()) return;
  returnPoint_ = SaveReturnPoint();
  replayMode_ = ReplayMode::Instant;
  // The handler waiting now leaves at its next test.
  match_.State = GameState::Replay;
  abortLoop_ = true;
}

Game::ReturnPoint Game::SaveReturnPoint() const {
  ReturnPoint point;
  point.Valid = true;
  point.Balls = balls_->BallRecords;
  point.Match = Match();
  point.Model = world_->Model();
  point.Cameras = cameras_;
  point.ActiveCamera = activeCamera_;
  point.CameraToggle = cameraToggleEnabled_;
  for (const vellicor::Sticker s : kAllStickers) point.Stickers[s] = stickers_[s].Visible;
  point.ArrowVisible = arrow_.Visible;
  point.ArrowPosition = arrow_.Position;
  point.Label = label_;
  point.Record = record_;
  point.RecordedShots = recordedShots_;
  point.Notes = notes_;
  point.BreakPending = breakPending_;
  point.Shot = lastShot_;
  point.Hit = hitPoint_;
  return point;
}

void Game::RestoreReturnPoint(const ReturnPoint& point) {
  world_->SetModel(point.Model);
  world_->SetUp(point.Balls);
  balls_->AnyMoving = false;
  SetMatch(point.Match);
  TakeCameras(point.Cameras);
  activeCamera_ = point.ActiveCamera;
  cameraToggleEnabled_ = point.CameraToggle;
  for (const vellicor::Sticker s : kAllStickers) stickers_[s].Visible = point.Stickers[s];
  arrow_.Visible = point.ArrowVisible;
  arrow_.Position = point.ArrowPosition;
  record_ = point.Record;
  recordedShots_ = point.RecordedShots;
  notes_ = point.Notes;
  window_.ShowPanelNotes(notes_);
  breakPending_ = point.BreakPending;
  lastShot_ = point.Shot;
  hitPoint_ = point.Hit;
  SetPlayerLabel(point.Label);
  if (remoteEndPending_) EndMatchWithoutWinner();
}

void Game::TakeCameras(const std::array<PoolCamera, 2>& cameras) {
  // Their poses and motion; the projection stays that of the view's size now.
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    const Matrix4 projection = cameras_[i].Projection;
    cameras_[i] = cameras[i];
    cameras_[i].Projection = projection;
  }
}

namespace {
// The Replay state's steps: its start, a frame of a shot played again, a
// frame of watching.
enum ReplayStep { kReplayStart = 0, kReplayRoll, kWatchFrame };
}  // namespace

void Game::PlayStrikeAgain(const BallSnapshot& before, const StrikeIntent& strike) {
  world_->SetUp(before);
  balls_->AnyMoving = false;
  world_->Strike(Scale(strike.Direction, world_->LaunchSpeed(strike.Power)), strike.Hit.Side, strike.Hit.Height);
  PlayEffect(SoundEffect::Cue, strike.Power / 5);
  replayStop_ = false;
  replayRolling_ = true;
  ReplayRollTest();
}

void Game::ReplayRollTest() {
  if (world_->Moving()) return AwaitFrame(true, kReplayRoll);
  ReplayRollEnd();
}

void Game::ReplayRollEnd() {
  replayRolling_ = false;
  replayStop_ = false;
  balls_->AnyMoving = false;
  if (replayMode_ == ReplayMode::Watch) {
    ShowWatchedPosition();
    return WatchTest();
  }
  replayMode_ = ReplayMode::None;
  RestoreReturnPoint(returnPoint_);
  returnPoint_ = {};
  Leave();
}

void Game::HandleReplay() {
  switch (step_) {
    case kReplayStart:
      abortLoop_ = false;
      if (replayMode_ == ReplayMode::Watch) return StartWatching();
      if (replayMode_ != ReplayMode::Instant) {
        match_.State = GameState::StartTurn;
        return Leave();
      }
      HideAllStickers();
      arrow_.Visible = false;
      window_.SetMousePointers(Pointer::Default, Pointer::Default, Pointer::Default);
      window_.SetPlayerLabel(LabelFor(LabelLine::Replay, 20));
      TakeCameras(lastShot_.Cameras);
      activeCamera_ = lastShot_.ActiveCamera;
      return PlayStrikeAgain(lastShot_.Before, lastShot_.Strike);
    case kReplayRoll: {
      if (abortLoop_ || !running_) {
        replayRolling_ = false;
        return Leave();
      }
      // Ended by a key: the balls stop where they are.
      if (replayStop_) return ReplayRollEnd();
      // One tick a frame whatever fast-forward says: the replay is at normal speed.
      const StepEvents step = world_->Step();
      if (step.BallHitStrength > 0) PlayEffect(SoundEffect::BallHit, 2 * step.BallHitStrength);
      if (step.CushionHitStrength > 0) PlayEffect(SoundEffect::CushionHit, step.CushionHitStrength);
      if (step.Pocketed) PlayEffect(SoundEffect::Pocket, 0.5f);
      CurrentCamera().UpdateCamera();
      EndPacedFrame();
      return ReplayRollTest();
    }
    case kWatchFrame: return WatchFrame();
  }
}

std::string Game::OpenMatch(const std::string& path, bool watch) {
  OpenedRecord opened = OpenRecordFile(path);
  if (!opened.Error.empty()) return opened.Error;
  if (watch) {
    WatchRecord(*opened.Record, std::move(opened.Replayed));
  } else {
    ResumeRecord(*opened.Record, *opened.Replayed);
  }
  return {};
}

void Game::WatchAtStart(const MatchRecord& record, std::shared_ptr<const ReplayedMatch> replayed) {
  startRecord_ = record;
  startWatch_ = std::move(replayed);
}

void Game::ResumeAtStart(const MatchRecord& record, std::shared_ptr<const ReplayedMatch> replayed) {
  startRecord_ = record;
  startResume_ = std::move(replayed);
}

bool Game::MatchInPlay() const {
  if (record_.Entries.empty() || replayMode_ == ReplayMode::Watch) return false;
  return match_.State != GameState::GameOver && match_.State != GameState::WaitNewGame;
}

void Game::ResumeRecord(const MatchRecord& record, const ReplayedMatch& replayed) {
  // A new game with the record's rules, physics and players, for this match
  // only: the menus' settings stay the player's, for his next new game. A
  // record from before the players were kept resumes with the menus' players.
  // Then the table and the match as the record leaves them.
  const GameType nextType = nextGameType_;
  const PhysicsModel nextModel = nextModel_;
  const std::array<ComputerLevel, 2> nextLevels = nextLevels_;
  nextGameType_ = record.Header.Game;
  nextModel_ = record.Header.Physics;
  if (record.Header.Players) {
    for (int i = 0; i < 2; ++i) nextLevels_[i] = ComputerLevelFor((*record.Header.Players)[i]);
  }
  NewGame();
  nextGameType_ = nextType;
  nextModel_ = nextModel;
  nextLevels_ = nextLevels;
  const auto playing = record_.Header.Players;

  world_->SetUp(replayed.End.Balls);
  balls_->AnyMoving = false;
  balls_->FrontSpot = replayed.FrontSpot;
  GameMatch match = replayed.End.Match;
  // The record stops where the game asked for a decision; the turn starts
  // again from its beginning.
  switch (match.State) {
    case GameState::Aiming: match.State = GameState::StartTurn; break;
    case GameState::BallInHand: match.State = GameState::StartBallInHand; break;
    case GameState::NominatePocket: match.State = GameState::StartNominatePocket; break;
    case GameState::WaitNewGame: match.State = GameState::GameOver; break;
    case GameState::Rolling:
    case GameState::Replay: match.State = GameState::StartTurn; break;
    default: break;
  }
  SetMatch(match);
  // The handler this was asked from leaves at its next test.
  abortLoop_ = true;
  breakPending_ = replayed.BreakPending;
  record_ = record;
  record_.Header.Players = playing;
  recordedShots_ = static_cast<int>(std::count_if(record.Entries.begin(), record.Entries.end(), [](const RecordEntry& e) {
    return e.What == RecordEntry::Kind::Rest;
  }));
  if (replayed.LastShotOpen) {
    record_.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, ++recordedShots_, replayed.EndHash});
  }
  HideAllStickers();
  if (match.NamedPocket.IsPocket()) {
    const Vector3& centre = pockets_[match.NamedPocket.Index()];
    arrow_.Position = {centre.x, 0.1f, centre.z};
    arrow_.Visible = true;
  }
  notes_.pocketed = replayed.Notes.pocketed;
  notes_.reason = replayed.Notes.reason;
  notes_.game = match_.Type;
  window_.ShowPanelNotes(notes_);
  if (!replayed.Shots.empty()) {
    lastShot_.Valid = true;
    lastShot_.Before = replayed.Shots.back().Before.Balls;
    lastShot_.Strike = replayed.Shots.back().Strike;
    lastShot_.Cameras = cameras_;
    lastShot_.ActiveCamera = 2;
  }
  SetPlayerLabel(TurnLabel());
}

void Game::WatchRecord(const MatchRecord& record, std::shared_ptr<const ReplayedMatch> replayed) {
  // Leaving goes back to the match in play when it waits for the person
  // here (or is over); from anywhere else it starts a new game.
  // Opened during a replay, the match to go back to is the replay's.
  if (replayMode_ == ReplayMode::None) returnPoint_ = ReturnableState() ? SaveReturnPoint() : ReturnPoint{};
  watched_ = std::move(replayed);
  watchedModel_ = record.Header.Physics;
  watchedShot_ = 0;
  watchRequest_ = 0;
  leaveWatching_ = false;
  replayStop_ = false;
  replayMode_ = ReplayMode::Watch;
  match_.State = GameState::Replay;
  abortLoop_ = true;
}

void Game::ShowWatchedPosition() {
  const ReplayedMatch& m = *watched_;
  const RecordPosition& position =
      watchedShot_ == 0 ? m.Start : m.Shots[static_cast<std::size_t>(watchedShot_ - 1)].After;
  world_->SetUp(position.Balls);
  balls_->AnyMoving = false;
  watchedMatch_ = position.Match;
  PlayerLabel label = LabelFor(LabelLine::Watching, 16);
  label.Shot = watchedShot_;
  label.Shots = static_cast<int>(m.Shots.size());
  window_.SetPlayerLabel(label);
}

void Game::StartWatching() {
  world_->SetModel(watchedModel_);
  HideAllStickers();
  arrow_.Visible = false;
  activeCamera_ = 2;
  cameraToggleEnabled_ = true;
  window_.SetMousePointers(Pointer::Default, Pointer::Default, Pointer::Default);
  ShowWatchedPosition();
  WatchTest();
}

void Game::WatchTest() {
  if (running_ && !leaveWatching_) return AwaitFrame(true, kWatchFrame);
  replayMode_ = ReplayMode::None;
  watched_.reset();
  leaveWatching_ = false;
  if (returnPoint_.Valid) {
    RestoreReturnPoint(returnPoint_);
    returnPoint_ = {};
  } else {
    NewGame();
  }
  Leave();
}

void Game::WatchFrame() {
  if (abortLoop_ || !running_) return Leave();
  if (leaveWatching_) return WatchTest();
  const ReplayedMatch& m = *watched_;
  const int shots = static_cast<int>(m.Shots.size());
  const int request = watchRequest_;
  watchRequest_ = 0;
  if (request > 0 && watchedShot_ < shots) {
    const ReplayedShot& shot = m.Shots[static_cast<std::size_t>(watchedShot_)];
    ++watchedShot_;
    PlayerLabel label = LabelFor(LabelLine::WatchingShot, 16);
    label.Shot = watchedShot_;
    label.Shots = shots;
    window_.SetPlayerLabel(label);
    return PlayStrikeAgain(shot.Before.Balls, shot.Strike);
  }
  if (request < 0 && watchedShot_ > 0) {
    --watchedShot_;
    ShowWatchedPosition();
  }
  CurrentCamera().UpdateCamera();
  EndPacedFrame();
  WatchTest();
}

}  // namespace vellicor

namespace vellicor {

void Game::StartRemoteMatch(const RemoteMatch& match) {
  const int remote = match.LocalPlayer == 1 ? 2 : 1;
  SetComputerLevel(1, ComputerLevel::None);
  SetComputerLevel(2, ComputerLevel::None);
  SetPlayerSource(match.LocalPlayer, nullptr);
  SetPlayerSource(remote, match.Remote);
  nextGameType_ = match.Game;
  nextModel_ = match.Physics;
  match_.NameEightBallPocket = match.NameEightBallPocket;
  OnIntent = match.OnIntent;
  auto onRest = match.OnRest;
  OnRest = [this, onRest] {
    if (onRest) onRest(recordedShots_, TableHash());
  };
  // Both tables from the host's number; the next rack draws its own again.
  const PoolBalls::UniformSource previous = balls_->RandomSource();
  const double rack = match.Rack;
  balls_->SetRandomSource([rack] { return rack; });
  NewGame();
  balls_->SetRandomSource(previous);
  remoteMatch_ = true;
}

void Game::EndRemoteMatch() {
  OnIntent = nullptr;
  OnRest = nullptr;
  SetPlayerSource(1, nullptr);
  SetPlayerSource(2, nullptr);
  if (!remoteMatch_) return;
  remoteMatch_ = false;
  // The other player's seat stops listening at once: whatever his source
  // still holds never reaches this table.
  for (int i = 0; i < 2; ++i) {
    if (kinds_[i] == PlayerKind::Outside) sources_[i] = &person_;
  }
  window_.ShowComputerPower(0);
  // A shot on its way is played out and judged as both tables saw it
  // begin; a replay goes back to the match first.
  if (match_.State == GameState::Rolling || match_.State == GameState::Replay) {
    remoteEndPending_ = true;
    return;
  }
  EndMatchWithoutWinner();
}

void Game::EndMatchWithoutWinner() {
  remoteEndPending_ = false;
  // The rules decided it already: it ends as they said.
  if (match_.State == GameState::GameOver || match_.State == GameState::WaitNewGame) return;
  // The last shot's foul was for a turn that never comes.
  match_.Foul = false;
  match_.State = GameState::GameOver;
  abortLoop_ = true;
}

RestingTable Game::TableAtRest() const {
  RestingTable table;
  for (int i = 0; i < kBallCount; ++i) {
    const BallRecord& b = balls_->BallRecords[static_cast<std::size_t>(i)];
    table.Balls[static_cast<std::size_t>(i)] = {b.Matrix, b.Group, b.Pocket, b.SinkCounter};
  }
  table.Match = Match();
  return table;
}

std::string Game::AdoptTable(int shot, const RestingTable& table, std::uint64_t hostHash) {
  const std::string which = "the host's table of shot " + std::to_string(shot);
  if (!remoteMatch_) return which + " came when no network match was in play";
  // Only the table the shot left: a decision made here since was made on
  // a table that was not the match's.
  if (record_.Entries.empty() || record_.Entries.back().What != RecordEntry::Kind::Rest ||
      record_.Entries.back().Shot != shot || match_.State == GameState::Rolling || replayMode_ != ReplayMode::None) {
    return which + " came after this side had moved on";
  }
  switch (table.Match.State) {
    case GameState::StartTurn:
    case GameState::StartBallInHand:
    case GameState::StartNominatePocket:
    case GameState::ChooseColour:
    case GameState::AnswerPushOut:
    case GameState::GameOver: break;
    default: return which + " stands in a state no shot ends in";
  }
  if (table.Match.Type != match_.Type) return which + " is of another game";
  RecordPosition position{balls_->BallRecords, table.Match};
  for (int i = 0; i < kBallCount; ++i) {
    BallRecord& b = position.Balls[static_cast<std::size_t>(i)];
    const RestingTable::Ball& from = table.Balls[static_cast<std::size_t>(i)];
    b.Matrix = from.Matrix;
    b.Group = from.Group;
    b.Pocket = from.Pocket;
    b.SinkCounter = from.SinkCounter;
    b.Velocity = {};
    b.AngularVelocity = {};
  }
  if (HashOfPosition(position) != hostHash) return which + " does not give the host's hash";
  world_->SetUp(position.Balls);
  balls_->AnyMoving = false;
  SetMatch(table.Match);
  // The handler waiting now leaves at its next test and the turn starts
  // again from where the host's table stands.
  abortLoop_ = true;
  RecordEntry& rest = record_.Entries.back();
  const std::uint64_t guestHash = rest.Hash;
  rest.Hash = hostHash;
  record_.Entries.push_back({RecordEntry::Kind::Resync, 0, {}, shot, guestHash});
  return {};
}

void Game::NoteResync(int shot, std::uint64_t guestHash) {
  // Right after the shot's end, wherever the match has gone since; a
  // replay in progress gives back the record it started from, so that one
  // takes the note too.
  const auto note = [&](MatchRecord& record) {
    for (auto it = record.Entries.begin(); it != record.Entries.end(); ++it) {
      if (it->What != RecordEntry::Kind::Rest || it->Shot != shot) continue;
      record.Entries.insert(it + 1, {RecordEntry::Kind::Resync, 0, {}, shot, guestHash});
      return;
    }
  };
  note(record_);
  if (returnPoint_.Valid) note(returnPoint_.Record);
}

bool Game::AimView(Vector3& eye, Vector3& cueBall) const {
  if (!PersonAiming() || activeCamera_ != 1) return false;
  eye = Camera(1).Position();
  // The point the play camera looks at: just above the cue ball's centre,
  // as the approach and the orbit keep it.
  cueBall = balls_->GetPosition(0);
  cueBall.y += 0.075f;
  return true;
}

OpponentTurn Game::OpponentDoing() const {
  if (!remoteMatch_ || CurrentSource().TakesWindowInput()) return OpponentTurn::None;
  switch (match_.State) {
    case GameState::StartTurn:
    case GameState::Aiming: return OpponentTurn::Aiming;
    case GameState::StartBallInHand:
    case GameState::BallInHand: return OpponentTurn::PlacingCueBall;
    case GameState::StartNominatePocket:
    case GameState::NominatePocket:
    case GameState::ChooseColour:
    case GameState::AnswerPushOut: return OpponentTurn::Choosing;
    default: return OpponentTurn::None;
  }
}

bool Game::LocalPlayerDecides() const {
  if (!remoteMatch_ || !CurrentSource().TakesWindowInput()) return false;
  switch (match_.State) {
    case GameState::Rolling:
    case GameState::GameOver:
    case GameState::WaitNewGame:
    case GameState::Replay: return false;
    default: return true;
  }
}

}  // namespace vellicor
