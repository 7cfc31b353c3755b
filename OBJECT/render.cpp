// One frame: the object tree in five passes into the render target, the system objects
// on top, then the letterboxed present. Device states change only where an object
// differs from the one before (and from what the device holds).
#include <cmath>

#include "OBJECT/camera.h"
#include "OBJECT/gfx_device.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/render.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "platform/CVFS.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"

namespace {

using namespace host::gfx;

// Feeds both field arguments of the projection. The first is 1.291 times kFov; in battle, the
// second is scaled by 304/480.
constexpr float kFov = 43.531f;
// Null means nobody is told. When set, it is called with 0 as drawing begins and with 1 as it
// ends.
DrawMarkObserver g_draw_observer = nullptr;

Device* Dev() { return Gfx_Device(); }

// Sets the state only when it differs from the device's current value, or when that value cannot
// be read.
void SetRS(RenderState s, uint32_t v) {
  uint32_t cur = 0;
  if (Dev()->get_render_state(s, &cur) != Result::Ok || cur != v) Dev()->set_render_state(s, v);
}

void SetViewport(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  Viewport vp;
  vp.x = x;
  vp.y = y;
  vp.width = w;
  vp.height = h;
  vp.min_z = 0.0f;
  vp.max_z = 1.0f;
  Dev()->set_viewport(vp);
}

// pivot_dirty is not tested here; Object_SetPivot raises pos_dirty alongside it.
bool HasAnyDirty2D(const ObjectRecord* r) {
  return r->pos_dirty || r->rot_dirty || r->scale_dirty || r->alpha_dirty || r->color_dirty;
}

// Packs 0xAARRGGBB: alpha 0x80, red 0xFF, green 0 and blue 0x10 give 0x80FF0010.
uint32_t Argb(const ObjectRecord* r) {
  return static_cast<uint32_t>(r->alpha) << 24 | static_cast<uint32_t>(r->red) << 16 |
         static_cast<uint32_t>(r->green) << 8 | r->blue;
}

}  // namespace

void Object_SetTextureStageState(uint32_t stage, StageState s, uint32_t v) {
  uint32_t cur = 0;
  if (Dev()->get_texture_stage_state(stage, s, &cur) != Result::Ok || cur != v)
    Dev()->set_texture_stage_state(stage, s, v);
}

void System_MarkDrawBegin() {
  if (g_draw_observer) g_draw_observer(0);
}
void System_MarkDrawEnd() {
  if (g_draw_observer) g_draw_observer(1);
}
void Object_SetDrawMarkObserver(DrawMarkObserver observer) { g_draw_observer = observer; }

void Object_ApplyBlendMode(ObjectRecord* r) {
  ObjectManager& m = g_ObjectManager;
  // last_blend is reset to -1 at the start of each frame, so the first object always sets its
  // blend states.
  if (r->blend_mode == m.last_blend) return;
  switch (r->blend_mode) {
    // Mode 1 writes the source as it is, mode 2 blends by source alpha, and mode 3 adds the
    // source, weighted by its alpha, to what is there.
    case 1:
      SetRS(RenderState::SrcBlend, kBlendOne);
      SetRS(RenderState::DestBlend, kBlendZero);
      break;
    case 2:
      SetRS(RenderState::SrcBlend, kBlendSrcAlpha);
      SetRS(RenderState::DestBlend, kBlendInvSrcAlpha);
      break;
    case 3:
      SetRS(RenderState::SrcBlend, kBlendSrcAlpha);
      SetRS(RenderState::DestBlend, kBlendOne);
      break;
    // Any other mode leaves the device states alone but is still recorded as the last mode.
    default: break;
  }
  m.last_blend = r->blend_mode;
}

void Object_ApplyCombineMode(ObjectRecord* r) {
  ObjectManager& m = g_ObjectManager;
  if (r->combine_mode == m.last_combine) return;
  const int16_t mode = r->combine_mode;
  // Mode 7 swaps the arguments, putting the diffuse colour first so that subtraction takes the
  // texture from it.
  Object_SetTextureStageState(0, StageState::ColorArg1, mode == 7 ? kArgDiffuse : kArgTexture);
  Object_SetTextureStageState(0, StageState::ColorArg2, mode == 7 ? kArgTexture : kArgDiffuse);
  struct Ops {
    uint32_t color, alpha;
  };
  // One row per combine mode, holding the colour and alpha ops; row 0 is never read.
  static const Ops kOps[10] = {
      {0, 0},
      {kOpSelectArg1, kOpSelectArg1},
      {kOpSelectArg2, kOpSelectArg2},
      {kOpModulate, kOpModulate},
      {kOpSelectArg2, kOpModulate},
      {kOpModulate, kOpModulate},
      {kOpModulate, kOpSelectArg1},
      {kOpSubtract, kOpModulate},
      {kOpAdd, kOpModulate},
      {kOpSubtract, kOpModulate},
  };
  if (mode >= 1 && mode <= 9) {
    Object_SetTextureStageState(0, StageState::ColorOp, kOps[mode].color);
    Object_SetTextureStageState(0, StageState::AlphaOp, kOps[mode].alpha);
  }
  m.last_combine = mode;
}

void Object_ApplyFilter(ObjectRecord* r) {
  ObjectManager& m = g_ObjectManager;
  if (r->filter_mode == m.last_filter) return;
  // 1 is point filtering and 2 is linear. Any other mode sets nothing but is still cached.
  const uint32_t f = r->filter_mode == 1   ? uint32_t{kFilterPoint}
                     : r->filter_mode == 2 ? uint32_t{kFilterLinear}
                                           : 0u;
  if (f) {
    Object_SetTextureStageState(0, StageState::MipFilter, f);
    Object_SetTextureStageState(0, StageState::MagFilter, f);
    Object_SetTextureStageState(0, StageState::MinFilter, f);
  }
  m.last_filter = r->filter_mode;
}

void Object_BuildRotationMatrix(ObjectRecord* r) {
  Mat4& l = r->local_matrix;
  if (r->rot_dirty) {
    // Rotations are stored in degrees.
    constexpr float k = 3.14159265358979f / 180.0f;
    const float ax = r->rot_x * k, ay = r->rot_y * k, az = r->rot_z * k;
    const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay), sz = std::sin(az),
                cz = std::cos(az);
    // The rotation rows are rebuilt only when rot_dirty is set; a position change touches only row
    // 3.
    const float rows[3][3] = {{cz * cy, sz * cx + cz * sy * sx, sz * sx - cz * sy * cx},
                              {-sz * cy, cz * cx - sz * sy * sx, cz * sx + sz * sy * cx},
                              {sy, -cy * sx, cy * cx}};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) l.m[i][j] = rows[i][j];
      l.m[i][3] = 0.0f;
    }
  }
  if (r->pivot_mode) {
    if (r->pos_dirty || r->pivot_dirty) {
      // With a pivot, pos (100, 50) and pivot (16, 16) put the translation at (84, 34).
      l.m[3][0] = r->pos_x - r->pivot_x;
      l.m[3][1] = r->pos_y - r->pivot_y;
      l.m[3][2] = r->pos_z;
      l.m[3][3] = 1.0f;
    }
  } else if (r->pos_dirty) {
    l.m[3][0] = r->pos_x;
    l.m[3][1] = r->pos_y;
    l.m[3][2] = r->pos_z;
    l.m[3][3] = 1.0f;
  }
}

void Object_BuildScaleMatrix(ObjectRecord* r) {
  r->scale_matrix = MatrixScaling(r->scale_x, r->scale_y, r->scale_z);
  if (r->pivot_mode) {
    // Scale 2 with pivot (16, 16) shifts by (32, 32).
    r->scale_matrix.m[3][0] = r->scale_x * r->pivot_x;
    r->scale_matrix.m[3][1] = r->scale_y * r->pivot_y;
  }
}

void Object_ComposeWorldMatrix(ObjectRecord* r) {
  // An object without a parent keeps whatever world_matrix it has.
  if (!r->parent) return;
  const Mat4 plain = MatrixMultiply(r->local_matrix, r->parent->world_matrix);
  if (!r->billboard) {
    r->world_matrix = plain;
    return;
  }
  Mat4 faced = plain;
  const Mat4& b = g_ObjectManager.billboard_matrix;
  // The billboard keeps the parent-combined translation but replaces its rotation with the
  // camera's inverse. The object's own turn, without translation, is then applied before it, so
  // the object faces the camera and turns on its own.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) faced.m[i][j] = b.m[i][j];
  Mat4 turn = r->local_matrix;
  turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
  turn.m[3][3] = 1.0f;
  r->world_matrix = MatrixMultiply(turn, faced);
}

void Object_GetViewProjection(Mat4* view, Mat4* projection) {
  const CameraRecord& cam = g_Camera;
  *view = MatrixLookAtLH({cam.eye.x, cam.eye.y, cam.eye.z}, {cam.target.x, cam.target.y, cam.target.z},
                         {cam.up.x, cam.up.y, cam.up.z});
  Camera_BuildProjection(projection, 1.291f * kFov,
                         System_GetScene() == SCENE_BATTLE ? kFov * 304.0f / 480.0f : kFov, 200.0f, 1800.0f);
}

Mat4 Object_ComputeWorldMatrix(int16_t object_no, bool with_scale) {
  Mat4 world = MatrixIdentity();
  const ObjectRecord* r = Object_GetPointer(object_no);
  if (!r) return world;
  if (with_scale) {
    // The copy lets Object_BuildScaleMatrix run without changing the record.
    ObjectRecord scaled = *r;
    Object_BuildScaleMatrix(&scaled);
    world = scaled.scale_matrix;
  }
  // Walks up the parents to the first root, multiplying each level's local matrix on the right.
  // The roots' own matrices are left out.
  for (; r && r->object_no != OBJECT_ROOT_3D && r->object_no != OBJECT_ROOT_2D; r = r->parent) {
    ObjectRecord local = *r;
    // The dirty flags are forced on the copy so that both rotation and translation are built from
    // the stored values.
    local.rot_dirty = local.pos_dirty = 1;
    Object_BuildRotationMatrix(&local);
    world = MatrixMultiply(world, local.local_matrix);
  }
  return world;
}

void Object_DrawPrimitive(ObjectRecord* r) {
  ObjectManager& m = g_ObjectManager;
  PolygonSlot* poly = Polygon_GetSlot(r->polygon_no);
  IndexBufSlot* ib = IndexBuf_GetSlot(r->index_buffer_no);
  // An object is drawn only when both its polygon and its index buffer have a buffer.
  if (!poly || !poly->buffer || !ib || !ib->buffer) return;
  // The vertex format, stream and counts are rebound only when the polygon differs from the
  // previous draw's.
  if (r->polygon_no != m.last_polygon) {
    if (poly->type != m.last_vertex_type) {
      Dev()->set_fvf(Polygon_TypeFvf(poly->type));
      m.last_vertex_type = static_cast<int16_t>(poly->type);
    }
    Dev()->set_stream_source(0, poly->buffer, Polygon_TypeStride(poly->type));
    m.vertex_count = static_cast<uint32_t>(poly->vertex_count);
    m.last_polygon = r->polygon_no;
  }
  if (r->index_buffer_no != m.last_index_buffer) {
    Dev()->set_indices(ib->buffer, 0);
    m.triangle_count = static_cast<uint32_t>(ib->triangle_count);
    m.last_index_buffer = r->index_buffer_no;
  }
  // Mode 2 takes only the diffuse colour, so no texture is bound. last_texture becomes -1, so the
  // next textured object binds its own.
  if (r->combine_mode == 2) {
    Dev()->set_texture(0, nullptr);
    m.last_texture = -1;
  } else if (r->texture_no != m.last_texture) {
    // Texture -1 keeps whatever texture is bound.
    if (r->texture_no != -1) {
      const TextureRecord* t = GetTexturePointer(r->texture_no);
      Dev()->set_texture(0, t ? t->texture : nullptr);
    }
    m.last_texture = r->texture_no;
  }
  // The vertex and triangle counts are those stored when this polygon and index buffer were last
  // bound.
  Dev()->draw_indexed_primitive(Primitive::TriangleList, 0, m.vertex_count, 0, m.triangle_count);
}

void Object_BuildQuad2D(ObjectRecord* r) {
  const PolygonSlot* poly = Polygon_GetSlot(r->polygon_no);
  const bool writable = poly && poly->type == VERTEX_TYPE_2D && poly->vertex_count >= 4;
  const bool colors = r->alpha_dirty || r->color_dirty;
  if (writable && (r->rotated || r->scaled || r->pos_dirty || colors)) {
    if (auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(r->polygon_no))) {
      // Corners are relative to the pivot and shifted half a pixel: width 32 with pivot 0 gives
      // -0.5 to 31.5, and pos_x 100 then puts them at 99.5 to 131.5.
      float left = -r->pivot_x - 0.5f, right = r->width - r->pivot_x - 0.5f;
      float top = -r->pivot_y - 0.5f, bottom = r->height - r->pivot_y - 0.5f;
      if (r->scaled) {
        left *= r->scale_x;
        right *= r->scale_x;
        top *= r->scale_y;
        bottom *= r->scale_y;
      }
      const float corners[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
      const float a = r->rot_z * 3.14159265358979f / 180.0f;
      const float s = std::sin(a), c = std::cos(a);
      for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        if (r->rotated)
          Polygon_SetVertexPos(&v[i], x * c - y * s + r->pos_x, x * s + y * c + r->pos_y, r->pos_z);
        else
          Polygon_SetVertexPos(&v[i], x + r->pos_x, y + r->pos_y, r->pos_z);
        if (colors) Polygon_SetVertexArgb(&v[i], Argb(r));
      }
      Polygon_Unlock(r->polygon_no);
    }
  }
  // Every flag is cleared, even when the polygon could not be written.
  r->pos_dirty = r->rot_dirty = r->scale_dirty = r->alpha_dirty = r->color_dirty = r->pivot_dirty = 0;
}

namespace {

// Alpha and colour into every vertex of a polygon of the given layout; a polygon of
// another layout is left alone rather than written with the wrong stride.
template <class V>
void WriteColors(ObjectRecord* r, int32_t type, bool alpha, bool color) {
  const PolygonSlot* poly = Polygon_GetSlot(r->polygon_no);
  if (!poly || poly->type != type) return;
  auto* v = static_cast<V*>(Polygon_Lock(r->polygon_no));
  if (!v) return;
  for (int32_t i = 0; i < poly->vertex_count; ++i) {
    uint32_t c = v[i].color;
    if (alpha) c = (c & 0x00FFFFFFu) | static_cast<uint32_t>(r->alpha) << 24;
    if (color) c = (c & 0xFF000000u) | (Argb(r) & 0x00FFFFFFu);
    v[i].color = c;
  }
  Polygon_Unlock(r->polygon_no);
}

}  // namespace

void Object_Draw2D(ObjectRecord* r) {
  if (!r->visible) return;
  Object_ApplyBlendMode(r);
  Object_ApplyCombineMode(r);
  Object_ApplyFilter(r);
  if (HasAnyDirty2D(r)) {
    if (r->geometry_mode == 1) {
      Object_BuildQuad2D(r);
    } else {
      // Only colours are written in this branch; the position, rotation and scale flags stay
      // raised.
      WriteColors<VERTEX_2D>(r, VERTEX_TYPE_2D, r->alpha_dirty, r->color_dirty);
      r->alpha_dirty = r->color_dirty = 0;
    }
  }
  Object_DrawPrimitive(r);
}

void Object_Draw3D(ObjectRecord* r) {
  ObjectManager& m = g_ObjectManager;
  if (r->polygon_no == -1 || !r->visible) return;
  Object_ApplyBlendMode(r);
  Object_ApplyCombineMode(r);
  Object_ApplyFilter(r);
  m.last_back_layer = r->back_layer;
  // Mode 1 sets the object's own world matrix, which includes the scale when scaled is set. Mode 2
  // uses its parent's, and other modes leave the transform as it is.
  if (r->matrix_mode == 1) {
    Dev()->set_transform(TransformType::World, r->scaled ? r->final_matrix : r->world_matrix);
  } else if (r->matrix_mode == 2) {
    // Only the first mode-2 object of a frame that has a parent sets the transform; mode2_set then
    // blocks the rest until the next frame resets it.
    if (!m.mode2_set && r->parent && r->parent != m.mode2_parent) {
      Dev()->set_transform(TransformType::World, r->parent->world_matrix);
      m.mode2_parent = r->parent;
      m.mode2_set = 1;
    }
  }
  Object_DrawPrimitive(r);
}

void Object_DrawTree(ObjectRecord* record, int parent_changed) {
  const int16_t pass = g_ObjectManager.pass;
  for (ObjectRecord* r = record; r; r = r->next) {
    int changed = parent_changed;
    // Every 3D object is visited in pass 1, whatever its blend mode, so matrices and colours are
    // up to date before pass 2 draws.
    if (pass == 1 && r->kind == OBJECT_KIND_3D) {
      if (r->matrix_mode == 1) {
        if (r->pos_dirty || r->rot_dirty || r->pivot_dirty) {
          Object_BuildRotationMatrix(r);
          r->pos_dirty = r->rot_dirty = 0;
          changed = 1;
        }
        if (r->scale_dirty || r->pivot_dirty) {
          Object_BuildScaleMatrix(r);
          r->scale_dirty = 0;
          changed = 1;
        }
        // changed is handed down, so a moved parent makes every descendant recompose its world
        // matrix.
        if (changed) {
          Object_ComposeWorldMatrix(r);
          r->final_matrix = r->scaled || r->pivot_dirty ? MatrixMultiply(r->scale_matrix, r->world_matrix)
                                                        : r->world_matrix;
        }
      }
      if (r->alpha_dirty || r->color_dirty) {
        WriteColors<VERTEX_3D>(r, VERTEX_TYPE_3D, true, true);
        r->alpha_dirty = r->color_dirty = 0;
      }
    }
    if (r->kind == OBJECT_KIND_2D) {
      const bool back = r->back_layer == 1;
      // Pass 5 draws the back layer, pass 1 opaque 3D (blend 1), pass 2 the other 3D, pass 3
      // opaque front 2D, and pass 4 the other front 2D.
      if ((pass == 3 && r->blend_mode == 1 && !back) || (pass == 4 && r->blend_mode != 1 && !back) ||
          (pass == 5 && back))
        Object_Draw2D(r);
    } else if ((pass == 1 && r->blend_mode == 1) || (pass == 2 && r->blend_mode != 1)) {
      Object_Draw3D(r);
    }
    // Children follow their parent within the same pass.
    if (r->first_child) Object_DrawTree(r->first_child, changed);
  }
}

namespace {

// Waits, pumping messages, until the lost device can be reset, then resets it.
// False when the quit message arrived meanwhile: the game must be able to end while
// the device stays lost, so nothing more is drawn or presented then.
bool WaitAndReset() {
  // Loops until the device reports that it can be reset.
  while (Dev()->test_cooperative_level() != Result::DeviceNotReset) {
    if (!g_LibWindow.PumpMessages()) return false;
  }
  LibD3D_ResetDevice(1);
  return true;
}

void Present() {
  // The back buffer keeps the desktop's size and is stretched onto the client area,
  // so the rectangle that keeps the picture's shape depends on both.
  int32_t cw = 0, ch = 0;
  g_LibWindow.GetClientSize(&cw, &ch);
  int32_t bw = 0, bh = 0, tw = 0, th = 0;
  CVFS::GetSizes(&bw, &bh, &tw, &th);
  CVFSRect rect{0, 0, bw, bh};
  CVFS::FitRect(&rect, tw, th, cw, ch, bw, bh);
  CVFS::Present(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                static_cast<float>(rect.h));
  if (Dev()->present() == Result::Ok) return;
  // If the device is still usable after a failed present it is reset at once; otherwise the code
  // waits until it can be.
  if (Dev()->test_cooperative_level() == Result::Ok)
    LibD3D_ResetDevice(1);
  else
    WaitAndReset();
}

}  // namespace

void Object_RenderFrame() {
  Device* dev = Dev();
  if (!dev) return;  // no device yet: nothing can be drawn
  ObjectManager& m = g_ObjectManager;

  // 1. Device check.
  const Result coop = dev->test_cooperative_level();
  // A device ready to be reset is reset, and this frame is skipped.
  if (coop == Result::DeviceNotReset) {
    LibD3D_ResetDevice(1);
    return;
  }
  if (coop != Result::Ok) {
    // A lost device in full screen: the borderless window over the desktop gets out
    // of the way until the device can be had again; a framed window stays.
    if (g_nWindowMode == 0) g_LibWindow.Minimize();
    return;
  }

  // 2-3. Frame set-up.
  m.last_blend = m.last_combine = m.last_filter = -1;
  m.last_back_layer = 1;
  CVFS::BeginCapture();
  dev->clear(kClearTarget, 0xFF000000u, 1.0f, 0);
  dev->begin_scene();
  System_MarkDrawBegin();

  // 4. View and the billboard turn (the inverse of the camera's rotation).
  Object_GetViewProjection(&m.view_matrix, &m.projection_matrix);
  dev->set_transform(TransformType::View, m.view_matrix);
  // The view is read back from the device and its 3×3 part transposed, which for a pure rotation
  // gives its inverse.
  Mat4 view;
  dev->get_transform(TransformType::View, &view);
  m.billboard_matrix = MatrixIdentity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.billboard_matrix.m[i][j] = view.m[j][i];

  // 5. Projection; the battle's 3D band is 304 pixels high.
  const bool battle = System_GetScene() == SCENE_BATTLE;
  dev->set_transform(TransformType::Projection, m.projection_matrix);

  // 6. Fixed states.
  SetRS(RenderState::Lighting, 0);
  SetRS(RenderState::CullMode, kCullNone);
  // The full 640 × 480 target.
  SetViewport(0, 0, 640, 480);
  SetRS(RenderState::LastPixel, 1);
  SetRS(RenderState::ZEnable, 0);
  SetRS(RenderState::ZWriteEnable, 0);

  // 7. The movie's next frame comes before anything is drawn.
  if (System_IsMoviePlaying()) System_UpdateMovie();

  // 8. More states: no depth buffer at all, alpha 0 is never written.
  SetRS(RenderState::AlphaBlendEnable, 1);
  Object_SetTextureStageState(0, StageState::MipFilter, kFilterPoint);
  Object_SetTextureStageState(0, StageState::MagFilter, kFilterPoint);
  Object_SetTextureStageState(0, StageState::MinFilter, kFilterPoint);
  Object_SetTextureStageState(0, StageState::AddressU, kAddressWrap);
  Object_SetTextureStageState(0, StageState::AddressV, kAddressWrap);
  SetRS(RenderState::SrcBlend, kBlendOne);
  SetRS(RenderState::DestBlend, kBlendZero);
  Object_SetTextureStageState(0, StageState::AlphaArg1, kArgTexture);
  Object_SetTextureStageState(0, StageState::AlphaArg2, kArgDiffuse);
  Object_SetTextureStageState(0, StageState::ColorArg1, kArgTexture);
  Object_SetTextureStageState(0, StageState::ColorArg2, kArgDiffuse);
  SetRS(RenderState::AlphaTestEnable, 1);
  SetRS(RenderState::AlphaRef, 0);
  SetRS(RenderState::AlphaFunc, kCmpGreater);
  SetRS(RenderState::ZEnable, 0);
  SetRS(RenderState::ZWriteEnable, 0);
  SetRS(RenderState::ZFunc, kCmpAlways);

  // 9. The battle band.
  if (battle) SetViewport(0, 88, 640, 304);

  // 10. Draw-call caches.
  m.last_index_buffer = m.last_polygon = m.last_texture = m.last_vertex_type = -1;
  m.mode2_set = 0;
  m.mode2_parent = nullptr;

  // 11-14. The passes, then the system objects by themselves, the cursor last.
  m.pass = 5;
  Object_DrawTree(&m.root_2d, 0);
  m.pass = 1;
  Object_DrawTree(&m.root_3d, 0);
  m.pass = 2;
  Object_DrawTree(&m.root_3d, 0);
  SetViewport(0, 0, 640, 480);
  m.pass = 3;
  Object_DrawTree(&m.root_2d, 0);
  m.pass = 4;
  Object_DrawTree(&m.root_2d, 0);
  // m.pass is still 4, so these objects are drawn under pass-4 rules: 2D, blend mode other than 1,
  // not on the back layer. A null pointer draws nothing.
  for (int16_t no : {OBJECT_FADE, OBJECT_SYS_BAR, OBJECT_SYS_PANEL, OBJECT_SYS_PANEL_CURSOR, OBJECT_CURSOR})
    Object_DrawTree(Object_GetPointer(no), 0);

  // 15.
  dev->end_scene();
  CVFS::EndCapture();
  System_MarkDrawEnd();

  // 16-18. Device check, present, and recovery when the present failed.
  if (dev->test_cooperative_level() != Result::Ok && !WaitAndReset()) return;
  Present();
}
