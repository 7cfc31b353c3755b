#include "tests/COMMON_TASK/widgets_fixture.h"

#include <map>

#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"

namespace {

std::map<int, test::Bytes> Pictures() {
  std::map<int, test::Bytes> p;
  // Frame sheet: every texel tells where it is, so a golden shows which rectangle went where.
  p[WINDOW_FRAME_PICTURE] = test::tga(128, 128, [](uint32_t x, uint32_t y) {
    return 0xFF000000u | ((x * 2) << 16) | ((y * 2) << 8) | 0x60u;
  });
  p[WINDOW_TILE_PICTURE] = test::tga(
      32, 32, [](uint32_t x, uint32_t y) { return ((x / 8 + y / 8) % 2) ? 0xFF203060u : 0xFF304080u; });
  // Digit fonts: a 32 x 32 picture per code whose filled square grows with the code.
  for (int first : {8958, 8941, 8924})
    for (int code = 0; code < 17; ++code)
      p[first + code] = test::tga(32, 32, [code](uint32_t x, uint32_t y) {
        return (x < 2u + static_cast<uint32_t>(code) && y < 14u) ? 0xFFFFFFFFu : 0x00000000u;
      });
  for (int q : {216, 217, 221, 222, 223, 224, 225, 226, 228, 229, 230, 231, 232})
    p[q] = test::tga(256, 256, [q](uint32_t x, uint32_t y) {
      return 0xFF000000u | (static_cast<uint32_t>(q) << 16) | ((x ^ y) & 0xFF);
    });
  // Choice row labels: see-through but for a short bar of "text" in each 32-pixel band, so the
  // row frames and the hover highlight under them stay visible.
  p[219] = test::tga(256, 256, [](uint32_t x, uint32_t y) {
    return (y % 32 >= 6 && y % 32 < 14 && x % 16 < 10 && x < 96) ? 0xFFF0F0F0u : 0x00000000u;
  });
  // Choice hover highlight: plain yellow, to tell it from the row frames at a glance.
  p[218] = test::tga(256, 256, [](uint32_t, uint32_t) { return 0xFFFFE040u; });
  return p;
}

}  // namespace

WidgetTest::WidgetTest() {
  rig_ = std::make_unique<test::GfxRig>(Pictures());
  Task_DestroyAll();
  Task_Init();
  g_System.mouse[0] = g_System.mouse[1] = -1;
  g_System.warp_request = 0;
  lpWinApiKey = &keys_;
  Window_InitAll();
}

WidgetTest::~WidgetTest() {
  lpWinApiKey = nullptr;
  Task_DestroyAll();
}

WidgetTest::Rect WidgetTest::RectOf(int16_t object_no) {
  const ObjectRecord* r = Object_GetPointer(object_no);
  if (!r) return {0, 0, 0, 0};
  return {r->pos_x - r->pivot_x, r->pos_y - r->pivot_y, r->width, r->height};
}

bool WidgetTest::Visible(int16_t object_no) {
  const ObjectRecord* r = Object_GetPointer(object_no);
  return r && r->visible != 0;
}

void WidgetTest::Frame() {
  Task_RunAll();
  keys_.Clear_();
  // The frame step moves the pointer where a warp asked for it.
  if (g_System.warp_request != 0) {
    g_System.mouse[0] = g_System.warp_x;
    g_System.mouse[1] = g_System.warp_y;
    g_System.warp_request = 0;
  }
}

void WidgetTest::Pointer(int32_t x, int32_t y) {
  g_System.mouse[0] = x;
  g_System.mouse[1] = y;
}

void WidgetTest::ShowThreeRowChoice(ChoicePopup* p, const ChoiceItemDesc (&templates)[2],
                                    int16_t row_picture) {
  Choice_Create(p, templates);
  const ChoiceItemDesc rows[3] = {{120, 20, 0, 64, 0, 0, row_picture},
                                  {120, 20, 0, 96, 0, 0, row_picture},
                                  {120, 20, 0, 128, 0, 0, row_picture}};
  Choice_SetItems(p, rows, 3);
  Choice_LayoutRows(p);
  Choice_FitToRows(p);
  Choice_SetPosition(p, 320, 240);
  Choice_Show(p);
}
