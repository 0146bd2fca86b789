// The frame recorder on the offscreen driver, in a temporary working folder: which frames
// become Capture/frameNNNN.png, the seconds it logs, the game's fixed frame rate while it
// records, its start button and its stop key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devtools/ScreenRecorder.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/imgui.h"
#include "platform/log.h"
#include "platform/png_write.h"
#include "platform/renderer.h"
#include "platform/window.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Builds the offscreen window on the first call and keeps it until the process ends, so the tests
// share one. A failed creation is remembered too: the EXPECT reports it once, and later calls
// return null without trying again.
Window* window() {
  static std::unique_ptr<Window> w = [] {
    WindowConfig cfg;
    cfg.offscreen = true;
    std::string err;
    auto win = Window::create(cfg, &err);
    EXPECT_TRUE(win) << err;
    return win;
  }();
  return w.get();
}

// Each test runs inside its own folder because the recorder's output path, Capture, is relative to
// the working directory.
struct Recorder : ::testing::Test {
  fs::path old_cwd, dir;
  // Declared before the engine, which is handed its address in SetUp, so the device outlives it.
  Device device{ClockMode::Simulated};
  std::unique_ptr<Engine> e;

  void SetUp() override {
    old_cwd = fs::current_path();
    // Process id plus test name keeps parallel runs apart; remove_all then clears what an earlier
    // process with the same id may have left.
    dir = fs::temp_directory_path() / ("oarfish_rec_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    e = std::make_unique<Engine>();
    e->services().device = &device;
    e->set_screen_size({320, 180});
    GameObject& cam = e->make_object("Main Camera");
    cam.add<Camera>();
    e->awaken(cam);
  }
  void TearDown() override {
    // The engine goes first, while its working folder still exists, and the process steps out of
    // that folder before it is deleted.
    e.reset();
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  // Returns false when there is no window or no GLES context. On success the engine owns the
  // renderer, so TearDown releases it while the shared window stays.
  bool install_renderer() {
    if (!window()) return false;
    std::string err;
    auto r = GlRenderer::create({}, &err);
    if (!r) return false;
    e->modules().render = std::move(r);
    return true;
  }
  // autoRecord is set before awaken, so the recorder already has its value when it wakes.
  ScreenRecorder& recorder(bool auto_record) {
    GameObject& o = e->make_object("recorder");
    ScreenRecorder& r = o.add<ScreenRecorder>();
    r.autoRecord = auto_record;
    e->awaken(o);
    return r;
  }
  int frames_on_disk() {
    // directory_iterator throws on a missing folder, so "no folder yet" has to be answered as 0
    // here.
    if (!fs::exists("Capture")) return 0;
    int n = 0;
    for (auto& f : fs::directory_iterator("Capture")) n += f.path().extension() == ".png";
    return n;
  }
};

}  // namespace

TEST_F(Recorder, WritesFramesFromTheThirdOnAndLogsSeconds) {
  if (!install_renderer()) GTEST_SKIP() << "no GLES 3 context";
  // The log is opened for the capture further down and made quiet again right after it.
  set_log_quiet(false);
  device.target_frame_rate = 60;
  ScreenRecorder& r = recorder(true);
  EXPECT_EQ(device.target_frame_rate, 30) << "set when it wakes";

  e->frame(1.0 / 60);  // starts recording; first step
  EXPECT_TRUE(r.recording);
  EXPECT_TRUE(fs::is_directory("Capture"));
  // The counter trails the frames by one: 0 after the first, 120 after the 121st. File numbers
  // trail by two, so frame 3 yields frame0001.png and frame 121 yields frame0119.png.
  EXPECT_EQ(r.frameCount, 0);
  e->frame(1.0 / 60);
  EXPECT_EQ(frames_on_disk(), 0);
  EXPECT_NEAR(e->time().delta, 1.0 / 30, 1e-9) << "game time steps by the capture rate";
  e->frame(0.5);  // a slow real frame changes nothing
  EXPECT_NEAR(e->time().delta, 1.0 / 30, 1e-9);
  EXPECT_TRUE(fs::exists("Capture/frame0001.png"));
  EXPECT_EQ(frames_on_disk(), 1);

  testing::internal::CaptureStderr();
  // Frames 4 to 121 bring the counter to 120, and within them the messages for 1 and 2 must appear
  // but not the one for 3.
  for (int i = 4; i <= 121; ++i) e->frame(1.0 / 60);
  const std::string log = testing::internal::GetCapturedStderr();
  set_log_quiet(true);
  EXPECT_EQ(r.frameCount, 120);
  EXPECT_NE(log.find("1 seconds elapsed."), std::string::npos) << log;
  EXPECT_NE(log.find("2 seconds elapsed."), std::string::npos) << log;
  EXPECT_EQ(log.find("3 seconds elapsed."), std::string::npos);
  // A missing second message would give npos, the largest value, and pass here; the two checks
  // above rule that out.
  EXPECT_LT(log.find("1 seconds elapsed."), log.find("2 seconds elapsed."));
  // Frames 1 .. 119 so far, each numbered with four digits, and nothing else.
  EXPECT_EQ(frames_on_disk(), 119);
  EXPECT_TRUE(fs::exists("Capture/frame0119.png"));
  EXPECT_FALSE(fs::exists("Capture/frame0120.png"));
  EXPECT_FALSE(fs::exists("Capture/frame0000.png"));
  Texture shot;
  // Decoding one file from the middle shows that it is a complete picture of the screen size
  // chosen in SetUp.
  ASSERT_TRUE(read_png("Capture/frame0042.png", shot));
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 180);

  // F12 stops it: no more files, and time runs at the real pace again.
  e->input_mut().keys_down.insert("F12");
  e->frame(1.0 / 60);
  e->input_mut().keys_down.clear();
  EXPECT_FALSE(r.recording);
  // Five further frames would add files if recording had gone on; the count has to stay at 119.
  for (int i = 0; i < 5; ++i) e->frame(1.0 / 60);
  EXPECT_EQ(frames_on_disk(), 119);
  EXPECT_NEAR(e->time().delta, 1.0 / 60, 1e-9);
}

TEST_F(Recorder, AnExistingFrameFileIsReplaced) {
  if (!install_renderer()) GTEST_SKIP() << "no GLES 3 context";
  fs::create_directories("Capture");
  {
    // The content is deliberately not a PNG, so read_png can succeed below only if the recorder
    // has overwritten it.
    std::FILE* f = std::fopen("Capture/frame0001.png", "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  recorder(true);
  for (int i = 0; i < 3; ++i) e->frame(1.0 / 60);
  Texture shot;
  EXPECT_TRUE(read_png("Capture/frame0001.png", shot));
}

TEST_F(Recorder, StartButtonShowsOnlyWhileNotRecording) {
  // The button sits at y 1000, which the 180-pixel screen from SetUp would not contain.
  e->set_screen_size({1920, 1080});
  set_log_quiet(false);
  ScreenRecorder& r = recorder(false);
  e->frame(1.0 / 60);
  gui::run_on_gui(*e);
  ASSERT_EQ(gui::commands().size(), 1u);
  EXPECT_EQ(gui::commands()[0].label, "Start Recording");
  EXPECT_FLOAT_EQ(gui::commands()[0].rect.y, 1000);
  EXPECT_FALSE(r.recording);
  // Press and release on it (y counted from the top: 1025 is inside 1000 .. 1050).
  InputState& in = e->input_mut();
  // The pointer counts y from the bottom and the gui from the top, so gui y 1025 becomes 1080 -
  // 1025 = 55.
  in.pointer_position = {100, 1080 - 1025};
  in.pointer_down = true;
  // Press and release fall in separate frames, each followed by a gui pass, so the button sees the
  // two one after the other.
  e->frame(1.0 / 60);
  gui::run_on_gui(*e);
  in.pointer_down = false;
  in.pointer_up = true;
  e->frame(1.0 / 60);
  testing::internal::CaptureStderr();
  gui::run_on_gui(*e);
  const std::string log = testing::internal::GetCapturedStderr();
  set_log_quiet(true);
  in.pointer_up = false;
  EXPECT_TRUE(r.recording);
  // No frame has run since the click, so the counter is still one short of the 0 that the first
  // recorded frame gives.
  EXPECT_EQ(r.frameCount, -1);
  EXPECT_NE(log.find("Click Game View to stop recording."), std::string::npos) << log;
  gui::run_on_gui(*e);
  EXPECT_TRUE(gui::commands().empty()) << "no button in the recorded pictures";
}

TEST_F(Recorder, WithoutARendererNothingIsWrittenAndNothingBreaks) {
  ScreenRecorder& r = recorder(true);
  for (int i = 0; i < 10; ++i) e->frame(1.0 / 60);
  EXPECT_TRUE(r.recording);
  // Ten frames leave the counter at 9 as usual: it advances with frames, not with pictures
  // written.
  EXPECT_EQ(r.frameCount, 9);
  EXPECT_EQ(frames_on_disk(), 0);
}
