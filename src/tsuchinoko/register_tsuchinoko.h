/*
 * Declares the call that registers the tsuchinoko game's behaviours by name.
 */
#pragma once
#include "platform/engine.h"

void register_tsuchinoko(eng::Registry& r);
