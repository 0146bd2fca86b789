// ScoreTextScript: on every floating "+N" text: rises with one of four small drifts, stays
// opaque for 0.5 s, fades out and is removed after 1 s. Named operation: dest.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Label;
class ParticleSystem;
}  // namespace eng
class score;

class ScoreTextScript : public eng::Behaviour {
 public:
  float fadeTime = 0.5f;
  float startTime = 0;
  int ran = 0;
  std::string conbo;

  void start() override;
  void update() override;
  void dest();
};
