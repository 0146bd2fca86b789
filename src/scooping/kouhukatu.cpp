/*
 * Checks on a press that the pen's total is below its limit, then has ene_all top up each kind.
 */
#include "scooping/kouhukatu.h"

#include "scooping/ad_seam.h"
#include "scooping/ene_all.h"
#include "state/score.h"

void kouhukatu::start() { score = find_score(engine()); }

void kouhukatu::OnClick() {
  if (!ene_all || ene_all->zentai >= ene_all->zentai_fix) return;
  scooping::show_interstitial(engine(), score);
  hukatu();
}

void kouhukatu::hukatu() {
  if (ene_all) ene_all->umi_douga();
}
