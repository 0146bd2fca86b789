// Each food colour has a shape of its own, so that foods are told apart without telling
// their colours apart (red from green in deuteranopia, yellow from green in protanopia):
// the pellet in the water has that shape, and the food's buttons and counts show it as a mark.
#pragma once

namespace content {

enum class FoodMark { disc, square, diamond, triangle, cross };

// Kinds 1 .. 5 (white, red, blue, yellow, green), at kind - 1.
inline constexpr FoodMark food_marks[5] = {FoodMark::disc, FoodMark::square, FoodMark::diamond, FoodMark::triangle,
                                           FoodMark::cross};

// The mark's object name ("mark_disc", ...), which its builders give it.
inline constexpr const char* food_mark_name(FoodMark m) {
  switch (m) {
    case FoodMark::disc:
      return "mark_disc";
    case FoodMark::square:
      return "mark_square";
    case FoodMark::diamond:
      return "mark_diamond";
    case FoodMark::triangle:
      return "mark_triangle";
    case FoodMark::cross:
      return "mark_cross";
  }
  return "mark_disc";
}

}  // namespace content
