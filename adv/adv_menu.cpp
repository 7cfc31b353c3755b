// The story scene's right-click menu: a window of eight items (hide window, save,
// load, settings, screen mode, back to title, exit, close) that grows open at the
// pointer and is driven by the pointer or the Up, Down and Return keys.
#include <algorithm>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_interface.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "platform/AppLog.h"
#include "platform/LibSystem.h"
#include "platform/ScanCodes.h"
#include "screens/saveload/saveload_window.h"

namespace {

// The menu grows from 68 x 78 by 4 x 14 per frame. At frame k (1..15) it is (68 + 4k) x (78 +
// 14k), so 128 x 288 at k = 15, and frame 16 sets the full 128 x 296.
constexpr float kWidth = 128, kHeight = 296;
constexpr float kGrowWidth = 68, kGrowHeight = 78;
constexpr float kGrowStepX = 4, kGrowStepY = 14;
constexpr int16_t kGrowFrames = 16;
// These are upper bounds only for the menu's top-left corner. With the 128 x 296 window they keep
// its right edge at 639 and its bottom at 479; smaller values pass unchanged.
constexpr int32_t kMaxX = 511, kMaxY = 183;

// Each value is the item's index into kItemAt, kLabelAt, kLabelSrc and each of the three rows of
// menu_items.
enum MenuItem : int16_t {
  kHide = 0,
  kSave = 1,
  kLoad = 2,
  kSettings = 3,
  kScreenMode = 4,
  kBackToTitle = 5,
  kExit = 6,
  kClose = 7,
};

struct Point {
  float x, y;
};
// The frame and hover items of item i sit at kItemAt[i] inside the window, with a 40-unit gap
// between items 3 and 4 where the others are 30 apart. The labels sit at kLabelAt[i] and are cut
// from kLabelSrc[i] as 90 x 20 pieces of the parts texture.
constexpr Point kItemAt[ADV_MENU_ITEMS] = {{13, 22},  {13, 52},  {13, 82},  {13, 112},
                                           {13, 152}, {13, 182}, {13, 212}, {13, 242}};
constexpr Point kLabelAt[ADV_MENU_ITEMS] = {{18, 24},  {18, 54},  {18, 84},  {18, 114},
                                            {18, 154}, {13, 184}, {13, 214}, {13, 244}};
constexpr Point kLabelSrc[ADV_MENU_ITEMS] = {{0, 0},   {0, 20},  {0, 40}, {0, 60},
                                             {0, 190}, {0, 170}, {0, 80}, {0, 100}};
// In a replay, the back-to-title label is cut from this source instead of kLabelSrc[kBackToTitle].
constexpr Point kReplayTitleLabel{0, 150};

// menu_items holds three rows of ADV_MENU_ITEMS handles (frames, then hover highlights, then
// labels), so item i of row k is at k * ADV_MENU_ITEMS + i, in the order Adv_CreateMenu fills
// them.
int16_t FrameItem(const AdvSceneRecord* record, int i) { return record->menu_items[i]; }
int16_t HoverItem(const AdvSceneRecord* record, int i) { return record->menu_items[ADV_MENU_ITEMS + i]; }
int16_t LabelItem(const AdvSceneRecord* record, int i) { return record->menu_items[2 * ADV_MENU_ITEMS + i]; }

// In a replay there is no game to save or load.
bool Inert(int16_t item) { return System_IsReplayMode() && (item == kSave || item == kLoad); }

// Adv_OpenMenu zeroes the frame count; GrowTask raises it by one each frame.
struct GrowWork {
  int16_t frame;
};

// Runs once per frame after Adv_OpenMenu. It resizes the window until frame 16, then ends itself,
// sets the full size and clears the interface_busy that Adv_OpenMenu set.
void GrowTask() {
  auto* w = static_cast<GrowWork*>(Task_GetBuffer());
  AdvSceneRecord* record = Adv_GetSceneRecord();
  if (!w || !record) return Task_EndSelf();
  const int16_t k = ++w->frame;
  if (k < kGrowFrames) {
    Window_SetSize(record->menu_window, kGrowWidth + kGrowStepX * k, kGrowHeight + kGrowStepY * k);
    return;
  }
  Task_EndSelf();
  Window_SetSize(record->menu_window, kWidth, kHeight);
  g_AdvInterpreter.interface_busy = 0;
}

// At most one highlight is visible: none when hovered is -1.
void ShowHover(AdvSceneRecord* record, int16_t hovered) {
  for (int i = 0; i < ADV_MENU_ITEMS; ++i)
    Window_SetItemVisible(record->menu_window, HoverItem(record, i), i == hovered ? 1 : 0);
}

// A save from the choice list stores one message less: a load then shows the
// message before the choice whole and offers the choice again.
void CorrectForChoice(AdvSceneRecord* record) {
  // Called before a save and before the settings, so the script position in record->scenario is
  // the one that gets stored.
  AdvInterpreter& r = g_AdvInterpreter;
  if (r.state == ADV_STATE_CHOICE) --r.message_count;
  Adv_SyncScenarioState(record);
}

SaveLoadWindow* SaveWindow(AdvSceneRecord* record) { return static_cast<SaveLoadWindow*>(record->saveload); }

// Each item acts here, and the caller closes the menu after every choice, Close included. Screen
// mode is the only item that plays no sound. The settings path stashes the scenario state, and
// Adv_StartOrRestore takes it back on return.
void Choose(AdvSceneRecord* record, int16_t item) {
  switch (item) {
    case kHide:
      Sound_PlaySe(SE_DECIDE);
      Adv_HideWindow();
      break;
    case kSave:
      Sound_PlaySe(SE_DECIDE);
      record->saveload_mode = 1;
      CorrectForChoice(record);
      // The scenario pointer and the save-scene mark are set before the save window opens on them.
      System_SetScenarioStatePtr(&record->scenario);
      System_SetSaveScene(1);
      if (SaveLoadWindow* w = SaveWindow(record)) SaveLoad_OpenSave(w);
      Adv_HideWindow();
      break;
    case kLoad:
      record->saveload_mode = 2;
      Sound_PlaySe(SE_DECIDE);
      if (SaveLoadWindow* w = SaveWindow(record)) SaveLoad_OpenLoad(w);
      Adv_HideWindow();
      break;
    case kSettings:
      Sound_PlaySe(SE_DECIDE);
      CorrectForChoice(record);
      SaveData_StashScenarioState(&record->scenario);
      System_RequestScene(SCENE_CONFIG, 0);
      break;
    case kScreenMode: LibSystem::PostDisplayToggle(); break;
    case kBackToTitle:
      Sound_PlaySe(SE_DECIDE);
      Dialog_Open(0, 0);
      record->exit_dialog = 1;
      break;
    case kExit:
      Sound_PlaySe(SE_DECIDE);
      System_OpenExitDialog();
      break;
    case kClose: Sound_PlaySe(SE_CANCEL); break;
    default: break;
  }
}

// Undoes the three open marks that Adv_OpenMenu set on the record, the window and the system.
void CloseMenu(AdvSceneRecord* record) {
  record->menu_open = 0;
  Window_Show(record->menu_window, 0);
  System_SetAdvMenuOpen(0);
}

}  // namespace

// Builds the three item rows in order, so their handles land in the rows FrameItem, HoverItem and
// LabelItem read. Frames are cut from (100, 228) and highlights from (0, 228), both 100 x 28. The
// window starts hidden at 0, 0 with its full size.
void Adv_CreateMenu(AdvSceneRecord* record) {
  const int16_t w = Window_Create();
  record->menu_window = w;
  record->menu_hovered = -1;
  record->menu_texture_index = Window_AddItemTexture(record->iface_parts_texture, 1);
  const int16_t t = record->menu_texture_index;
  const bool replay = System_IsReplayMode() != 0;
  for (int i = 0; i < ADV_MENU_ITEMS; ++i) {
    const int16_t frame = Window_CreateItem(w, t, 100, 228, 100, 28, 0);
    Window_SetItemPosition(w, frame, kItemAt[i].x, kItemAt[i].y);
    Window_SetItemVisible(w, frame, 1);
    record->menu_items[i] = frame;
  }
  for (int i = 0; i < ADV_MENU_ITEMS; ++i) {
    const int16_t hover = Window_CreateItem(w, t, 0, 228, 100, 28, 0);
    Window_SetItemPosition(w, hover, kItemAt[i].x, kItemAt[i].y);
    Window_SetItemVisible(w, hover, 0);
    record->menu_items[ADV_MENU_ITEMS + i] = hover;
  }
  for (int i = 0; i < ADV_MENU_ITEMS; ++i) {
    const Point src = replay && i == kBackToTitle ? kReplayTitleLabel : kLabelSrc[i];
    const int16_t label = Window_CreateItem(w, t, src.x, src.y, 90, 20, 0);
    Window_SetItemPosition(w, label, kLabelAt[i].x, kLabelAt[i].y);
    Window_SetItemVisible(w, label, 1);
    record->menu_items[2 * ADV_MENU_ITEMS + i] = label;
  }
  // Save and load are greyed in a replay, and Inert keeps them from being hovered or chosen.
  if (replay) {
    for (int16_t i : {kSave, kLoad}) {
      for (int16_t item : {FrameItem(record, i), LabelItem(record, i)}) {
        Window_SetItemStageMode(w, item, 3);
        Window_SetItemColor(w, item, 128, 128, 128);
      }
    }
  }
  Window_SetShadeVisible(w, 0);
  Window_SetSize(w, kWidth, kHeight);
  Window_SetPosition(w, 0, 0);
  Window_Show(w, 0);
}

// The window is shown at the small grow size and GrowTask widens it. interface_busy stays 1 until
// that task ends.
void Adv_OpenMenu(AdvSceneRecord* record) {
  ShowHover(record, -1);
  Window_Show(record->menu_window, 1);
  record->menu_hovered = -1;
  g_AdvInterpreter.interface_busy = 1;
  System_SetAdvMenuOpen(1);
  Window_SetSize(record->menu_window, kGrowWidth, kGrowHeight);
  const uint16_t task = Task_Create(GrowTask, sizeof(GrowWork));
  auto* w = task == TASK_NONE ? nullptr : static_cast<GrowWork*>(Task_GetBufferByIndex(task));
  if (!w) {
    // Without its task the menu opens at its full size at once.
    APP_LOG(0, "ADV scene: no task for the menu, opened at once\n");
    Window_SetSize(record->menu_window, kWidth, kHeight);
    g_AdvInterpreter.interface_busy = 0;
    return;
  }
  w->frame = 0;
}

// For example, a request at (600, 300) places the menu at (511, 183).
void Adv_SetMenuPosition(AdvSceneRecord* record, int32_t x, int32_t y) {
  Window_SetPosition(record->menu_window, static_cast<float>(std::min(x, kMaxX)),
                     static_cast<float>(std::min(y, kMaxY)));
}

// Runs each frame while the menu is open. Keys are read first, and the pointer decides only when
// no key moved the highlight. The hover result then drives the sound and the highlight, and cancel
// or decide act last.
void Adv_UpdateMenu(AdvSceneRecord* record) {
  const int16_t w = record->menu_window;
  const int16_t before = record->menu_hovered;
  int16_t hovered = before;
  bool by_key = false;
  const int step = Key_CheckRepeat(SCAN_DOWN) ? 1 : (Key_CheckRepeat(SCAN_UP) ? -1 : 0);
  if (step != 0) {
    // From -1 (nothing hovered), Down gives clamp(0) = 0 and Up gives clamp(-2) = 0, so a first
    // key press lands on item 0. In a replay, Down from 0 passes the inert 1 and 2 and lands on 3.
    int16_t next = static_cast<int16_t>(std::clamp(hovered + step, 0, ADV_MENU_ITEMS - 1));
    // The inert items are stepped over; at either end the item stays where it was.
    while (Inert(next)) next = static_cast<int16_t>(next + step);
    if (next < 0 || next >= ADV_MENU_ITEMS) next = hovered < 0 ? 0 : hovered;
    hovered = next;
    by_key = true;
    float pos[2] = {0, 0}, size[2] = {0, 0};
    Window_GetItemScreenPos(pos, w, HoverItem(record, hovered));
    Window_GetItemSize(size, w, HoverItem(record, hovered));
    // The pointer is moved to the centre of the chosen item (its position plus 50, 14 for a 100 x
    // 28 item), so the pointer test agrees with the key on later frames.
    Key_WarpCursor(static_cast<int16_t>(pos[0] + size[0] / 2), static_cast<int16_t>(pos[1] + size[1] / 2));
  }
  if (!by_key) {
    // The pointer only reaches the item a key chose in the next frame.
    const int32_t* p = Key_GetMousePos();
    hovered = -1;
    // The first item under the pointer wins, inert items are never hit, and no hit leaves -1.
    for (int16_t i = 0; i < ADV_MENU_ITEMS && hovered < 0; ++i)
      if (!Inert(i) &&
          Window_HitTestItem(w, HoverItem(record, i), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])))
        hovered = i;
  }
  // Moving onto an item sounds; moving off every item to -1 is silent.
  if (hovered != before && hovered >= 0) Sound_PlaySe(SE_CURSOR_MOVE);
  record->menu_hovered = hovered;
  ShowHover(record, hovered);

  // Cancel is checked before the hover guard, so it closes the menu even with nothing hovered.
  if (Key_CheckClick(CLICK_CANCEL)) {
    Sound_PlaySe(SE_CANCEL);
    CloseMenu(record);
    return;
  }
  // A decide over nothing or over an inert item does nothing, and the menu stays open.
  if (hovered < 0 || Inert(hovered)) return;
  // A click acts on the click and Return acts on its release.
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) {
    Choose(record, hovered);
    CloseMenu(record);
  }
}
