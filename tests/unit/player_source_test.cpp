// The one seam every player's decisions come through: the game asks the
// current player's source for the kind of decision its state waits for, and
// carries out only an intent that fits; the rest leave the match untouched.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/player_source.h"
#include "testing/headless.h"
#include "window/frame_loop.h"

namespace vellicor {
namespace {

// Answers every question with its whole script, in order, and notes what it
// was asked and what the game made of each intent.
class ScriptedSource final : public PlayerSource {
 public:
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }
  void TakeTurn(IntentKind kind, TurnStage& stage) override {
    asked.push_back(kind);
    for (const ShotIntent& intent : script) accepted.push_back(stage.Submit(intent));
  }

  std::vector<ShotIntent> script;
  std::vector<IntentKind> asked;
  std::vector<bool> accepted;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PlayerSource, TheGameCarriesOutOnlyTheIntentThatFitsItsState) {
  struct Case {
    const char* name;
    GameState state;  // where player 2's turn waits
    IntentKind asked;
    std::vector<ShotIntent> script;
    std::vector<bool> accepted;
  };
  const Case cases[] = {
      {"strike",
       GameState::Aiming,
       IntentKind::Strike,
       {ColourIntent{BallGroup::Red}, StrikeIntent{{0, 0, 1}, kNaN, {}}, StrikeIntent{{0, 0, 1}, 2, {}},
        StrikeIntent{{1, 0, 0}, 3, {}}},
       {false, false, true, false}},
      {"cue ball in hand",
       GameState::BallInHand,
       IntentKind::Placement,
       {PocketIntent{PocketNumber::Of(3)}, PlacementIntent{{0.3f, 0.05f, 2.5f}}, PlacementIntent{{kNaN, 0.05f, 0}},
        PlacementIntent{{0.3f, 0.05f, -1.2f}}},
       {false, false, false, true}},
      {"colour",
       GameState::ChooseColour,
       IntentKind::Colour,
       {ColourIntent{BallGroup::Eight}, ColourIntent{BallGroup::None}, ColourIntent{BallGroup::Yellow},
        ColourIntent{BallGroup::Red}},
       {false, false, true, false}},
      {"pocket",
       GameState::NominatePocket,
       IntentKind::Pocket,
       {PocketIntent{PocketNumber()}, PocketIntent{PocketNumber::Of(7)}, PocketIntent{PocketNumber::Of(4)}},
       {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessGame h;
    Game& game = h.game;
    ScriptedSource source;
    source.script = c.script;
    game.SetPlayerSource(2, &source);
    game.NewGame();
    GameMatch match = game.Match();
    match.State = c.state;
    match.CurrentPlayer = 2;
    game.SetMatch(match);
    std::vector<int> carriedOut;  // the player of each intent carried out
    game.OnIntent = [&](int player, const ShotIntent&) { carriedOut.push_back(player); };
    // Ends the run at the first pump after the turn.
    h.window.OnEveryPump([&](GameControl& control) {
      if (game.State() != c.state) control.RequestExit();
    });
    h.window.SetPumpLimit(10'000);
    RunFrames(game, h.window, h.clock);

    EXPECT_FALSE(h.window.HitPumpLimit());
    EXPECT_EQ(source.asked, std::vector<IntentKind>{c.asked});
    EXPECT_EQ(source.accepted, c.accepted);
    EXPECT_EQ(carriedOut, std::vector<int>{2});
    switch (c.asked) {
      case IntentKind::Strike:
        EXPECT_EQ(h.balls.GetVelocity(0), (Vector3{0, 0, 2}));
        break;
      case IntentKind::Placement:
        EXPECT_EQ(h.balls.GetPosition(0), (Vector3{0.3f, 0.05f, -1.2f}));
        break;
      case IntentKind::Colour:
        EXPECT_EQ(game.Player(2).Group, BallGroup::Yellow);
        EXPECT_EQ(game.Player(1).Group, BallGroup::Red);
        break;
      case IntentKind::Pocket:
        EXPECT_EQ(game.NamedPocket().Number(), 4);
        break;
      case IntentKind::PushOut:
      case IntentKind::PushOutAnswer:
        break;  // nine-ball's, in the nine-ball match tests
    }
  }
}

// The window's launch keys do not strike for a player who is not at it.
TEST(PlayerSource, TheWindowStrikesOnlyForAPlayerAtIt) {
  HeadlessGame h;
  Game& game = h.game;
  ScriptedSource source;  // asked, but answers nothing
  game.SetPlayerSource(2, &source);
  game.NewGame();
  GameMatch match = game.Match();
  match.State = GameState::Aiming;
  match.CurrentPlayer = 2;
  game.SetMatch(match);
  game.LaunchCueBall(3);
  EXPECT_EQ(game.State(), GameState::Aiming);
  EXPECT_FALSE(game.PersonAiming());
  EXPECT_TRUE(game.ComputerPlays());
}

}  // namespace
}  // namespace vellicor
