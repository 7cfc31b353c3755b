/*
 * Runs the title menu. Title_Init builds a normal and a lit sprite for each main item and
 * sub-item, a sub-menu frame that unrolls, and pooled 3D sparkles, and it starts the music. After
 * TITLE_INPUT_FRAME, each Title_Update steps the sparkles and then either reads input (hover,
 * keyboard moves, deciding) or plays the decision blink. The blink ends in Act, or for the extras
 * item it opens the sub-menu; sub_state is 0 when closed, 1 while unrolling and 2 when open. Item
 * numbers from TITLE_ITEM_MAX upward stand for sub-items.
 */
#include "screens/title/title.h"

#include <algorithm>

#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "host/os/time.h"
#include "platform/ScanCodes.h"
#include "screens/title/screen_sprites.h"

// Each rectangle is x, y, width, height. It places the item's sprites, serves as ItemAt's hit
// area, and its centre is where the keyboard warps the cursor.
const TitleItemRect TITLE_ITEM_RECTS[TITLE_ITEM_MAX] = {
    {60, 269, 88, 20}, {60, 301, 81, 20}, {60, 333, 60, 20},
    {60, 365, 63, 20}, {60, 397, 64, 20}, {60, 429, 92, 20},
};
const TitleItemRect TITLE_SUB_ITEM_RECTS[TITLE_SUB_ITEM_MAX] = {
    {164, 326, 146, 32}, {164, 358, 146, 32}, {164, 390, 146, 32}};

namespace {

struct Source {
  float x, y;
};
// Corners in picture 25011 of each main item's normal and lit look.
constexpr Source kItemNormal[TITLE_ITEM_MAX] = {{1, 1}, {91, 1}, {174, 1}, {1, 45}, {66, 45}, {132, 45}};
constexpr Source kItemLit[TITLE_ITEM_MAX] = {{1, 23}, {91, 23}, {174, 23}, {1, 67}, {66, 67}, {132, 67}};
// And of each sub-item in picture 25014.
constexpr Source kSubNormal[TITLE_SUB_ITEM_MAX] = {{0, 0}, {0, 32}, {0, 64}};
constexpr Source kSubLit[TITLE_SUB_ITEM_MAX] = {{0, 96}, {0, 128}, {0, 160}};

// Source corners are divided by this to get texture coordinates.
constexpr float kAtlasSize = 256.0f;
// The unrolling frame stands at (120, 326) and is cut from x 156 of the sub-item picture, 59 wide
// and 90 tall.
constexpr float kUnrollX = 120.0f, kUnrollY = 326.0f;
constexpr float kUnrollSourceX = 156.0f, kUnrollWidth = 59.0f, kUnrollHeight = 90.0f;

// A sparkle appears when frame % 90 equals its phase and lives for 91 frames. Its alpha is 255 −
// 255 × age / 90, so age 45 gives 128, and its scale grows by 0.02 a frame.
constexpr int kSparkleCycle = 90;
// Starting phases fall in 0 to 31, so the first sparkles appear within the first 32 frames of a
// cycle.
constexpr int kSparkleFirstPhases = 32;
constexpr float kSparkleGrowth = 0.02f;

constexpr int16_t kHoverBlinkFrames = 64;
constexpr int16_t kTitleMusic = 0;
constexpr int16_t kExitFadeFrames = 32;

// A hit-testable item sprite cut from a 256 x 256 atlas; alpha blend, modulated.
int16_t CreateItem(int16_t texture, const Source& src, const TitleItemRect& at) {
  const FloatPair pos{0, 0}, source{src.x, src.y}, size{static_cast<float>(at.w), static_cast<float>(at.h)};
  const int16_t polygon = Polygon_CreateQuads(&pos, &source, &size, {kAtlasSize, kAtlasSize}, 1, -1);
  const int16_t o = Object_Create2D(INDEXBUF_QUAD, polygon, texture);
  // The pivot at 0, 0 makes the position below the item's top-left corner, matching its rectangle.
  Object_SetGeometryMode(o, 1);
  Object_SetSize(o, size.x, size.y);
  Object_SetPivot(o, 0, 0);
  Object_SetBlendMode(o, 2);
  Object_SetCombineMode(o, 3);
  Object_SetPosition(o, at.x, at.y, 0.0f);
  return o;
}

int16_t CreateSubItem(int16_t texture, const Source& src, const TitleItemRect& at) {
  const int16_t polygon = Polygon_CreateSprite(
      {src.x, src.y}, {static_cast<float>(at.w), static_cast<float>(at.h)}, {kAtlasSize, kAtlasSize}, 0, -1);
  const int16_t o = Object_Create2D(INDEXBUF_QUAD, polygon, texture);
  Object_SetGeometryMode(o, 1);
  Object_SetSize(o, at.w, at.h);
  Object_SetPivot(o, 0, 0);
  Object_SetBlendMode(o, 2);
  Object_SetCombineMode(o, 3);
  Object_SetPosition(o, at.x, at.y, 0.0f);
  // Sub-items stay hidden until the unroll reaches its last width.
  Object_Hide(o);
  return o;
}

int16_t CreateSparkle(int16_t texture) {
  // A 128-unit square centred on the sprite's origin, tilted 80 degrees about x and hung under the
  // 3D root.
  const QuadRect rect{-64.0f, 64.0f, 64.0f, -64.0f};
  const QuadRect uv{0.0f, 0.5f, 0.484375f, 0.984375f};
  const int16_t o =
      Object_Create3D(INDEXBUF_QUAD, Polygon_Create3DQuadsUv(&rect, &uv, 0xFFFFFFFFu, 1), texture);
  Object_SetBlendMode(o, 3);
  Object_SetCombineMode(o, 3);
  Object_SetFilter(o, 2);
  Object_SetRotation(o, 80.0f, 0.0f, 0.0f);
  Object_AddChild(OBJECT_ROOT_3D, o);
  Object_Hide(o);
  return o;
}

// The first main item whose rectangle holds the point, -1 none.
int16_t ItemAt(int32_t x, int32_t y) {
  for (int16_t i = 0; i < TITLE_ITEM_MAX; ++i) {
    const TitleItemRect& r = TITLE_ITEM_RECTS[i];
    // The test is half-open, so (100, 305) falls in item 1 (x 60 to 140, y 301 to 320), while y
    // 321 falls in no item.
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
  }
  return -1;
}

void StepSparkles(TitleMenu* m) {
  for (int i = 0; i < TITLE_SPARKLE_MAX; ++i) {
    const int16_t o = m->sparkle_obj[i];
    if (!m->sparkle_active[i] && static_cast<int>(m->frame % kSparkleCycle) == m->sparkle_phase[i]) {
      // A new sparkle lands at random, with x from 0 to 319, y from −127 to 0 and z from −64 to
      // 63.
      const float x = static_cast<float>(host::time::rand() % 320);
      const float y = static_cast<float>(-(host::time::rand() % 128));
      const float z = static_cast<float>(host::time::rand() % 128 - 64);
      Object_SetPosition(o, x, y, z);
      Object_Show(o);
      m->sparkle_active[i] = 1;
    }
    if (!m->sparkle_active[i]) continue;
    ++m->sparkle_age[i];
    Object_SetAlpha(o, static_cast<uint8_t>(std::max(0, 255 - m->sparkle_age[i] * 255 / kSparkleCycle)));
    Object_AddScale(o, kSparkleGrowth, kSparkleGrowth, kSparkleGrowth);
    // Past its 90th frame the sparkle is hidden, set back to scale 1 and given a new phase from 0
    // to 89 for a later cycle.
    if (m->sparkle_age[i] > kSparkleCycle) {
      Object_Hide(o);
      Object_SetScale(o, 1.0f, 1.0f, 1.0f);
      m->sparkle_age[i] = 0;
      m->sparkle_phase[i] = static_cast<int16_t>(host::time::rand() % kSparkleCycle);
      m->sparkle_active[i] = 0;
    }
  }
}

int16_t LitSprite(const TitleMenu* m, int16_t item) {
  // Sub-item n is numbered TITLE_ITEM_MAX + n, so TITLE_ITEM_MAX + 1 gives sub_lit_obj[1].
  return item < TITLE_ITEM_MAX ? m->lit_obj[item] : m->sub_lit_obj[item - TITLE_ITEM_MAX];
}

// What a decided item does once its blink is over.
void Act(TitleMenu* m) {
  switch (m->item) {
    case TITLE_START:
      SaveData_ResetPlayTime();
      // Before any clear, start goes straight to adventure script 1; after a clear it opens the
      // new-game scene instead.
      if (System_GetClearCount() == 0) {
        System_SetAdvScript(1);
        System_RequestScene(SCENE_ADV, 0);
        Sound_StopBgm();
      } else {
        System_RequestScene(SCENE_NEW_GAME, 0);
      }
      break;
    case TITLE_LOAD: System_RequestScene(SCENE_TITLE_LOAD, 0); break;
    case TITLE_SETTINGS: System_RequestScene(SCENE_CONFIG, 0); break;
    case TITLE_MANUAL:
      Title_OpenManual();
      // The manual opens without leaving the scene, so clearing deciding hands control back to the
      // input step.
      m->deciding = 0;
      break;
    case TITLE_EXIT: System_FadeOut(0, 0, 0, kExitFadeFrames); break;
    case TITLE_MUSIC_ROOM:
      System_RequestScene(SCENE_MUSIC_ROOM, 0);
      Sound_StopBgm();
      break;
    case TITLE_CG_GALLERY:
      System_RequestScene(SCENE_CG_GALLERY, 0);
      Sound_StopBgm();
      break;
    case TITLE_REPLAY: System_RequestScene(SCENE_GALLERY, 0); break;
    default: break;
  }
}

void StepDecision(TitleMenu* m) {
  const int16_t lit = LitSprite(m, m->item);
  if (m->decide_frame < TITLE_DECIDE_FRAMES) {
    // The lit sprite shows for frames 0 to 3 of every 8 and hides for frames 4 to 7.
    if (m->decide_frame % 8 < 4)
      Object_Show(lit);
    else
      Object_Hide(lit);
    if (m->sub_state == 1) Title_UnrollSubMenu(m);
  } else if (m->decide_frame == TITLE_DECIDE_FRAMES) {
    // For the extras item the blink only opens the sub-menu, and input resumes with sub_state 2.
    if (m->sub_state == 1) {
      m->deciding = 0;
      Object_Hide(lit);
      m->sub_state = 2;
    } else {
      Object_Show(lit);
      Act(m);
    }
  }
  // The exit item's fade to black has run its 32 frames.
  if (m->decide_frame == TITLE_DECIDE_FRAMES + kExitFadeFrames && m->item == TITLE_EXIT) System_RequestExit();
  ++m->decide_frame;
}

void StopHover(TitleMenu* m) {
  // Stops the blink on the previously hovered item and shows its normal sprite again.
  if (m->hover_item < 0) return;
  Object_StopBlink(m->lit_obj[m->hover_item]);
  Object_Show(m->button_obj[m->hover_item]);
}

void StepInput(TitleMenu* m) {
  // The item and the lit sprites are cleared every frame, so only what is under the pointer this
  // frame stays chosen and lit.
  m->item = -1;
  for (int i = 0; i < TITLE_ITEM_MAX; ++i) Object_Hide(m->lit_obj[i]);
  const int32_t* mouse = Key_GetMousePos();
  const int16_t mx = static_cast<int16_t>(mouse[0]), my = static_cast<int16_t>(mouse[1]);

  // The keyboard moves the pointer between the main items only, without wrapping.
  const int16_t base = ItemAt(mouse[0], mouse[1]);
  int16_t target = -1;
  // With no item under the pointer, down goes to item 0 and up goes to the last item. Otherwise
  // the move is clamped at either end, so up from item 2 gives 1.
  if (Key_CheckRepeat(SCAN_DOWN))
    target = static_cast<int16_t>(std::min(base + 1, TITLE_ITEM_MAX - 1));
  else if (Key_CheckRepeat(SCAN_UP))
    target = static_cast<int16_t>(std::max((base < 0 ? TITLE_ITEM_MAX : base) - 1, 0));
  if (target >= 0) {
    const TitleItemRect& r = TITLE_ITEM_RECTS[target];
    Key_WarpCursor(static_cast<int16_t>(r.x + r.w / 2), static_cast<int16_t>(r.y + r.h / 2));
  }

  // The hit test uses the position read before the warp, so a keyboard move is seen on the next
  // frame.
  int16_t hit = -1;
  for (int16_t i = 0; i < TITLE_ITEM_MAX; ++i) {
    // Once the sub-menu is open the extras item is no longer there to take.
    if (i == TITLE_EXTRAS && m->sub_state != 0) continue;
    if (Object_HitTest(m->button_obj[i], mx, my)) {
      hit = i;
      break;
    }
  }
  if (hit >= 0) {
    Object_Show(m->lit_obj[hit]);
    Object_Hide(m->button_obj[hit]);
    m->item = hit;
    m->decide_frame = 0;
    // The cursor sound and a fresh blink happen only when the hovered item changes, not on every
    // frame over it.
    if (hit != m->hover_item) {
      Sound_PlaySe(SE_CURSOR_MOVE);
      StopHover(m);
      m->hover_item = hit;
      Object_StartBlink(m->lit_obj[hit], kHoverBlinkFrames, -1, 255, 0);
    }
  } else {
    StopHover(m);
    m->hover_item = -1;
  }

  // Sub-items are tested only while the sub-menu is open and no main item is hit. Tracking
  // hover_sub keeps the cursor sound to changes.
  if (m->sub_state == 2 && hit < 0) {
    for (int j = 0; j < TITLE_SUB_ITEM_MAX; ++j) Object_Hide(m->sub_lit_obj[j]);
    int16_t sub = -1;
    for (int16_t j = 0; j < TITLE_SUB_ITEM_MAX; ++j) {
      if (Object_HitTest(m->sub_obj[j], mx, my)) {
        sub = static_cast<int16_t>(TITLE_ITEM_MAX + j);
        break;
      }
    }
    if (sub >= 0) {
      Object_Show(m->sub_lit_obj[sub - TITLE_ITEM_MAX]);
      m->item = sub;
      m->decide_frame = 0;
      if (sub != m->hover_sub) Sound_PlaySe(SE_CURSOR_MOVE);
    }
    m->hover_sub = sub;
  }

  if ((Key_CheckClick(CLICK_DECIDE) || Key_CheckRepeat(SCAN_RETURN)) && m->item != -1) {
    Object_StopBlink(LitSprite(m, m->item));
    Sound_PlaySe(SE_DECIDE);
    m->deciding = 1;
    // Deciding extras shows the frame, and StepDecision widens it over the blink.
    if (m->item == TITLE_EXTRAS) {
      Object_Show(m->unroll_obj);
      m->sub_state = 1;
    }
  }
}

}  // namespace

void Title_SceneEntry() { Task_StartScene<TitleMenu>(Title_TaskMain, Title_Init, "title"); }

void Title_Init(TitleMenu* m) {
  // Every entry to the title resets the game state and fades in from black over 32 frames.
  System_FadeIn(0, 0, 0, 32);
  System_ResetGameState();
  m->back_obj = Screen_CreateBackground(TITLE_PICTURE_BACK);

  const int16_t items = Texture_LoadFileVram(TITLE_PICTURE_ITEMS, -1);
  for (int i = 0; i < TITLE_ITEM_MAX; ++i)
    m->button_obj[i] = CreateItem(items, kItemNormal[i], TITLE_ITEM_RECTS[i]);
  for (int i = 0; i < TITLE_ITEM_MAX; ++i) {
    m->lit_obj[i] = CreateItem(items, kItemLit[i], TITLE_ITEM_RECTS[i]);
    Object_Hide(m->lit_obj[i]);
  }

  const int16_t sub = Texture_LoadFileVram(TITLE_PICTURE_SUB, -1);
  for (int j = 0; j < TITLE_SUB_ITEM_MAX; ++j)
    m->sub_obj[j] = CreateSubItem(sub, kSubNormal[j], TITLE_SUB_ITEM_RECTS[j]);
  for (int j = 0; j < TITLE_SUB_ITEM_MAX; ++j)
    m->sub_lit_obj[j] = CreateSubItem(sub, kSubLit[j], TITLE_SUB_ITEM_RECTS[j]);
  const int16_t frame = Polygon_CreateSprite({kUnrollSourceX, 0}, {kUnrollWidth, kUnrollHeight},
                                             {kAtlasSize, kAtlasSize}, 0, -1);
  m->unroll_obj = Object_Create2D(INDEXBUF_QUAD, frame, sub);
  Object_SetGeometryMode(m->unroll_obj, 1);
  Object_SetBlendMode(m->unroll_obj, 3);
  Object_SetCombineMode(m->unroll_obj, 3);
  Object_SetPivot(m->unroll_obj, 0, 0);
  Object_SetSize(m->unroll_obj, 0, 0);
  Object_SetPosition(m->unroll_obj, kUnrollX, kUnrollY, 0.0f);
  Object_Hide(m->unroll_obj);

  for (int i = 0; i < TITLE_SPARKLE_MAX; ++i) {
    m->sparkle_obj[i] = CreateSparkle(items);
    m->sparkle_active[i] = 0;
    m->sparkle_age[i] = 0;
    m->sparkle_phase[i] = static_cast<int16_t>(host::time::rand() % kSparkleFirstPhases);
  }

  m->deciding = 0;
  m->decide_frame = 0;
  m->item = m->hover_item = m->hover_sub = -1;
  m->sub_state = 0;
  m->frame = 0;
  // A repeated request leaves the music playing, so the menus that come back here
  // keep it going.
  if (System_GetPrevScene() != SCENE_BATTLE_HUD) Sound_PlayBgm(kTitleMusic, 0, 0);
}

void Title_TaskMain() { Title_Update(static_cast<TitleMenu*>(Task_GetBuffer())); }

void Title_Update(TitleMenu* m) {
  ++m->frame;
  // Nothing is updated or clickable before TITLE_INPUT_FRAME.
  if (m->frame < TITLE_INPUT_FRAME) return;
  StepSparkles(m);
  if (m->deciding == 1)
    StepDecision(m);
  else
    StepInput(m);
}

void Title_UnrollSubMenu(TitleMenu* m) {
  const int16_t t = m->decide_frame;
  // The width grows linearly with the decision frame: frame 15 gives 28.5 and frame 31 gives the
  // full 59. The texture coordinates are cut to match, so the picture is revealed rather than
  // stretched.
  const float width = static_cast<float>(t) * kUnrollWidth / 31.0f;
  const ObjectRecord* r = Object_GetPointer(m->unroll_obj);
  if (r)
    Polygon_SetQuadUv(r->polygon_no, {kUnrollSourceX / kAtlasSize, 0.0f,
                                      (kUnrollSourceX + width) / kAtlasSize, kUnrollHeight / kAtlasSize});
  Object_SetSize(m->unroll_obj, width, kUnrollHeight);
  // At frame 31 the full size is set again and the sub-items appear.
  if (t == 31) {
    Object_SetSize(m->unroll_obj, kUnrollWidth, kUnrollHeight);
    for (int j = 0; j < TITLE_SUB_ITEM_MAX; ++j) Object_Show(m->sub_obj[j]);
  }
}
