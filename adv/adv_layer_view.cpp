// The view on the picture stack: the background layer's quads from the camera values,
// the wipe split, the tints, the slot origin, the name-plate placement and the
// parameter popup.
#include <cmath>
#include <cstdlib>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_layers.h"
#include "adv/adv_layers_internal.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "platform/AppLog.h"

namespace {

// The layer textures are taken as 1024 pixels square: texture-pixel coordinates are divided by
// this to become fractions.
constexpr float kTexture = 1024.0f;

// One vertex: its screen position (x, y) and its texture position (u, v) in texture pixels.
struct Corner {
  float x, y, u, v;
};

// Writes the four vertices in the quad order (left bottom, left top, right bottom,
// right top); texture coordinates in texture pixels.
void WriteQuad(int16_t object, const Corner (&c)[4], const uint8_t* alpha = nullptr) {
  // The call does nothing if the object or its polygon is missing, the polygon has fewer than four
  // vertices, or the lock fails.
  const ObjectRecord* r = object >= 0 ? Object_GetPointer(object) : nullptr;
  if (!r || r->polygon_no < 0 || Polygon_GetVertexCount(r->polygon_no) < 4) return;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(r->polygon_no));
  if (!v) return;
  for (int i = 0; i < 4; ++i) {
    Polygon_SetVertexPos(&v[i], c[i].x, c[i].y, 0.0f);
    Polygon_SetVertexUv(&v[i], c[i].u / kTexture, c[i].v / kTexture);
    // Vertex alpha is written only when an alpha array is given; otherwise the existing alpha
    // stays.
    if (alpha) Polygon_SetVertexAlpha(&v[i], alpha[i]);
  }
  Polygon_Unlock(r->polygon_no);
}

// A screen span [x0, x1] over the full height showing the texture window [u0, u1] x [v0, v1].
void WriteSpan(int16_t object, float x0, float x1, float u0, float u1, float v0, float v1,
               const uint8_t* alpha = nullptr) {
  // The span covers the screen's 480 rows from -0.5 to 479.5. Its corners are in WriteQuad's
  // order, and v1 sits at the bottom.
  const Corner c[4] = {{x0, 479.5f, u0, v1}, {x0, -0.5f, u0, v0}, {x1, 479.5f, u1, v1}, {x1, -0.5f, u1, v0}};
  WriteQuad(object, c, alpha);
}

// Both zoom axes must be non-zero, because the window sizes below divide by them.
bool ZoomUsable(const ScenarioState& st) {
  if (st.zoom[0] != 0.0f && st.zoom[1] != 0.0f) return true;
  // A zero zoom has no window to show; the quads keep their last mapping.
  APP_LOG(0, "ADV: zoom %g x %g cannot be shown\n", st.zoom[0], st.zoom[1]);
  return false;
}

// Face pictures of the parameter popup by chara_no.
constexpr int16_t kFacePictures[] = {163, 163, 163, 164, 164, 165, 165, 166, 166, 167, 167, 168, 169, 170,
                                     171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 168, 183, 182};
// The popup's label strip, copied into the popup texture at build time.
constexpr int16_t kPopupLabelPicture = 215;
constexpr int16_t kPopupVramPicture = 241;
// Past the 640-pixel screen width, so the popup starts unseen.
constexpr float kPopupStartX = 656.0f;
// Indices into popup_objects. Objects 1 to 3 are the labels for parameters 0 to 2.
enum PopupObject { kFace = 0, kLabelLevel = 1, kArrowUp = 4, kArrowDown = 5 };

struct PopupTask {
  int32_t frame;
};

// Timeline: frames 0 to 19 move the popup left by 19, 18, ... 0 pixels (190 in all, from 656 to
// 466). Frames 20 to 159 hold it still. Frames 160 to 179 move it right by 1 to 20 pixels (210 in
// all). At frame 180 the task ends and clears the record's popup state.
void ParamPopupTask() {
  auto* t = static_cast<PopupTask*>(Task_GetBuffer());
  AdvSceneRecord* rec = AdvLive();
  if (!t || !rec) {
    Task_EndSelf();
    return;
  }
  const int32_t c = t->frame++;
  if (c >= 180) {
    rec->param_popup_running = 0;
    rec->param_popup_task = -1;
    Task_EndSelf();
    return;
  }
  if (c < 20) {
    rec->popup_x -= static_cast<float>(19 - c);
  } else if (c >= 160) {
    rec->popup_x += static_cast<float>(c - 159);
  } else {
    return;
  }
  Adv_PlaceParamPopup(rec->popup_x, rec->popup_y);
}

}  // namespace

// ---- Layer quads ---------------------------------------------------------------------------

void Adv_UpdateLayerQuads() {
  // Builds the texture window shown between the margins from scroll, zoom and margins. Example:
  // zoom 1, scroll 0 and no margins give left 0, right 640, top 0, bottom 480. Zoom 2 halves the
  // window around sx + 320, giving 160 to 480.
  AdvSceneRecord* rec = AdvLive();
  if (!rec || !ZoomUsable(rec->scenario)) return;
  const ScenarioState& st = rec->scenario;
  const float zx = st.zoom[0], zy = st.zoom[1];
  const float sx = st.scroll_pos[0], sy = st.scroll_pos[1];
  const float ml = st.margins[0], mt = st.margins[1], mr = st.margins[2], mb = st.margins[3];
  const float gx = st.ghost_offset[0], gy = st.ghost_offset[1];
  // With tilt mode 1 and sx 0, tl is 24/1024: the left edge's v moves down 24 texture pixels and
  // the right edge's up 24. At sx 192 there is no tilt.
  float tl = 0.0f, tr = 0.0f;
  if (st.tilt_mode == 1) {
    tl = (192.0f - sx) * 0.125f / kTexture;
    tr = (sx - 192.0f) * 0.125f / kTexture;
  }
  const float left = sx + 320.0f - 320.0f / zx + ml / zx;
  const float right = sx + 320.0f + 320.0f / zx - mr / zx;
  const float top = sy + 240.0f - 240.0f / zy + mt / zy;
  const float bottom = sy + 240.0f + 240.0f / zy - mb / zy;
  // The divisor grows with the ghost offset: gx 64 gives 1024 + 102.4 = 1126.4.
  const float nu = kTexture + gx * kTexture / 640.0f;
  const float nv = kTexture + gy * kTexture / 480.0f;
  // k = 0 is the layer and k = 1 the ghost. The ghost's window is shifted by (gx, gy).
  const int16_t objects[2] = {rec->layer_object, rec->ghost_object};
  for (int k = 0; k < 2; ++k) {
    const ObjectRecord* r = objects[k] >= 0 ? Object_GetPointer(objects[k]) : nullptr;
    if (!r || r->polygon_no < 0) continue;
    // Texture coordinates are written as fractions here (tilt is already one).
    const float u0 = (left + k * gx) / nu, u1 = (right + k * gx) / nu;
    const float v0 = (top + k * gy) / nv, v1 = (bottom + k * gy) / nv;
    // The quad is inset by the margins on screen, with every edge shifted by -0.5.
    const Corner c[4] = {{ml - 0.5f, 480.0f - mb - 0.5f, u0, v1 + tl},
                         {ml - 0.5f, mt - 0.5f, u0, v0 + tl},
                         {640.0f - mr - 0.5f, 480.0f - mb - 0.5f, u1, v1 + tr},
                         {640.0f - mr - 0.5f, mt - 0.5f, u1, v0 + tr}};
    Corner px[4];
    // Converted back to texture pixels, because WriteQuad divides by kTexture again.
    for (int i = 0; i < 4; ++i) px[i] = {c[i].x, c[i].y, c[i].u * kTexture, c[i].v * kTexture};
    WriteQuad(objects[k], px);
  }
}

void Adv_DrawWipeEdge(int16_t type, float x) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec || !ZoomUsable(rec->scenario)) return;
  const ScenarioState& st = rec->scenario;
  // The column is truncated and capped at 640. For example, x 100.7 gives X 100: the transition
  // covers -0.5 to 99.5 and the layer covers 98.5 to 639.5.
  const float X = std::fmin(std::trunc(x), 640.0f);
  const float hw = 320.0f / st.zoom[0], hh = 240.0f / st.zoom[1];
  const float tcx = rec->transition_offset[0] + 320.0f, tcy = rec->transition_offset[1] + 240.0f;
  const float lcx = st.scroll_pos[0] + 320.0f, lcy = st.scroll_pos[1] + 240.0f;
  // For types 0, 2 and 3, the transition shows only its first (X - 1) / zoom texture pixels, and
  // the layer continues from that same texture column. That is 99 pixels at zoom 1 and X 100. The
  // other types stretch each full window over its span.
  const bool split = type == 0 || type == 2 || type == 3;
  const float shown = split ? (X - 1.0f) / st.zoom[0] : 0.0f;
  if (split) {
    WriteSpan(rec->transition_object, -0.5f, X - 0.5f, tcx - hw, tcx - hw + shown, tcy - hh, tcy + hh);
    WriteSpan(rec->layer_object, X - 1.5f, 639.5f, lcx - hw + shown, lcx + hw, lcy - hh, lcy + hh);
  } else {
    WriteSpan(rec->transition_object, -0.5f, X - 0.5f, tcx - hw, tcx + hw, tcy - hh, tcy + hh);
    WriteSpan(rec->layer_object, X - 1.5f, 639.5f, lcx - hw, lcx + hw, lcy - hh, lcy + hh);
    return;
  }
  // The left two vertices are opaque and the right two clear, so the cover fades out over the 64
  // pixels right of X.
  static constexpr uint8_t kFade[4] = {255, 255, 0, 0};
  const ObjectRecord* cover = rec->cover_object >= 0 ? Object_GetPointer(rec->cover_object) : nullptr;
  if (!cover || cover->polygon_no < 0) return;
  // Type 2 keeps the cover's texture coordinates.
  if (type == 2) {
    // A soft dark edge: only the positions and the alpha change.
    auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(cover->polygon_no));
    if (!v) return;
    const float xs[4] = {X - 1.5f, X - 1.5f, X + 63.5f, X + 63.5f};
    const float ys[4] = {479.5f, -0.5f, 479.5f, -0.5f};
    for (int i = 0; i < 4; ++i) {
      Polygon_SetVertexPos(&v[i], xs[i], ys[i], 0.0f);
      Polygon_SetVertexAlpha(&v[i], kFade[i]);
    }
    Polygon_Unlock(cover->polygon_no);
    return;
  }
  // Types 0 and 3: the cover shows the next 64 / zoom texture pixels of the transition picture,
  // just past its shown part.
  const float u0 = tcx - hw + shown;
  WriteSpan(rec->cover_object, X - 0.5f, X + 63.5f, u0, u0 + 64.0f / st.zoom[0], tcy - hh, tcy + hh, kFade);
}

// Puts the layer quad back over the full screen. Its texture coordinates are left as they were.
void Adv_ResetLayerQuad() {
  AdvSceneRecord* rec = AdvLive();
  const ObjectRecord* r = rec && rec->layer_object >= 0 ? Object_GetPointer(rec->layer_object) : nullptr;
  if (!r || r->polygon_no < 0) return;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(r->polygon_no));
  if (!v) return;
  Polygon_SetQuadPos(v, {-0.5f, -0.5f, 639.5f, 479.5f});
  Polygon_Unlock(r->polygon_no);
}

// The values are stored before the redraw, so a zero zoom is still kept; only the quads refuse it.
void Adv_SetZoom(float x, float y) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  rec->scenario.zoom[0] = x;
  rec->scenario.zoom[1] = y;
  Adv_UpdateLayerQuads();
}

void Adv_AddZoom(float dx, float dy) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  Adv_SetZoom(rec->scenario.zoom[0] + dx, rec->scenario.zoom[1] + dy);
}

// ---- Tints and origin ----------------------------------------------------------------------------

void Adv_SetLayerTint(uint8_t r, uint8_t g, uint8_t b) {
  // Colours the layer, ghost and transition objects, then stores the tint in the scenario state.
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  for (int16_t o : {rec->layer_object, rec->ghost_object, rec->transition_object})
    if (o >= 0) Object_SetColor(o, r, g, b);
  rec->scenario.tint_r = r;
  rec->scenario.tint_g = g;
  rec->scenario.tint_b = b;
}

void Adv_SetSlotTint(uint8_t r, uint8_t g, uint8_t b) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  // Every slot gets the same colour on all its objects and in its stored tint.
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) {
    AdvSlotRecord& slot = rec->scenario.slot[s];
    for (int16_t o : slot.object_no)
      if (o >= 0) Object_SetColor(o, r, g, b);
    slot.tint_r = r;
    slot.tint_g = g;
    slot.tint_b = b;
  }
}

void Adv_SetSceneTint(uint8_t r, uint8_t g, uint8_t b) {
  Adv_SetLayerTint(r, g, b);
  Adv_SetSlotTint(r, g, b);
}

// Moves the slots only by the change since the last applied origin. For example, origin 100 after
// 0 moves each slot by +100, and a second call moves nothing.
void Adv_ApplyOrigin(AdvSceneRecord* record) {
  ScenarioState& st = record->scenario;
  const int32_t dx = st.origin[0] - st.applied_origin[0];
  const int32_t dy = st.origin[1] - st.applied_origin[1];
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) {
    st.slot[s].x += dx;
    st.slot[s].y += dy;
  }
  st.applied_origin[0] = st.origin[0];
  st.applied_origin[1] = st.origin[1];
}

void Adv_SetOrigin(int32_t x, int32_t y) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  rec->scenario.origin[0] = x;
  rec->scenario.origin[1] = y;
  Adv_ApplyOrigin(rec);
  Adv_ApplyCamera(rec);
}

// ---- Name-plate placement -------------------------------------------------------------------------

void Adv_PlaceNamePlates(float x, float y) {
  // Each plate stands at (x, y) plus the shared offset. The base is stored truncated to whole
  // pixels.
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  for (const AdvSlotRecord& s : rec->scenario.slot)
    if (s.plate_object >= 0)
      Object_SetPosition(s.plate_object, x + static_cast<float>(rec->plate_offset[0]),
                         y + static_cast<float>(rec->plate_offset[1]), 0.0f);
  rec->plate_x = static_cast<int16_t>(x);
  rec->plate_y = static_cast<int16_t>(y);
}

// The new offset is applied at once around the stored base.
void Adv_SetNamePlateOffset(int32_t dx, int32_t dy) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  rec->plate_offset[0] = dx;
  rec->plate_offset[1] = dy;
  Adv_PlaceNamePlates(rec->plate_x, rec->plate_y);
}

// ---- Parameter popup --------------------------------------------------------------------------------

void Adv_BuildParamPopup(AdvSceneRecord* record) {
  // Builds a 128 x 128 blank texture and its VRAM copy. The labels picture's top-left 64 x 64
  // block goes into both at (0, 64).
  AdvSceneRecord& rec = *record;
  rec.popup_digits = Digit_CreateNumber(0, -1);
  Digit_SetVisible(rec.popup_digits, 0, 0);
  rec.popup_texture = Texture_CreateBlank(128, 128, -1);
  rec.popup_vram = Texture_CopyToVram(rec.popup_texture);
  const int16_t labels = Texture_LoadFile(kPopupLabelPicture, -1);
  if (labels >= 0) {
    for (int16_t t : {rec.popup_texture, rec.popup_vram})
      Texture_CopyRect(t, {0, 64}, labels, {0, 0, 64, 64});
    Texture_Release(labels);
  }
  struct Sprite {
    float sx, sy, w, h;
  };
  // The face fills the top 128 x 64. Three labels of 44 x 20 stack at y 64, 84 and 104. The two 20
  // x 20 arrows sit at x 44.
  static constexpr Sprite kSprites[6] = {{0, 0, 128, 64},  {0, 64, 44, 20},  {0, 84, 44, 20},
                                         {0, 104, 44, 20}, {44, 64, 20, 20}, {44, 84, 20, 20}};
  for (int i = 0; i < 6; ++i) {
    const Sprite& s = kSprites[i];
    rec.popup_objects[i] = Object_CreateFromTextureRect({s.sx, s.sy}, {s.w, s.h}, {0.0f, 0.0f},
                                                        {128.0f, 128.0f}, rec.popup_vram);
    if (rec.popup_objects[i] >= 0) Object_SetBlendMode(rec.popup_objects[i], 2);
  }
  Texture_LoadFileVram(kPopupVramPicture, -1);
  rec.popup_x = kPopupStartX;
  rec.popup_y = 0.0f;
}

void Adv_SetParamPopup(int16_t chara_no, int16_t parameter, int16_t delta) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  // The face table has 28 entries, so only chara_no 0 to 27 has a face.
  const bool has_face = chara_no >= 0 && chara_no < static_cast<int16_t>(std::size(kFacePictures));
  if (has_face) {
    // The face fills the top 128 x 64 of both textures, where the face sprite reads.
    const int16_t face = Texture_LoadFile(kFacePictures[chara_no], -1);
    if (face >= 0) {
      for (int16_t t : {rec->popup_texture, rec->popup_vram})
        if (t >= 0) Texture_CopyRect(t, {0, 0}, face, {0, 0, 128, 64});
      Texture_Release(face);
    }
  }
  // Outside the face table there is no face to show, and no label outside the three.
  AdvObjectShow(rec->popup_objects[kFace], has_face);
  // Parameters 0 to 2 show one label each; any other parameter shows none.
  for (int i = 0; i < 3; ++i) AdvObjectShow(rec->popup_objects[kLabelLevel + i], parameter == i);
  // A delta of 0 shows the up arrow. The digits show the size of the change, so -5 shows the down
  // arrow and 5.
  AdvObjectShow(rec->popup_objects[kArrowUp], delta >= 0);
  AdvObjectShow(rec->popup_objects[kArrowDown], delta < 0);
  Digit_SetNumber(rec->popup_digits, std::abs(static_cast<int32_t>(delta)));
}

void Adv_StartParamPopup() {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  // A popup already running is cut off and restarted from frame 0 at the start position.
  if (rec->param_popup_running && rec->param_popup_task >= 0)
    Task_Remove(static_cast<uint16_t>(rec->param_popup_task));
  rec->param_popup_running = 0;
  rec->param_popup_task = -1;
  rec->popup_x = kPopupStartX;
  rec->popup_y = 0.0f;
  const uint16_t task = Task_Create(ParamPopupTask, sizeof(PopupTask));
  // Without a task the popup is neither marked running nor placed.
  if (task == TASK_NONE) return;
  static_cast<PopupTask*>(Task_GetBufferByIndex(task))->frame = 0;
  rec->param_popup_task = static_cast<int16_t>(task);
  rec->param_popup_running = 1;
  // Off the screen's right edge until it slides in.
  Adv_PlaceParamPopup(rec->popup_x, rec->popup_y);
}

void Adv_PlaceParamPopup(float x, float y) {
  AdvSceneRecord* rec = AdvLive();
  if (!rec) return;
  // Every piece is placed from (x + 32, y + 32), so the start x of 656 puts the face at 688.
  const float X = x + 32.0f, Y = y + 32.0f;
  auto place = [&](int i, float px, float py) {
    if (rec->popup_objects[i] >= 0) Object_SetPosition(rec->popup_objects[i], px, py, 0.0f);
  };
  place(kFace, X, Y);
  for (int i = 0; i < 3; ++i) place(kLabelLevel + i, X + 20.0f, Y + 24.0f);
  // Both arrows share one place; Adv_SetParamPopup shows only one of them.
  place(kArrowUp, X + 64.0f, Y + 24.0f);
  place(kArrowDown, X + 64.0f, Y + 24.0f);
  Digit_SetPosition(rec->popup_digits, X + 100.0f, Y + 26.0f);
  // The digits become visible at every placement.
  Digit_SetVisible(rec->popup_digits, 1, 0);
}
