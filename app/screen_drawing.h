// Each screen's own pictures: loaded into gScreenImages (and gHelpPages) when the screen is entered, released
// when it is left, and drawn by the frame routine every frame before the controls (DrawScreen) and after them
// (DrawOverlays). The in-game panel pictures, which nothing loads, are released by game/picture_tables.h.
//
// SwitchScreen calls the load and release, RunFrame the two drawing calls. A picture that cannot be loaded leaves
// its entry null, and a null entry is neither keyed nor drawn.
#pragma once

#include <cstdint>

void LoadScreenImages(std::int32_t screen);
void ReleaseScreenImages(std::int32_t screen);
void DrawScreen();
void DrawOverlays();
