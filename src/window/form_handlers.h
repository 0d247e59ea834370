// The main window's menus and event handlers, free of any toolkit: the SDL
// window turns its events into these calls, and they reach the game only
// through GameControl. Unit tests drive them with a mock game.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ports.h"
#include "window/label_text.h"
#include "window/network_play.h"
#include "window/power_indicator.h"
#include "window/saved_matches.h"
#include "window/settings.h"

namespace vellicor {

enum class MenuCommand {
  GameNew,        // mnuGameNew
  GameExit,       // mnuGameExit
  VolumeMute,     // mnuSVMute
  VolumeQuiet,    // mnuSVQuiet
  VolumeAverage,  // mnuSVAve
  VolumeLoud,     // mnuSVLoud
  ToggleCameras,  // mnuTG (hidden)
  NameEightBallPocket,       // mnuN8BP (hidden)
  ToggleCamerasAfterLaunch,  // mnuTCL (hidden)
  WebLink,        // the top-level help entry: the help over the view
  HelpPage,       // the help's link: the help page in a browser
  OpponentPerson,  // player 2 is a person (the start value)
  OpponentLow,     // player 2 is the computer, low level
  OpponentMiddle,
  OpponentHigh,
  OpponentMaster,
  FullScreen,       // full screen on and off (also F11 and Alt+Return)
  LanguageChinese,  // the menus and labels in Chinese (the start value)
  LanguageEnglish,
  GameEightBall,    // the game from the next new game: eight-ball (the start value)
  GameNineBall,     // nine-ball
  PushOut,          // nine-ball: declare the coming shot a push-out (the panel's button, P)
  PushOutShoot,     // after the opponent's push-out: shoot from here (the panel's button, Space)
  PushOutPassBack,  // ... or pass the shot back (the panel's button, P)
  DisplayStretched,  // the start-up picture stretched over the view (the start value)
  DisplaySharp,      // the view drawn at its own size in pixels
  PhysicsClassic,    // the classic physics from the next new game on (the start value)
  PhysicsReal,       // the physics with spin, and the hit point on the cue ball
  CameraFull,        // the camera's flights and the sticker shows in full (the start value)
  CameraFast,        // in a quarter of their frames; a key or click ends one
  CameraOff,         // the camera cuts to where a flight ends
  StyleClassic,      // the game's own look (the start value)
  StyleModern,       // the modern look: a room, a cue, the standard ball sets
  GhostBall,         // the modern look's ghost ball on and off (on at the start)
  ReplayLastShot,    // the last shot again (also R)
  SaveMatch,         // the match's record into the saved matches
  OpenMatch,         // the saved matches: resume one or watch it
  ResumeLastMatch,   // the match in play when the game last ended
  ResumeSelected,    // the open dialog's buttons
  WatchSelected,
  NetworkHost,       // network play: wait for the opponent (the host's dialog)
  NetworkJoin,       // the join dialog: an address and a port
  NetworkConnect,    // the join dialog's button
  NetworkCancel,     // either dialog's cancel: the network match is left
};

// A caption with "&" marking its access key ("&&" is a literal "&").
struct MenuCaption {
  std::string display;          // the caption without the markers
  char key = 0;                 // the access key in upper case, 0 if none
  std::size_t keyOffset = 0;    // byte offset of the key's letter in display
};
MenuCaption ParseMenuCaption(std::string_view caption);

// Captions exactly as the window shows them.
inline constexpr const char* kCaptionGame = "游戏(&G)";
inline constexpr const char* kCaptionGameNew = "新游戏(&N)              F2";
inline constexpr const char* kCaptionGameExit = "退出(&E)               Esc";
inline constexpr const char* kCaptionSettings = "设置(&S)";
inline constexpr const char* kCaptionVolume = "游戏音量(&V)";
inline constexpr const char* kCaptionMute = "静音(&M)";
inline constexpr const char* kCaptionQuiet = "安静(&Q)";
inline constexpr const char* kCaptionAverage = "均衡(&A)";
inline constexpr const char* kCaptionLoud = "大声(&L)";
inline constexpr const char* kCaptionToggleCameras =
    "Toggle Cameras                                  Tab";
inline constexpr const char* kCaptionNameEightBallPocket = "Name 8'th ball pocket";
inline constexpr const char* kCaptionToggleAfterLaunch =
    "Toggle cameras after launching the cue-ball";
inline constexpr const char* kCaptionOpponent = "对手(&O)";
inline constexpr const char* kCaptionOpponentPerson = "玩家(&P)";
inline constexpr const char* kCaptionOpponentLow = "电脑 (初级)(&L)";
inline constexpr const char* kCaptionOpponentMiddle = "电脑 (中级)(&M)";
inline constexpr const char* kCaptionOpponentHigh = "电脑 (高级)(&H)";
inline constexpr const char* kCaptionOpponentMaster = "电脑 (大师)(&A)";
inline constexpr const char* kShootCaption = "    发杆    ";
inline constexpr const char* kCaptionFullScreen = "全屏(&F)";
inline constexpr const char* kKeyTextFullScreen = "F11";
inline constexpr const char* kCaptionLanguage = "语言(&L)";
inline constexpr const char* kCaptionGameType = "比赛(&T)";
inline constexpr const char* kCaptionEightBall = "八球(&B)";
inline constexpr const char* kCaptionNineBall = "九球(&I)";
inline constexpr const char* kCaptionPushOut = "推杆 (P)";
inline constexpr const char* kCaptionPushOutShoot = "打 (空格)";
inline constexpr const char* kCaptionPushOutPassBack = "让回 (P)";
inline constexpr const char* kCaptionChinese = "中文(&C)";
inline constexpr const char* kCaptionEnglish = "English(&E)";
inline constexpr const char* kCaptionDisplay = "画面(&D)";
inline constexpr const char* kCaptionStretched = "拉伸(&S)";
inline constexpr const char* kCaptionSharp = "清晰(&H)";
inline constexpr const char* kCaptionStyle = "风格(&Y)";
inline constexpr const char* kCaptionStyleModern = "现代(&M)";
inline constexpr const char* kCaptionGhostBall = "假想球(&G)";
inline constexpr const char* kCaptionPhysics = "物理(&P)";
inline constexpr const char* kCaptionPhysicsClassic = "经典(&C)";
inline constexpr const char* kCaptionPhysicsReal = "真实(&R)";
inline constexpr const char* kCaptionCamera = "镜头(&M)";
inline constexpr const char* kCaptionCameraFull = "完整(&F)";
inline constexpr const char* kCaptionCameraFast = "快速(&A)";
inline constexpr const char* kCaptionCameraOff = "关(&O)";
inline constexpr const char* kCaptionReplayLastShot = "回放上一杆(&R)";
inline constexpr const char* kKeyTextReplay = "R";
inline constexpr const char* kCaptionSaveMatch = "保存比赛(&S)";
inline constexpr const char* kCaptionOpenMatch = "打开比赛(&A)";
inline constexpr const char* kCaptionResumeLast = "继续上一局(&L)";
// The open dialog's words.
inline constexpr const char* kCaptionResume = "继续";
inline constexpr const char* kCaptionWatch = "观看";
inline constexpr const char* kCaptionClose = "关闭";
inline constexpr const char* kCaptionNoSavedMatches = "还没有保存的比赛";
inline constexpr const char* kCaptionSaved = "比赛已保存: ";
// Network play's words.
inline constexpr const char* kCaptionNetwork = "网络对战(&W)";
inline constexpr const char* kCaptionNetworkHost = "建立(&H)";
inline constexpr const char* kCaptionNetworkJoin = "加入(&J)";
inline constexpr const char* kCaptionWaiting = "等待对手加入...";
inline constexpr const char* kCaptionPort = "端口";
inline constexpr const char* kCaptionAddresses = "本机地址";
inline constexpr const char* kCaptionAddress = "地址";
inline constexpr const char* kCaptionConnect = "连接";
inline constexpr const char* kCaptionConnecting = "正在连接...";
inline constexpr const char* kCaptionCancel = "取消";
inline constexpr const char* kCaptionOpponentLeft = "对手已断开";
inline constexpr const char* kTipHitPoint =
    "Where the cue strikes the cue-ball: click or drag to place, right click to centre (Ctrl+arrows, Ctrl+Home).";
inline constexpr const char* kTipPower =
    "Move the diamond shaped indicator to set the initial velocity of cue-ball: 0.19 to 4.2 m/s; with the Real "
    "physics the last 40 % of the slot rises to 10 m/s.";
inline constexpr const char* kTipShoot = "Click here to launch the cue-ball";
inline constexpr const char* kTipPlayer = "Current player";

// The caption in the language: the Chinese captions above have an English
// form each (same access keys); any other text is its own in both.
const char* Localized(const char* caption, Language language);
// The Chinese caption of a panel button's command ("" for any other).
const char* MenuCaptionFor(MenuCommand command);
// The player label as the game means it, worded in the language (empty
// before the game has said anything), its lines apart by "\n".
std::string PlayerLabelText(const std::optional<PlayerLabel>& label, Language language,
                            ViewStyle style = ViewStyle::Classic);

// Every English form of the captions and label pieces.
std::vector<std::string> EnglishTexts();

// Every fixed text the window draws, for the font atlas's glyph ranges.
std::string FixedTexts();
// True when the label fonts can draw every character of text (line breaks
// aside): they carry ASCII and the characters of the fixed texts only, and
// the atlas is never built again, so anything else would show as a box.
bool LabelFontsCover(const std::string& text);

// The volume level of each volume item, hundredths of a decibel.
float VolumeOf(MenuCommand item);

// Key codes of the key handler (the system's virtual key codes).
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyF = 70;  // held: fast-forward while the balls roll
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyP = 80;  // nine-ball: push-out, or pass a push-out back
inline constexpr int kKeyR = 82;  // the last shot again

// The aiming keys' steps: Left and Right turn the aim by these angles
// (degrees), Up and Down move the strength by these parts of the indicator's
// range; the smaller ones with Shift. A drag with Shift turns and moves the
// camera at kFineDrag of its rate.
inline constexpr float kAimStepDegrees = 0.5f;
inline constexpr float kFineAimStepDegrees = 0.05f;
inline constexpr float kPowerStep = 0.02f;
inline constexpr float kFinePowerStep = 0.005f;
inline constexpr float kFineDrag = 0.1f;
// Ctrl with an arrow key moves the hit point on the cue ball by this much
// (ball radii).
inline constexpr float kHitPointStep = 0.05f;
inline constexpr int kKeyF11 = 122;

class FormHandlers {
 public:
  // endProcess ends the process at once (the unload's last step); openUrl
  // hands an address to the system's handler. Both are swapped in tests.
  FormHandlers(std::function<void()> endProcess, std::function<void(const char*)> openUrl);

  // Attaches the game and runs the rest of the load: the volume item of the
  // settings (balanced at the start) is checked and chosen, the opponent of
  // the settings is told to the game, and the camera toggle after launch is
  // switched on. Input that arrives before this is ignored.
  void Connect(GameControl& game);

  // The choices the run starts with (before Connect), and those it has now.
  void UseSettings(const Settings& settings) { Settings_ = settings; }
  const Settings& CurrentSettings() const { return Settings_; }
  // windowCommand carries out the window's own commands (full screen,
  // language) after their check marks changed; changed runs whenever the
  // player has changed a setting, so that it can be kept.
  void SetWindowHooks(std::function<void(MenuCommand)> windowCommand, std::function<void()> changed) {
    WindowCommand_ = std::move(windowCommand);
    SettingChanged_ = std::move(changed);
  }
  // The window left or entered full screen by itself (the desktop's doing).
  void FullScreenShown(bool on) { Settings_.fullScreen = on; }


  // shift: a Shift key is held (the aiming keys' fine steps); ctrl: a Ctrl
  // key is held (with spin, the arrows and Home move the hit point).
  void KeyDown(int keyCode, bool shift = false, bool ctrl = false);
  void KeyUp(int keyCode);
  // The window lost the keyboard: a key held now is released unseen.
  void KeysLost();
  void MenuClick(MenuCommand command);
  // A shot played again rolls: any key or click ends it and does nothing
  // else (true).
  bool EndReplayByInput();
  // Whether a menu item can be chosen now (the replay only after a shot,
  // with nothing rolling).
  bool Enabled(MenuCommand command) const;

  // Saving: the folder of the saved matches (SavedMatchesFolder unless a
  // test sets another), and the line that tells how the last save went
  // (shown a few seconds; a failure also goes to standard error). The
  // serial changes with each new notice.
  void SetMatchesFolder(std::string folder) { MatchesFolder_ = std::move(folder); }
  const std::string& Notice() const { return Notice_; }
  unsigned NoticeSerial() const { return NoticeSerial_; }
  // The open dialog: the saved matches newest first, the one selected, and
  // the line saying why the last one chosen could not be opened.
  bool OpenDialogShown() const { return OpenDialog_; }
  const std::vector<SavedMatch>& SavedMatches() const { return Saved_; }
  int SelectedMatch() const { return Selected_; }
  void SelectMatch(int index) { Selected_ = index; }
  // Resumes (watch false) or watches the selected match; the dialog closes
  // unless it cannot be opened.
  void OpenSelected(bool watch);
  void CloseOpenDialog() { OpenDialog_ = false; }
  const std::string& OpenError() const { return OpenError_; }

  // Network play: the dialog that shows (the host's or the join's), the
  // connection, and what the window says once the opponent has left.
  enum class NetworkDialog { None, Host, Join };
  NetworkDialog NetworkDialogShown() const { return NetworkDialog_; }
  // Any dialog over the view takes the mouse and the keyboard.
  bool DialogShown() const { return OpenDialog_ || NetworkDialog_ != NetworkDialog::None; }
  const NetworkPlay& Network() const { return Network_; }
  // The join dialog's fields, which the window edits.
  std::string JoinHost = "127.0.0.1";
  std::string JoinPort = std::to_string(kDefaultNetPort);
  // Called on every pump: takes in what the network brought, never waits.
  void PollNetwork();
  // Called on every pump: the game hears the person's strength when it
  // changed (the modern look draws the cue back by it).
  void TellAimPower();

  // Mouse over the 3D view, positions in pixels of the view. button for a
  // press: 1 left, 2 right, 4 middle; buttons for a move: the sum of the
  // buttons held (1 left, 2 right, 4 middle).
  void ViewMouseDown(int button, float x, float y);
  // fine: Shift is held, and the motion counts a tenth.
  void ViewMouseMove(int buttons, float x, float y, float viewWidth, float viewHeight,
                     bool fine = false);
  void ViewMouseUp();
  void ViewDoubleClick();
  void ShootClick();
  // The indicator box's mouse-down and mouse-move; x in the box's own scale.
  bool PowerMouse(int button, float x) { return Indicator_.HandleMouse(button, x); }

  // The hit point on the cue ball, shown in the panel while the game in
  // play has spin. A place given in ball radii from the picture's centre
  // (side to the right, height upwards) is kept within the cue's reach.
  bool HitPointShown() const { return Game_ != nullptr && Game_->HitPointInUse(); }
  CueHitPoint AimHitPoint() const { return Game_ != nullptr ? Game_->AimHitPoint() : CueHitPoint{}; }
  void HitPointAt(float side, float height);
  void CentreHitPoint() { HitPointAt(0, 0); }

  // Close box, Esc and the exit item all come here: a network match is left
  // with a goodbye, the game is told to stop and the process ends at once.
  void Unload();

  // The game's three pointer codes; the view shows the normal one at once.
  void SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag);
  // The pointer code the view shows now.
  Pointer ViewPointer() const { return ViewPointer_; }

  // What the indicator shows: the person's diamond, or while a computer
  // aims, the strength it has chosen.
  const PowerIndicator& Indicator() const { return ComputerShown_ ? ComputerIndicator_ : Indicator_; }
  // power > 0: show the computer's strength (units per second); 0: the person's.
  void ShowComputerPower(float power);
  float Power() const { return Indicator_.Power(); }
  float LastMouseX() const { return LastMouseX_; }
  float LastMouseY() const { return LastMouseY_; }

  // The tips that tell the person how to shoot and set the strength show
  // only while the computer does not play.
  bool PersonTipsShown() const { return Game_ == nullptr || !Game_->ComputerPlays(); }
  // A network match: what the opponent decides now (None outside one).
  OpponentTurn OpponentDoing() const {
    return Game_ != nullptr && Network_.Active() ? Game_->OpponentDoing() : OpponentTurn::None;
  }
  // The panel's nine-ball buttons for now, left to right: the push-out
  // while the person may declare one, shoot and pass back while he answers
  // the opponent's; none otherwise.
  std::vector<MenuCommand> PanelButtons() const;

  // The help over the view: F1 and the help entry open it; F1, Esc or a
  // click outside it close it (the window tells of the click).
  bool HelpOpen() const { return HelpOpen_; }
  void CloseHelp() { HelpOpen_ = false; }

  // Check marks of the menu items.
  bool Checked(MenuCommand command) const;
  // Hidden items stay in the menu model but are never shown.
  static bool Hidden(MenuCommand command);

 private:
  void ShowDragPointer(int button);
  // A menu command; byPlayer: the player chose it (the load's own choices
  // are not changes to keep).
  void Choose(MenuCommand command, bool byPlayer);

  std::function<void()> EndProcess_;
  std::function<void(const char*)> OpenUrl_;
  GameControl* Game_ = nullptr;
  PowerIndicator Indicator_;
  float LastMouseX_ = 0;
  float LastMouseY_ = 0;
  Pointer NormalPointer_ = Pointer::Default;
  Pointer LeftDragPointer_ = Pointer::Default;
  Pointer RightDragPointer_ = Pointer::Default;
  Pointer ViewPointer_ = Pointer::Default;
  bool VolumeChosen_ = false;
  bool NameEightBallPocket_ = false;
  bool ToggleAfterLaunch_ = false;
  Settings Settings_;
  std::function<void(MenuCommand)> WindowCommand_;
  std::function<void()> SettingChanged_;
  PowerIndicator ComputerIndicator_;
  bool ComputerShown_ = false;
  bool HelpOpen_ = false;
  std::string MatchesFolder_;
  // A strike asked for on the opponent's turn of a network match gets the
  // notice that says so, instead of nothing at all.
  void NoteOutOfTurn();
  // Writes the match in play as the last match (evenIfOver: also one that
  // just ended, as a network match the other left does).
  void KeepLastMatch(bool evenIfOver);
  void ResumeLastMatch();
  std::string LastMatchPath() const;
  // The saved matches' folder: the one a test set, else the player's.
  std::string MatchesFolder() const;
  std::string Notice_;
  unsigned NoticeSerial_ = 0;
  bool OpenDialog_ = false;
  std::vector<SavedMatch> Saved_;
  int Selected_ = 0;
  std::string OpenError_;
  void SaveMatch();
  void ShowOpenDialog();
  void ShowNetworkDialog(NetworkDialog dialog);
  // Leaves a network match for a game of this window's own: the opponent,
  // game and physics of the settings again from the next new game.
  void LeaveNetworkMatch();
  NetworkChoices CurrentChoices() const;
  NetworkDialog NetworkDialog_ = NetworkDialog::None;
  NetworkPlay Network_;
  float ToldPower_ = -1;
};

}  // namespace vellicor
