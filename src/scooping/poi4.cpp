/*
 * Sets the net's ow_in2 on entering a collider named "ow2" and clears it on leaving.
 */
#include "scooping/poi4.h"

#include "platform/physics.h"
#include "scooping/poi.h"

void poi4::on_trigger_enter(eng::Collider& other) {
  if (poi && other.game_object().name == "ow2") poi->ow_in2 = true;
}

void poi4::on_trigger_exit(eng::Collider& other) {
  if (poi && other.game_object().name == "ow2") poi->ow_in2 = false;
}
