/*
 * Makes a text drift along its own upward axis and fade: start() picks one of four paths, update()
 * moves and recolours it, and dest(), invoked by name, removes the object.
 */
#include "scenes/ScoreTextScript.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

void ScoreTextScript::start() {
  startTime = float(engine().time().time);
  ran = engine().random().range(0, 4);
  invoke("dest", 1);
}

void ScoreTextScript::update() {
  static const float dx[] = {0, 0.0005f, -0.0005f, -0.0005f};
  static const float speed[] = {1.5f, 1.6f, 1.6f, 1.5f};
  const int r = ran >= 0 && ran < 4 ? ran : 0;
  eng::Transform& t = transform();
  t.local_position += t.local_rotation * eng::vec3(dx[r], speed[r] * float(engine().time().delta), 0);
  // Opaque for the first fadeTime, then linear to clear at twice that: at 1.5 times fadeTime alpha
  // is 0.5.
  const float alpha = 2 - (float(engine().time().time) - startTime) / fadeTime;
  const eng::vec4 c(1, 1, 1, std::clamp(alpha, 0.0f, 1.0f));
  if (auto* tm = obj().get_in_children<eng::TextMesh>()) tm->color = c;
  if (auto* l = obj().get_in_children<eng::Label>()) l->color = c;
}

void ScoreTextScript::dest() { engine().destroy(&obj()); }
