// Declares the advertising classes (the ad controller and the video-allowance display) and
// their operations reached by name.
#pragma once
#include "platform/engine.h"

void register_ads(eng::Registry& r);
