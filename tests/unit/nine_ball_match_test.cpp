// Nine-ball through the real outer loop, handlers, rules and physics, with
// the players' input scripted: each shot is set up on the table (the target
// in front of a corner pocket, the cue ball behind it) and launched as the
// Space key would, a push-out is declared with P and answered, the cue ball
// in hand is placed with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "testing/headless.h"
#include "window/form_handlers.h"

namespace vellicor {
namespace {

// What a player does at one Aiming: pot this ball (a number), strike
// nothing (kMiss), or declare a push-out first and then strike nothing.
constexpr int kMiss = -1;
constexpr int kPushOutMiss = -2;

class NineBallScript {
 public:
  std::vector<int> shots;
  // The answers to push-outs, in order: true shoots, false passes back.
  std::vector<bool> answers;
  std::vector<GameState> statesSeen;
  std::vector<std::string> labelsAtAim;  // the label as each shot was aimed
  int placements = 0;
  // The nine-ball stickers as they showed, and to which player.
  std::vector<int> twoFoulsShownTo, pushOutShownTo;

  explicit NineBallScript(HeadlessGame& h) : h_(h) {
    h_.game.SetGameType(GameType::NineBall);
    h_.window.OnEveryPump([this](GameControl& control) { OnPump(control); });
  }

 private:
  void OnPump(GameControl& control) {
    Game& game = h_.game;
    if (statesSeen.empty() || statesSeen.back() != game.State()) statesSeen.push_back(game.State());
    auto note = [&](Sticker sticker, std::vector<int>& to) {
      if (game.Sticker(sticker).Visible && (to.empty() || to.back() != game.CurrentPlayer())) {
        to.push_back(game.CurrentPlayer());
      }
    };
    note(Sticker::TwoFouls, twoFoulsShownTo);
    note(Sticker::PushOut, pushOutShownTo);
    switch (game.State()) {
      case GameState::Aiming:
        if (next_ >= shots.size()) {
          control.RequestExit();
          return;
        }
        labelsAtAim.push_back(h_.window.captions.empty() ? "" : h_.window.captions.back());
        Shoot(control, shots[next_++]);
        break;
      case GameState::BallInHand: {
        float x = 0, y = 0;
        ScreenOf(game, {0, 0.05f, -0.5f}, x, y);
        control.HandleViewMouse(MouseButton::None, x, y, 0, 0);
        control.HandleViewMouse(MouseButton::Left, x, y, 0, 0);
        ++placements;
        break;
      }
      case GameState::AnswerPushOut:
        if (answer_ < answers.size()) control.AnswerPushOut(answers[answer_++]);
        break;
      case GameState::WaitNewGame: control.RequestExit(); break;
      default: break;
    }
  }

  void Park(int target) {
    int spot = 0;
    for (int i = 1; i < kBallCount; ++i) {
      if (i == target || !h_.balls.IsOnTable(i)) continue;
      h_.balls.SetPosition(i, {-0.6f + 0.15f * static_cast<float>(spot), 0.05f, 0.5f});
      ++spot;
    }
  }

  void Shoot(GameControl& control, int target) {
    Game& game = h_.game;
    Park(target);
    Vector3 cue, back;
    if (target >= 0) {
      const Vector3 pocket = game.Pockets()[0];
      back = Normalize({-1, 0, 1});
      const Vector3 ball = Add(pocket, Scale(back, 0.3f));
      h_.balls.SetPosition(target, {ball.x, 0.05f, ball.z});
      cue = Add(ball, Scale(back, 0.3f));
    } else {
      // Soft towards -x, where no ball lies, stopping short of the cushion.
      cue = {0, 0.05f, -0.5f};
      back = {1, 0, 0};
    }
    h_.balls.SetPosition(0, {cue.x, 0.05f, cue.z});
    const Vector3 eye = Add(cue, Scale(back, 0.5f));
    game.Camera(1).LookAt({eye.x, 0.3f, eye.z}, cue, {0, 1, 0});
    if (target == kPushOutMiss) control.DeclarePushOut();
    control.LaunchCueBall(target >= 0 ? 3.0f : 0.6f);
  }

  HeadlessGame& h_;
  std::size_t next_ = 0, answer_ = 0;
};

bool Seen(const std::vector<GameState>& states, GameState state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

TEST(NineBallMatch, PushOutPassedBackThenThreeFoulsLoseTheRack) {
  HeadlessGame h;
  NineBallScript script(h);
  script.shots = {1,             // player 1 breaks and pots the 1: he plays on, push-out allowed
                  kPushOutMiss,  // he pushes out; player 2 passes it back
                  kMiss,         // player 1 strikes nothing: foul 1, ball in hand for 2
                  3,             // player 2 pots the 3 with the 2 up: foul, ball in hand for 1
                  kMiss,         // player 1: foul 2, ball in hand for 2
                  2,             // player 2 pots the 2 legally and plays on
                  kMiss,         // player 2: foul, ball in hand for 1, who stands on two
                  kMiss};        // player 1's third foul in a row: player 2 wins
  script.answers = {false};
  h.window.SetPumpLimit(200000);
  EXPECT_EQ(RunHeadless(h), 0);
  EXPECT_FALSE(h.window.HitPumpLimit());
  EXPECT_EQ(h.game.CurrentGameType(), GameType::NineBall);
  EXPECT_EQ(h.game.State(), GameState::WaitNewGame);
  EXPECT_EQ(h.game.Winner(), 2);
  EXPECT_TRUE(h.game.LastVerdict().ThreeFouls);
  EXPECT_EQ(script.placements, 4);
  EXPECT_TRUE(Seen(script.statesSeen, GameState::AnswerPushOut));
  // The push-out sticker while player 1 declares it and while player 2
  // answers; the warning only before player 1's possible third foul.
  EXPECT_EQ(script.pushOutShownTo, (std::vector<int>{1, 2}));
  EXPECT_EQ(script.twoFoulsShownTo, (std::vector<int>{1}));
  // Nine-ball racks nine balls; the 3 went down on a foul and stays down.
  for (int i = 10; i < kBallCount; ++i) EXPECT_FALSE(h.balls.IsOnTable(i)) << i;
  for (int i : {1, 2, 3}) EXPECT_FALSE(h.balls.IsOnTable(i)) << i;
  ASSERT_EQ(script.labelsAtAim.size(), 8u);
  EXPECT_EQ(script.labelsAtAim[0], "玩家 1 · 1号球\r\n");
  EXPECT_EQ(script.labelsAtAim[1], "玩家 1 · 2号球\r\n可推杆 (P)");
  EXPECT_EQ(script.labelsAtAim[2], "玩家 1 · 2号球\r\n");
  EXPECT_EQ(script.labelsAtAim[5], "玩家 2 · 2号球\r\n");
  // The warning before the shot that would be the third foul.
  EXPECT_EQ(script.labelsAtAim[7], "玩家 1 · 4号球\r\n两次犯规!");
  EXPECT_NE(std::find(h.window.captions.begin(), h.window.captions.end(),
                      "玩家 2 · 对手推杆\r\n打 (空格) / 让回 (P)"),
            h.window.captions.end());
  EXPECT_NE(std::find(h.window.captions.begin(), h.window.captions.end(), "玩家 1 · 2号球\r\n推杆!"),
            h.window.captions.end());
  for (const PlayerLabel& label : h.window.labels) {
    const std::string caption = LabelText(label, Language::Chinese);
    EXPECT_TRUE(LabelFontsCover(caption)) << caption;
    EXPECT_EQ(LabelText(label, Language::English).find("号"), std::string::npos) << caption;
  }
  PlayerLabel ballOn;
  ballOn.Game = GameType::NineBall;
  ballOn.BallOn = 3;
  EXPECT_EQ(LabelText(ballOn, Language::Chinese), "玩家 1 · 3号球\r\n");
  EXPECT_EQ(LabelText(ballOn, Language::English), "Player 1 · ball 3\r\n");
}

TEST(NineBallMatch, NineOnAFoulIsSpottedAndTheNinePottedLegallyWins) {
  HeadlessGame h;
  NineBallScript script(h);
  // Player 1's break strikes the 9 first and pots it: a foul, the 9 comes
  // back on the front spot. Player 2 then runs the rack from 1 to 9.
  script.shots = {9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  h.window.SetPumpLimit(200000);
  EXPECT_EQ(RunHeadless(h), 0);
  EXPECT_FALSE(h.window.HitPumpLimit());
  EXPECT_EQ(h.game.Winner(), 2);
  EXPECT_FALSE(h.game.LastVerdict().Foul);
  EXPECT_EQ(script.placements, 1);
  ASSERT_EQ(script.labelsAtAim.size(), 10u);
  EXPECT_EQ(script.labelsAtAim[1], "玩家 2 · 1号球\r\n");
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(h.balls.IsOnTable(i)) << i;
  EXPECT_EQ(script.labelsAtAim.back(), "玩家 2 · 9号球\r\n");
}

// The computer in player 2's seat answers player 1's push-out through its
// source, with the same kind of intent the person's keys send.
TEST(NineBallMatch, TheComputerAnswersAPushOut) {
  HeadlessGame h;
  NineBallScript script(h);
  h.game.SetComputerLevel(2, ComputerLevel::Low);
  h.game.SetComputerThinksInline(true);
  std::vector<std::pair<int, IntentKind>> intents;
  h.game.OnIntent = [&](int player, const ShotIntent& intent) { intents.emplace_back(player, KindOf(intent)); };
  script.shots = {1, kPushOutMiss};
  h.window.SetPumpLimit(200000);
  EXPECT_EQ(RunHeadless(h), 0);
  EXPECT_FALSE(h.window.HitPumpLimit());
  const std::vector<std::pair<int, IntentKind>> expected = {
      {1, IntentKind::Strike}, {1, IntentKind::PushOut}, {1, IntentKind::Strike}, {2, IntentKind::PushOutAnswer}};
  ASSERT_GE(intents.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(intents[k].first, expected[k].first) << k;
    EXPECT_EQ(static_cast<int>(intents[k].second), static_cast<int>(expected[k].second)) << k;
  }
  EXPECT_NE(std::find(h.window.captions.begin(), h.window.captions.end(),
                      "玩家 2 (电脑) · 对手推杆\r\n打 (空格) / 让回 (P)"),
            h.window.captions.end());
  // Whoever plays on, the push-out is over.
  EXPECT_FALSE(h.game.PushOutDeclared());
}

}  // namespace
}  // namespace vellicor
