#include "game/game_scene.h"

#include <array>

namespace vellicor {

void GameScene::Attach(Game& game, Device* device, Sprite* sprite, BallSetView* ballView) {
  game_ = &game;
  device_ = device;
  sprite_ = sprite;
  ballView_ = ballView;
  memory_.Forget();
}

void GameScene::RenderFrame() {
  if (!game_) return;
  haveSeconds_ = false;
  vellicor::RenderFrame(device_, sprite_, *this, memory_);
}

double GameScene::FrameSeconds() {
  if (!haveSeconds_) {
    seconds_ = game_->GameClock().SecondsSinceMidnight();
    haveSeconds_ = true;
  }
  return seconds_;
}

bool GameScene::DescribeFrame(FrameInputs& inputs) {
  inputs.activeCamera = ActiveCamera();
  const PoolCamera& camera = game_->Camera(game_->ActiveCamera());
  inputs.view = camera.ViewMatrix();
  inputs.projection = camera.ProjectionMatrix();
  inputs.eye = camera.Position();
  inputs.balls.clear();
  if (const PoolBalls* balls = game_->Balls()) {
    for (int i = 0; i < kBallCount; ++i) {
      inputs.balls.push_back({balls->BallRecords[i].Matrix, balls->IsBallDrawn(i)});
    }
  }
  for (const Sticker which : kAllStickers) {
    const ScreenSticker& sticker = game_->Sticker(which);
    inputs.stickerVisible[which] = sticker.Visible;
    // Only a hovered sticker reads the clock: it pulses.
    inputs.stickerColour[which] =
        sticker.Visible && sticker.Hovered ? sticker.ColourAt(FrameSeconds()) : sticker.BaseColour;
  }
  inputs.arrowVisible = game_->Arrow().Visible;
  inputs.arrowPosition = game_->Arrow().Position;
  inputs.viewWidth = game_->ViewWidth();
  inputs.viewHeight = game_->ViewHeight();
  return true;
}

bool GameScene::DescribeCameraAfterRest(FrameInputs& inputs) {
  const int after = game_->CameraAfterLaunch();
  if (after == game_->ActiveCamera()) return false;
  // The frame of the launch updates that camera before drawing it: with no
  // motion the update still rounds its matrices, once.
  PoolCamera camera = game_->Camera(after);
  camera.UpdateCamera();
  inputs.activeCamera = after;
  inputs.view = camera.ViewMatrix();
  inputs.projection = camera.ProjectionMatrix();
  inputs.eye = camera.Position();
  return true;
}

int GameScene::ActiveCamera() const { return game_->ActiveCamera(); }

Matrix4 GameScene::ViewMatrix() const { return game_->Camera(game_->ActiveCamera()).ViewMatrix(); }

Matrix4 GameScene::ProjectionMatrix() const { return game_->Camera(game_->ActiveCamera()).ProjectionMatrix(); }

Vector3 GameScene::EyePosition() const { return game_->Camera(game_->ActiveCamera()).Position(); }

void GameScene::DrawTable() {
  if (game_->Table()) game_->Table()->DrawTable();
}

void GameScene::DrawBalls() {
  const PoolBalls* balls = game_->Balls();
  if (!balls || !ballView_) return;
  std::array<BallPose, kBallCount> poses;
  for (int i = 0; i < kBallCount; ++i) poses[i] = {balls->BallRecords[i].Matrix, balls->IsBallDrawn(i)};
  ballView_->Draw(poses);
}

bool GameScene::StickerVisible(Sticker sticker) const { return game_->Sticker(sticker).Visible; }

void GameScene::DrawSticker(Sticker sticker, Sprite& sprite) {
  // The pulse of a hovered sticker follows the wall clock.
  game_->Sticker(sticker).DrawSticker(sprite, FrameSeconds());
}

Vector3 GameScene::ArrowPosition() const { return game_->Arrow().Position; }

void GameScene::DrawArrow(const Vector3& eye, const Vector3& upReference) {
  game_->Arrow().DrawBillboard(eye, upReference);
}

}  // namespace vellicor
