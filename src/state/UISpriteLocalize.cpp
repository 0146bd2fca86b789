/*
 * Asks for the system language at each enable; null pictures are skipped.
 */
#include "state/UISpriteLocalize.h"

#include "state/score.h"

void UISpriteLocalize::on_enable() {
  const bool ja = system_is_japanese(engine());
  if (objJPN) objJPN->set_active(ja);
  if (objENG) objENG->set_active(!ja);
}
