// Whole matches through the real outer loop, handlers and physics, with the
// player's input scripted: each shot is set up on the table (the target ball
// in front of a corner pocket, the cue ball behind it, camera 1 behind the
// cue ball) and launched as the Space key would; the ball in hand is placed
// with the mouse and confirmed with a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "testing/headless.h"
#include "window/form_handlers.h"
#include "window/label_text.h"

namespace vellicor {
namespace {

class Match {
 public:
  // What the player does at each Aiming: pot this ball, or (-1) strike nothing.
  std::vector<int> shots;

  explicit Match(HeadlessGame& h) : h_(h) {
    h_.window.OnEveryPump([this](GameControl& control) { OnPump(control); });
  }

  std::vector<GameState> statesSeen;
  int ballInHandPlacements = 0;

 private:
  void OnPump(GameControl& control) {
    Game& game = h_.game;
    if (statesSeen.empty() || statesSeen.back() != game.State()) statesSeen.push_back(game.State());
    if (game.State() == GameState::Aiming) {
      if (next_ >= shots.size()) {
        control.RequestExit();
        return;
      }
      Shoot(control, shots[next_++]);
    } else if (game.State() == GameState::BallInHand) {
      PlaceCueBall(control);
    } else if (game.State() == GameState::WaitNewGame) {
      control.RequestExit();  // Esc once the match is over
    }
  }

  // Every ball but the cue ball and the target goes to a parking place in
  // the far half of the table, out of the shot's way.
  void Park(int target) {
    int spot = 0;
    for (int i = 1; i < kBallCount; ++i) {
      if (i == target || !h_.balls.IsOnTable(i)) continue;
      const float x = -0.6f + 0.15f * static_cast<float>(spot % 9);
      const float z = 0.5f + 0.2f * static_cast<float>(spot / 9);
      h_.balls.SetPosition(i, {x, 0.05f, z});
      ++spot;
    }
  }

  void Shoot(GameControl& control, int target) {
    Game& game = h_.game;
    Park(target);
    Vector3 cue;
    Vector3 back;  // from the cue ball away from where it is sent
    if (target >= 0) {
      // Straight into corner pocket 1, along the bisector of its corner.
      const Vector3 pocket = game.Pockets()[0];
      back = Normalize({-1, 0, 1});
      const Vector3 ball = Add(pocket, Scale(back, 0.3f));
      h_.balls.SetPosition(target, {ball.x, 0.05f, ball.z});
      cue = Add(ball, Scale(back, 0.3f));
    } else {
      cue = {0, 0.05f, -0.5f};
      back = {1, 0, 0};  // sent towards -x, where no ball lies
    }
    h_.balls.SetPosition(0, {cue.x, 0.05f, cue.z});
    const Vector3 eye = Add(cue, Scale(back, 0.5f));
    game.Camera(1).LookAt({eye.x, 0.3f, eye.z}, cue, {0, 1, 0});
    control.LaunchCueBall(3);
  }

  void PlaceCueBall(GameControl& control) {
    const Game& game = h_.game;
    // The pixel over (0, 0.05, -0.5), through the top camera.
    float x = 0, y = 0;
    ScreenOf(game, {0, 0.05f, -0.5f}, x, y);
    control.HandleViewMouse(MouseButton::None, x, y, 0, 0);
    control.HandleViewMouse(MouseButton::Left, x, y, 0, 0);
    ++ballInHandPlacements;
  }

  HeadlessGame& h_;
  std::size_t next_ = 0;
};

TEST(HeadlessMatch, PlayerOneClearsTheRedsAndPotsTheEight) {
  HeadlessGame h;
  Match match(h);
  match.shots = {1,      // the break pots a red: player 1 is Red
                 2,      // a yellow struck first: foul, ball in hand for player 2
                 -1,     // player 2 strikes nothing: foul, ball in hand for player 1
                 3, 7, 9, 10, 14, 15,  // the reds
                 8};     // the eight
  h.window.SetPumpLimit(100000);
  const int status = RunHeadless(h);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(h.window.HitPumpLimit());
  EXPECT_EQ(h.game.Winner(), 1);
  EXPECT_EQ(h.game.State(), GameState::WaitNewGame);
  EXPECT_EQ(h.game.Player(1).Group, BallGroup::Eight);
  EXPECT_EQ(h.game.Player(2).Group, BallGroup::Yellow);
  EXPECT_EQ(match.ballInHandPlacements, 2);
  for (GameState state : {GameState::StartTurn, GameState::Aiming, GameState::Rolling,
                          GameState::StartBallInHand, GameState::BallInHand, GameState::GameOver,
                          GameState::WaitNewGame}) {
    EXPECT_NE(std::find(match.statesSeen.begin(), match.statesSeen.end(), state),
              match.statesSeen.end())
        << GameStateName(state);
  }
  for (int i : {1, 2, 3, 7, 8, 9, 10, 14, 15}) EXPECT_FALSE(h.balls.IsOnTable(i)) << i;
  for (int i : {4, 5, 6, 11, 12, 13}) EXPECT_TRUE(h.balls.IsOnTable(i)) << i;
  EXPECT_NE(std::find(h.window.captions.begin(), h.window.captions.end(), "玩家 1\r\nEight-ball!"),
            h.window.captions.end());
  EXPECT_EQ(h.window.captions.back(), "F2 开始新游戏, ESC 退出游戏.");
  // The label's fonts hold the glyphs of every caption the match wrote.
  for (const std::string& caption : h.window.captions) EXPECT_TRUE(LabelFontsCover(caption)) << caption;
  int pocketSounds = 0;
  for (const auto& played : h.sound.played) pocketSounds += played.effect == SoundEffect::Pocket;
  EXPECT_EQ(pocketSounds, 9);
}

TEST(HeadlessMatch, EightOnTheBreakLosesAndF2StartsAgain) {
  HeadlessGame h;
  h.window.SetPumpLimit(100000);
  bool restarted = false;
  h.window.OnEveryPump([&](GameControl& control) {
    if (h.game.State() == GameState::Aiming) {
      if (restarted) {
        control.RequestExit();
        return;
      }
      // The first aim of the match: pot the eight from the break.
      const Vector3 pocket = h.game.Pockets()[0];
      const Vector3 back = Normalize({-1, 0, 1});
      const Vector3 ball = Add(pocket, Scale(back, 0.3f));
      h.balls.SetPosition(8, {ball.x, 0.05f, ball.z});
      const Vector3 cue = Add(ball, Scale(back, 0.3f));
      h.balls.SetPosition(0, {cue.x, 0.05f, cue.z});
      const Vector3 eye = Add(cue, Scale(back, 0.5f));
      h.game.Camera(1).LookAt({eye.x, 0.3f, eye.z}, cue, {0, 1, 0});
      control.LaunchCueBall(3);
    } else if (h.game.State() == GameState::WaitNewGame && !restarted) {
      EXPECT_EQ(h.game.Winner(), 2);
      // The panel: why the game ended, the eight in the breaker's tray, one
      // game to player 2.
      const PanelNotes& notes = h.window.notes;
      EXPECT_NE(VerdictText(notes.reason, Language::Chinese).find("黑八提前落袋"), std::string::npos);
      EXPECT_NE(std::find(notes.pocketed[0].begin(), notes.pocketed[0].end(), 8), notes.pocketed[0].end());
      EXPECT_EQ(notes.gamesWon, (std::array<int, 2>{0, 1}));
      restarted = true;
      control.NewGame();  // F2
    }
  });
  EXPECT_EQ(RunHeadless(h), 0);
  EXPECT_TRUE(restarted);
  // The new match starts with empty trays and no reason; the games won stay.
  EXPECT_TRUE(h.window.notes.reason.empty());
  EXPECT_TRUE(h.window.notes.pocketed[0].empty() && h.window.notes.pocketed[1].empty());
  EXPECT_EQ(h.window.notes.gamesWon, (std::array<int, 2>{0, 1}));
  // The new match: racked again, open table, player 1 to break.
  EXPECT_TRUE(h.balls.IsOnTable(8));
  EXPECT_EQ(h.game.CurrentPlayer(), 1);
  EXPECT_EQ(h.game.Winner(), 0);
}

}  // namespace
}  // namespace vellicor
