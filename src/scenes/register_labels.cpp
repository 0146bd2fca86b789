/*
 * Binds the names of the label, panel and particle classes to their C++ types, with the operations
 * callable by name and the fields that content fills in.
 */
#include "scenes/register_labels.h"

#include "scenes/Particle_destroy.h"
#include "scenes/ScoreTextScript.h"
#include "scenes/auto_p.h"
#include "scenes/label_m.h"
#include "scenes/label_m2.h"
#include "scenes/push_particle.h"
#include "scenes/score_label.h"
#include "scenes/shiiku.h"
#include "scenes/sumi.h"

void register_labels(eng::Registry& r) {
  // Only au_p and label2 are wired; the score pointer is looked up by the class itself.
  r.add<auto_p>("auto_p")
      .op("tai_hyouji", &auto_p::tai_hyouji)
      .wired("au_p", &auto_p::au_p)
      .wired("label2", &auto_p::label2);
  // These three label classes need no wiring or operations: they find their own label and score in
  // start().
  r.add<score_label>("score_label");
  r.add<label_m>("label_m");
  r.add<label_m2>("label_m2");
  r.add<sumi>("sumi").op("n_meirei", &sumi::n_meirei).wired("nedan", &sumi::nedan).wired("sumi_g", &sumi::sumi_g);
  r.add<shiiku>("shiiku")
      .op("keisan", &shiiku::keisan)
      .wired("s_label", &shiiku::s_label)
      .wired("max_label", &shiiku::max_label);
  r.add<ScoreTextScript>("ScoreTextScript").op("dest", &ScoreTextScript::dest);
  r.add<Particle_destroy>("Particle_destroy");
  // push_f must stay registered under this name, because push_p() schedules it by that string.
  r.add<push_particle>("push_particle").op("push_p", &push_particle::push_p).op("push_f", &push_particle::push_f);
}
