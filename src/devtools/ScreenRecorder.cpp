/*
 * Numbers the updates of a recording and saves their finished screens as PNGs. Starting sets the
 * engine's capture rate and resets the counter; update then launches one coroutine per picture,
 * until stopping sets the rate back to 0.
 */
#include "devtools/ScreenRecorder.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "platform/device.h"
#include "platform/imgui.h"
#include "platform/log.h"
#include "platform/png_write.h"
#include "platform/render_components.h"

// Pads to four digits, so 7 gives frame0007.png; from 10000 the number grows to five.
std::string ScreenRecorder::frame_path(int frame) { return fmt::format("Capture/frame{:04d}.png", frame); }

void ScreenRecorder::awake() { engine().device().target_frame_rate = 30; }

void ScreenRecorder::start() {
  if (autoRecord) StartRecording();
}

void ScreenRecorder::StartRecording() {
  std::error_code ec;
  std::filesystem::create_directories("Capture", ec);
  if (ec) eng::log_error("recorder", "cannot make the folder Capture: {}", ec.message());
  engine().set_capture_framerate(framerate);
  frameCount = -1;
  recording = true;
}

void ScreenRecorder::StopRecording() {
  if (!recording) return;
  recording = false;
  engine().set_capture_framerate(0);
  eng::log_info("recorder", "recording stopped after {} frames", frameCount);
}

void ScreenRecorder::update() {
  if (!recording) return;
  if (engine().input().key_down("F12")) {
    StopRecording();
    return;
  }
  // Counting from -1, the first two updates write nothing; the third launches frame0001.
  if (frameCount >= 1) start_routine(Capture(frame_path(frameCount)));
  frameCount += 1;
  if (frameCount > 0 && frameCount % 60 == 0) eng::log_info("recorder", "{} seconds elapsed.", frameCount / 60);
}

void ScreenRecorder::on_gui() {
  if (recording) return;
  if (eng::gui::button({0, 1000, 200, 50}, "Start Recording")) {
    StartRecording();
    eng::log_info("recorder", "Click Game View to stop recording.");
  }
}

// The path is taken by value because the coroutine outlives update's temporary string.
eng::Routine ScreenRecorder::Capture(std::string filePath) {
  co_await eng::end_of_frame{};
  eng::RenderModule* render = engine().modules().render.get();
  eng::Texture shot;
  // A failed read skips this picture but keeps its number, leaving a gap in the sequence.
  if (!render || !render->read_pixels(shot)) {
    eng::log_warn("recorder", "no finished frame to read for {}", filePath);
    co_return;
  }
  eng::write_png(filePath, shot);
}
