// The command menu's notice window: the panel the map's notice phase fills.
#pragma once
#include <cstdint>

struct MapMenu;

struct MapMenuNoticeBlock {
  int16_t placeholder;  // interim: the notice window's items, strings and textures
};

void MapMenu_BuildNoticeWindow(MapMenu* menu);
