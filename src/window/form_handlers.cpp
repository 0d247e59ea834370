#include "window/form_handlers.h"

#include "window/form_layout.h"

#include <cctype>
#include <utility>

namespace vellicor {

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
    if (result.key == 0 && static_cast<unsigned char>(caption[i + 1]) < 0x80) {
      result.key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
      result.keyOffset = result.display.size();
    }
  }
  return result;
}

float VolumeOf(MenuCommand item) {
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

void FormHandlers::Connect(GameControl& game) {
  Game_ = &game;
  MenuClick(MenuCommand::VolumeAverage);
  MenuClick(MenuCommand::ToggleCamerasAfterLaunch);
}

void FormHandlers::KeyDown(int keyCode, bool shift) {
  // The help takes the keyboard while it shows, as a menu does: Esc closes
  // it first, and the game's keys wait until it is gone.
  if (HelpOpen_) {
    if (keyCode == kKeyEscape || keyCode == kKeyF1) HelpOpen_ = false;
    return;
  }
  if (keyCode == kKeyEscape) {
    Unload();
    return;
  }
  if (keyCode == kKeyF1) {
    HelpOpen_ = true;
    return;
  }
  if (Game_ == nullptr) return;
  constexpr float kRadiansPerDegree = 3.14159265358979f / 180;
  switch (keyCode) {
    case kKeySpace: Game_->LaunchCueBall(Power()); break;
    case kKeyTab: Game_->ToggleCamera(); break;
    case kKeyF2: Game_->NewGame(); break;
    case kKeyF: Game_->SetFastForward(true); break;
    case kKeyLeft:
    case kKeyRight:
      if (Game_->PersonAiming()) {
        const float degrees = shift ? kFineAimStepDegrees : kAimStepDegrees;
        Game_->TurnAim((keyCode == kKeyLeft ? 1 : -1) * degrees * kRadiansPerDegree);
      }
      break;
    case kKeyUp:
    case kKeyDown:
      if (Game_->PersonAiming()) {
        const float step = shift ? kFinePowerStep : kPowerStep;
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
  if (Game_ != nullptr) Game_->SetFastForward(false);
}

void FormHandlers::MenuClick(MenuCommand command) {
  switch (command) {
    case MenuCommand::GameExit: Unload(); return;
    case MenuCommand::WebLink:
      HelpOpen_ = true;
      return;
    case MenuCommand::HelpPage:
      // Whether a browser opens is not checked or reported.
      if (OpenUrl_) OpenUrl_(VELLICOR_WEB_ADDRESS);
      return;
    default: break;
  }
  if (Game_ == nullptr) return;
  switch (command) {
    case MenuCommand::GameNew: Game_->NewGame(); break;
    case MenuCommand::VolumeMute:
    case MenuCommand::VolumeQuiet:
    case MenuCommand::VolumeAverage:
    case MenuCommand::VolumeLoud:
      CheckedVolume_ = command;
      VolumeChosen_ = true;
      Game_->SetVolume(VolumeOf(command));
      break;
    case MenuCommand::ToggleCameras: Game_->ToggleCamera(); break;
    case MenuCommand::NameEightBallPocket:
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
      CheckedOpponent_ = command;
      Game_->SetOpponent(static_cast<int>(command) - static_cast<int>(MenuCommand::OpponentPerson));
      break;
    default: break;
  }
}

void FormHandlers::ViewMouseDown(int button, float x, float y) {
  LastMouseX_ = x;
  LastMouseY_ = y;
  if (Game_ != nullptr) Game_->HandleViewMouse(button, x, y, 0, 0);
  ShowDragPointer(button);
}

void FormHandlers::ViewMouseMove(int buttons, float x, float y, float viewWidth,
                                 float viewHeight, bool fine) {
  const float previousX = LastMouseX_;
  const float previousY = LastMouseY_;
  LastMouseX_ = x;
  LastMouseY_ = y;
  ViewMotion motion = MeasureViewMotion(previousX, previousY, x, y, viewWidth, viewHeight);
  if (fine) {
    motion.dx *= kFineDrag;
    motion.dy *= kFineDrag;
  }
  if (motion.inside && Game_ != nullptr) Game_->HandleViewMouse(buttons, x, y, motion.dx, motion.dy);
  ShowDragPointer(buttons);
}

void FormHandlers::ViewMouseUp() { ViewPointer_ = NormalPointer_; }

void FormHandlers::ViewDoubleClick() {
  if (Game_ != nullptr) Game_->LaunchCueBall(Power());
}

void FormHandlers::ShootClick() {
  if (Game_ != nullptr) Game_->LaunchCueBall(Power());
}

void FormHandlers::Unload() {
  if (Game_ != nullptr) Game_->RequestExit();
  EndProcess_();
}

void FormHandlers::SetMousePointers(int normal, int leftDrag, int rightDrag) {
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
    case MenuCommand::VolumeLoud: return VolumeChosen_ && command == CheckedVolume_;
    case MenuCommand::NameEightBallPocket: return NameEightBallPocket_;
    case MenuCommand::ToggleCamerasAfterLaunch: return ToggleAfterLaunch_;
    case MenuCommand::OpponentPerson:
    case MenuCommand::OpponentLow:
    case MenuCommand::OpponentMiddle:
    case MenuCommand::OpponentHigh: return command == CheckedOpponent_;
    default: return false;
  }
}

bool FormHandlers::Hidden(MenuCommand command) {
  return command == MenuCommand::ToggleCameras || command == MenuCommand::NameEightBallPocket ||
         command == MenuCommand::ToggleCamerasAfterLaunch;
}

void FormHandlers::ShowComputerPower(float power) {
  ComputerShown_ = power > 0;
  // The diamond's centre sits where a person's click would put it for this
  // strength: Power = (x - 9) / 30 in the box's units.
  if (ComputerShown_) ComputerIndicator_.HandleMouse(1, power * 30 + 9);
}

void FormHandlers::ShowDragPointer(int button) {
  if (button == 1) ViewPointer_ = LeftDragPointer_;
  if (button == 2) ViewPointer_ = RightDragPointer_;
}

}  // namespace vellicor
