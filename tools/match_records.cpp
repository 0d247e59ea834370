#include "match_records.h"

#include <cstdio>

#include "headless_ports.h"

namespace vellicor {

namespace {

std::string HashText(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

const char* KindName(IntentKind kind) {
  switch (kind) {
    case IntentKind::Strike: return "strike";
    case IntentKind::Placement: return "placement";
    case IntentKind::Colour: return "colour";
    case IntentKind::Pocket: return "pocket";
    case IntentKind::PushOut: return "push-out";
    case IntentKind::PushOutAnswer: return "push-out answer";
  }
  return "decision";
}

// Plays both players' turns from the record, one entry after another, and
// checks the table whenever a shot comes to rest.
class Replayer {
 public:
  Replayer(const MatchRecord& record, Game& game, const std::function<void(const std::string&)>& printLine)
      : record_(record), game_(game), print_(printLine) {}

  void Turn(int player, IntentKind kind, TurnStage& stage) {
    if (stopped_) return;
    if (next_ == record_.Entries.size()) return Stop();
    const RecordEntry& entry = record_.Entries[next_];
    const std::string asked =
        "the game asks player " + std::to_string(player) + " for a " + KindName(kind) + " where the record has ";
    if (entry.What == RecordEntry::Kind::Rest) return Differ(asked + "the end of the shot");
    if (entry.Player != player || KindOf(entry.Intent) != kind) {
      return Differ(asked + "a " + KindName(KindOf(entry.Intent)) + " of player " + std::to_string(entry.Player));
    }
    ++next_;
    if (kind == IntentKind::Strike) shooter_ = player;
    if (!stage.Submit(entry.Intent)) {
      return Differ(std::string("the game refuses the record's ") + KindName(kind) + " of player " +
                    std::to_string(player));
    }
  }

  void Rest() {
    if (stopped_) return;
    if (next_ == record_.Entries.size()) return Stop();
    const RecordEntry& entry = record_.Entries[next_];
    if (entry.What != RecordEntry::Kind::Rest) {
      return Differ(std::string("the balls came to rest where the record has a ") +
                    KindName(KindOf(entry.Intent)) + " of player " + std::to_string(entry.Player));
    }
    ++next_;
    const std::uint64_t hash = HashOfTable(game_);
    if (hash != entry.Hash) {
      return Differ("recorded hash " + HashText(entry.Hash) + ", replayed " + HashText(hash));
    }
    print_("shot " + std::to_string(shot_) + ": player " + std::to_string(shooter_) + ", hash " + HashText(hash) +
           ", same");
    ++shot_;
  }

  // The match is over (or the run stopped): what the record still holds
  // was not played.
  void End() {
    if (stopped_) return;
    if (next_ < record_.Entries.size()) Differ("the match is over where the record goes on");
    stopped_ = true;
  }

  bool Differed() const { return differed_; }

 private:
  void Stop() {
    stopped_ = true;
    game_.RequestExit();
  }
  void Differ(const std::string& what) {
    print_("shot " + std::to_string(shot_) + ": differs: " + what);
    differed_ = true;
    Stop();
  }

  const MatchRecord& record_;
  Game& game_;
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
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }
  void TakeTurn(IntentKind kind, TurnStage& stage) override { replayer_.Turn(player_, kind, stage); }

 private:
  Replayer& replayer_;
  int player_;
};

}  // namespace

std::uint64_t HashOfTable(const Game& game) {
  const GameMatch match = game.Match();
  MatchState rules;
  rules.CurrentPlayer = match.CurrentPlayer;
  rules.Groups = match.Groups;
  rules.NameEightBallPocket = match.NameEightBallPocket;
  rules.NamedPocket = match.NamedPocket;
  rules.Type = match.Type;
  rules.Fouls = match.Fouls;
  rules.Break = match.BreakShot;
  rules.PushOutState = match.PushOutState;
  return HashTableAtRest(
      {&game.World()->Snapshot(), rules, static_cast<std::int32_t>(match.State), match.Winner, match.Foul});
}

MatchRecorder::MatchRecorder(Game& game, const RecordHeader& header) {
  record_.Header = header;
  game.OnRest = [this, &game] {
    record_.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, ++shots_, HashOfTable(game)});
  };
}

void MatchRecorder::Note(int player, const ShotIntent& intent) {
  record_.Entries.push_back({RecordEntry::Kind::Intent, player, intent, 0, 0});
}

int ReplayMatch(const MatchRecord& record, const std::function<void(const std::string&)>& printLine) {
  HeadlessMatch h(record.Header.Rack, record.Header.Physics);
  Game& game = h.game;
  Replayer replayer(record, game, printLine);
  ReplaySource one(replayer, 1), two(replayer, 2);
  game.SetPlayerSource(1, &one);
  game.SetPlayerSource(2, &two);
  game.SetNameEightBallPocket(record.Header.NameEightBallPocket);
  game.SetPhysics(record.Header.Physics);
  game.SetGameType(record.Header.Game);
  game.OnRest = [&replayer] { replayer.Rest(); };
  h.window.OnEveryPump([&](GameControl& control) {
    if (game.State() == GameState::WaitNewGame) control.RequestExit();
  });
  h.window.SetPumpLimit(50'000'000);
  if (game.RunGuarded([] {}, [] {}) != 0) {
    printLine("the replay stopped on a failure of the game");
    return 1;
  }
  replayer.End();
  return replayer.Differed() ? 1 : 0;
}

}  // namespace vellicor
