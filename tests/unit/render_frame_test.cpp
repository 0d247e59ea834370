// Device creation, the scene light and the order of a frame, on the
// recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "testing/recording_device.h"
#include "view/device_setup.h"
#include "view/render_frame.h"

namespace vellicor {
namespace {

// The recorded list is checked in two parts. The first 15 calls come from InitDevice's fixed
// states, and the last five come from InitLights.
TEST(InitDevice, SetsTheFixedStatesInOrderAndTheLightGivesTheBaseState) {
  RecordingDevice* recording = nullptr;
  std::unique_ptr<Device> device = InitDevice([&] {
    auto d = std::make_unique<RecordingDevice>();
    // The raw pointer is taken before the unique_ptr is handed to InitDevice. It stays valid only
    // while device lives.
    recording = d.get();
    return d;
  });
  const Light light = InitLights(*device);
  EXPECT_EQ(recording->CallTexts(),
            (std::vector<std::string>{
                "SetRenderState(22, 3)", "SetTextureStageState(0, 1, 4)", "SetTextureStageState(0, 3, 0)",
                "SetTextureStageState(0, 2, 2)", "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 0)",
                "SetTextureStageState(0, 17, 2)", "SetTextureStageState(0, 16, 2)", "SetRenderState(19, 5)",
                "SetRenderState(20, 6)", "SetRenderState(26, 1)", "SetRenderState(28, 0)", "SetRenderState(8, 3)",
                "SetRenderState(16, 1)", "SetRenderState(7, 1)",
                // InitLights
                "SetLight(0)", "LightEnable(0, 1)", "SetRenderState(137, 1)", "SetRenderState(29, 1)",
                "SetRenderState(139, 6579300)"}));
  // 6579300 = 0x00646464: grey 100 with alpha 0.
  EXPECT_EQ(device->GetRenderState(RenderState::Ambient), 0x00646464u);
  // The base state every drawing routine may assume.
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device->GetRenderState(RenderState::Lighting), 1u);
  EXPECT_EQ(device->GetRenderState(RenderState::SpecularEnable), 1u);
  EXPECT_EQ(device->GetRenderState(RenderState::CullMode), kCullCcw);
  EXPECT_EQ(device->GetRenderState(RenderState::Wrap0), 0u);
  EXPECT_EQ(device->GetTextureStageState(0, StageState::AlphaOp), kTopSelectArg1);
  EXPECT_EQ(device->GetTextureStageState(0, StageState::AlphaArg1), kTaDiffuse);

  // The 15 fixed-state calls take up indices 0 to 14, so index 15 is SetLight(0) from InitLights.
  const Light& set = recording->Calls()[15].light;
  EXPECT_EQ(set, light);
  EXPECT_EQ(set.Type, kLightDirectional);
  EXPECT_EQ(set.Direction, MakeVector3(1, -3, 1));
  EXPECT_EQ(set.Diffuse, MakeVector4(1, 1, 1, 1));
  EXPECT_EQ(set.Specular, MakeVector4(1, 1, 1, 1));
  EXPECT_EQ(set.Ambient, MakeVector4(0, 0, 0, 0));
  // A directional light gives its direction with w 0. Changing only the type to point makes w 1.
  EXPECT_EQ(LightVector(light), MakeVector4(1, -3, 1, 0));
  Light point = light;
  point.Type = kLightPoint;
  EXPECT_EQ(LightVector(point).w, 1.0f);
}

// Both a missing device and a thrown GameError, even one with another code such as kPlatformError,
// must come out as the same code and description.
TEST(InitDevice, AnyFailureBecomesTheDeviceError) {
  auto expectDeviceError = [](const std::function<std::unique_ptr<Device>()>& create) {
    try {
      InitDevice(create);
      // This line is reached only if InitDevice returned instead of throwing.
      ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
      EXPECT_EQ(e.Code(), 0x80040001u);
      EXPECT_STREQ(e.Description(), "Unable to create device.");
    }
  };
  expectDeviceError([] { return std::unique_ptr<Device>(); });
  expectDeviceError([]() -> std::unique_ptr<Device> { throw GameError(kPlatformError, "no OpenGL"); });
}

// A scene whose drawing routines leave markers in the recording.
class MarkerScene : public FrameScene {
 public:
  // Markers land in the same recording as the device calls, so the order of drawing and state
  // changes can be compared in one list.
  explicit MarkerScene(RecordingDevice& device) : device_(device) {}
  int ActiveCamera() const override { return activeCamera; }
  Matrix4 ViewMatrix() const override { return TranslationMatrix(1, 2, 3); }
  Matrix4 ProjectionMatrix() const override { return PerspectiveMatrix(0.7f, 0.5f, 0.01f, 10); }
  Vector3 EyePosition() const override { return {0, 3, 0}; }
  void DrawTable() override { device_.Marker("table"); }
  void DrawBalls() override { device_.Marker("balls"); }
  bool StickerVisible(Sticker sticker) const override { return visible[sticker]; }
  void DrawSticker(Sticker sticker, Sprite&) override {
    device_.Marker(("sticker " + std::to_string(static_cast<int>(sticker))).c_str());
  }
  Vector3 ArrowPosition() const override { return {0.8f, 0.1f, 1.8f}; }
  // The eye and up vectors are stored so tests can see what RenderFrame passed in. The marker
  // appears only when arrowVisible is set.
  void DrawArrow(const Vector3& eye, const Vector3& up) override {
    arrowEye = eye;
    arrowUp = up;
    if (arrowVisible) device_.Marker("arrow");
  }

  int activeCamera = 1;
  PerSticker<bool> visible;
  bool arrowVisible = false;
  Vector3 arrowEye, arrowUp;

 private:
  RecordingDevice& device_;
};

class RenderFrameTest : public ::testing::Test {
 protected:
  RecordingDevice device_;
  // sprite_ and scene_ hold references to device_, so device_ must be declared first to be
  // constructed first.
  Sprite sprite_{device_};
  MarkerScene scene_{device_};

  // The recording without the sprite's own state changes and drawing.
  std::vector<std::string> Frame() {
    device_.ClearCalls();
    RenderFrame(&device_, &sprite_, scene_);
    std::vector<std::string> out;
    bool inSprite = false;
    for (const DeviceCall& call : device_.Calls()) {
      if (call.name == "Marker" && call.label == "Sprite.Begin") inSprite = true;
      if (call.name == "Marker" && call.label == "Sprite.End") inSprite = false;
      // Only the sprite's own calls between its Begin and End markers are dropped. Markers,
      // including the sticker markers, are still kept.
      if (inSprite && call.name != "Marker") continue;
      out.push_back(call.name == "Marker" ? call.label : call.Text());
    }
    return out;
  }
};

TEST_F(RenderFrameTest, DrawsInTheFixedOrder) {
  scene_.visible[Sticker::Foul] = scene_.visible[Sticker::Player2] = scene_.visible[Sticker::Yellow] = true;
  scene_.arrowVisible = true;
  const std::vector<std::string> frame = Frame();
  // Visible stickers appear in ascending enum value, and the arrow is drawn after the sprite has
  // ended.
  EXPECT_EQ(frame, (std::vector<std::string>{"SetTransform(2)", "SetTransform(3)", "Clear(3, 0, 0)", "BeginScene()",
                                             "table", "balls", "Sprite.Begin", "sticker 2", "sticker 7",
                                             "sticker 10", "Sprite.End", "arrow", "EndScene()", "Present()"}));
  // Indexing the unfiltered recording works because the first three calls come before any sprite
  // call.
  EXPECT_EQ(device_.Calls()[0].matrix, scene_.ViewMatrix());
  EXPECT_EQ(device_.Calls()[1].matrix, scene_.ProjectionMatrix());
  EXPECT_EQ(device_.Calls()[2].z, 1.0f);
}

// SetFixedStates and InitLights set the base state. Even with no sticker visible the sprite still
// begins and ends, and afterwards it must leave every render and stage state as it found it.
TEST_F(RenderFrameTest, SpriteBeginsAndEndsWithNoStickerAndLeavesTheStatesAsFound) {
  SetFixedStates(device_);
  InitLights(device_);
  const DeviceState before = device_.State();
  const std::vector<std::string> frame = Frame();
  EXPECT_EQ(frame, (std::vector<std::string>{"SetTransform(2)", "SetTransform(3)", "Clear(3, 0, 0)", "BeginScene()",
                                             "table", "balls", "Sprite.Begin", "Sprite.End", "EndScene()",
                                             "Present()"}));
  EXPECT_EQ(device_.State().renderStates, before.renderStates);
  EXPECT_EQ(device_.State().stageStates, before.stageStates);
}

TEST_F(RenderFrameTest, ArrowUpReferenceFollowsTheActiveCamera) {
  Frame();
  EXPECT_EQ(scene_.arrowEye, scene_.EyePosition());
  // Camera 1 gives the world up vector (0, 1, 0). Camera 2 gives ArrowPosition itself as the up
  // reference.
  EXPECT_EQ(scene_.arrowUp, MakeVector3(0, 1, 0));
  scene_.activeCamera = 2;
  Frame();
  EXPECT_EQ(scene_.arrowUp, scene_.ArrowPosition());
}

TEST_F(RenderFrameTest, NoDeviceMeansNoCallsAtAll) {
  device_.ClearCalls();
  RenderFrame(nullptr, &sprite_, scene_);
  EXPECT_TRUE(device_.Calls().empty());
  // The default arrowUp shows that DrawArrow was never called.
  EXPECT_EQ(scene_.arrowUp, Vector3{});  // the scene was not asked to draw either
}

}  // namespace
}  // namespace vellicor
