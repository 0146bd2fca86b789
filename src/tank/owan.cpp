/*
 * Picks a marker by random draw: 250 / 100 is 2, so pos3; an unset marker keeps the previous
 * position.
 */
#include "tank/owan.h"

eng::vec3 owan::owan_pos() {
  eng::GameObject* markers[] = {pos1, pos2, pos3, pos4, pos5, pos6, pos7, pos8, pos9};
  ran = engine().random().range(0, 900);
  if (eng::GameObject* m = markers[ran / 100]) pos = m->transform.position();
  return pos;
}
