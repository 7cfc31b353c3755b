// The command menu's notice window: the panel the map's notice phase fills for each
// notice (a finished construction or training, tendency gained, mana gained), with
// the banner sprite that slides in above it.
#pragma once
#include <cstdint>

struct MapMenu;

struct MapMenuNoticeBlock {
  uint16_t window;
  int16_t sheet_slot, picture_slot;  // item-texture slots: the notice sheet, the picture
  int16_t sheet;                     // the notice sheet once loaded, else -1
  uint16_t background_item, row_items[3], plate_item, line_item, squad_item, picture_item;
  int16_t first_string, second_string, arrow_string;
  int16_t banner_object;
};

void MapMenu_BuildNoticeWindow(MapMenu* menu);
void MapMenu_ShowNoticeWindow(MapMenu* menu);
void MapMenu_HideNoticeWindow(MapMenu* menu);
// Fills the window for one notice: kind 1, 2, 4, 6, 7, 8 or 10 with its four values.
void MapMenu_SetNotice(MapMenu* menu, int16_t kind, int16_t a, int16_t b, int16_t city, int16_t line);
void MapMenu_SetNoticeOrigin(MapMenu* menu, float x, float y);
void MapMenu_SetNoticePosition(MapMenu* menu, float x, float y);
void MapMenu_SetNoticeRotation(MapMenu* menu, float degrees);
void MapMenu_SetNoticeScale(MapMenu* menu, float sx, float sy);
void MapMenu_SetBannerPosition(MapMenu* menu, float x, float y);
// Whether a notice of this kind, city and line can be shown.
bool MapMenu_IsNoticeShowable(int16_t kind, int16_t city, int16_t line);
