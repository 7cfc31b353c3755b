// The picture stack of the story scene: built once at the scene reset, then only
// re-textured, moved, faded and hidden. Every picture on screen is a VRAM texture
// filled from a system-memory source, so a lost device can restore it.
#include "adv/adv_layers.h"

#include <cmath>

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_layers_internal.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"

namespace {

constexpr int32_t kFormatR5G6B5 = 23;
constexpr int32_t kFormatDefault = -1;
// Side of the square layer textures. LoadPicture turns away any background or event picture whose
// width or height differs from it, so every copy into the layer or transition VRAM texture is 1024
// x 1024.
constexpr uint16_t kLayerSize = 1024;
constexpr uint16_t kPoseSize = 512;
// Each plate texture holds four strips of kPlateStripHeight rows. Slot k uses strip k % 4 of
// texture k / 4, so slot 5 uses rows 64..127 of texture 1.
constexpr uint16_t kPlateTextureSize = 256;
constexpr float kPlateRestX = 0.0f;
constexpr float kPlateRestY = 366.0f;
// PlateSlideTask moves the plates by 30 - 2k on frame k. The steps 28, 26, ..., 4 over the 13
// frames add up to 208, which is the distance from this start to kPlateRestX.
constexpr float kPlateSlideStartX = -208.0f;
constexpr int32_t kPlateSlideFrames = 13;
constexpr uint16_t kPlateStripHeight = 64;

// A 16-bit colour mode gives the layer and transition textures R5G6B5. Otherwise they take
// kFormatDefault, the same format the pose and plate textures always use.
int32_t LayerFormat() { return System_IsColor16() ? kFormatR5G6B5 : kFormatDefault; }

// Goes through AdvObjectShow, so a negative object number is ignored.
void Hide(int16_t object) { AdvObjectShow(object, 0); }

// A full-screen quad of its own, so each layer object can be mapped separately.
// The stack's objects are all alpha blended: the transitions, the ghost layer and the
// overlays show through to what lies behind them.
int16_t ScreenQuadObject(int16_t texture) {
  // Texture -1 leaves the quad without a picture until one is set. The transition and cover
  // objects start that way.
  const int16_t o = Object_Create2D(INDEXBUF_QUAD, Polygon_CreateRect(0.0f, 0.0f, 639.0f, 479.0f), texture);
  Object_SetBlendMode(o, 2);
  return o;
}

// The picture as a system-memory texture, or a blank picture of the given size for
// picture 0; -1 (logged) when the texture manager could not give it. A picture of
// another size counts as one that could not be loaded: no copy could take it.
int16_t LoadPicture(int16_t picture, uint16_t size, int32_t format) {
  // Only a positive number is read from file. Picture 0 (or any negative number) gives a blank
  // texture of size x size, which is how Adv_SetBackground(-1) clears the layer.
  const int16_t t = picture > 0 ? Texture_LoadFile(picture, format) : Texture_CreateBlank(size, size, format);
  if (t < 0) {
    APP_LOG(0, "ADV: picture %d could not be loaded\n", picture);
    return -1;
  }
  const uint16_t w = Texture_GetWidth(t), h = Texture_GetHeight(t);
  // The wrong-sized texture is released here, so a failed load leaves no texture behind.
  if (w != size || h != size) {
    APP_LOG(0, "ADV: picture %d is %u x %u, not %u x %u\n", picture, w, h, size, size);
    Texture_Release(t);
    return -1;
  }
  return t;
}

// The loaded texture becomes the source in place of the old one and is copied into
// the VRAM texture (none while the slot textures are given up).
void TakeSource(int16_t* source, int16_t vram, int16_t loaded) {
  // The source number owns its texture: the old one is released before the new one is stored.
  if (*source >= 0) Texture_Release(*source);
  *source = loaded;
  // The copy is skipped when vram is -1 or the slot's VRAM texture is not in use. The source is
  // still replaced, so the next Texture_CopyToVram from it shows the new picture.
  if (vram >= 0 && GetTexturePointer(vram) && GetTexturePointer(vram)->in_use)
    ZizarezTexture_Copy(vram, *source);
}

// A picture that cannot be loaded changes nothing: the old source stays, and with it
// what the VRAM texture shows and is restored from after a lost device.
void ReplaceSource(int16_t* source, int16_t vram, int16_t picture, uint16_t blank_size, int32_t format) {
  const int16_t loaded = LoadPicture(picture, blank_size, format);
  if (loaded >= 0) TakeSource(source, vram, loaded);
}

void LoadLayerPicture(AdvSceneRecord& rec, int16_t picture) {
  // Background and event pictures share the one layer source and its VRAM texture. Both
  // layer_object and ghost_object map that texture.
  ReplaceSource(&rec.layer_texture, rec.layer_vram, picture, kLayerSize, LayerFormat());
}

// Only an event number outside the event table shows this box. A background that fails to load is
// only logged.
void EventLoadErrorBox() {
  host::dialog::show(System_GetMainWindowHandle(), SJ("背景画像の読み込みに失敗しました。"),
                     SJ("読み込みエラー"), host::dialog::Buttons::Ok, host::dialog::Icon::Error);
}

// The slot whose own VRAM texture is this one (the partner of a pair), -1 none.
int16_t SlotOwningVram(const ScenarioState& st, int16_t vram) {
  // Adv_SetSlotPose uses this to find the partner through the slot's vram_texture_no2, so the
  // partner's source number can follow the new picture.
  if (vram < 0) return -1;
  for (int16_t p = 0; p < ADV_CHARA_SLOTS; ++p)
    if (st.slot[p].vram_texture_no == vram) return p;
  return -1;
}

// Object 0 is the main picture, 1 the right half, 2 and 3 their shadows. For example, pair 1 with
// shadow 0 shows 0 and 1 and hides 2 and 3. With on = 0 all four are hidden.
void ShowSlotObjects(const AdvSlotRecord& slot, int16_t on) {
  AdvObjectShow(slot.object_no[0], on);
  AdvObjectShow(slot.object_no[1], on && slot.pair == 1);
  AdvObjectShow(slot.object_no[2], on && slot.shadow == 1);
  AdvObjectShow(slot.object_no[3], on && slot.shadow == 1 && slot.pair == 1);
}

void HideSlotObjects(const AdvSlotRecord& slot) {
  for (int16_t o : slot.object_no) Hide(o);
}

// Only objects 0 and 1 turn. The shadow copies 2 and 3 keep their rotation, and ApplySlotScale
// treats them the same way.
void ApplySlotRotation(const AdvSlotRecord& slot) {
  for (int i = 0; i < 2; ++i)
    if (slot.object_no[i] >= 0) Object_SetRotation(slot.object_no[i], 0.0f, 0.0f, slot.rotation);
}

void ApplySlotScale(const AdvSlotRecord& slot) {
  for (int i = 0; i < 2; ++i)
    if (slot.object_no[i] >= 0) Object_SetScale(slot.object_no[i], slot.scale_x, slot.scale_y, 0.0f);
}

// ---- Name-plate slide ----

struct PlateSlide {
  // Counts the task's runs. Adv_ShowNamePlate sets it to 0, so the first run is frame 1.
  int32_t frame;
};

void PlateSlideTask() {
  auto* slide = static_cast<PlateSlide*>(Task_GetBuffer());
  AdvSceneRecord* rec = Adv_GetSceneRecord();
  // Without its buffer or a scene record the task ends at once and leaves the plates where they
  // are.
  if (!slide || !rec) {
    Task_EndSelf();
    return;
  }
  const int32_t k = ++slide->frame;
  if (k <= kPlateSlideFrames)
    Adv_PlaceNamePlates(rec->plate_x + static_cast<float>(30 - 2 * k), rec->plate_y);
  // On frame 13 the plates take their last step and are then snapped to rest. The record's task
  // fields are cleared so StopPlateSlide does not remove a task that has already ended.
  if (k >= kPlateSlideFrames) {
    Adv_PlaceNamePlates(kPlateRestX, kPlateRestY);
    rec->plate_slide_task = -1;
    rec->plate_slide = 0;
    Task_EndSelf();
  }
}

void StopPlateSlide(AdvSceneRecord& rec) {
  // A task is removed only when a slide is flagged and its number is valid. Both fields are reset
  // either way.
  if (rec.plate_slide && rec.plate_slide_task >= 0) Task_Remove(static_cast<uint16_t>(rec.plate_slide_task));
  rec.plate_slide_task = -1;
  rec.plate_slide = 0;
}

}  // namespace

// ---- Shared with the view --------------------------------------------------------------

AdvSceneRecord* AdvLive() { return Adv_GetSceneRecord(); }

// Accepts character slots only, 0 to ADV_CHARA_SLOTS - 1, not the plate-only slots above them. The
// log names the request with 'what' and counts slots from 1. With no scene record it returns null
// without logging.
AdvSlotRecord* AdvCharaSlot(int16_t slot, const char* what) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return nullptr;
  if (slot < 0 || slot >= ADV_CHARA_SLOTS) {
    APP_LOG(0, "ADV: %s for slot %d, which is not a character slot\n", what, slot + 1);
    return nullptr;
  }
  return &rec->scenario.slot[slot];
}

void AdvObjectShow(int16_t object, int on) {
  // Stores only 0 or 1. A negative number, or one Object_GetPointer does not know, changes
  // nothing.
  if (ObjectRecord* r = object >= 0 ? Object_GetPointer(object) : nullptr) r->visible = on ? 1 : 0;
}

// ---- Creation ----------------------------------------------------------------------------

void Adv_CreateLayers(AdvSceneRecord* record) {
  AdvSceneRecord& rec = *record;
  // The screen interface fills these when it builds its pieces.
  for (int16_t& o : rec.message_frame_objects) o = -1;
  for (int16_t& o : rec.backlog_frame_objects) o = -1;
  for (int16_t& o : rec.backlog_bar_objects) o = -1;
  for (int16_t& o : rec.popup_objects) o = -1;
  // -1 marks "no texture". TakeSource and Adv_SetTransitionMode release a number only when it is 0
  // or more.
  rec.popup_digits = rec.popup_texture = rec.popup_vram = -1;
  rec.transition_vram = rec.transition_texture = -1;
  rec.transition_mode = 0;
  Adv_CreateLayerObjects(record);
  Adv_CreateOverlay(record, 0);
  Adv_CreateCharaSlots(record);
  Adv_CreateOverlay(record, 1);
  Adv_CreateNamePlates(record);
}

void Adv_CreateLayerObjects(AdvSceneRecord* record) {
  AdvSceneRecord& rec = *record;
  // The layer starts blank, with a system-memory source and a VRAM copy. The layer and ghost quads
  // both map that copy, so a new picture shows in both.
  rec.layer_texture = Texture_CreateBlank(kLayerSize, kLayerSize, LayerFormat());
  rec.layer_vram = Texture_CopyToVram(rec.layer_texture);

  rec.layer_object = ScreenQuadObject(rec.layer_vram);
  Object_SetCombineMode(rec.layer_object, 3);
  Object_SetFilter(rec.layer_object, 2);

  rec.ghost_object = ScreenQuadObject(rec.layer_vram);
  // Half alpha. The ghost stays hidden until Adv_SetGhostMode(…, 1).
  Object_SetAlpha(rec.ghost_object, 128);
  Hide(rec.ghost_object);

  // Gets its texture and alpha 255 in Adv_PrepareTransitionPicture.
  rec.transition_object = ScreenQuadObject(-1);
  Object_SetCombineMode(rec.transition_object, 3);
  Object_SetAlpha(rec.transition_object, 0);
  Hide(rec.transition_object);

  // Black vertex colour. Adv_PrepareTransitionPicture also gives it the transition VRAM texture.
  rec.cover_object = ScreenQuadObject(-1);
  Object_SetCombineMode(rec.cover_object, 2);
  Object_SetColor(rec.cover_object, 0, 0, 0);
  Hide(rec.cover_object);

  static constexpr uint16_t kTriangle[3] = {0, 1, 2};
  // Each clock object is one triangle with its own index buffer and three-vertex 2D polygon. All
  // three vertices start at (0,0) in white, so the triangle has no area until they are written
  // elsewhere.
  for (int16_t& o : rec.clock_objects) {
    const int16_t ib = IndexBuf_Alloc(1);
    if (ib >= 0) IndexBuf_Write(ib, kTriangle, sizeof kTriangle);
    const int16_t poly = Polygon_Alloc(3, VERTEX_TYPE_2D);
    if (auto* v = poly >= 0 ? static_cast<VERTEX_2D*>(Polygon_Lock(poly)) : nullptr) {
      for (int i = 0; i < 3; ++i) Polygon_SetVertex2D(&v[i], 0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f);
      Polygon_Unlock(poly);
    }
    o = Object_Create2D(ib, poly, -1);
    Object_SetBlendMode(o, 2);
    Object_SetCombineMode(o, 2);
    Hide(o);
  }

  // Tint and quads are applied once every layer object exists.
  Adv_SetLayerTint(255, 255, 255);
  Adv_UpdateLayerQuads();
}

void Adv_CreateOverlay(AdvSceneRecord* record, int16_t overlay) {
  // An overlay number outside the table is ignored without a log.
  if (overlay < 0 || overlay >= ADV_OVERLAY_COUNT) return;
  const int16_t o = ScreenQuadObject(-1);
  record->overlay_object[overlay] = o;
  // Vertex colour only, like the cover: the overlay has no picture of its own.
  Object_SetCombineMode(o, 2);
  Object_SetColor(o, 0, 0, 0);
  Object_SetAlpha(o, 0);
  Object_SetFilter(o, 2);
  Hide(o);
  // The saved record is set to match the new object (black, alpha 0, filter 2, hidden).
  // Adv_RestoreOverlay on an untouched record gives back this same state.
  AdvOverlayRecord& r = record->scenario.overlay[overlay];
  r.red = r.green = r.blue = 0;
  r.alpha = 0;
  r.filter = 2;
  r.visible = 0;
}

void Adv_CreateCharaSlots(AdvSceneRecord* record) {
  ScenarioState& st = record->scenario;
  // Maps the 512 x 512 texture rect from (0,0) to a 512 x 512 object at (x, 0). The right-half
  // objects use pivot_x -512, and Adv_SetSlotPivot keeps that 512 offset.
  auto picture_object = [](int16_t texture, float x, float pivot_x) {
    const int16_t o =
        Object_CreateFromTextureRect({0.0f, 0.0f}, {512.0f, 512.0f}, {x, 0.0f}, {512.0f, 512.0f}, texture);
    Object_SetPivot(o, pivot_x, 0.0f);
    Object_SetCombineMode(o, 3);
    Object_SetGeometryMode(o, 1);
    Hide(o);
    return o;
  };
  for (int k = 0; k < ADV_CHARA_SLOTS; ++k) {
    AdvSlotRecord& s = st.slot[k];
    s.pose = s.depth = s.pair = s.shadow = s.alpha = 0;
    s.visible = 0;
    s.filter = 1;
    s.blend = 2;
    s.ghost_x = s.ghost_y = 1;
    s.rotation = 0.0f;
    s.pivot_x = s.pivot_y = 0.0f;
    s.scale_x = s.scale_y = 1.0f;
    // Slots are spaced 256 apart: slot 0 at 0, slot 1 at 256, slot 2 at 512.
    s.screen_x = 256.0f * static_cast<float>(k);
    s.screen_y = 0.0f;
    // Each character slot owns a blank pose source and its VRAM copy. The main object 0 and its
    // shadow 2 both map that copy.
    s.texture_no = Texture_CreateBlank(kPoseSize, kPoseSize, kFormatDefault);
    s.vram_texture_no = Texture_CopyToVram(s.texture_no);
    // No partner until Adv_SetSlotPair borrows one.
    s.vram_texture_no2 = -1;
    s.texture_no2 = -1;
    s.object_no[0] = picture_object(s.vram_texture_no, s.screen_x, 0.0f);
    s.object_no[2] = picture_object(s.vram_texture_no, s.screen_x, 0.0f);
  }
  // The right halves are created after every main picture and start without a texture.
  // Adv_SetSlotPair gives them the partner's VRAM texture.
  for (int k = 0; k < ADV_CHARA_SLOTS; ++k) {
    AdvSlotRecord& s = st.slot[k];
    s.object_no[1] = picture_object(-1, s.screen_x, -512.0f);
    s.object_no[3] = picture_object(-1, s.screen_x, -512.0f);
  }
  // Every shadow copy is drawn over every slot's main picture.
  for (int k = 0; k < ADV_CHARA_SLOTS; ++k) {
    Object_BringToFront(st.slot[k].object_no[2]);
    Object_BringToFront(st.slot[k].object_no[3]);
  }
  Adv_SetSlotTint(255, 255, 255);
}

void Adv_CreateNamePlates(AdvSceneRecord* record) {
  AdvSceneRecord& rec = *record;
  for (int t = 0; t < ADV_PLATE_TEXTURES; ++t) {
    rec.plate_texture[t] = Texture_CreateBlank(kPlateTextureSize, kPlateTextureSize, kFormatDefault);
    rec.plate_vram[t] = Texture_CopyToVram(rec.plate_texture[t]);
  }
  // Plates exist for every slot up to ADV_SLOT_MAX, the plate-only slots too.
  for (int k = 0; k < ADV_SLOT_MAX; ++k) {
    AdvSlotRecord& s = rec.scenario.slot[k];
    // Example: k = 6 gives row 128 of plate texture 1.
    const float row = static_cast<float>(kPlateStripHeight * (k % 4));
    s.plate_object = Object_CreateFromTextureRect({0.0f, row}, {256.0f, 64.0f}, {kPlateRestX, kPlateRestY},
                                                  {256.0f, 256.0f}, rec.plate_vram[k / 4]);
    Object_SetPivot(s.plate_object, 0.0f, 0.0f);
    Object_SetGeometryMode(s.plate_object, 1);
    Hide(s.plate_object);
    s.plate_shown = 0;
  }
  rec.plate_selected = 0;
}

// ---- Background layer ------------------------------------------------------------------

void Adv_SetBackground(int16_t bg) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  // -1 is allowed and clears the layer to a blank picture.
  if (bg < -1 || bg >= ADV_BG_COUNT) {
    APP_LOG(0, "ADV: background %d is not in the table\n", bg);
    return;
  }
  ScenarioState& st = rec->scenario;
  // Also during the skip: the reload at its end reads the table by this word.
  st.event_shown = 0;
  st.bg_index = bg;
  // During the skip only the record changes. Adv_ReloadAfterSkip calls this again with bg_index.
  if (System_IsAdvSkip()) return;
  LoadLayerPicture(*rec, bg >= 0 ? Adv_BgPicture(bg) : 0);
}

// Returns 1 or 0, not a bool.
int Adv_IsValidEventIndex(int16_t event) { return event >= 0 && event < ADV_EVENT_COUNT ? 1 : 0; }

void Adv_SetEventPicture(int16_t event, int16_t mark) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  if (!Adv_IsValidEventIndex(event)) {
    // The layer, its number and its kind stay as they were.
    EventLoadErrorBox();
    APP_LOG(0, "ADV: event picture %d is not in the table\n", event);
    return;
  }
  ScenarioState& st = rec->scenario;
  // bg_index holds an event number when event_shown is 1 and a background number when it is 0.
  // Adv_ReloadAfterSkip picks the table by this word.
  st.event_shown = 1;
  // Marked during the skip too, so a picture passed over is still unlocked.
  if (mark) System_MarkCgSeen(event);
  st.bg_index = event;
  if (System_IsAdvSkip()) return;
  LoadLayerPicture(*rec, Adv_EventPicture(event));
}

// Alpha 0 makes both quads transparent without clearing their visible flags. Blend and combine
// modes go back to the values they were created with.
void Adv_HideLayers(AdvSceneRecord* record) {
  for (int16_t o : {record->layer_object, record->ghost_object}) {
    if (o < 0) continue;
    Object_SetAlpha(o, 0);
    Object_SetBlendMode(o, 2);
    Object_SetCombineMode(o, 3);
  }
}

// Only on == 1 shows the ghost. Any other value hides it.
void Adv_SetGhostMode(AdvSceneRecord* record, int16_t on) { AdvObjectShow(record->ghost_object, on == 1); }

// ---- Transition picture --------------------------------------------------------------------

int Adv_PrepareTransitionPicture(int16_t is_event, int16_t index) {
  // Returns 1 once the transition quad shows the picture. Returns 0 with no scene record or a
  // negative picture number, and then the transition mode is left unchanged.
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return 0;
  const int16_t picture = is_event ? Adv_EventPicture(index) : Adv_BgPicture(index);
  if (picture < 0) {
    APP_LOG(0, "ADV: %s %d is not in the table\n", is_event ? "event picture" : "background", index);
    return 0;
  }
  // Must come before the load. It creates the blank transition source and VRAM texture that
  // TakeSource and the fallback copies need. When the mode is already on it does nothing, and the
  // existing transition textures are reused.
  Adv_SetTransitionMode(1);
  const int16_t loaded = LoadPicture(picture, kLayerSize, LayerFormat());
  if (loaded >= 0) {
    TakeSource(&rec->transition_texture, rec->transition_vram, loaded);
  } else {
    // Without its picture the transition still runs its course, to the picture the
    // layer shows: the layer keeps it, and the camera values, the count and the wait
    // go as the script wrote them.
    ZizarezTexture_Copy(rec->transition_texture, rec->layer_texture);
    // The system-memory copy comes first, so the VRAM texture shows the same picture it would be
    // restored from.
    ZizarezTexture_Copy(rec->transition_vram, rec->transition_texture);
  }
  rec->scenario.event_shown = is_event ? 1 : 0;
  if (is_event) System_MarkCgSeen(index);
  // The transition and cover quads map the same transition VRAM texture.
  Object_SetTexture(rec->transition_object, rec->transition_vram);
  Object_SetTexture(rec->cover_object, rec->transition_vram);
  AdvObjectShow(rec->transition_object, 1);
  Object_SetCombineMode(rec->transition_object, 3);
  Object_SetAlpha(rec->transition_object, 255);
  Object_SetColor(rec->transition_object, 255, 255, 255);
  return 1;
}

void Adv_SetTransitionMode(int16_t on) {
  AdvSceneRecord* rec = AdvLive();
  // The flags are compared as booleans. With transition_mode 1 and on = 2 the call does nothing.
  if (!rec || (rec->transition_mode != 0) == (on != 0)) return;
  ScenarioState& st = rec->scenario;
  if (on) {
    // The character objects must show nothing meanwhile: a released texture would be
    // drawn as a white box.
    for (int s = 0; s < ADV_CHARA_SLOTS; ++s) {
      HideSlotObjects(st.slot[s]);
      // Only the VRAM textures are released. Each slot's source texture_no stays, so poses set
      // meanwhile change only the source.
      if (st.slot[s].vram_texture_no >= 0) Texture_Release(st.slot[s].vram_texture_no);
    }
    // The off branch and Adv_CreateLayers leave both transition numbers at -1, so no texture is
    // overwritten here.
    const int16_t blank = Texture_CreateBlank(kLayerSize, kLayerSize, LayerFormat());
    rec->transition_texture = blank;
    rec->transition_vram = Texture_CopyToVram(blank);
    rec->transition_mode = 1;
    return;
  }
  // Both quads are detached before the release, so neither maps a released texture.
  Object_SetTexture(rec->transition_object, -1);
  Object_SetTexture(rec->cover_object, -1);
  if (rec->transition_vram >= 0) Texture_Release(rec->transition_vram);
  if (rec->transition_texture >= 0) Texture_Release(rec->transition_texture);
  rec->transition_vram = rec->transition_texture = -1;
  // The old numbers are kept to find which pair halves pointed at which partner.
  int16_t old_vram[ADV_CHARA_SLOTS];
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) {
    AdvSlotRecord& slot = st.slot[s];
    old_vram[s] = slot.vram_texture_no;
    // A slot without a source gets a blank one, so the new VRAM copy always has something to copy
    // from.
    if (slot.texture_no < 0) slot.texture_no = Texture_CreateBlank(kPoseSize, kPoseSize, kFormatDefault);
    // The new copies are made from the sources, so poses set during the transition show now. The
    // numbers may differ from the old ones.
    slot.vram_texture_no = Texture_CopyToVram(slot.texture_no);
    Object_SetTexture(slot.object_no[0], slot.vram_texture_no);
    Object_SetTexture(slot.object_no[2], slot.vram_texture_no);
  }
  // A paired slot's right half shows its partner's new texture.
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) {
    AdvSlotRecord& slot = st.slot[s];
    for (int p = 0; p < ADV_CHARA_SLOTS; ++p) {
      // Example: slot 0 paired with slot 2, whose old VRAM number was 40 and whose new one is 45.
      // Slot 0's vram_texture_no2 becomes 45, and its objects 1 and 3 map it.
      if (slot.vram_texture_no2 < 0 || slot.vram_texture_no2 != old_vram[p]) continue;
      slot.vram_texture_no2 = st.slot[p].vram_texture_no;
      Object_SetTexture(slot.object_no[1], slot.vram_texture_no2);
      Object_SetTexture(slot.object_no[3], slot.vram_texture_no2);
      break;
    }
  }
  rec->transition_mode = 0;
  // Visibility comes from the record, so Adv_ShowSlot calls made during the transition take effect
  // here.
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) ShowSlotObjects(st.slot[s], st.slot[s].visible ? 1 : 0);
}

// ---- Overlays ------------------------------------------------------------------------------

namespace {
// On failure *object is left unwritten. Each caller reads its o only after a non-null result.
AdvOverlayRecord* Overlay(int16_t i, int16_t* object) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return nullptr;
  if (i < 0 || i >= ADV_OVERLAY_COUNT) {
    APP_LOG(0, "ADV: overlay %d does not exist\n", i);
    return nullptr;
  }
  *object = rec->overlay_object[i];
  return &rec->scenario.overlay[i];
}
}  // namespace

void Adv_ShowOverlay(int16_t i, int16_t on) {
  int16_t o;
  if (AdvOverlayRecord* r = Overlay(i, &o)) {
    // Any nonzero value is stored as 1.
    r->visible = on ? 1 : 0;
    AdvObjectShow(o, r->visible);
  }
}

void Adv_SetOverlayColor(int16_t i, uint8_t red, uint8_t green, uint8_t blue) {
  int16_t o;
  if (AdvOverlayRecord* r = Overlay(i, &o)) {
    r->red = red;
    r->green = green;
    r->blue = blue;
    if (o >= 0) Object_SetColor(o, red, green, blue);
  }
}

void Adv_SetOverlayAlpha(int16_t i, uint8_t a) {
  int16_t o;
  if (AdvOverlayRecord* r = Overlay(i, &o)) {
    r->alpha = a;
    if (o >= 0) Object_SetAlpha(o, a);
  }
}

void Adv_SetOverlayFilter(int16_t i, int16_t filter) {
  int16_t o;
  if (AdvOverlayRecord* r = Overlay(i, &o)) {
    r->filter = filter;
    if (o >= 0) Object_SetFilter(o, filter);
  }
}

void Adv_RestoreOverlay(AdvSceneRecord*, int16_t overlay) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec || overlay < 0 || overlay >= ADV_OVERLAY_COUNT) return;
  // Works from a copy of the live record and replays it through the setters, so object and record
  // agree again. The first parameter is not used.
  const AdvOverlayRecord r = rec->scenario.overlay[overlay];
  Adv_ShowOverlay(overlay, r.visible);
  Adv_SetOverlayColor(overlay, r.red, r.green, r.blue);
  Adv_SetOverlayAlpha(overlay, r.alpha);
  // Any filter other than 1 becomes 2.
  Adv_SetOverlayFilter(overlay, r.filter == 1 ? 1 : 2);
}

// ---- Character slots -----------------------------------------------------------------------

void Adv_SetSlotChara(int16_t slot, int16_t chara_no) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  // Any slot up to ADV_SLOT_MAX is accepted, plate-only slots included.
  if (slot < 0 || slot >= ADV_SLOT_MAX) {
    APP_LOG(0, "ADV: character for slot %d, which does not exist\n", slot + 1);
    return;
  }
  // -1 is allowed and means no character. Any number outside the table is turned into -1.
  if (chara_no < -1 || chara_no >= ADV_CHARA_COUNT) {
    APP_LOG(0, "ADV: character %d has no pictures; slot %d gets none\n", chara_no, slot + 1);
    chara_no = -1;
  }
  AdvSlotRecord& s = rec->scenario.slot[slot];
  s.chara_no = chara_no;
  // Height goes back to 160 on every character change. Adv_RestoreCharaSlot sets the saved height
  // after this call.
  s.height = 160;
  Adv_LoadNamePlate(slot, chara_no);
}

void Adv_ShowSlot(int16_t slot, int16_t on) {
  AdvSceneRecord* rec = AdvLive();
  AdvSlotRecord* s = AdvCharaSlot(slot, "visibility");
  // AdvCharaSlot returns null when there is no scene record, so rec is valid past this check.
  if (!s) return;
  s->visible = on ? 1 : 0;
  // During a transition the pictures come back when it ends.
  if (rec->transition_mode) return;
  ShowSlotObjects(*s, s->visible);
}

void Adv_SetSlotPose(int16_t slot, int16_t pose) {
  AdvSceneRecord* rec = AdvLive();
  AdvSlotRecord* s = AdvCharaSlot(slot, "pose");
  // A slot without a character ignores the pose, and its record is not changed.
  if (!s || s->chara_no == -1) return;
  s->pose = pose;
  // During the skip only the pose is recorded. Adv_ReloadAfterSkip sets it again.
  if (System_IsAdvSkip()) return;
  // While the slot textures are given up, only the source changes; the copy is made
  // when the transition gives them back.
  const int16_t vram = rec->transition_mode ? int16_t{-1} : s->vram_texture_no;
  if (s->pair != 1) {
    // A character without a table of its own keeps the picture it shows.
    const AdvPoseList list = Adv_GetPoseList(s->chara_no);
    if (!list.has_table) return;
    if (pose < 0 || pose >= list.count) {
      APP_LOG(0, "ADV: character %d has no pose %d\n", s->chara_no, pose);
      return;
    }
    ReplaceSource(&s->texture_no, vram, list.pictures[pose], kPoseSize, kFormatDefault);
    return;
  }
  const AdvPoseList list = Adv_GetPairPoseList(s->chara_no);
  if (!list.has_table) return;
  // The paired table holds two pictures per pose: left at 2 * pose, right at 2 * pose + 1. Pose 2
  // needs pictures 4 and 5, so a count of 5 is refused.
  if (pose < 0 || 2 * pose + 1 >= list.count) {
    APP_LOG(0, "ADV: character %d has no paired pose %d\n", s->chara_no, pose);
    return;
  }
  ReplaceSource(&s->texture_no, vram, list.pictures[2 * pose], kPoseSize, kFormatDefault);
  // The partner is found before texture_no2 changes, through the VRAM number it shares.
  const int16_t partner = SlotOwningVram(rec->scenario, s->vram_texture_no2);
  const int16_t vram2 = rec->transition_mode ? int16_t{-1} : s->vram_texture_no2;
  // texture_no2 is the partner's source number taken in Adv_SetSlotPair. ReplaceSource releases it
  // and copies the right half into the partner's VRAM texture.
  ReplaceSource(&s->texture_no2, vram2, list.pictures[2 * pose + 1], kPoseSize, kFormatDefault);
  // The partner's texture is now filled from this source; its own number must follow,
  // or its next pose would release this one a second time.
  if (partner >= 0) rec->scenario.slot[partner].texture_no = s->texture_no2;
}

void Adv_SetSlotPair(int16_t slot, int16_t pair, int16_t partner) {
  AdvSceneRecord* rec = AdvLive();
  AdvSlotRecord* s = AdvCharaSlot(slot, "pair mode");
  if (!s) return;
  // The default partner is two slots on: slot 0 with 2, slot 1 with 3.
  if (partner == -1) partner = static_cast<int16_t>(slot + 2);
  // The partner is checked only when pairing. Unpairing accepts any partner value.
  if (pair == 1 && (partner < 0 || partner >= ADV_CHARA_SLOTS || partner == slot)) {
    APP_LOG(0, "ADV: slot %d cannot pair with slot %d\n", slot + 1, partner + 1);
    return;
  }
  const bool was_visible = s->visible != 0;
  // The objects are hidden before the change and shown again through Adv_ShowSlot. That applies
  // the new pair flag to objects 1 and 3.
  if (was_visible) HideSlotObjects(*s);
  s->pair = pair;
  // Pairing borrows the partner's VRAM and source numbers. Any other value keeps them as they are.
  if (pair == 1) {
    const AdvSlotRecord& p = rec->scenario.slot[partner];
    s->vram_texture_no2 = p.vram_texture_no;
    s->texture_no2 = p.texture_no;
    Object_SetTexture(s->object_no[1], s->vram_texture_no2);
    Object_SetTexture(s->object_no[3], s->vram_texture_no2);
  }
  Adv_ApplyCamera(rec);
  if (was_visible) Adv_ShowSlot(slot, 1);
}

void Adv_SetSlotAlpha(int16_t slot, uint8_t a) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "alpha");
  if (!s) return;
  // The right half is changed only while paired. Shadows get half the alpha with integer division:
  // 255 gives 127, 200 gives 100.
  const int n = s->pair == 1 ? 2 : 1;
  for (int i = 0; i < n; ++i) {
    if (s->object_no[i] >= 0) Object_SetAlpha(s->object_no[i], a);
    if (s->shadow == 1 && s->object_no[2 + i] >= 0)
      Object_SetAlpha(s->object_no[2 + i], static_cast<uint8_t>(a / 2));
  }
  // The alpha is stored even for objects that do not exist.
  s->alpha = a;
}

void Adv_SetSlotShadow(int16_t slot, int16_t on) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "shadow");
  if (!s) return;
  s->shadow = on;
  if (s->visible) {
    // Replays the stored alpha so the shadows get half of it, then shows the slot with the new
    // shadow flag.
    Adv_SetSlotAlpha(slot, static_cast<uint8_t>(s->alpha));
    Adv_ShowSlot(slot, 1);
  }
}

void Adv_SetSlotFilter(int16_t slot, int16_t filter) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "filter");
  if (!s) return;
  // Only objects 0 and 1 get the filter; the shadows keep theirs. Adv_SetSlotBlend works the same
  // way.
  for (int i = 0; i < 2; ++i)
    if (s->object_no[i] >= 0) Object_SetFilter(s->object_no[i], filter);
  s->filter = filter;
}

void Adv_SetSlotBlend(int16_t slot, int16_t mode) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "blend mode");
  if (!s) return;
  for (int i = 0; i < 2; ++i)
    if (s->object_no[i] >= 0) Object_SetBlendMode(s->object_no[i], mode);
  s->blend = mode;
}

void Adv_SetSlotDepth(int16_t slot, int16_t depth) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "depth");
  if (!s) return;
  // All four objects are hidden, and shown again only when the slot is visible.
  HideSlotObjects(*s);
  s->depth = depth;
  if (s->visible) Adv_ShowSlot(slot, 1);
}

void Adv_SetSlotHeight(int16_t slot, int16_t height) {
  // Only stored. Nothing here redraws for it.
  if (AdvSlotRecord* s = AdvCharaSlot(slot, "height")) s->height = height;
}

void Adv_SetSlotPivot(int16_t slot, float px, float py) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "pivot");
  if (!s) return;
  for (int i : {0, 2})
    if (s->object_no[i] >= 0) Object_SetPivot(s->object_no[i], px, py);
  // The right-half objects keep their pivot 512 less in x, as set at creation.
  for (int i : {1, 3})
    if (s->object_no[i] >= 0) Object_SetPivot(s->object_no[i], px - 512.0f, py);
  s->pivot_x = px;
  s->pivot_y = py;
  Adv_ApplyCamera(AdvLive());
}

void Adv_SetSlotRotation(int16_t slot, float degrees) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "rotation");
  if (!s) return;
  s->rotation = degrees;
  ApplySlotRotation(*s);
}

void Adv_AddSlotRotation(int16_t slot, float degrees) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "rotation");
  if (!s) return;
  s->rotation += degrees;
  ApplySlotRotation(*s);
}

void Adv_SetSlotScale(int16_t slot, float sx, float sy) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "scale");
  if (!s) return;
  s->scale_x = sx;
  s->scale_y = sy;
  ApplySlotScale(*s);
}

void Adv_AddSlotScale(int16_t slot, float dx, float dy) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "scale");
  if (!s) return;
  s->scale_x += dx;
  s->scale_y += dy;
  ApplySlotScale(*s);
}

void Adv_SetSlotPos(int16_t slot, int32_t x, int32_t y) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "position");
  if (!s) return;
  const ScenarioState& st = AdvLive()->scenario;
  // The record keeps x and y with applied_origin added. Adv_RestoreCharaSlot subtracts it again
  // before calling, so a restore ends on the saved values.
  s->x = x + st.applied_origin[0];
  s->y = y + st.applied_origin[1];
  Adv_ApplyCamera(AdvLive());
}

void Adv_PlaceSlotOnScreen(int16_t slot, float sx, float sy) {
  AdvSlotRecord* s = AdvCharaSlot(slot, "screen position");
  if (!s) return;
  const ScenarioState& st = AdvLive()->scenario;
  const float d = static_cast<float>(s->depth);
  // Screen to scene: the divisor grows with depth, then the scroll is added, and the cast
  // truncates toward zero. With depth 0, sx 100 gives 100 / 2 = 50 plus scroll_pos[0]. With depth
  // 2 the divisors are 3 for x and 2.1 for y.
  s->x = static_cast<int32_t>(sx / (d * 0.5f + 2.0f) + st.scroll_pos[0]);
  s->y = static_cast<int32_t>(sy / (d * 0.3f + 1.5f) + st.scroll_pos[1]);
  Adv_ApplyCamera(AdvLive());
}

// ---- Name plates -----------------------------------------------------------------------------

void Adv_SelectNamePlate(int16_t plate) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  if (plate < 0 || plate >= ADV_SLOT_MAX) {
    APP_LOG(0, "ADV: name plate %d does not exist\n", plate + 1);
    return;
  }
  // Every plate is hidden. Adv_ShowNamePlate later shows only the selected one.
  for (const AdvSlotRecord& s : rec->scenario.slot) Hide(s.plate_object);
  rec->plate_selected = plate;
}

void Adv_ShowNamePlate() {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  for (AdvSlotRecord& s : rec->scenario.slot) {
    Hide(s.plate_object);
    s.plate_shown = 0;
  }
  AdvSlotRecord& selected = rec->scenario.slot[rec->plate_selected];
  AdvObjectShow(selected.plate_object, 1);
  selected.plate_shown = 1;
  rec->plate_shown = 1;
  // window_must_appear == 1 always slides. Otherwise the plate slides unless skip mode or an
  // instant message window is on.
  const bool slide = g_AdvInterpreter.window_must_appear == 1 || !(System_IsSkipMode() || MsgWin_IsInstant());
  // A slide still running is stopped first, so only one task moves the plates.
  StopPlateSlide(*rec);
  if (!slide) {
    Adv_PlaceNamePlates(kPlateRestX, kPlateRestY);
    return;
  }
  Adv_PlaceNamePlates(kPlateSlideStartX, kPlateRestY);
  const uint16_t task = Task_Create(PlateSlideTask, sizeof(PlateSlide));
  // If the task cannot be made, the plate goes straight to rest and no slide is flagged.
  if (task == TASK_NONE) {
    Adv_PlaceNamePlates(kPlateRestX, kPlateRestY);
    return;
  }
  static_cast<PlateSlide*>(Task_GetBufferByIndex(task))->frame = 0;
  rec->plate_slide_task = static_cast<int16_t>(task);
  rec->plate_slide = 1;
}

void Adv_HideNamePlates() {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  for (AdvSlotRecord& s : rec->scenario.slot) {
    Hide(s.plate_object);
    s.plate_shown = 0;
  }
  rec->plate_shown = 0;
}

void Adv_LoadNamePlate(int16_t slot, int16_t chara_no) {
  AdvSceneRecord* rec = AdvLive();
  // During the skip no plate is loaded. Adv_ReloadAfterSkip loads every slot's plate at its end.
  if (!rec || System_IsAdvSkip() || chara_no == -1 || slot < 0 || slot >= ADV_SLOT_MAX) return;
  const int16_t picture = Adv_NamePlatePicture(chara_no);
  // With no plate picture the slot's strip keeps whatever it held.
  if (picture <= 0) return;
  const int16_t t = Texture_LoadFile(picture, kFormatDefault);
  if (t < 0) {
    APP_LOG(0, "ADV: name plate %d could not be loaded\n", picture);
    return;
  }
  // The top 64 rows of the loaded picture go to strip slot % 4 of plate texture slot / 4 (slot 3
  // gives rows 192..255 of texture 0). They are written to both the source and its VRAM copy.
  const TexturePoint at{0, kPlateStripHeight * (slot % 4)};
  const TextureRect strip{0, 0, 256, kPlateStripHeight};
  Texture_CopyRect(rec->plate_texture[slot / 4], at, t, strip);
  Texture_CopyRect(rec->plate_vram[slot / 4], at, t, strip);
  // Only the strip is kept, so the loaded texture is released.
  Texture_Release(t);
}

// ---- Restore and the end of the skip -----------------------------------------------------

namespace {
// A number from a save that is outside its range becomes the reset value.
void RestorePlate(AdvSceneRecord* rec, int16_t slot) {
  // A plate is restored only if the record says it was shown. Showing it clears plate_shown on
  // every other slot.
  if (rec->scenario.slot[slot].plate_shown) {
    Adv_SelectNamePlate(slot);
    Adv_ShowNamePlate();
  }
}
}  // namespace

void Adv_RestoreCharaSlot(AdvSceneRecord* record, int16_t slot) {
  if (slot < 0 || slot >= ADV_CHARA_SLOTS) return;
  // A copy is taken because the setters rewrite the record: Adv_SetSlotChara sets height to 160
  // and Adv_ShowSlot rewrites visible.
  AdvSlotRecord saved = record->scenario.slot[slot];
  Adv_SetSlotChara(slot, saved.chara_no);
  Adv_ShowSlot(slot, saved.visible ? 1 : 0);
  Adv_SetSlotFilter(slot, saved.filter);
  Adv_SetSlotBlend(slot, saved.blend);
  // A paired slot gets its pose from Adv_RestorePair, after it has been paired again.
  if (saved.pair != 1) Adv_SetSlotPose(slot, saved.pose);
  Adv_SetSlotDepth(slot, saved.depth);
  Adv_SetSlotHeight(slot, saved.height);
  Adv_SetSlotRotation(slot, saved.rotation);
  Adv_SetSlotScale(slot, saved.scale_x, saved.scale_y);
  Adv_SetSlotPivot(slot, saved.pivot_x, saved.pivot_y);
  const ScenarioState& st = record->scenario;
  // The origin is subtracted here so that Adv_SetSlotPos, which adds it back, stores the saved x
  // and y.
  Adv_SetSlotPos(slot, saved.x - st.applied_origin[0], saved.y - st.applied_origin[1]);
  RestorePlate(record, slot);
  AdvSlotRecord& s = record->scenario.slot[slot];
  // The tint fields are read back from the record and applied to all four objects, shadows and
  // right half included.
  for (int i = 0; i < 4; ++i)
    if (s.object_no[i] >= 0) Object_SetColor(s.object_no[i], s.tint_r, s.tint_g, s.tint_b);
}

void Adv_RestorePlateSlot(AdvSceneRecord* record, int16_t slot) {
  // Only the plate-only slots, ADV_CHARA_SLOTS to ADV_SLOT_MAX - 1.
  if (slot < ADV_CHARA_SLOTS || slot >= ADV_SLOT_MAX) return;
  Adv_SetSlotChara(slot, record->scenario.slot[slot].chara_no);
  RestorePlate(record, slot);
}

void Adv_RestorePair(AdvSceneRecord* record, int16_t slot) {
  // Only slots 0 and 1 are restored as pairs, each with its default partner two slots on.
  if (slot < 0 || slot > 1) return;
  AdvSlotRecord& s = record->scenario.slot[slot];
  if (s.pair != 1) return;
  Adv_SetSlotPair(slot, 1, -1);
  Adv_SetSlotPose(slot, s.pose);
}

void Adv_ReloadAfterSkip() {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  ScenarioState& st = rec->scenario;
  // Every slot's plate is loaded again, because Adv_LoadNamePlate did nothing during the skip.
  for (int16_t s = 0; s < ADV_SLOT_MAX; ++s) Adv_LoadNamePlate(s, st.slot[s].chara_no);
  for (int16_t s = 0; s < ADV_CHARA_SLOTS; ++s) {
    // A slot that is the right half of slot s - 2 gets its picture from that pose.
    if (s >= 2 && st.slot[s - 2].pair == 1) continue;
    // Adv_SetSlotPose recorded the pose during the skip but loaded nothing, so each pose is
    // applied here.
    Adv_SetSlotPose(s, st.slot[s].pose);
  }
  // -1 means no picture was chosen, and the layer is left as it is.
  if (st.bg_index != -1) {
    if (st.event_shown)
      Adv_SetEventPicture(st.bg_index, 0);
    else
      Adv_SetBackground(st.bg_index);
  }
  // The BGM and every loop SE entry other than -1 are started from the record.
  Sound_PlayBgm(st.bgm, 0, 0);
  for (int16_t se : st.loop_se)
    if (se != -1) Sound_PlaySeLoop(se);
}
