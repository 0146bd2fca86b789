// bgm_no: the music of a scene. Plays the track chosen in the game state (0..3) from its
// four music templates and shows that track's selection mark. The music survives scene
// changes: a scene whose track is already playing lets it go on instead of restarting it. A track number outside 0..3
// (the four extra buttons store 4..7) changes nothing: the music playing goes on.
// Named operations: keisan.
#pragma once
#include "platform/engine.h"

class score;

class bgm_no : public eng::Behaviour {
 public:
  ::score* score = nullptr;
  eng::Template bgm1, bgm2, bgm3, bgm4;  // music objects, each tagged "bgm" (content)
  eng::Ref<eng::GameObject> bgm_i;       // the music copy playing
  eng::GameObject* bgm1s = nullptr;      // selection marks (content, on the music panel)
  eng::GameObject* bgm2s = nullptr;
  eng::GameObject* bgm3s = nullptr;
  eng::GameObject* bgm4s = nullptr;

  void start() override;
  void keisan();
};
