/*
 * Starts a ten-second timer that calls ss() by name to load the title.
 */
#include "scenes/tittle00.h"

void tittle00::start() { invoke("ss", 10); }

void tittle00::ss() { engine().load_scene("tittle"); }
