#include "game/game_scene.h"

#include <array>
#include <string>

#include "core/paths.h"
#include "platform/image_file.h"
#include <cmath>

namespace vellicor {

namespace {

// Ball sets as the frame's inputs count them.
constexpr int kClassicSet = 0, kStandardEightSet = 1, kStandardNineSet = 2;

// The modern look's far plane: the room's farthest corner from any eye in it
// lies within it (the cameras' own 10 would cut the far wall off).
constexpr float kModernFarPlane = 20;

Matrix4 ProjectionOf(const PoolCamera& camera, ViewStyle style) {
  if (style != ViewStyle::Modern) return camera.ProjectionMatrix();
  return PerspectiveMatrix(camera.FieldOfView, camera.Aspect, camera.NearPlane, kModernFarPlane);
}

int BallSetOf(const Game& game) {
  // Nine-ball is not the game's own: it wears the set players know in both
  // looks, its balls numbered by their indices.
  if (game.CurrentGameType() == GameType::NineBall) return kStandardNineSet;
  return game.Style() == ViewStyle::Modern ? kStandardEightSet : kClassicSet;
}

}  // namespace

void GameScene::Attach(Game& game, Device* device, Sprite* sprite, BallSetView* ballView,
                       const std::string& assetFolder) {
  assetFolder_ = assetFolder;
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
  inputs.projection = ProjectionOf(camera, game_->Style());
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
  inputs.style = game_->Style();
  inputs.ballSet = BallSetOf(*game_);
  inputs.cueVisible = CueShown(inputs.cue);
  inputs.ghostVisible = inputs.cueVisible && GhostShown(inputs.ghost, inputs.objectBall);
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
  inputs.projection = ProjectionOf(camera, game_->Style());
  inputs.eye = camera.Position();
  return true;
}

int GameScene::ActiveCamera() const { return game_->ActiveCamera(); }

Matrix4 GameScene::ViewMatrix() const { return game_->Camera(game_->ActiveCamera()).ViewMatrix(); }

Matrix4 GameScene::ProjectionMatrix() const {
  return ProjectionOf(game_->Camera(game_->ActiveCamera()), game_->Style());
}

Vector3 GameScene::EyePosition() const { return game_->Camera(game_->ActiveCamera()).Position(); }

PackedColour GameScene::BackgroundColour() const {
  return game_->Style() == ViewStyle::Modern ? ModernLook::Background() : 0;
}

void GameScene::MakeModernLook() {
  if (look_.Created() || device_ == nullptr || game_->Table() == nullptr || game_->Balls() == nullptr) return;
  const PoolTable& table = *game_->Table();
  ModernLayout layout;
  layout.MinX = table.MinX;
  layout.MaxX = table.MaxX;
  layout.MinZ = table.MinZ;
  layout.MaxZ = table.MaxZ;
  layout.RailHeight = table.RailHeight;
  layout.RailWidth = table.RailWidth;
  layout.BallRadius = game_->Balls()->Radius;
  look_.Create(*device_, layout);
  auto material = [](float r, float g, float b, float shine, float power) {
    Material m;
    m.Diffuse = MakeVector4(r, g, b, 0);
    m.Ambient = m.Diffuse;
    m.Specular = MakeVector4(shine, shine, shine, 0);
    m.Power = power;
    return m;
  };
  skin_.Cloth = look_.Cloth();
  skin_.Wood = look_.Wood();
  // Body, rail top, bed, pocket walls (the liners' dark leather), cushions
  // in the cloth's colour: lit, their sloping faces come out darker.
  skin_.Materials = {material(0.28f, 0.13f, 0.07f, 0.3f, 20), material(1, 1, 1, 0.7f, 40),
                     material(0.16f, 0.5f, 0.3f, 0, 10), material(0.09f, 0.07f, 0.06f, 0.2f, 20),
                     material(0.14f, 0.44f, 0.26f, 0, 10)};
}

void GameScene::DrawTable() {
  if (!game_->Table()) return;
  if (game_->Style() != ViewStyle::Modern) return game_->Table()->DrawTable();
  MakeModernLook();
  look_.DrawRoom();
  game_->Table()->DrawTable(look_.Created() ? &skin_ : nullptr);
  look_.DrawTableLight();
}

void GameScene::DrawBalls() {
  const PoolBalls* balls = game_->Balls();
  if (!balls || !ballView_) return;
  const int set = BallSetOf(*game_);
  std::array<BallPose, kBallCount> poses;
  for (int i = 0; i < kBallCount; ++i) {
    poses[i] = {balls->BallRecords[i].Matrix, balls->IsBallDrawn(i),
                set == kStandardEightSet ? StandardEightPicture(i) : 0};
  }
  const BallPictures pictures = set == kClassicSet ? BallPictures::Classic : BallPictures::Standard;
  if (game_->Style() != ViewStyle::Modern || !look_.Created()) return ballView_->Draw(poses, pictures);
  // Under the lamp: soft shadows straight below, the balls, their gloss.
  look_.DrawShadows(poses);
  ballView_->Draw(poses, pictures, false);
  look_.DrawGloss(poses, ViewMatrix());
}

bool GameScene::CueShown(Matrix4& pose) const {
  const PoolBalls* balls = game_->Balls();
  if (game_->Style() != ViewStyle::Modern || balls == nullptr || game_->State() != GameState::Aiming ||
      !balls->IsBallDrawn(0)) {
    return false;
  }
  CueStance stance;
  stance.CueBall = balls->GetPosition(0);
  stance.Direction = game_->AimDirection();
  if (game_->HitPointInUse()) {
    stance.Side = game_->AimHitPoint().Side;
    stance.Height = game_->AimHitPoint().Height;
  }
  stance.BallRadius = balls->Radius;
  // The stroke swings the tip from its drawn-back place to the ball,
  // quickening as a player's arm does.
  const float stroke = game_->StrokeProgress();
  stance.TipGap = CueDrawBack(game_->ShownPower()) * (1 - stroke * stroke);
  // The raised cue is not played yet: the stick lies level.
  stance.Elevation = 0;
  pose = CuePose(stance);
  return true;
}

bool GameScene::GhostShown(Vector3& ghost, Vector3& objectBall) const {
  const PoolBalls* balls = game_->Balls();
  const PoolTable* table = game_->Table();
  if (!game_->GhostBall() || balls == nullptr || table == nullptr) return false;
  const Vector3 start = balls->GetPosition(0);
  const Vector3 d = game_->AimDirection();
  const float r = balls->Radius;
  // The first ball whose centre the cue ball's path passes within two radii.
  float nearest = -1;
  int struck = 0;
  for (int i = 1; i < kBallCount; ++i) {
    if (!balls->IsBallDrawn(i) || !balls->IsOnTable(i)) continue;
    const Vector3 b = balls->GetPosition(i);
    const float bx = b.x - start.x, bz = b.z - start.z;
    const float along = bx * d.x + bz * d.z;
    const float miss2 = bx * bx + bz * bz - along * along;
    if (along <= 0 || miss2 >= 4 * r * r) continue;
    const float t = along - std::sqrt(4 * r * r - miss2);
    if (t >= 0 && (nearest < 0 || t < nearest)) {
      nearest = t;
      struck = i;
    }
  }
  if (struck == 0) return false;
  ghost = MakeVector3(start.x + d.x * nearest, start.y, start.z + d.z * nearest);
  // A cushion in the way first: no ghost.
  float minZ = 0, maxZ = 0, minX = 0, maxX = 0;
  table->GetPlayBounds(minZ, maxZ, minX, maxX);
  if (ghost.x < minX + r || ghost.x > maxX - r || ghost.z < minZ + r || ghost.z > maxZ - r) return false;
  objectBall = balls->GetPosition(struck);
  return true;
}

void GameScene::DrawCue() {
  Matrix4 pose;
  if (device_ == nullptr || !CueShown(pose)) return;
  Vector3 ghost, objectBall;
  if (look_.Created() && ballView_ != nullptr && GhostShown(ghost, objectBall)) {
    look_.DrawObjectLine(objectBall, Subtract(objectBall, ghost));
    ballView_->DrawGhost(ghost);
  }
  if (!cueMade_) {
    cue_.Create(*device_);
    cueMade_ = true;
  }
  cue_.Draw(pose);
}

bool GameScene::StickerVisible(Sticker sticker) const { return game_->Sticker(sticker).Visible; }

void GameScene::DrawSticker(Sticker sticker, Sprite& sprite) {
  Texture* picture = nullptr;
  const bool group = sticker == Sticker::Red || sticker == Sticker::Yellow;
  if (group && game_->Style() == ViewStyle::Modern && !assetFolder_.empty() && device_ != nullptr) {
    if (!groupStickersTried_) {
      groupStickersTried_ = true;
      solids_ = CreateTextureFromFileEx(*device_, AssetPath(assetFolder_, "\\Messages\\Solids.dds"), Format::A8R8G8B8);
      stripes_ = CreateTextureFromFileEx(*device_, AssetPath(assetFolder_, "\\Messages\\Stripes.dds"), Format::A8R8G8B8);
    }
    picture = sticker == Sticker::Red ? solids_.get() : stripes_.get();
  }
  // The pulse of a hovered sticker follows the wall clock.
  game_->Sticker(sticker).DrawSticker(sprite, FrameSeconds(), picture);
}

Vector3 GameScene::ArrowPosition() const { return game_->Arrow().Position; }

void GameScene::DrawArrow(const Vector3& eye, const Vector3& upReference) {
  game_->Arrow().DrawBillboard(eye, upReference);
}

}  // namespace vellicor
