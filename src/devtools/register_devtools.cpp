/*
 * Registers ScreenRecorder by name, with starting and stopping as operations and the capture as a
 * routine.
 */
#include "devtools/register_devtools.h"

#include "devtools/ScreenRecorder.h"

void register_devtools(eng::Registry& r) {
  r.add<ScreenRecorder>("ScreenRecorder")
      .op("StartRecording", &ScreenRecorder::StartRecording)
      .op("StopRecording", &ScreenRecorder::StopRecording)
      .routine("Capture", &ScreenRecorder::Capture);
}
