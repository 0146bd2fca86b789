// owan: picks one of nine position markers, each with the same chance.
#pragma once
#include "platform/engine.h"

class owan : public eng::Behaviour {
 public:
  eng::GameObject *pos1 = nullptr, *pos2 = nullptr, *pos3 = nullptr, *pos4 = nullptr, *pos5 = nullptr, *pos6 = nullptr,
                  *pos7 = nullptr, *pos8 = nullptr, *pos9 = nullptr;  // content
  int ran = 0;
  eng::vec3 pos{0};

  eng::vec3 owan_pos();
};
