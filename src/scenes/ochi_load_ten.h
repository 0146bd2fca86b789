// ochi_load_ten: the three loading dots of a loading screen. One dot shows at a time and the
// next one takes over every 0.5 s (a cycle of 1.5 s plus one frame) for as long as the screen
// exists.
// Content fields, in order:
//   ten1, ten2, ten3   the three dot pictures; ten1 shown and the others hidden at first
//   loop_f             stops the dots at the start of their next cycle (nothing sets it)
// Named operations: ten_mot (routine, with the step time).
#pragma once
#include "platform/engine.h"

class ochi_load_ten : public eng::Behaviour {
 public:
  eng::GameObject* ten1 = nullptr;  // first dot (content)
  eng::GameObject* ten2 = nullptr;  // second dot (content)
  eng::GameObject* ten3 = nullptr;  // third dot (content)
  bool loop_f = false;              // stop at the next cycle

  void start() override;
  eng::Routine ten_mot(float time);
};
