// The picture gallery: the event pictures the player has seen, as thumbnails in nine
// tabs of up to two pages of 20. A thumbnail opens its picture full screen, a click
// steps through its seen variants, and a picture larger than the screen is scrolled
// once before going on. Each tab shows how much of it is unlocked.
#pragma once
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"
#include "screens/extras/cg_gallery_table.h"

enum CgGalleryState : int16_t {
  CG_FADE_IN = 0,
  CG_BROWSE = 1,
  CG_TAB_FADE = 2,
  CG_ZOOM_IN = 3,
  CG_VIEW = 4,
  CG_CLOSE = 5,
  CG_VARIANT_FADE = 6,
  CG_PAGE_FADE = 7,
  CG_SCROLL = 8,
  CG_SCROLL_WAIT = 9,
  CG_SCROLL_BACK = 10,
};

struct CgThumb {
  DispObj obj;
  int16_t entry;
  int16_t unlocked;
  int16_t present;
};

struct CgGallery {
  int16_t state;
  int16_t tab;
  int16_t page;           // from 1
  int16_t front_caption;  // caption and number set in front, 0 or 1
  int16_t front_thumbs;   // thumbnail set in front, 0 or 1
  int16_t entry;          // chosen entry of the tab
  int16_t next_variant;   // where the search for the next seen variant starts
  int16_t front_display, back_display;
  int16_t fade;  // alpha of what fades in, 0..255
  int32_t scrolled;
  int32_t leaving;
  int32_t mouse[2];
  int16_t atlas, locked, blank;
  int16_t variant_textures[CG_VARIANT_MAX];
  DispObj background, panel, exit_lit;
  DispObj prev, prev_lit, next, next_lit;
  DispObj tab_marker[CG_TAB_MAX], tab_hover[CG_TAB_MAX];
  DispObj caption[2], percent[2], page_no[2], page_count[2];
  CgThumb thumbs[2][CG_PAGE_SIZE];
  DispObj display[2];  // A draws from the atlas, B from the blank texture
  int16_t event_count;
};

// Entry of scene 9 in the scene table.
void CgGallery_SceneEntry();
void CgGallery_Init(CgGallery* g);
void CgGallery_TaskMain();
void CgGallery_Update(CgGallery* g);
