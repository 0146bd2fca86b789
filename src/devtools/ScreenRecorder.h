// ScreenRecorder: writes every frame to Capture/frameNNNN.png at a fixed game frame rate,
// for making videos of the game.
//
// Starting: autoRecord starts at once; otherwise the "Start Recording" button (on_gui,
// shown only while not recording, so it never appears in the pictures).
// Stopping: press F12 (or call StopRecording). Nothing is drawn while recording, so the key
// is the way out that leaves the frames clean; the game's time goes back to real time.
// Named operations: StartRecording, StopRecording; routine: Capture.
#pragma once
#include <string>

#include "platform/engine.h"

class ScreenRecorder : public eng::Behaviour {
 public:
  int framerate = 30;
  bool autoRecord = false;
  int frameCount = -1;
  bool recording = false;

  void awake() override;
  void start() override;
  void update() override;
  void on_gui() override;

  void StartRecording();
  void StopRecording();
  // Waits for the end of the frame, reads the finished screen and writes it as a PNG.
  eng::Routine Capture(std::string filePath);

  static std::string frame_path(int frame);  // "Capture/frame0001.png"
};
