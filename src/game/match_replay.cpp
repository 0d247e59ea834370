/*
 * Replays a recorded match in a game with no window, sound or drawing, and reports whether it
 * plays out the same. A Replayer walks the record's entries in order: each ReplaySource hands its
 * player's turn the next recorded intent, and the game's OnRest hook lets it compare the table's
 * hash at every rest. Any mismatch prints a "differs" line, marks the replay as differed and asks
 * the game to exit. ReplayRecord builds the game from the record's header and ticks it until the
 * match waits for a new game or a frame limit is reached. OpenRecordFile accepts a file only if
 * its replay matches.
 */
#include "game/match_replay.h"

#include <cstdio>

#include "core/text.h"
#include "game/unseen_ports.h"

namespace vellicor {

namespace {

// A window nobody sees, with no events.
class NoWindow final : public WindowPort {
 public:
  void PumpEvents() override {}
  void SetMousePointers(Pointer, Pointer, Pointer) override {}
  void SetPlayerLabel(const PlayerLabel&) override {}
  void DrawAimingGuide() override {}
  void ShowErrorBox(const std::string&, const std::string&) override {}
  void ShowComputerPower(float) override {}
  // Keeps only the latest notes, so that ReplayRecord can return what the panel would show at the
  // end.
  void ShowPanelNotes(const PanelNotes& notes) override { Notes = notes; }
  PanelNotes Notes;
};

RecordPosition PositionOf(const Game& game) { return {game.World()->Snapshot(), game.Match()}; }

// Hands both players' turns the record's entries one after another and
// checks the table whenever a shot comes to rest.
class Replayer {
 public:
  Replayer(const MatchRecord& record, Game& game, ReplayedMatch& out,
           const std::function<void(const std::string&)>& printLine)
      : record_(record), game_(game), out_(out), print_(printLine) {}

  // Recorded resync entries are skipped first. A Rest entry, or one from another player or of
  // another kind, ends the run as differed. Running out of entries ends it quietly.
  void Turn(int player, IntentKind kind, TurnStage& stage) {
    if (stopped_) return;
    SkipNotes();
    if (next_ == record_.Entries.size()) return Stop();
    const RecordEntry& entry = record_.Entries[next_];
    const std::string asked =
        "the game asks player " + std::to_string(player) + " for a " + IntentKindName(kind) + " where the record has ";
    if (entry.What == RecordEntry::Kind::Rest) return Differ(asked + "the end of the shot");
    if (entry.Player != player || KindOf(entry.Intent) != kind) {
      return Differ(asked + "a " + IntentKindName(KindOf(entry.Intent)) + " of player " + std::to_string(entry.Player));
    }
    ++next_;
    // The shot is pushed before Submit, with the position before it, so a strike the game refuses
    // still appears in Shots. Rest later fills in its After and Hash.
    if (kind == IntentKind::Strike) {
      shooter_ = player;
      ReplayedShot shot;
      shot.Player = player;
      shot.Before = PositionOf(game_);
      shot.Strike = std::get<StrikeIntent>(entry.Intent);
      out_.Shots.push_back(shot);
      out_.BreakPending = false;
    }
    if (!stage.Submit(entry.Intent)) {
      return Differ(std::string("the game refuses the record's ") + IntentKindName(kind) + " of player " +
                    std::to_string(player));
    }
  }

  // The hash is taken and written into the last shot before the record is checked. So a shot that
  // differs still carries what the replay reached.
  void Rest() {
    if (stopped_) return;
    const std::uint64_t hash = HashOfGame(game_);
    if (!out_.Shots.empty()) {
      out_.Shots.back().After = PositionOf(game_);
      out_.Shots.back().Hash = hash;
    }
    SkipNotes();
    if (next_ == record_.Entries.size()) {
      // The record ends mid-match: the final shot was played but has no recorded rest to check
      // against.
      out_.LastShotOpen = true;
      return Stop();
    }
    const RecordEntry& entry = record_.Entries[next_];
    if (entry.What != RecordEntry::Kind::Rest) {
      return Differ(std::string("the balls came to rest where the record has a ") +
                    IntentKindName(KindOf(entry.Intent)) + " of player " + std::to_string(entry.Player));
    }
    ++next_;
    if (hash != entry.Hash) return Differ("recorded hash " + HashText(entry.Hash) + ", replayed " + HashText(hash));
    Print("shot " + std::to_string(shot_) + ": player " + std::to_string(shooter_) + ", hash " + HashText(hash) +
          ", same");
    // shot_ counts only matched rests. A differ line's "shot N" therefore names the shot after the
    // last one that matched.
    ++shot_;
  }

  // The match is over (or the run stopped): what the record still holds
  // was not played.
  void End() {
    if (stopped_) return;
    SkipNotes();
    // A record that goes on after the match has ended counts as a difference, not as trailing
    // data.
    if (next_ < record_.Entries.size()) Differ("the match is over where the record goes on");
    stopped_ = true;
  }

  bool Differed() const { return differed_; }

 private:
  // A resynchronisation only tells what happened on the network: the
  // shot's line before it already holds the host's hash, which an honest
  // replay reaches by itself.
  void SkipNotes() {
    while (next_ < record_.Entries.size() && record_.Entries[next_].What == RecordEntry::Kind::Resync) ++next_;
  }
  void Print(const std::string& line) {
    out_.Lines.push_back(line);
    if (print_) print_(line);
  }
  void Stop() {
    stopped_ = true;
    game_.RequestExit();
  }
  void Differ(const std::string& what) {
    Print("shot " + std::to_string(shot_) + ": differs: " + what);
    differed_ = true;
    Stop();
  }

  const MatchRecord& record_;
  Game& game_;
  ReplayedMatch& out_;
  // Holds a reference to the caller's function. ReplayRecord keeps it alive for the whole replay.
  const std::function<void(const std::string&)>& print_;
  std::size_t next_ = 0;
  int shot_ = 1;
  int shooter_ = 0;
  bool stopped_ = false;
  bool differed_ = false;
};

class ReplaySource final : public PlayerSource {
 public:
  ReplaySource(Replayer& replayer, int player) : replayer_(replayer), player_(player) {}
  // False makes the game's states show the turn label instead of the instructions meant for a
  // player at the window.
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }
  void TakeTurn(IntentKind kind, TurnStage& stage) override { replayer_.Turn(player_, kind, stage); }

 private:
  Replayer& replayer_;
  int player_;
};

// A match of a few hundred shots takes well under a million frames; a
// record that goes wrong in some unforeseen way still ends.
constexpr std::uint64_t kFrameLimit = 50'000'000;

}  // namespace

std::uint64_t HashOfGame(const Game& game) { return HashOfPosition(PositionOf(game)); }

std::uint64_t HashOfPosition(const RecordPosition& position) {
  // The hash covers the balls' snapshot, the rules' state, the game state, the winner and the foul
  // flag. Two rests match only if all of these agree.
  return HashTableAtRest({&position.Balls, RulesStateOf(position.Match), static_cast<std::int32_t>(position.Match.State),
                          position.Match.Winner, position.Match.Foul});
}

ReplayedMatch ReplayRecord(const MatchRecord& record, const std::function<void(const std::string&)>& printLine) {
  ReplayedMatch out;
  JumpingClock clock;
  NoWindow window;
  NoSound sound;
  NoFrames frames;
  TableWorld world(record.Header.Physics);
  Game game(clock, window, sound, frames);
  game.SetViewSize(766, 424);
  game.CreateCameras();
  const double rack = record.Header.Rack;
  // Every draw from the balls' random source returns the header's Rack value, so the replay racks
  // the balls as the recorded match did.
  world.Balls().SetRandomSource([rack] { return rack; });
  game.AttachWorld(world);
  game.PlaceStickers();
  game.SetToggleCameraAfterLaunch(true);

  Replayer replayer(record, game, out, printLine);
  ReplaySource one(replayer, 1), two(replayer, 2);
  game.SetPlayerSource(1, &one);
  game.SetPlayerSource(2, &two);
  game.SetNameEightBallPocket(record.Header.NameEightBallPocket);
  game.SetPhysics(record.Header.Physics);
  game.SetGameType(record.Header.Game);
  // HandleRolling calls this once per shot, after EvaluateShot. The hash therefore includes the
  // shot's judged outcome.
  game.OnRest = [&replayer] { replayer.Rest(); };
  // Frame after frame with nothing to wait for: the recorded decisions
  // come from the sources, and the match ends when it waits for a new game.
  const auto play = [&] {
    TickEvents frame = game.Tick({});
    // Taken after the first tick, so the start is the position the game set up before any turn.
    out.Start = PositionOf(game);
    for (std::uint64_t count = 1; !frame.Ended; ++count) {
      // RequestExit only takes effect on a later tick. The loop ticks again until that tick
      // reports Ended.
      if (game.State() == GameState::WaitNewGame || count >= kFrameLimit) game.RequestExit();
      frame = game.Tick({});
    }
  };
  // A failure inside the game returns early, without End, the end position or the hash.
  if (game.RunGuarded([] {}, [] {}, play) != 0) {
    out.Lines.push_back("the replay stopped on a failure of the game");
    if (printLine) printLine(out.Lines.back());
    return out;
  }
  replayer.End();
  out.End = PositionOf(game);
  out.EndHash = HashOfGame(game);
  out.Notes = window.Notes;
  out.FrontSpot = world.Balls().FrontSpot;
  out.Same = !replayer.Differed();
  return out;
}

OpenedRecord OpenRecordFile(const std::string& path) {
  OpenedRecord opened;
  RecordReadResult read = ReadMatchRecordFile(path);
  if (!read.Record) {
    opened.Error = read.Error;
    return opened;
  }
  // Shared, so that the opened record can hand the replay on without copying it.
  auto replayed = std::make_shared<ReplayedMatch>(ReplayRecord(*read.Record));
  if (!replayed->Same) {
    opened.Error = EscapeText(path) + ": " +
                   (replayed->Lines.empty() ? std::string("cannot be played again") : replayed->Lines.back());
    return opened;
  }
  opened.Record = std::move(read.Record);
  opened.Replayed = std::move(replayed);
  return opened;
}

}  // namespace vellicor
