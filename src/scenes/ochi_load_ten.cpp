#include "scenes/ochi_load_ten.h"

namespace {
void show(eng::GameObject* on, eng::GameObject* off) {
  if (on) on->set_active(true);
  if (off) off->set_active(false);
}
}  // namespace

void ochi_load_ten::start() { start_routine("ten_mot", 0.5f); }

eng::Routine ochi_load_ten::ten_mot(float time) {
  // The dots are children of this screen: they go with it, and so does this routine.
  for (;;) {
    if (loop_f) co_return;
    co_await eng::wait_seconds(time);
    show(ten2, ten1);
    co_await eng::wait_seconds(time);
    show(ten3, ten2);
    co_await eng::wait_seconds(time);
    show(ten1, ten3);
    co_await eng::next_frame{};
  }
}
