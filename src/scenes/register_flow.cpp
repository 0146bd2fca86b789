/*
 * Binds the names of the scene-flow classes, their operations and their content fields to the C++
 * members behind them.
 */
#include "scenes/register_flow.h"

#include "scenes/HamonLoadingScene.h"
#include "scenes/HamonLoadingScene2.h"
#include "scenes/ochi_load_ten.h"
#include "scenes/tittle00.h"

void register_flow(eng::Registry& r) {
  r.add<HamonLoadingScene>("HamonLoadingScene").routine("LoadData", &HamonLoadingScene::LoadData);
  r.add<HamonLoadingScene2>("HamonLoadingScene2").op("inter", &HamonLoadingScene2::inter);
  // The routine name must stay equal to the string that ochi_load_ten::start() passes to
  // start_routine().
  r.add<ochi_load_ten>("ochi_load_ten")
      .routine("ten_mot", &ochi_load_ten::ten_mot)
      .wired("ten1", &ochi_load_ten::ten1)
      .wired("ten2", &ochi_load_ten::ten2)
      .wired("ten3", &ochi_load_ten::ten3);
  // "ss" is also the string tittle00::start() hands to invoke(), so both must change together.
  r.add<tittle00>("tittle00").op("ss", &tittle00::ss);
}
