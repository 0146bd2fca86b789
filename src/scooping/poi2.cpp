/*
 * Sets the net's ow_in when this body enters a collider named "ow", clears it on leaving, and
 * hands get_col_t, get_col_f and ones_f on to the net.
 */
#include "scooping/poi2.h"

#include "platform/physics.h"
#include "scooping/poi.h"

void poi2::on_trigger_enter(eng::Collider& other) {
  if (poi && other.game_object().name == "ow") poi->ow_in = true;
}

void poi2::on_trigger_exit(eng::Collider& other) {
  if (poi && other.game_object().name == "ow") poi->ow_in = false;
}
void poi2::get_col_t() {
  if (poi) poi->get_col_t();
}
void poi2::get_col_f() {
  if (poi) poi->get_col_f();
}
void poi2::ones_f() {
  if (poi) poi->ones = false;
}
