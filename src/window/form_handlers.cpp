/*
 * Turns the window's keys, mouse, menu clicks and dialogs into calls on the attached GameControl,
 * and keeps the player's Settings_. Choose is the one menu dispatcher. Window commands such as
 * language and full screen work before Connect; every other command needs Game_, which Connect
 * sets and then uses to replay the stored settings. A change a player makes fires SettingChanged_
 * only when Settings_ differs from its value before the command. Saving and resuming matches, the
 * network session in Network_, and notices, whose NoticeSerial_ grows by one with each new one,
 * are handled here too.
 */
#include "window/form_handlers.h"

#include "core/text.h"
#include "window/form_layout.h"
#include "window/label_text.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <utility>

namespace vellicor {

// "&&" yields a literal "&". The first "&" before an ASCII byte sets key, uppercased, and
// keyOffset, the letter's index in display; later markers are dropped. Example: "B&alanced" gives
// display "Balanced", key 'A', offset 1.
MenuCaption ParseMenuCaption(std::string_view caption) {
  MenuCaption result;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      result.display += caption[i];
      continue;
    }
    if (i + 1 >= caption.size()) break;  // a trailing marker marks nothing
    if (caption[i + 1] == '&') {
      result.display += '&';
      ++i;
      continue;
    }
    // A byte of 0x80 or above begins a multibyte UTF-8 character, as in the Chinese captions; its
    // marker is dropped and no key is set.
    if (result.key == 0 && static_cast<unsigned char>(caption[i + 1]) < 0x80) {
      result.key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
      result.keyOffset = result.display.size();
    }
  }
  return result;
}

namespace {

// Pairs a Chinese caption with its English text; Localized compares the Chinese one by content,
// not by address.
struct Translation {
  const char* chinese;
  const char* english;
};
// The captions' English forms keep the access keys of the Chinese ones, so
// the same Alt+letter works in both.
const Translation kCaptions[] = {
    {kCaptionGame, "&Game"},
    {kCaptionGameNew, "&New game              F2"},
    {kCaptionGameExit, "&Exit               Esc"},
    {kCaptionSettings, "&Settings"},
    {kCaptionVolume, "&Volume"},
    {kCaptionMute, "&Mute"},
    {kCaptionQuiet, "&Quiet"},
    {kCaptionAverage, "B&alanced"},
    {kCaptionLoud, "&Loud"},
    {kCaptionOpponent, "&Opponent"},
    {kCaptionOpponentPerson, "&Person"},
    {kCaptionOpponentLow, "Computer (&low)"},
    {kCaptionOpponentMiddle, "Computer (&middle)"},
    {kCaptionOpponentHigh, "Computer (&high)"},
    {kCaptionOpponentMaster, "Computer (m&aster)"},
    {kShootCaption, "    Shoot    "},
    {kCaptionFullScreen, "&Full screen"},
    {kCaptionLanguage, "&Language"},
    {kCaptionGameType, "Game &type"},
    {kCaptionEightBall, "Eight-&ball"},
    {kCaptionNineBall, "N&ine-ball"},
    {kCaptionPushOut, "Push-out (P)"},
    {kCaptionPushOutShoot, "Shoot (Space)"},
    {kCaptionPushOutPassBack, "Pass back (P)"},
    {kCaptionDisplay, "&Display"},
    {kCaptionStretched, "&Stretched"},
    {kCaptionSharp, "S&harp"},
    {kCaptionStyle, "St&yle"},
    {kCaptionStyleModern, "&Modern"},
    {kCaptionGhostBall, "&Ghost ball"},
    {kCaptionPhysics, "&Physics"},
    {kCaptionPhysicsClassic, "&Classic"},
    {kCaptionPhysicsReal, "&Real"},
    {kCaptionCamera, "Ca&mera"},
    {kCaptionCameraFull, "&Full"},
    {kCaptionCameraFast, "F&ast"},
    {kCaptionCameraOff, "&Off"},
    {kCaptionReplayLastShot, "&Replay last shot"},
    {kCaptionSaveMatch, "&Save match"},
    {kCaptionOpenMatch, "Open m&atch"},
    {kCaptionResumeLast, "Resume &last match"},
    {kCaptionResume, "Resume"},
    {kCaptionWatch, "Watch"},
    {kCaptionClose, "Close"},
    {kCaptionNoSavedMatches, "No saved matches yet"},
    {kCaptionSaved, "Match saved: "},
    {kCaptionNetwork, "Net&work match"},
    {kCaptionNetworkHost, "&Host"},
    {kCaptionNetworkJoin, "&Join"},
    {kCaptionWaiting, "Waiting for the opponent..."},
    {kCaptionPort, "Port"},
    {kCaptionAddresses, "This computer's addresses"},
    {kCaptionAddress, "Address"},
    {kCaptionConnect, "Connect"},
    {kCaptionConnecting, "Connecting..."},
    {kCaptionCancel, "Cancel"},
    {kCaptionOpponentLeft, "The opponent left"},
    {VELLICOR_WEB_CAPTION, VELLICOR_WEB_CAPTION_EN},
};
}  // namespace

MenuCommand CameraCommand(int camera) {
  // Assumes CameraFull, CameraFast and CameraOff follow one another: camera 0 gives CameraFull, 1
  // the next, 2 the last.
  return static_cast<MenuCommand>(static_cast<int>(MenuCommand::CameraFull) + camera);
}

const char* Localized(const char* caption, Language language) {
  if (language == Language::Chinese) return caption;
  // A linear search by content. A caption missing from the table comes back unchanged, in Chinese,
  // even for English.
  for (const Translation& t : kCaptions) {
    if (std::string_view(t.chinese) == caption) return t.english;
  }
  return caption;
}

const char* MenuCaptionFor(MenuCommand command) {
  switch (command) {
    // Only the push-out commands have captions here; every other command gives an empty string.
    case MenuCommand::PushOut: return kCaptionPushOut;
    case MenuCommand::PushOutShoot: return kCaptionPushOutShoot;
    case MenuCommand::PushOutPassBack: return kCaptionPushOutPassBack;
    default: return "";
  }
}

std::string PlayerLabelText(const std::optional<PlayerLabel>& label, Language language, ViewStyle style) {
  if (!label) return "";
  // The label's line breaks are the game's "\r\n"; the panel breaks at "\n".
  std::string text;
  for (const char c : LabelText(*label, language, style)) {
    if (c != '\r') text += c;
  }
  return text;
}

// Collects every English caption and every English label word, in table order.
std::vector<std::string> EnglishTexts() {
  std::vector<std::string> texts;
  for (const Translation& t : kCaptions) texts.emplace_back(t.english);
  for (const std::string& word : LabelWords(Language::English)) texts.push_back(word);
  return texts;
}

float VolumeOf(MenuCommand item) {
  // Mute gives the lowest value and Loud the highest; a non-volume command gives 0.
  switch (item) {
    case MenuCommand::VolumeMute: return -4000;
    case MenuCommand::VolumeQuiet: return -3000;
    case MenuCommand::VolumeAverage: return -2000;
    case MenuCommand::VolumeLoud: return -1000;
    default: return 0;
  }
}

FormHandlers::FormHandlers(std::function<void()> endProcess,
                           std::function<void(const char*)> openUrl)
    : EndProcess_(std::move(endProcess)), OpenUrl_(std::move(openUrl)) {}

// Stores the game and replays the saved settings into it with byPlayer false, so SettingChanged_
// does not fire. A value the game already starts with (opponent, physics or camera 0, game 1,
// classic style) makes no call.
void FormHandlers::Connect(GameControl& game) {
  Game_ = &game;
  const int volume = Settings_.volume;
  // Settings_.volume is an offset from VolumeMute: 0 is mute, 3 loud.
  Choose(static_cast<MenuCommand>(static_cast<int>(MenuCommand::VolumeMute) + volume), false);
  // The game's own start value needs no call: the default run makes none.
  if (Settings_.opponent != 0) {
    Choose(static_cast<MenuCommand>(static_cast<int>(MenuCommand::OpponentPerson) + Settings_.opponent), false);
  }
  if (Settings_.physics != 0) Choose(MenuCommand::PhysicsReal, false);
  if (Settings_.camera != 0) Choose(CameraCommand(Settings_.camera), false);
  // Always chosen once: it flips ToggleAfterLaunch_ and passes the result to the game.
  Choose(MenuCommand::ToggleCamerasAfterLaunch, false);
  if (Settings_.game != 1) Choose(MenuCommand::GameNineBall, false);
  if (Settings_.style != ViewStyle::Classic) Choose(MenuCommand::StyleModern, false);
  // Called directly because Choose(GhostBall) would flip Settings_.ghostBall back to true.
  if (!Settings_.ghostBall) Game_->SetGhostBall(false);
}

// True when the input was used to end a replay; callers then drop the input.
bool FormHandlers::EndReplayByInput() {
  if (Game_ == nullptr || !Game_->Replaying()) return false;
  Game_->EndReplay();
  return true;
}

bool FormHandlers::Enabled(MenuCommand command) const {
  if (command == MenuCommand::ReplayLastShot) return Game_ != nullptr && Game_->ReplayAvailable();
  if (command == MenuCommand::ResumeLastMatch) {
    struct stat info {};
    // Enabled only when the last-match file exists. An empty folder gives an empty path, which
    // stat fails on.
    return Game_ != nullptr && stat(LastMatchPath().c_str(), &info) == 0;
  }
  return true;
}

void FormHandlers::SaveMatch() {
  if (Game_ == nullptr) return;
  const SaveResult saved =
      SaveMatchText(MatchesFolder(), Game_->MatchRecordText(),
                    std::time(nullptr));
  if (saved.error.empty()) {
    // The notice shows only the name after the last slash, escaped, so the folder does not show.
    const std::size_t slash = saved.path.rfind('/');
    Notice_ = std::string(Localized(kCaptionSaved, Settings_.language)) +
              EscapeText(slash == std::string::npos ? saved.path : saved.path.substr(slash + 1));
  } else {
    Notice_ = saved.error;
    std::fprintf(stderr, "%s\n", saved.error.c_str());
  }
  ++NoticeSerial_;
}

void FormHandlers::ShowOpenDialog() {
  HelpOpen_ = false;
  OpenDialog_ = true;
  // The list is reread on each opening and the first entry selected.
  Saved_ = ListSavedMatches(MatchesFolder());
  Selected_ = 0;
  OpenError_.clear();
}

void FormHandlers::OpenSelected(bool watch) {
  // The range check also returns at once when the list is empty.
  if (Game_ == nullptr || Selected_ < 0 || Selected_ >= static_cast<int>(Saved_.size())) return;
  // A saved match resumed takes the table: the network match is left, as
  // a new game leaves it (watching comes back to it).
  if (!watch) LeaveNetworkMatch();
  OpenError_ = Game_->OpenMatch(Saved_[static_cast<std::size_t>(Selected_)].path, watch);
  // On failure the dialog stays open with the error in OpenError_.
  if (OpenError_.empty()) OpenDialog_ = false;
}

// After leaving, the game is put back on the local opponent, game type and physics from Settings_.
void FormHandlers::LeaveNetworkMatch() {
  if (!Network_.Active()) return;
  Network_.Leave(*Game_);
  Game_->SetOpponent(static_cast<Opponent>(Settings_.opponent));
  Game_->SetGameType(Settings_.game == 2 ? GameType::NineBall : GameType::EightBall);
  Game_->SetPhysics(Settings_.physics == 1 ? PhysicsModel::Real : PhysicsModel::FixedTick);
}

NetworkChoices FormHandlers::CurrentChoices() const {
  // Settings_.game 2 means nine-ball and any other value eight-ball; physics 1 means Real.
  return {Settings_.game == 2 ? GameType::NineBall : GameType::EightBall,
          Settings_.physics == 1 ? PhysicsModel::Real : PhysicsModel::FixedTick, NameEightBallPocket_};
}

void FormHandlers::ShowNetworkDialog(NetworkDialog dialog) {
  if (Game_ == nullptr) return;
  HelpOpen_ = false;
  OpenDialog_ = false;
  // Any earlier network session is left before the new dialog starts.
  Network_.Leave(*Game_);
  NetworkDialog_ = dialog;
  // Hosting listens on kDefaultNetPort with the local choices.
  if (dialog == NetworkDialog::Host && !Network_.Host(kDefaultNetPort, CurrentChoices())) {
    // The problem stays in the dialog until it is cancelled.
    std::fprintf(stderr, "vellicor: %s\n", Network_.Problem().c_str());
  }
}

void FormHandlers::PollNetwork() {
  if (Game_ == nullptr || !Network_.Active()) return;
  // Both states are taken before Poll, so the last match is kept only on the poll in which the end
  // first shows while a match was in play.
  const bool inPlay = Game_->MatchInPlay();
  const bool endedBefore = Network_.OpponentLeft() || Network_.MatchCutShort();
  Network_.Poll(*Game_, Indicator_.Power());
  // The other side went with the match unfinished: it is kept as the last
  // match, as this side's own quitting keeps it.
  if (inPlay && !endedBefore && (Network_.OpponentLeft() || Network_.MatchCutShort())) KeepLastMatch(true);
  // The dialog has done its work once the match begins.
  if (Network_.State() == NetworkPlay::Phase::Playing) NetworkDialog_ = NetworkDialog::None;
  if (Network_.OpponentLeft() || Network_.MatchCutShort()) NetworkDialog_ = NetworkDialog::None;
}

void FormHandlers::TellAimPower() {
  // The game is told only when the power changes.
  if (Game_ == nullptr || Indicator_.Power() == ToldPower_) return;
  ToldPower_ = Indicator_.Power();
  Game_->SetAimPower(ToldPower_);
}

// Input goes to the first claimant in order: a replay, the open dialog, a network dialog,
// watching, help, then Esc to quit, F1, F11 and the game keys.
void FormHandlers::KeyDown(int keyCode, bool shift, bool ctrl) {
  if (EndReplayByInput()) return;
  // The open dialog takes the keyboard while it shows; Esc closes it.
  if (OpenDialog_) {
    if (keyCode == kKeyEscape) OpenDialog_ = false;
    return;
  }
  // So does a network dialog; Esc cancels it.
  if (NetworkDialog_ != NetworkDialog::None) {
    if (keyCode == kKeyEscape) Choose(MenuCommand::NetworkCancel, true);
    return;
  }
  // Watching a saved match: the arrows step through it and Esc leaves it.
  if (Game_ != nullptr && Game_->Watching() && !HelpOpen_) {
    if (keyCode == kKeyRight || keyCode == kKeyLeft) {
      Game_->WatchStep(keyCode == kKeyRight ? 1 : -1);
      return;
    }
    if (keyCode == kKeyEscape) {
      Game_->LeaveWatching();
      return;
    }
  }
  // The help takes the keyboard while it shows, as a menu does: Esc closes
  // it first, and the game's keys wait until it is gone.
  if (HelpOpen_) {
    if (keyCode == kKeyEscape || keyCode == kKeyF1) HelpOpen_ = false;
    return;
  }
  // Esc quits only when none of the above claimed it.
  if (keyCode == kKeyEscape) {
    Unload();
    return;
  }
  if (keyCode == kKeyF1) {
    HelpOpen_ = true;
    return;
  }
  if (keyCode == kKeyF11) {
    MenuClick(MenuCommand::FullScreen);
    return;
  }
  if (Game_ == nullptr) return;
  // A flight or a show the setting lets a key cut short ends first: the key
  // then acts on what follows it.
  Game_->SkipShow();
  // With spin, Ctrl turns the arrows and Home to the hit point; without,
  // Ctrl changes nothing, as it always did.
  if (ctrl && Game_->HitPointInUse()) {
    // Each arrow moves the hit point by kHitPointStep, and Home puts it back at its default. Any
    // other key with Ctrl falls through to the plain handling.
    CueHitPoint point = Game_->AimHitPoint();
    bool moved = true;
    switch (keyCode) {
      case kKeyLeft: point.Side -= kHitPointStep; break;
      case kKeyRight: point.Side += kHitPointStep; break;
      case kKeyUp: point.Height += kHitPointStep; break;
      case kKeyDown: point.Height -= kHitPointStep; break;
      case kKeyHome: point = {}; break;
      default: moved = false; break;
    }
    if (moved) {
      Game_->SetAimHitPoint(point);
      return;
    }
  }
  // The aim steps are in degrees, but TurnAim takes radians.
  constexpr float kRadiansPerDegree = 3.14159265358979f / 180;
  switch (keyCode) {
    case kKeySpace:
      // With a push-out answer pending, Space means shoot and P means pass back; otherwise Space
      // shoots and P declares a push-out.
      if (Game_->PushOutAnswerWanted()) {
        Game_->AnswerPushOut(true);
      } else {
        // Posts the not-your-turn notice when the opponent is doing something; the launch is still
        // asked for.
        NoteOutOfTurn();
        Game_->LaunchCueBall(Power());
      }
      break;
    case kKeyP:
      if (Game_->PushOutAnswerWanted()) {
        Game_->AnswerPushOut(false);
      } else {
        Game_->DeclarePushOut();
      }
      break;
    case kKeyTab: Game_->ToggleCamera(); break;
    case kKeyF2:
      // As the menu's new game: a network match is left first.
      LeaveNetworkMatch();
      Game_->NewGame();
      break;
    case kKeyR:
      if (Game_->ReplayAvailable()) Game_->ReplayLastShot();
      break;
    // Fast forward lasts until KeyUp of F or KeysLost.
    case kKeyF: Game_->SetFastForward(true); break;
    case kKeyLeft:
    case kKeyRight:
      if (Game_->PersonAiming()) {
        const float degrees = shift ? kFineAimStepDegrees : kAimStepDegrees;
        // Left gives a positive angle, right a negative one; Shift picks the finer step.
        Game_->TurnAim((keyCode == kKeyLeft ? 1 : -1) * degrees * kRadiansPerDegree);
      }
      break;
    case kKeyUp:
    case kKeyDown:
      if (Game_->PersonAiming()) {
        const float step = shift ? kFinePowerStep : kPowerStep;
        // The step changes Indicator_; TellAimPower passes the new power on to the game.
        Indicator_.Step(keyCode == kKeyUp ? step : -step);
      }
      break;
    default: break;
  }
}

void FormHandlers::KeyUp(int keyCode) {
  if (keyCode == kKeyF && Game_ != nullptr) Game_->SetFastForward(false);
}

void FormHandlers::KeysLost() {
  // Turns fast forward off, so a release of F that never arrives cannot leave it on.
  if (Game_ != nullptr) Game_->SetFastForward(false);
}

void FormHandlers::MenuClick(MenuCommand command) { Choose(command, true); }

void FormHandlers::Choose(MenuCommand command, bool byPlayer) {
  // The copy lets each branch report a change only when Settings_ really differs.
  const Settings before = Settings_;
  switch (command) {
    case MenuCommand::GameExit: Unload(); return;
    case MenuCommand::WebLink:
      HelpOpen_ = true;
      return;
    case MenuCommand::HelpPage:
      // Whether a browser opens is not checked or reported.
      if (OpenUrl_) OpenUrl_(VELLICOR_WEB_ADDRESS);
      return;
    case MenuCommand::FullScreen:
    case MenuCommand::LanguageChinese:
    case MenuCommand::LanguageEnglish:
    case MenuCommand::DisplayStretched:
    case MenuCommand::DisplaySharp:
      // The window's own: they work before the game is attached too.
      if (command == MenuCommand::FullScreen) Settings_.fullScreen = !Settings_.fullScreen;
      if (command == MenuCommand::DisplayStretched) Settings_.display = DisplayMode::Stretched;
      if (command == MenuCommand::DisplaySharp) Settings_.display = DisplayMode::Sharp;
      if (command == MenuCommand::LanguageChinese) Settings_.language = Language::Chinese;
      if (command == MenuCommand::LanguageEnglish) Settings_.language = Language::English;
      if (WindowCommand_) WindowCommand_(command);
      if (byPlayer && SettingChanged_ && !(Settings_ == before)) SettingChanged_();
      return;
    default: break;
  }
  if (Game_ == nullptr) return;
  if (command == MenuCommand::CameraFull || command == MenuCommand::CameraFast || command == MenuCommand::CameraOff) {
    // The offset from CameraFull is stored as the setting: 0, 1 or 2.
    Settings_.camera = static_cast<int>(command) - static_cast<int>(MenuCommand::CameraFull);
    Game_->SetCameraFlights(static_cast<CameraFlights>(Settings_.camera));
    if (byPlayer && SettingChanged_ && !(Settings_ == before)) SettingChanged_();
    return;
  }
  if (command == MenuCommand::PhysicsClassic || command == MenuCommand::PhysicsReal) {
    Settings_.physics = command == MenuCommand::PhysicsReal ? 1 : 0;
    Game_->SetPhysics(Settings_.physics == 1 ? PhysicsModel::Real : PhysicsModel::FixedTick);
    if (byPlayer && SettingChanged_ && !(Settings_ == before)) SettingChanged_();
    return;
  }
  if (command == MenuCommand::GhostBall) {
    Settings_.ghostBall = !Settings_.ghostBall;
    Game_->SetGhostBall(Settings_.ghostBall);
    // A toggle always differs, so the comparison is not needed here.
    if (byPlayer && SettingChanged_) SettingChanged_();
    return;
  }
  if (command == MenuCommand::StyleClassic || command == MenuCommand::StyleModern) {
    Settings_.style = command == MenuCommand::StyleModern ? ViewStyle::Modern : ViewStyle::Classic;
    Game_->SetStyle(Settings_.style);
    if (byPlayer && SettingChanged_ && !(Settings_ == before)) SettingChanged_();
    return;
  }
  switch (command) {
    case MenuCommand::GameNew:
      // A new game here leaves the network match: the other table would
      // no longer be this one.
      LeaveNetworkMatch();
      Game_->NewGame();
      break;
    case MenuCommand::NetworkHost: ShowNetworkDialog(NetworkDialog::Host); break;
    case MenuCommand::NetworkJoin: ShowNetworkDialog(NetworkDialog::Join); break;
    case MenuCommand::NetworkConnect:
      if (!Network_.Active() || Network_.State() == NetworkPlay::Phase::Ended) {
        Network_.Leave(*Game_);
        if (!Network_.Join(JoinHost, JoinPort, CurrentChoices())) {
          std::fprintf(stderr, "vellicor: %s\n", EscapeText(Network_.Problem()).c_str());
        }
      }
      break;
    case MenuCommand::NetworkCancel:
      NetworkDialog_ = NetworkDialog::None;
      if (Network_.State() != NetworkPlay::Phase::Playing) Network_.Leave(*Game_);
      break;
    case MenuCommand::VolumeMute:
    case MenuCommand::VolumeQuiet:
    case MenuCommand::VolumeAverage:
    case MenuCommand::VolumeLoud:
      // Stored as the offset from VolumeMute; VolumeChosen_ lets Checked mark a volume item from
      // now on.
      Settings_.volume = static_cast<int>(command) - static_cast<int>(MenuCommand::VolumeMute);
      VolumeChosen_ = true;
      Game_->SetVolume(VolumeOf(command));
      break;
    case MenuCommand::ToggleCameras: Game_->ToggleCamera(); break;
    case MenuCommand::NameEightBallPocket:
      // This flag is not part of Settings_, so toggling it never fires SettingChanged_.
      NameEightBallPocket_ = !NameEightBallPocket_;
      Game_->SetNameEightBallPocket(NameEightBallPocket_);
      break;
    case MenuCommand::ToggleCamerasAfterLaunch:
      ToggleAfterLaunch_ = !ToggleAfterLaunch_;
      Game_->SetToggleCameraAfterLaunch(ToggleAfterLaunch_);
      break;
    case MenuCommand::OpponentPerson:
    case MenuCommand::OpponentLow:
    case MenuCommand::OpponentMiddle:
    case MenuCommand::OpponentHigh:
    case MenuCommand::OpponentMaster:
      Settings_.opponent = static_cast<int>(command) - static_cast<int>(MenuCommand::OpponentPerson);
      Game_->SetOpponent(static_cast<Opponent>(Settings_.opponent));
      break;
    case MenuCommand::GameEightBall:
    case MenuCommand::GameNineBall:
      Settings_.game = command == MenuCommand::GameNineBall ? 2 : 1;
      Game_->SetGameType(Settings_.game == 2 ? GameType::NineBall : GameType::EightBall);
      break;
    case MenuCommand::PushOut: Game_->DeclarePushOut(); break;
    case MenuCommand::PushOutShoot: Game_->AnswerPushOut(true); break;
    case MenuCommand::PushOutPassBack: Game_->AnswerPushOut(false); break;
    case MenuCommand::ReplayLastShot:
      if (Game_->ReplayAvailable()) Game_->ReplayLastShot();
      break;
    case MenuCommand::SaveMatch: SaveMatch(); break;
    case MenuCommand::OpenMatch: ShowOpenDialog(); break;
    case MenuCommand::ResumeLastMatch: ResumeLastMatch(); break;
    case MenuCommand::ResumeSelected: OpenSelected(false); break;
    case MenuCommand::WatchSelected: OpenSelected(true); break;
    default: break;
  }
  // Covers every case of the switch above, which all break to here.
  if (byPlayer && SettingChanged_ && !(Settings_ == before)) SettingChanged_();
}

namespace {
// The window's button bits (1 left, 2 right) as the game reads them.
MouseButton ButtonsOf(int bits) {
  // Only the two low bits count; 0 means no button.
  switch (bits & 3) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Right;
    case 3: return MouseButton::Both;
    default: return MouseButton::None;
  }
}
}  // namespace

// The press position becomes the base for the next move's delta; the game gets the press with zero
// motion.
void FormHandlers::ViewMouseDown(int button, float x, float y) {
  if (EndReplayByInput()) return;
  LastMouseX_ = x;
  LastMouseY_ = y;
  if (Game_ != nullptr) {
    Game_->SkipShow();
    Game_->HandleViewMouse(ButtonsOf(button), x, y, 0, 0);
  }
  ShowDragPointer(button);
}

void FormHandlers::ViewMouseMove(int buttons, float x, float y, float viewWidth,
                                 float viewHeight, bool fine) {
  // The old position is read before it is overwritten, so the delta is measured from the last
  // event.
  const float previousX = LastMouseX_;
  const float previousY = LastMouseY_;
  LastMouseX_ = x;
  LastMouseY_ = y;
  ViewMotion motion = MeasureViewMotion(previousX, previousY, x, y, viewWidth, viewHeight);
  // Scaled by kFineDrag for finer control.
  if (fine) {
    motion.dx *= kFineDrag;
    motion.dy *= kFineDrag;
  }
  // A motion outside the view reaches the game not at all, but its position still becomes the base
  // for the next delta.
  if (motion.inside && Game_ != nullptr) Game_->HandleViewMouse(ButtonsOf(buttons), x, y, motion.dx, motion.dy);
  ShowDragPointer(buttons);
}

void FormHandlers::ViewMouseUp() { ViewPointer_ = NormalPointer_; }

void FormHandlers::ViewDoubleClick() {
  if (Game_ == nullptr) return;
  NoteOutOfTurn();
  Game_->LaunchCueBall(Power());
}

void FormHandlers::ShootClick() {
  if (Game_ == nullptr) return;
  NoteOutOfTurn();
  Game_->LaunchCueBall(Power());
}

std::string FormHandlers::MatchesFolder() const {
  // A folder set in MatchesFolder_ overrides the default from SavedMatchesFolder.
  return MatchesFolder_.empty() ? SavedMatchesFolder() : MatchesFolder_;
}

std::string FormHandlers::LastMatchPath() const {
  const std::string folder = MatchesFolder();
  // An empty folder gives an empty path rather than "/" and the name.
  return folder.empty() ? std::string() : folder + "/" + kLastMatchName;
}

void FormHandlers::KeepLastMatch(bool evenIfOver) {
  // Without evenIfOver only a match still in play is kept; PollNetwork passes true.
  if (Game_ == nullptr || (!evenIfOver && !Game_->MatchInPlay())) return;
  const SaveResult saved =
      SaveLastMatch(MatchesFolder(), Game_->MatchRecordText());
  if (!saved.error.empty()) std::fprintf(stderr, "%s\n", saved.error.c_str());
}

void FormHandlers::ResumeLastMatch() {
  if (Game_ == nullptr) return;
  LeaveNetworkMatch();
  // A network match is left first, as a new game leaves it; on failure the error becomes a notice.
  const std::string error = Game_->OpenMatch(LastMatchPath(), false);
  if (error.empty()) return;
  Notice_ = error;
  std::fprintf(stderr, "vellicor: %s\n", error.c_str());
  ++NoticeSerial_;
}

void FormHandlers::NoteOutOfTurn() {
  // Posts a notice only while the opponent is doing something; each notice bumps NoticeSerial_.
  if (OpponentDoing() == OpponentTurn::None) return;
  Notice_ = NotYourTurnText(Settings_.language);
  ++NoticeSerial_;
}

void FormHandlers::HitPointAt(float side, float height) {
  if (Game_ != nullptr) Game_->SetAimHitPoint({side, height});
}

// The order matters: the match is saved while the game still exists, the other side is told before
// the exit request, and EndProcess_ runs last. EndProcess_ is called without a check, so it must
// be set at construction.
void FormHandlers::Unload() {
  // The match in play is not lost with the game: the next run resumes it.
  KeepLastMatch(false);
  // A goodbye to the other side of a network match: it learns at once that
  // this side left, instead of after its 10 s of silence.
  if (Game_ != nullptr && Network_.Active()) Network_.Leave(*Game_);
  if (Game_ != nullptr) Game_->RequestExit();
  EndProcess_();
}

// The view pointer starts as the normal one.
void FormHandlers::SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag) {
  NormalPointer_ = normal;
  LeftDragPointer_ = leftDrag;
  RightDragPointer_ = rightDrag;
  ViewPointer_ = normal;
}

bool FormHandlers::Checked(MenuCommand command) const {
  switch (command) {
    case MenuCommand::VolumeMute:
    case MenuCommand::VolumeQuiet:
    case MenuCommand::VolumeAverage:
    case MenuCommand::VolumeLoud:
      // No volume item shows as checked until a volume has been chosen.
      return VolumeChosen_ && static_cast<int>(command) - static_cast<int>(MenuCommand::VolumeMute) == Settings_.volume;
    case MenuCommand::NameEightBallPocket: return NameEightBallPocket_;
    case MenuCommand::ToggleCamerasAfterLaunch: return ToggleAfterLaunch_;
    case MenuCommand::OpponentPerson:
    case MenuCommand::OpponentLow:
    case MenuCommand::OpponentMiddle:
    case MenuCommand::OpponentHigh:
    case MenuCommand::OpponentMaster:
      return static_cast<int>(command) - static_cast<int>(MenuCommand::OpponentPerson) == Settings_.opponent;
    case MenuCommand::FullScreen: return Settings_.fullScreen;
    case MenuCommand::GameEightBall: return Settings_.game == 1;
    case MenuCommand::GameNineBall: return Settings_.game == 2;
    case MenuCommand::PushOut: return Game_ != nullptr && Game_->PushOutDeclared();
    case MenuCommand::LanguageChinese: return Settings_.language == Language::Chinese;
    case MenuCommand::LanguageEnglish: return Settings_.language == Language::English;
    case MenuCommand::DisplayStretched: return Settings_.display == DisplayMode::Stretched;
    case MenuCommand::DisplaySharp: return Settings_.display == DisplayMode::Sharp;
    case MenuCommand::PhysicsClassic: return Settings_.physics == 0;
    case MenuCommand::PhysicsReal: return Settings_.physics == 1;
    case MenuCommand::CameraFull:
    case MenuCommand::CameraFast:
    // The stored camera offset is turned back into its command for comparison.
    case MenuCommand::CameraOff: return CameraCommand(Settings_.camera) == command;
    case MenuCommand::StyleClassic: return Settings_.style == ViewStyle::Classic;
    case MenuCommand::StyleModern: return Settings_.style == ViewStyle::Modern;
    case MenuCommand::GhostBall: return Settings_.ghostBall;
    default: return false;
  }
}

std::vector<MenuCommand> FormHandlers::PanelButtons() const {
  if (Game_ == nullptr) return {};
  // A pending push-out answer takes precedence over offering a new push-out.
  if (Game_->PushOutAnswerWanted()) return {MenuCommand::PushOutShoot, MenuCommand::PushOutPassBack};
  if (Game_->PushOutOffered()) return {MenuCommand::PushOut};
  return {};
}

bool FormHandlers::Hidden(MenuCommand command) {
  // Only these three commands are hidden.
  return command == MenuCommand::ToggleCameras || command == MenuCommand::NameEightBallPocket ||
         command == MenuCommand::ToggleCamerasAfterLaunch;
}

void FormHandlers::ShowComputerPower(float power) {
  // A power of zero or less hides the computer's diamond.
  ComputerShown_ = power > 0;
  // The diamond sits where a person's click would put it for this strength.
  if (ComputerShown_) ComputerIndicator_.HandleMouse(1, PowerScale::ClickFor(power));
}

void FormHandlers::ShowDragPointer(int button) {
  // Button 3 (both) or 0 leaves the pointer as it is; ViewMouseUp restores the normal one.
  if (button == 1) ViewPointer_ = LeftDragPointer_;
  if (button == 2) ViewPointer_ = RightDragPointer_;
}

}  // namespace vellicor
