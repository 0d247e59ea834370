// Developer program: the main window on its own, with a stand-in game that
// prints every call the window makes and a painted stand-in for the 3D view.
// The window's end-to-end test drives it under a virtual display.
//
//   vellicor-window-demo [--stand-ins]
//
// Pictures come from the program's folder; with --stand-ins, or when they
// are not there, simple stand-in pictures are written to a temporary folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/ports.h"
#include "core/error.h"
#include "window/frm_pool.h"
#include "stand_in.h"

namespace {

using vellicor::FrmPool;

// Stands in for the game that the window drives. Most overrides print their name and arguments to
// standard output, one line each. Frame is called once per loop pass by main; after a launch it
// moves a painted ball to the right, and when the ball reaches the right edge it shows the
// end-of-game label, notes and pointers. All of its state lives in the fields below.
class StubGame final : public vellicor::GameControl {
 public:
  explicit StubGame(FrmPool& window) : window_(window) {}

  void NewGame() override {
    std::printf("NewGame\n");
    // The ball starts 150 pixels left of the view's centre; a view 800 pixels wide puts it at 250.
    ballX_ = window_.ViewPixelWidth() / 2 - 150;
    rolling_ = false;
    shotPlayed_ = false;
    camera_ = 1;
    window_.SetPlayerLabel(vellicor::PlayerLabel{});
    vellicor::PanelNotes notes;
    notes.gamesWon = {0, gamesWon_};
    window_.ShowPanelNotes(notes);
    window_.SetMousePointers(vellicor::Pointer::Arrow, vellicor::Pointer::SizeAll, vellicor::Pointer::SizeNS);
  }
  void LaunchCueBall(float power) override {
    std::printf("LaunchCueBall %.5f\n", power);
    // A launch while the ball still rolls is printed but otherwise ignored, so its speed is not
    // changed mid-roll.
    if (rolling_) return;
    rolling_ = true;
    // Speed is in pixels per frame: twice the power, truncated to an int each frame in Frame. A
    // power of 7.5 moves the ball 15 pixels a frame.
    speed_ = power * 2;
    window_.SetMousePointers(vellicor::Pointer::Arrow, vellicor::Pointer::SizeAll, vellicor::Pointer::SizeAll);
  }
  void HandleViewMouse(vellicor::MouseButton button, float x, float y, float dx, float dy) override {
    std::printf("HandleViewMouse %d %.1f %.1f %.6f %.6f\n", static_cast<int>(button), x, y, dx, dy);
  }
  void ToggleCamera() override {
    std::printf("ToggleCamera\n");
    // The camera alternates between 1 and 2 (3 - 1 = 2, 3 - 2 = 1), and Frame draws the aiming
    // guide only for camera 1.
    camera_ = 3 - camera_;
  }
  void RequestExit() override { std::printf("RequestExit\n"); std::fflush(stdout); }
  void SetVolume(float volume) override { std::printf("SetVolume %.0f\n", volume); }
  void SetNameEightBallPocket(bool on) override { std::printf("SetNameEightBallPocket %d\n", on); }
  void SetToggleCameraAfterLaunch(bool on) override {
    std::printf("SetToggleCameraAfterLaunch %d\n", on);
  }
  // The stand-in has no opponent, no fast-forward and no aim to turn. The
  // physics with spin shows the hit point, and in nine-ball the end of the
  // shot asks for the answer to a push-out: the panel then shows all it can
  // at once.
  void SetOpponent(vellicor::Opponent) override {}
  void SetFastForward(bool) override {}
  void SetCameraFlights(vellicor::CameraFlights) override {}
  bool SkipShow() override { return false; }
  vellicor::OpponentTurn OpponentDoing() const override { return vellicor::OpponentTurn::None; }
  bool MatchInPlay() const override { return false; }
  bool PersonAiming() const override { return false; }
  void TurnAim(float) override {}
  bool ComputerPlays() const override { return false; }
  void SetPhysics(vellicor::PhysicsModel model) override {
    std::printf("SetPhysics %d\n", static_cast<int>(model));
    // HitPointInUse reports spin_, so the hit point counts as in use only under the Real model.
    spin_ = model == vellicor::PhysicsModel::Real;
  }
  bool HitPointInUse() const override { return spin_; }
  vellicor::CueHitPoint AimHitPoint() const override { return hitPoint_; }
  void SetAimHitPoint(const vellicor::CueHitPoint& point) override { hitPoint_ = point; }
  void SetGameType(vellicor::GameType type) override {
    std::printf("SetGameType %d\n", static_cast<int>(type));
    nineBall_ = type == vellicor::GameType::NineBall;
  }
  void SetStyle(vellicor::ViewStyle style) override { std::printf("SetStyle %d\n", static_cast<int>(style)); }
  void SetAimPower(float) override {}
  void SetGhostBall(bool on) override { std::printf("SetGhostBall %d\n", on); }
  void DeclarePushOut() override {}
  bool PushOutOffered() const override { return false; }
  bool PushOutDeclared() const override { return false; }
  void AnswerPushOut(bool shoot) override { std::printf("AnswerPushOut %d\n", shoot); }
  // This is true only in nine-ball, once a roll has ended and before the next launch. NewGame
  // clears shotPlayed_ again.
  bool PushOutAnswerWanted() const override { return nineBall_ && shotPlayed_ && !rolling_; }
  // No record, no replay, no saved match and no network in the stand-in.
  bool ReplayAvailable() const override { return false; }
  void ReplayLastShot() override {}
  bool Replaying() const override { return false; }
  void EndReplay() override {}
  std::string MatchRecordText() const override { return {}; }
  std::string OpenMatch(const std::string&, bool) override { return "no match can be opened here"; }
  bool Watching() const override { return false; }
  void WatchStep(int) override {}
  void LeaveWatching() override {}
  void StartRemoteMatch(const vellicor::RemoteMatch&) override {}
  void EndRemoteMatch() override {}
  bool AimView(vellicor::Vector3&, vellicor::Vector3&) const override { return false; }
  bool LocalPlayerDecides() const override { return false; }
  vellicor::RestingTable TableAtRest() const override { return {}; }
  std::string AdoptTable(int, const vellicor::RestingTable&, std::uint64_t) override { return {}; }
  void NoteResync(int, std::uint64_t) override {}

  // One frame of the stand-in game.
  void Frame(vellicor::StandInView& view) {
    if (rolling_) {
      ballX_ += static_cast<int>(speed_);
      // The roll ends on the first frame where ballX_ is more than 20 pixels short of nothing,
      // that is, past the edge minus 20. In an 800-pixel view, the first frame with ballX_ above
      // 780 ends it.
      if (ballX_ > window_.ViewPixelWidth() - 20) {
        rolling_ = false;
        shotPlayed_ = true;
        vellicor::PlayerLabel keys;
        keys.FontSize = 16;
        keys.Line = vellicor::LabelLine::GameOverKeys;
        window_.SetPlayerLabel(keys);
        // The panel's notes as the end of a game shows them.
        vellicor::PanelNotes notes;
        notes.reason = {vellicor::VerdictLine::CueBallPocketed, vellicor::VerdictLine::FoulOnEightLoses};
        notes.pocketed = {std::vector<int>{1, 3, 7, 9, 10, 14, 15}, std::vector<int>{2, 4, 5, 8}};
        // NewGame never resets gamesWon_. The count therefore keeps growing across games, and
        // NewGame shows the current total.
        notes.gamesWon = {0, ++gamesWon_};
        window_.ShowPanelNotes(notes);
        window_.SetMousePointers(vellicor::Pointer::Default, vellicor::Pointer::Default, vellicor::Pointer::Default);
      }
    }
    view.Paint(ballX_);
    window_.SetViewTexture(view.Texture(), window_.ViewPixelWidth(), window_.ViewPixelHeight(),
                           ++pictures_);
    window_.Repaint();
    // The guide is drawn after the repaint, and only while the ball is still and camera 1 is
    // chosen.
    if (!rolling_ && camera_ == 1) window_.DrawAimingGuide();
  }

 private:
  FrmPool& window_;
  int ballX_ = 0;
  int gamesWon_ = 0;
  unsigned long long pictures_ = 0;
  float speed_ = 0;
  bool rolling_ = false;
  bool shotPlayed_ = false;
  bool spin_ = false;
  bool nineBall_ = false;
  vellicor::CueHitPoint hitPoint_;
  int camera_ = 1;
};

std::string PictureFolder(bool standIns) {
  namespace fs = std::filesystem;
  const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  bool complete = true;
  for (const char* name : {"Panel.bmp", "Icon.bmp", "PowerRange.bmp", "PowerIndicator.bmp",
                           "PowerIndicatorMask.bmp"}) {
    complete = complete && fs::exists(self / name);
  }
  if (complete && !standIns) return self.string();
  // mkdtemp replaces the trailing six X's in place inside the string's buffer. That is why
  // folder.data() is passed and folder is returned afterwards.
  std::string folder = (fs::temp_directory_path() / "vellicor-window-demo-XXXXXX").string();
  // A failure here becomes a GameError, which main reports in a message box.
  if (mkdtemp(folder.data()) == nullptr) throw vellicor::GameError(vellicor::kPlatformError, "mkdtemp");
  vellicor::WriteStandInPictures(folder);
  std::printf("StandInPictures %s\n", folder.c_str());
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering sends each printed call through a pipe as soon as its line ends, so a test
  // reading the output sees the calls in order.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Only the first argument is checked; anything else falls back to looking for the pictures.
  const bool standIns = argc > 1 && std::strcmp(argv[1], "--stand-ins") == 0;
  try {
    FrmPool window(PictureFolder(standIns));
    // The game keeps a reference to the window, so the window is constructed first.
    StubGame game(window);
    window.Connect(game);
    vellicor::StandInView view(window.ViewPixelWidth(), window.ViewPixelHeight());
    std::printf("ViewSize %d %d\n", window.ViewPixelWidth(), window.ViewPixelHeight());
    game.NewGame();
    window.Show();
    // The pacing is deadline-based: next advances 25 ms per pass and sleep_until aims at it, so
    // time spent pumping events and painting does not add drift. A pass that overruns sleeps not
    // at all.
    auto next = std::chrono::steady_clock::now();
    // The only way out of this loop in this file is a GameError, which is caught below and leads
    // to exit status 1.
    for (;;) {
      next += std::chrono::milliseconds(25);
      window.PumpEvents();
      game.Frame(view);
      std::this_thread::sleep_until(next);
    }
  } catch (const vellicor::GameError& error) {
    vellicor::ShowErrorMessage(" Error", std::string(error.Description()) + ". Bailing out...");
    return 1;
  }
}
