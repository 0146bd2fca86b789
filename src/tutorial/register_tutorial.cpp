/*
 * Registers the tutorial's hint classes under the names by which they are looked up. An `op` gives
 * a method a name for delayed calls and messages, while `wired` names an object field.
 */
#include "tutorial/register_tutorial.h"

#include "tutorial/tuto.h"
#include "tutorial/tuto7.h"
#include "tutorial/tuto_end.h"
#include "tutorial/tuto_shop1.h"
#include "tutorial/tuto_shop2.h"

// The strings must match those passed to invoke and send_message, such as "nex2" in tuto::OnClick.
void register_tutorial(eng::Registry& r) {
  // Every OK button sits on its panel; what follows it depends on the button's name.
  r.add<tuto>("tuto")
      .op("OnClick", &tuto::OnClick)
      .op("nex2", &tuto::nex2)
      .op("nex3", &tuto::nex3)
      .op("nex4", &tuto::nex4)
      .op("nex5", &tuto::nex5)
      .op("nex6", &tuto::nex6)
      .op("nex9", &tuto::nex9)
      .wired("oya", &tuto::oya);
  r.add<tuto7>("tuto7").wired("tuto7_o", &tuto7::tuto7_o);
  r.add<tuto_end>("tuto_end").wired("setu", &tuto_end::setu).wired("tuto", &tuto_end::tuto);
  r.add<tuto_shop1>("tuto_shop1").wired("tuto4", &tuto_shop1::tuto4).wired("tuto4_y", &tuto_shop1::tuto4_y);
  // tuto5c and tuto6c are listed because tuto5_n and tuto6_m reach them through invoke.
  r.add<tuto_shop2>("tuto_shop2")
      .op("tuto5_m", &tuto_shop2::tuto5_m)
      .op("tuto5_n", &tuto_shop2::tuto5_n)
      .op("tuto5c", &tuto_shop2::tuto5c)
      .op("tuto6_m", &tuto_shop2::tuto6_m)
      .op("tuto6c", &tuto_shop2::tuto6c)
      .wired("tuto5", &tuto_shop2::tuto5)
      .wired("tuto5_y", &tuto_shop2::tuto5_y);
}
