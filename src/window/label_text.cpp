#include "window/label_text.h"

namespace vellicor {

namespace {

struct LabelTable {
  const char* Player;          // before the player's number
  const char* Computer;        // after it, for the computer's seat
  const char* NoGroup;         // eight-ball: the groups
  const char* Red;
  const char* Yellow;
  const char* OnEight;
  const char* BallOnBefore;    // nine-ball: the ball to strike, around its number
  const char* BallOnAfter;
  const char* PushOutDeclared;
  const char* TwoFouls;
  const char* PushOutAllowed;
  const char* PlaceCueBall;
  const char* NamePocket;
  const char* GameOverKeys;
  const char* OpponentPushedOut;
  const char* PushOutKeys;
  const char* Replay;
  const char* AnyKeyEnds;
  const char* WatchingBefore;  // around "shot / shots"
  const char* WatchingAfter;
  const char* WatchingKeys;
  const char* Solids;          // the modern look's groups
  const char* Stripes;
};

// The instructions of ball in hand and of naming the pocket are the game's
// English in both languages.
constexpr LabelTable kChinese{
    "玩家 ",
    " (电脑)",
    "尚未选择颜色",
    "选择红色!",
    "选择黄色!",
    "Eight-ball!",
    " · ",
    "号球",
    "推杆!",
    "两次犯规!",
    "可推杆 (P)",
    "Move the cue-ball with your mouse to desired position on the table and release the ball with a left click.",
    "Left-click on the pocket you want to shoot the eight-ball into.",
    "F2 开始新游戏, ESC 退出游戏.",
    " · 对手推杆",
    "打 (空格) / 让回 (P)",
    "回放上一杆",
    "任意键结束",
    "观看比赛 · 第 ",
    " 杆",
    "左右键换杆 · Esc 离开",
    "选择全色!",
    "选择花色!",
};

constexpr LabelTable kEnglish{
    "Player ",
    " (computer)",
    "No colour yet",
    "Red chosen!",
    "Yellow chosen!",
    "Eight-ball!",
    " · ball ",
    "",
    "Push-out!",
    "Two fouls: a third loses!",
    "Push-out allowed (P)",
    "Move the cue-ball with your mouse to desired position on the table and release the ball with a left click.",
    "Left-click on the pocket you want to shoot the eight-ball into.",
    "F2 starts a new game, ESC quits.",
    " · the opponent pushed out",
    "Shoot (Space) / pass back (P)",
    "Replay of the last shot",
    "Any key ends it",
    "Watching · shot ",
    "",
    "Left, Right: shots · Esc leaves",
    "Solids chosen!",
    "Stripes chosen!",
};

const LabelTable& TableOf(Language language) { return language == Language::English ? kEnglish : kChinese; }

std::string Who(const PlayerLabel& label, const LabelTable& t) {
  return t.Player + std::to_string(label.Player) + (label.Computer ? t.Computer : "");
}

// The red group wears the solids in the modern look, the yellow the stripes.
std::string GroupLine(BallGroup group, const LabelTable& t, ViewStyle style) {
  const bool modern = style == ViewStyle::Modern;
  switch (group) {
    case BallGroup::Red: return modern ? t.Solids : t.Red;
    case BallGroup::Yellow: return modern ? t.Stripes : t.Yellow;
    case BallGroup::Eight: return t.OnEight;
    default: return t.NoGroup;
  }
}

std::string NoteLine(LabelNote note, const LabelTable& t) {
  switch (note) {
    case LabelNote::PushOutDeclared: return t.PushOutDeclared;
    case LabelNote::TwoFouls: return t.TwoFouls;
    case LabelNote::PushOutAllowed: return t.PushOutAllowed;
    case LabelNote::None: break;
  }
  return "";
}

std::string ShotOfShots(const PlayerLabel& label, const LabelTable& t) {
  return t.WatchingBefore + std::to_string(label.Shot) + " / " + std::to_string(label.Shots) + t.WatchingAfter;
}

}  // namespace

std::string LabelText(const PlayerLabel& label, Language language, ViewStyle style) {
  const LabelTable& t = TableOf(language);
  switch (label.Line) {
    case LabelLine::Turn:
      if (label.Game == GameType::NineBall) {
        std::string line = Who(label, t);
        if (label.BallOn > 0) line += t.BallOnBefore + std::to_string(label.BallOn) + t.BallOnAfter;
        return line + "\r\n" + NoteLine(label.Note, t);
      }
      return Who(label, t) + "\r\n" + GroupLine(label.Group, t, style);
    case LabelLine::PlaceCueBall: return t.PlaceCueBall;
    case LabelLine::NamePocket: return t.NamePocket;
    case LabelLine::GameOverKeys: return t.GameOverKeys;
    case LabelLine::PushOutAnswer: return Who(label, t) + t.OpponentPushedOut + "\r\n" + t.PushOutKeys;
    case LabelLine::Replay: return std::string(t.Replay) + "\r\n" + t.AnyKeyEnds;
    case LabelLine::Watching: return ShotOfShots(label, t) + "\r\n" + t.WatchingKeys;
    case LabelLine::WatchingShot: return ShotOfShots(label, t) + "\r\n" + t.AnyKeyEnds;
  }
  return "";
}

std::vector<std::string> LabelWords(Language language) {
  const LabelTable& t = TableOf(language);
  return {t.Player,         t.Computer,         t.NoGroup,         t.Red,          t.Yellow,
          t.OnEight,        t.BallOnBefore,     t.BallOnAfter,     t.PushOutDeclared, t.TwoFouls,
          t.PushOutAllowed, t.PlaceCueBall,     t.NamePocket,      t.GameOverKeys, t.OpponentPushedOut,
          t.PushOutKeys,    t.Replay,           t.AnyKeyEnds,      t.WatchingBefore, t.WatchingAfter,
          t.WatchingKeys,   t.Solids,           t.Stripes,         " / 0123456789"};
}

}  // namespace vellicor
