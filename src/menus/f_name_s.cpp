/*
 * Puts a default name into an input field, chosen from a fixed table by the kind in the game
 * state.
 */
#include "menus/f_name_s.h"

#include "platform/ui.h"
#include "state/score.h"

void f_name_s::start() {
  score = find_score(engine());
  if (!UIInput) UIInput = obj().get<eng::InputField>();
}

void f_name_s::name_c() {
  // Looked up again, since start may not have run or may have found no state.
  if (!score) score = find_score(engine());
  if (!score || !UIInput) return;
  struct Names {
    const char* jpn;
    const char* eng;
  };
  static constexpr Names names[] = {
      {"琉金", "Fringetail gold fishes"}, {"コメット", "comet"},    {"水泡眼", "Bubble Eye"},
      {"デメキン", "pop-eyed"},           {"ランチュウ", "ranchu"}, {"朱文金", "Zhu Liang"},
      {"パンダ金魚", "Panda goldfish"},   {"頂点眼", "Vertex eye"}, {"ジャンボオランダ", "jumbo Netherlands"}};
  const int k = score->k_syurui;
  // Kind 1 reads names[0] and kind 9 names[8]; outside that range the field keeps its text.
  if (k < 1 || k > 9) return;
  UIInput->text = score->kura_n(names[k - 1].jpn, names[k - 1].eng);
}
