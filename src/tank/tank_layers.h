// Ray-cast layers of the tank scene, shared by its content and its controller.
#pragma once
#include <cstdint>

// The tank's invisible walls: they hold the creatures in the water but never catch a tap.
inline constexpr int tank_wall_layer = 3;
inline constexpr std::uint32_t tank_tap_mask = ~(std::uint32_t(1) << tank_wall_layer);
