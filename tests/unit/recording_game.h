// A game for the window's tests that only notes what the window asks of
// it, with the answers a test sets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/ports.h"

namespace vellicor {

// A game that only notes what the window asks of it.
class RecordingGame final : public GameControl {
 public:
  // Each call the window makes that a test checks appends a fixed label to calls, so tests compare
  // calls against an exact list of these strings; renaming a label breaks every test that expects
  // it.
  void NewGame() override { calls.push_back("new"); }
  void LaunchCueBall(float) override { calls.push_back("launch"); }
  void HandleViewMouse(MouseButton, float, float, float, float) override { calls.push_back("mouse"); }
  void ToggleCamera() override { calls.push_back("toggle"); }
  void RequestExit() override { calls.push_back("exit"); }
  // These setters record nothing, so a test cannot see them in calls; the game's answers elsewhere
  // come from the public fields below.
  void SetVolume(float) override {}
  void SetNameEightBallPocket(bool) override {}
  void SetToggleCameraAfterLaunch(bool) override {}
  void SetOpponent(Opponent) override {}
  void SetFastForward(bool) override {}
  void SetCameraFlights(CameraFlights) override {}
  bool SkipShow() override { return false; }
  OpponentTurn OpponentDoing() const override { return OpponentTurn::None; }
  // Answers with the inPlay field, which a test sets before driving the window and which starts
  // false.
  bool MatchInPlay() const override { return inPlay; }
  bool inPlay = false;
  // A person is always shown as aiming, and ComputerPlays always answers false.
  bool PersonAiming() const override { return true; }
  void TurnAim(float) override { calls.push_back("turn"); }
  bool ComputerPlays() const override { return false; }
  void SetPhysics(PhysicsModel) override {}
  void SetStyle(ViewStyle) override {}
  void SetAimPower(float) override {}
  void SetGhostBall(bool) override {}
  bool HitPointInUse() const override { return false; }
  CueHitPoint AimHitPoint() const override { return {}; }
  void SetAimHitPoint(const CueHitPoint&) override {}
  void SetGameType(GameType) override {}
  void DeclarePushOut() override {}
  bool PushOutOffered() const override { return false; }
  bool PushOutDeclared() const override { return false; }
  void AnswerPushOut(bool) override {}
  bool PushOutAnswerWanted() const override { return false; }
  bool ReplayAvailable() const override { return available; }
  void ReplayLastShot() override { calls.push_back("replay"); }
  bool Replaying() const override { return replaying; }
  void EndReplay() override { calls.push_back("end replay"); }
  // Returns the same fixed text on every call, so a test can compare what the window saves with
  // this exact string.
  std::string MatchRecordText() const override { return "{\"record\":\"vellicor-match\"}\n"; }
  std::string OpenMatch(const std::string& path, bool watch) override {
    // Only the file name is kept, so labels do not depend on the test's directory:
    // OpenMatch("/tmp/x/m.json", true) records "watch m.json". Whatever the test placed in
    // openError is returned.
    calls.push_back((watch ? "watch " : "resume ") + std::filesystem::path(path).filename().string());
    return openError;
  }
  bool Watching() const override { return watching; }
  // The count goes into the label as given, so WatchStep(-1) records "step -1".
  void WatchStep(int shots) override { calls.push_back("step " + std::to_string(shots)); }
  void LeaveWatching() override { calls.push_back("leave"); }
  void StartRemoteMatch(const RemoteMatch& match) override {
    calls.push_back("remote match");
    // The whole match is copied, and each later call replaces the previous one.
    remoteMatch = match;
  }
  void EndRemoteMatch() override { calls.push_back("end remote match"); }
  bool AimView(Vector3&, Vector3&) const override { return false; }
  bool LocalPlayerDecides() const override { return localDecides; }
  bool localDecides = false;
  RestingTable TableAtRest() const override { return tableAtRest; }
  // The label carries the shot and the host hash in decimal: shot 3 with hash 42 records "adopt 3
  // 42". The table is stored in adopted, and adoptProblem is returned.
  std::string AdoptTable(int shot, const RestingTable& table, std::uint64_t hostHash) override {
    calls.push_back("adopt " + std::to_string(shot) + " " + std::to_string(hostHash));
    adopted = table;
    return adoptProblem;
  }
  void NoteResync(int shot, std::uint64_t guestHash) override {
    calls.push_back("note resync " + std::to_string(shot) + " " + std::to_string(guestHash));
  }

  // The answers for ReplayAvailable, Replaying and Watching all start false.
  bool available = false, replaying = false, watching = false;
  std::string openError;
  RemoteMatch remoteMatch;  // the last one started
  RestingTable tableAtRest;  // what TableAtRest answers
  RestingTable adopted;      // the last table AdoptTable was given
  std::string adoptProblem;  // what AdoptTable answers
  // Labels are kept in call order, and this class never clears them.
  std::vector<std::string> calls;
};

}  // namespace vellicor
