// Drawing one frame of the game.
//
// RenderFrame knows the order of a frame, not the objects in it: the game
// adapts its table, balls, cameras, stickers and arrow to FrameScene.
#pragma once

#include <array>
#include <vector>

#include "core/math.h"
#include "platform/device.h"
#include "platform/sprite.h"
#include "view/screen_sticker.h"
#include "core/view_style.h"

namespace vellicor {

// Everything a frame's picture is made from: two frames with equal inputs
// draw the same pixels. Floats compare by their bits, so any change at all
// counts as a change.
struct FrameInputs {
  struct Ball {
    Matrix4 matrix;
    bool visible = false;
  };
  int activeCamera = 0;
  Matrix4 view, projection;
  Vector3 eye;
  std::vector<Ball> balls;
  // The colour is the one the sticker is drawn with.
  PerSticker<bool> stickerVisible{};
  PerSticker<PackedColour> stickerColour{};
  bool arrowVisible = false;
  Vector3 arrowPosition;
  int viewWidth = 0, viewHeight = 0;
  ViewStyle style = ViewStyle::Classic;
  // Which picture set the balls wear (a number the scene gives).
  int ballSet = 0;
  // The modern look's cue: shown, and its pose (a matrix from the cue's own
  // frame to the table's).
  bool cueVisible = false;
  Matrix4 cue;
  // The modern look's ghost ball and the object ball it would strike.
  bool ghostVisible = false;
  Vector3 ghost, objectBall;
};
bool SameFrameInputs(const FrameInputs& a, const FrameInputs& b);

// What a frame shows; the game's module state behind a narrow face.
class FrameScene {
 public:
  virtual ~FrameScene() = default;
  virtual int ActiveCamera() const = 0;               // 1 the play camera, 2 the top camera
  virtual Matrix4 ViewMatrix() const = 0;             // of the active camera
  virtual Matrix4 ProjectionMatrix() const = 0;       // of the active camera
  virtual Vector3 EyePosition() const = 0;            // of the active camera, table units
  virtual void DrawTable() = 0;
  virtual void DrawBalls() = 0;                       // balls, then their shadows
  // The modern look's cue stick, after the balls; nothing in the classic look.
  virtual void DrawCue() {}
  // What the frame is cleared to (black in the classic look).
  virtual PackedColour BackgroundColour() const { return 0; }
  virtual bool StickerVisible(Sticker sticker) const = 0;
  virtual void DrawSticker(Sticker sticker, Sprite& sprite) = 0;
  virtual Vector3 ArrowPosition() const = 0;          // the arrow's anchor
  // Draws nothing while the arrow is hidden.
  virtual void DrawArrow(const Vector3& eye, const Vector3& upReference) = 0;
  // Fills what the next frame would be drawn from. A scene that cannot tell
  // keeps the default and has every frame drawn.
  virtual bool DescribeFrame(FrameInputs& /*inputs*/) { return false; }
  // While a picture rests: when the frames that follow the rest will likely
  // show another camera than the active one (a shot that switches to the top
  // camera), fills that camera's activeCamera, view, projection and eye and
  // returns true.
  virtual bool DescribeCameraAfterRest(FrameInputs& /*inputs*/) { return false; }
  // Whether the frames now lead straight into those after the rest (the
  // modern look's stroke before the launch): the backdrop drawn for them is
  // kept rather than replaced by one of the camera that stands meanwhile.
  virtual bool LeadingIntoLaunch() const { return false; }
};

// The inputs of the last frame drawn on one device. A frame whose inputs
// match is not drawn again: the device's last picture is presented again.
// With a refining device, frames whose inputs changed are drawn coarse, and
// the first one whose inputs match, if the picture is coarse, in full: a
// picture at rest gets its whole detail once; while the camera stands, coarse
// frames start from the device's backdrop of the table. The backdrop is drawn
// ahead while a picture rests, for the camera the scene says the frames after
// the rest will show (the active one unless it tells another).
class FrameMemory {
 public:
  // The next frame is drawn whatever its inputs (something else drew), and
  // from the clear on.
  void Forget() {
    valid_ = false;
    backdropKept_ = false;
  }
  // The device the frames are drawn on, as a refining one (nullptr: every
  // frame is drawn as the device draws it).
  void RefineAtRest(RefiningDevice* device) { refining_ = device; }
  long long DrawnFrames() const { return drawn_; }
  long long ReusedFrames() const { return reused_; }
  long long RefinedFrames() const { return refined_; }
  // Frames drawn over a backdrop instead of the clear and the table.
  long long BackdropFrames() const { return backdropped_; }

 private:
  friend bool RenderFrame(Device*, Sprite*, FrameScene&, FrameMemory&);
  void DrawBackdrop(Device& device, FrameScene& scene, const FrameInputs& camera);
  void DrawBackdropAtRest(Device& device, FrameScene& scene);
  bool HasBackdropOfLast() const;
  FrameInputs last_, next_;
  // The camera the frames after a rest will show (only its camera's fields).
  FrameInputs afterRest_;
  bool valid_ = false;
  RefiningDevice* refining_ = nullptr;
  // The inputs of the frame whose clear and table the device keeps as its
  // backdrop.
  FrameInputs backdrop_;
  bool backdropKept_ = false;
  long long drawn_ = 0, reused_ = 0, refined_ = 0, backdropped_ = 0;
};

// View and projection of the active camera, clear (black, depth 1), begin,
// table, balls, the cue, the visible stickers in index order between the sprite's
// begin and end, the arrow (up reference (0, 1, 0) under the play camera, its
// own anchor under the top camera), end, present. With no device (or no
// sprite yet) it returns at once without touching the scene.
void RenderFrame(Device* device, Sprite* sprite, FrameScene& scene);
// The same, but when the scene's inputs equal those of the last frame drawn
// with this memory, only Present runs (unless the picture is to be refined).
// Returns whether the frame was drawn.
bool RenderFrame(Device* device, Sprite* sprite, FrameScene& scene, FrameMemory& memory);

// The clear of every frame (also used once at start-up), to black or the
// scene's background.
void ClearFrame(Device& device, PackedColour colour = 0);

}  // namespace vellicor
