/*
 * Answers the offer through poi: syokika renews the net, kekka ends the play.
 */
#include "scooping/koukoku.h"

#include "platform/animation.h"
#include "scooping/ad_seam.h"
#include "scooping/poi.h"
#include "state/score.h"

void koukoku::start() { score = find_score(engine()); }

void koukoku::OnClick() {
  if (ones) return;
  if (obj().name == "yes") {
    ones = true;
    huki_syori();
  } else if (obj().name == "no") {
    ones = true;
    result_l();
  }
}

void koukoku::huki_syori() {
  if (sound_se) sound_se->set_active(true);
  if (score) score->morvo_kaisu = 0;
  scooping::show_interstitial(engine(), score);
  if (oya)
    if (auto* a = oya->get<eng::Animator>()) a->play("close");
  if (poi) poi->syokika();
  invoke("kesu", 0.5);
}

void koukoku::result_l() {
  if (poi) poi->kekka(true);
}

// Releasing the latch as the panel closes lets a later offer be answered; after "no" it stays set.
void koukoku::kesu() {
  ones = false;
  if (oya) oya->set_active(false);
}
