#include "game/game_scene.h"

namespace vellicor {

void GameScene::Attach(Game& game, Device* device, Sprite* sprite) {
  game_ = &game;
  device_ = device;
  sprite_ = sprite;
}

void GameScene::RenderFrame() {
  if (!game_) return;
  vellicor::RenderFrame(device_, sprite_, *this);
}

int GameScene::ActiveCamera() const { return game_->ActiveCamera(); }

Matrix4 GameScene::ViewMatrix() const { return game_->Camera(game_->ActiveCamera()).ViewMatrix(); }

Matrix4 GameScene::ProjectionMatrix() const { return game_->Camera(game_->ActiveCamera()).ProjectionMatrix(); }

Vector3 GameScene::EyePosition() const { return game_->Camera(game_->ActiveCamera()).Position(); }

void GameScene::DrawTable() {
  if (game_->Table()) game_->Table()->DrawTable();
}

void GameScene::DrawBalls() {
  if (game_->Balls()) game_->Balls()->DrawBalls();
}

bool GameScene::StickerVisible(int index) const { return game_->Sticker(index).Visible; }

void GameScene::DrawSticker(int index, Sprite& sprite) {
  // The pulse of a hovered sticker follows the wall clock.
  game_->Sticker(index).DrawSticker(sprite, game_->GameClock().SecondsSinceMidnight());
}

Vector3 GameScene::ArrowPosition() const { return game_->Arrow().Position; }

void GameScene::DrawArrow(const Vector3& eye, const Vector3& upReference) {
  game_->Arrow().DrawBillboard(eye, upReference);
}

}  // namespace vellicor
