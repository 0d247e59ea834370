/*
 * Turns the game's labels and shot verdicts into display strings in Chinese or English. Two
 * constant LabelTable instances hold each language's fragments, and TableOf picks one. The helpers
 * Who, GroupLine, NoteLine and ShotOfShots splice those fragments with numbers taken from a
 * PlayerLabel. Verdict lines come from a two-column array indexed by the VerdictLine value.
 * LabelWords and VerdictWords hand out every fragment so the glyph set can be built from them.
 */
#include "window/label_text.h"

namespace vellicor {

namespace {

// The fields are positional: kChinese and kEnglish fill them in declaration order, and LabelWords
// lists them again. Adding or moving a field means changing all three at the same place.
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
  const char* Here;             // a network match: before "Player N" at this window
  const char* Opponent;         // ... and at the other
  const char* OpponentAiming;   // what the opponent decides now
  const char* OpponentPlacing;
  const char* OpponentChoosing;
  const char* NotYourTurn;      // an input on the opponent's turn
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
    "你 · ",
    "对手 · ",
    "对手正在瞄准",
    "对手正在摆放母球",
    "对手正在选择",
    "现在是对手的回合",
    "选择全色!",
    "选择花色!",
};

// The empty BallOnAfter and WatchingAfter entries let English put its words before the number,
// while the Chinese table adds a suffix after it.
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
    "You · ",
    "Opponent · ",
    "The opponent is aiming",
    "The opponent is placing the cue ball",
    "The opponent is choosing",
    "It is the opponent's turn",
    "Solids chosen!",
    "Stripes chosen!",
};

// In VerdictLine's order: Chinese, English.
constexpr const char* kVerdictLines[kVerdictLineCount][2] = {
    {"犯规：母球落袋", "Foul: the cue ball was pocketed"},
    {"犯规：没有击中任何球", "Foul: no ball was hit"},
    {"犯规：先击中对方的球", "Foul: a ball of the other group was hit first"},
    {"犯规：先击中黑八", "Foul: the eight-ball was hit first"},
    {"犯规：没有先击中黑八", "Foul: the eight-ball was not hit first"},
    {"犯规：对方的球落袋", "Foul: a ball of the other group was pocketed"},
    {"犯规：黑八没有落入指定的袋", "Foul: the eight-ball missed the named pocket"},
    {"黑八提前落袋，本局告负", "The eight-ball was pocketed early: the game is lost"},
    {"打黑八时犯规，本局告负", "A foul on the eight-ball loses the game"},
    {"黑八落袋，本局获胜", "The eight-ball was pocketed: the game is won"},
    {"犯规：没有先击中最小号的球", "Foul: the lowest ball was not hit first"},
    {"犯规：击球后没有球碰到库边", "Foul: no ball reached a cushion"},
    {"犯规：开球太弱", "Foul: too few balls reached a cushion on the break"},
    {"连续三次犯规，本局告负", "Three fouls in a row lose the game"},
    {"九号球落袋，本局获胜", "The nine-ball was pocketed: the game is won"},
    {"犯规：球飞出台面", "Foul: a ball left the table"},
};

// The row is the enum's integer value, so the array rows must follow VerdictLine's order from 0 to
// kVerdictLineCount - 1. English takes column 1, and every other language takes column 0.
const char* VerdictLineText(VerdictLine line, Language language) {
  return kVerdictLines[static_cast<int>(line)][language == Language::English ? 1 : 0];
}

// Any language other than English gets the Chinese table.
const LabelTable& TableOf(Language language) { return language == Language::English ? kEnglish : kChinese; }

// Builds the seat prefix, then "Player N", then the computer suffix. For example, English with
// Seat Here, Player 2 and Computer false gives "You · Player 2". A seat that is neither Here nor
// Opponent gets no prefix. The parentheses turn the first sum into a std::string before the seat
// is added, because two raw const char* pointers cannot be joined with +.
std::string Who(const PlayerLabel& label, const LabelTable& t) {
  const char* seat = label.Seat == LabelSeat::Here ? t.Here : label.Seat == LabelSeat::Opponent ? t.Opponent : "";
  return seat + (t.Player + std::to_string(label.Player)) + (label.Computer ? t.Computer : "");
}

// The red group wears the solids in the modern look, the yellow the stripes.
std::string GroupLine(BallGroup group, const LabelTable& t, ViewStyle style) {
  // The Eight group shows OnEight in either look. Any value other than Red, Yellow or Eight shows
  // NoGroup.
  const bool modern = style == ViewStyle::Modern;
  switch (group) {
    case BallGroup::Red: return modern ? t.Solids : t.Red;
    case BallGroup::Yellow: return modern ? t.Stripes : t.Yellow;
    case BallGroup::Eight: return t.OnEight;
    default: return t.NoGroup;
  }
}

// LabelNote::None yields an empty string, so a nine-ball turn label still ends with "\r\n" and an
// empty second line.
std::string NoteLine(LabelNote note, const LabelTable& t) {
  switch (note) {
    case LabelNote::PushOutDeclared: return t.PushOutDeclared;
    case LabelNote::TwoFouls: return t.TwoFouls;
    case LabelNote::PushOutAllowed: return t.PushOutAllowed;
    case LabelNote::None: break;
  }
  return "";
}

// For example, English with Shot 3 and Shots 12 gives "Watching · shot 3 / 12".
std::string ShotOfShots(const PlayerLabel& label, const LabelTable& t) {
  return t.WatchingBefore + std::to_string(label.Shot) + " / " + std::to_string(label.Shots) + t.WatchingAfter;
}

}  // namespace

// Each label case returns at most two lines joined by "\r\n". A Line value outside the listed
// cases falls through to the empty string at the end.
std::string LabelText(const PlayerLabel& label, Language language, ViewStyle style) {
  const LabelTable& t = TableOf(language);
  switch (label.Line) {
    case LabelLine::Turn:
      // In nine-ball, the ball to strike is added only when BallOn is positive. English with
      // BallOn 5 appends " · ball 5". Any other game shows the group line instead.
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
    // std::string(t.Replay) is what lets the following + calls concatenate; t.Replay on its own is
    // only a pointer.
    case LabelLine::Replay: return std::string(t.Replay) + "\r\n" + t.AnyKeyEnds;
    case LabelLine::Watching: return ShotOfShots(label, t) + "\r\n" + t.WatchingKeys;
    case LabelLine::WatchingShot: return ShotOfShots(label, t) + "\r\n" + t.AnyKeyEnds;
  }
  return "";
}

// The final entry covers the characters that reach the screen only through std::to_string and
// ShotOfShots' " / " separator, which no table field holds.
std::vector<std::string> LabelWords(Language language) {
  const LabelTable& t = TableOf(language);
  return {t.Player,         t.Computer,         t.NoGroup,         t.Red,          t.Yellow,
          t.OnEight,        t.BallOnBefore,     t.BallOnAfter,     t.PushOutDeclared, t.TwoFouls,
          t.PushOutAllowed, t.PlaceCueBall,     t.NamePocket,      t.GameOverKeys, t.OpponentPushedOut,
          t.PushOutKeys,    t.Replay,           t.AnyKeyEnds,      t.WatchingBefore, t.WatchingAfter,
          t.WatchingKeys,   t.Here,             t.Opponent,        t.OpponentAiming, t.OpponentPlacing,
          t.OpponentChoosing, t.NotYourTurn,    t.Solids,          t.Stripes,
          " / 0123456789"};
}

// A '\n' goes only between lines, never after the last one, so an empty vector gives an empty
// string. This differs from the labels' "\r\n".
std::string VerdictText(const std::vector<VerdictLine>& lines, Language language) {
  std::string text;
  for (VerdictLine line : lines) {
    if (!text.empty()) text += '\n';
    text += VerdictLineText(line, language);
  }
  return text;
}

// Walks every enum value from 0 to kVerdictLineCount - 1, in the array's row order.
std::vector<std::string> VerdictWords(Language language) {
  std::vector<std::string> words;
  for (int i = 0; i < kVerdictLineCount; ++i) words.push_back(VerdictLineText(static_cast<VerdictLine>(i), language));
  return words;
}

// OpponentTurn::None, or any value not listed, gives the empty string.
std::string OpponentTurnText(OpponentTurn turn, Language language) {
  const LabelTable& t = TableOf(language);
  switch (turn) {
    case OpponentTurn::Aiming: return t.OpponentAiming;
    case OpponentTurn::PlacingCueBall: return t.OpponentPlacing;
    case OpponentTurn::Choosing: return t.OpponentChoosing;
    case OpponentTurn::None: break;
  }
  return "";
}

std::string NotYourTurnText(Language language) { return TableOf(language).NotYourTurn; }

// Always uses the Here fragment after the fixed prefix. For example, English with player 2 ends in
// "You · Player 2".
std::string NetworkTitle(int player, Language language) {
  const LabelTable& t = TableOf(language);
  return std::string("Vellicor · ") + t.Here + t.Player + std::to_string(player);
}

}  // namespace vellicor
