/*
 * Keeps the net's ow_in in step with contact with "ow"; poi2 writes the same flag.
 */
#include "scooping/poi3.h"

#include "platform/physics.h"
#include "scooping/poi.h"

void poi3::on_trigger_enter(eng::Collider& other) {
  if (poi && other.game_object().name == "ow") poi->ow_in = true;
}

void poi3::on_trigger_exit(eng::Collider& other) {
  if (poi && other.game_object().name == "ow") poi->ow_in = false;
}
