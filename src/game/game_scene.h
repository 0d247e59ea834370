// The game's objects as one frame: what RenderFrame draws on every pass of a
// state loop. The game calls it as its FrameRenderer; until the device and
// the sprite are attached it draws nothing, as a frame with no device does.
#pragma once

#include "game/game.h"
#include "game/ports.h"
#include "platform/device.h"
#include "platform/sprite.h"
#include "view/ball_set_view.h"
#include "view/cue_view.h"
#include "view/modern_look.h"
#include "view/render_frame.h"

namespace vellicor {

class GameScene final : public FrameScene, public FrameRenderer {
 public:
  // game must outlive the scene; device, sprite and ballView may be null
  // (no drawing). The ball view draws the game's balls as they stand.
  // assetFolder: where the modern look's stickers are read from, the first
  // time they are drawn (empty: the classic stickers in both looks).
  void Attach(Game& game, Device* device, Sprite* sprite, BallSetView* ballView, const std::string& assetFolder = {});

  // FrameRenderer
  void RenderFrame() override;

  // FrameScene
  int ActiveCamera() const override;
  Matrix4 ViewMatrix() const override;
  Matrix4 ProjectionMatrix() const override;
  Vector3 EyePosition() const override;
  void DrawTable() override;
  void DrawBalls() override;
  void DrawCue() override;
  PackedColour BackgroundColour() const override;
  bool LeadingIntoLaunch() const override { return game_->Stroking(); }
  bool StickerVisible(Sticker sticker) const override;
  void DrawSticker(Sticker sticker, Sprite& sprite) override;
  Vector3 ArrowPosition() const override;
  void DrawArrow(const Vector3& eye, const Vector3& upReference) override;
  bool DescribeFrame(FrameInputs& inputs) override;
  bool DescribeCameraAfterRest(FrameInputs& inputs) override;

  // How many frames were drawn and how many only presented again.
  const FrameMemory& Memory() const { return memory_; }
  // The next frame is drawn even if nothing it shows has changed.
  void ForgetLastFrame() { memory_.Forget(); }
  // Moving frames coarse, a picture at rest in full on this device (the
  // attached one); nullptr: every frame in full.
  void RefineAtRest(RefiningDevice* device) { memory_.RefineAtRest(device); }

 private:
  // The wall clock, read once per frame: the description and the draw of a
  // pulsing sticker must agree on its colour.
  double FrameSeconds();
  // Whether the modern look's cue shows now, and where.
  bool CueShown(Matrix4& pose) const;
  // Whether the ghost ball shows now: where the cue ball would touch the
  // first ball on the line of the shot, and that ball's centre.
  bool GhostShown(Vector3& ghost, Vector3& objectBall) const;

  Game* game_ = nullptr;
  Device* device_ = nullptr;
  Sprite* sprite_ = nullptr;
  BallSetView* ballView_ = nullptr;
  FrameMemory memory_;
  // Made on the device the first time it is drawn: a classic run makes
  // nothing of it.
  CueView cue_;
  bool cueMade_ = false;
  // The modern look's room, gloss and the table's skin, made likewise.
  void MakeModernLook();
  ModernLook look_;
  PoolTable::Skin skin_;
  // The modern look's group stickers (Solids, Stripes) in the red and
  // yellow ones' places.
  std::string assetFolder_;
  std::unique_ptr<Texture> solids_, stripes_;
  bool groupStickersTried_ = false;
  bool haveSeconds_ = false;
  double seconds_ = 0;
};

}  // namespace vellicor
