/*
 * Keeps a table of POLYGON_MAX numbered vertex-buffer slots, plus six fixed slots numbered -10 to
 * -15, and builds quads in them. Polygon_Alloc hands out numbers in order until the table has been
 * used once, then takes the first free slot. Polygon_InitScene restarts the numbering and forgets
 * every ordinary slot without releasing it; it builds the fixed quads only when they are not in
 * use. Builders take either -1, which allocates, or an existing number to refill; they then lock
 * the slot, write vertices through the vertex writers and unlock. Polygon_Lock returns null for a
 * slot without a buffer, so with no device numbers are still handed out but nothing is written.
 */
#include "OBJECT/polygon.h"

#include <cstring>
#include <utility>

#include "OBJECT/gfx_device.h"
#include "OBJECT/texture.h"

// The one shared table; the renderer reaches its slots through Polygon_GetSlot.
PolygonManager g_PolygonManager;

namespace {

using host::gfx::Pool;
using host::gfx::Result;

// Opaque white in the 0xAARRGGBB layout.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Clears a slot without releasing its buffer (the caller released it or it was handed
// over to a scene that no longer exists).
void ClearSlot(PolygonSlot& s) {
  s.buffer = nullptr;
  s.type = 0;
  s.vertex_count = 0;
  s.in_use = 0;
  s.last_pointer = nullptr;
}

// Leaves type, vertex_count and in_use as they were, so a freed slot still reports its old layout.
void ReleaseSlot(PolygonSlot& s) {
  if (s.buffer) s.buffer->release();
  s.buffer = nullptr;
}

// Creates the slot's system-memory buffer when there is a device.
void CreateBuffer(PolygonSlot& s, int32_t vertex_count, int32_t type) {
  // Without a device the slot still gets its type and count but no buffer, so every later lock of
  // it fails.
  host::gfx::Device* dev = Gfx_Device();
  if (dev) {
    host::gfx::VertexBuffer* vb = nullptr;
    // Stride times count: four VERTEX_2D vertices need 4 × 28 = 112 bytes.
    const uint32_t bytes = Polygon_TypeStride(type) * static_cast<uint32_t>(vertex_count);
    if (dev->create_vertex_buffer(bytes, host::gfx::kUsageWriteOnly | host::gfx::kUsageSoftwareProcessing,
                                  Polygon_TypeFvf(type), Pool::SystemMem, &vb) == Result::Ok) {
      void* p = nullptr;
      // One lock and unlock records the buffer's address in last_pointer. If locking fails, p
      // stays null but the buffer is kept.
      if (vb->lock(0, 0, &p) == Result::Ok) vb->unlock();
      s.buffer = vb;
      s.last_pointer = p;
    }
  }
  s.type = type;
  s.vertex_count = vertex_count;
}

// A 2D polygon of at least 4n vertices, allocated when polygon_no is -1. A refill
// that would run past the polygon's vertices, or that names a polygon of another
// type, is refused (-1) so no write leaves the buffer.
int16_t Take2D(int32_t n, int16_t polygon_no) {
  if (n <= 0) return -1;
  if (polygon_no == -1) return Polygon_Alloc(4 * n, VERTEX_TYPE_2D);
  const PolygonSlot* s = Polygon_GetSlot(polygon_no);
  if (!s || s->type != VERTEX_TYPE_2D || s->vertex_count < 4 * n) return -1;
  return polygon_no;
}

// A texture of no size (what a picture that could not be read reports) maps to 0
// rather than to the infinities a division by 0 would hand the rasterizer.
QuadRect UvOf(FloatPair src, FloatPair size, FloatPair tex) {
  // With src (32, 0), size (32, 32) and a 256 × 256 texture, the result is (0.125, 0, 0.25,
  // 0.125).
  const auto per = [](float v, float t) { return t != 0.0f ? v / t : 0.0f; };
  return {per(src.x, tex.x), per(src.y, tex.y), per(src.x + size.x, tex.x), per(src.y + size.y, tex.y)};
}

void SetQuad3D(VERTEX_3D* v, const QuadRect& r, const QuadRect& uv, uint32_t color, float z) {
  // Same corner order as Polygon_SetQuadPos: left-bottom, left-top, right-bottom, right-top.
  Polygon_SetVertex3D(&v[0], r.left, r.bottom, z, color, uv.left, uv.bottom);
  Polygon_SetVertex3D(&v[1], r.left, r.top, z, color, uv.left, uv.top);
  Polygon_SetVertex3D(&v[2], r.right, r.bottom, z, color, uv.right, uv.bottom);
  Polygon_SetVertex3D(&v[3], r.right, r.top, z, color, uv.right, uv.top);
}

void FillTextureQuad(VERTEX_3D* v, int16_t texture_no) {
  // A width of 256 gives hw 128.5. The UVs are pulled 0.002 in from each edge of the texture.
  const float hw = static_cast<float>(Texture_GetWidth(texture_no) / 2) + 0.5f;
  const float hh = static_cast<float>(Texture_GetHeight(texture_no) / 2) + 0.5f;
  Polygon_SetVertex3D(&v[0], -hw, hh, 0.0f, kWhite, 0.002f, 0.002f);
  Polygon_SetVertex3D(&v[1], -hw, -hh, 0.0f, kWhite, 0.002f, 0.998f);
  Polygon_SetVertex3D(&v[2], hw, hh, 0.0f, kWhite, 0.998f, 0.002f);
  Polygon_SetVertex3D(&v[3], hw, -hh, 0.0f, kWhite, 0.998f, 0.998f);
}

// One fixed screen quad: corners as given (already on the pixel grid), white, rhw 1.
void FixedQuad(VERTEX_2D* v, const QuadRect& r, const QuadRect& uv) {
  Polygon_SetQuadPos(v, r);
  Polygon_SetQuadUvPtr(v, uv);
  for (int i = 0; i < 4; ++i) {
    v[i].rhw = 1.0f;
    v[i].color = kWhite;
  }
}

void BuildFixed() {
  for (int i = 0; i < POLYGON_FIXED_COUNT; ++i) {
    PolygonSlot& s = g_PolygonManager.fixed[i];
    // Fixed slot 2 holds twelve vertices for the three pieces of the bar; every other fixed slot
    // holds one quad.
    CreateBuffer(s, i == 2 ? 12 : 4, VERTEX_TYPE_2D);
    // Slot i is polygon -10 - i, so fixed[2] is polygon -12. Polygon_GetSlot maps the number back
    // the same way.
    s.own_no = static_cast<int16_t>(POLYGON_FIXED_FIRST - i);
    s.in_use = 1;
  }
  const QuadRect full{0, 0, 1, 1};
  struct Fixed {
    QuadRect r, uv;
  };
  // One row per fixed slot, indexed like i. Row 2 stays empty because the bar is written
  // separately below.
  const Fixed quads[] = {
      {{0, 0, 31, 31}, full},
      {{0, 0, 639, 479}, full},
      {},  // the bar: three quads, below
      {{192, 112, 448, 222}, {0, 0, 1, 109.0f / 256}},
      {{0, 0, 64, 32}, {0, 110.0f / 256, 78.0f / 256, 135.0f / 256}},
      {{0, 0, 64, 32}, {0, 136.0f / 256, 78.0f / 256, 161.0f / 256}},
  };
  for (int i = 0; i < POLYGON_FIXED_COUNT; ++i) {
    const int16_t no = static_cast<int16_t>(POLYGON_FIXED_FIRST - i);
    auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(no));
    // A fixed slot without a buffer is skipped.
    if (!v) continue;
    if (i == 2) {
      // The left piece ends and the middle one begins at 63.5, and the middle ends at 607.5, so
      // the pieces meet without a gap.
      FixedQuad(v, {-0.5f, 0, 63.5f, 32}, {0, 0, 1, 0.5f});
      FixedQuad(v + 4, {63.5f, 0, 607.5f, 32}, {0, 0.5f, 0.5f, 1});
      FixedQuad(v + 8, {607.5f, 0, 639.5f, 32}, {0.5f, 0.5f, 1, 1});
    } else {
      FixedQuad(v, quads[i].r, quads[i].uv);
    }
    Polygon_Unlock(no);
  }
}

}  // namespace

uint32_t Polygon_TypeStride(int32_t type) {
  switch (type) {
    case VERTEX_TYPE_2D: return sizeof(VERTEX_2D);
    case VERTEX_TYPE_3D: return sizeof(VERTEX_3D);
    case VERTEX_TYPE_3D_NORMAL: return sizeof(VERTEX_3D_NORMAL);
    // For an unknown type CreateBuffer asks for zero bytes, and Polygon_Write refuses any nonzero
    // size.
    default: return 0;
  }
}

uint32_t Polygon_TypeFvf(int32_t type) {
  switch (type) {
    case VERTEX_TYPE_2D: return host::gfx::kFvfScreenColorTex;
    case VERTEX_TYPE_3D: return host::gfx::kFvfWorldColorTex;
    case VERTEX_TYPE_3D_NORMAL: return host::gfx::kFvfWorldNormalTex;
    default: return 0;
  }
}

void Polygon_Construct() {
  // Clears every slot, fixed ones included, without releasing any buffer, and restarts the
  // numbering at 0.
  for (PolygonSlot& s : g_PolygonManager.slots) ClearSlot(s);
  for (PolygonSlot& s : g_PolygonManager.fixed) ClearSlot(s);
  g_PolygonManager.next_no = 0;
  g_PolygonManager.wrapped = 0;
}

int16_t Polygon_Alloc(int32_t vertex_count, int32_t type) {
  PolygonManager& m = g_PolygonManager;
  int no = -1;
  // Sequential phase. After number 4095 is handed out, next_no reaches 4096 and wrapped is set;
  // every later call searches for a free slot.
  if (m.wrapped == 0) {
    no = m.next_no++;
    if (m.next_no >= POLYGON_MAX) m.wrapped = 1;
  } else {
    for (int i = 0; i < POLYGON_MAX; ++i) {
      if (m.slots[i].in_use == 0) {
        no = i;
        break;
      }
    }
    // Returns -1 when every ordinary slot is in use.
    if (no < 0) return -1;
  }
  PolygonSlot& s = m.slots[no];
  if (s.buffer) ReleaseSlot(s);  // a sequential number whose slot was never freed
  CreateBuffer(s, vertex_count, type);
  s.in_use = 1;
  s.own_no = static_cast<int16_t>(no);
  return static_cast<int16_t>(no);
}

PolygonSlot* Polygon_GetSlot(int16_t polygon_no) {
  // 0 to 4095 are ordinary slots, and -10 to -15 are fixed ones (-12 gives fixed[2]). Every other
  // number, -1 included, gives null.
  if (polygon_no >= 0 && polygon_no < POLYGON_MAX) return &g_PolygonManager.slots[polygon_no];
  if (polygon_no <= POLYGON_FIXED_FIRST && polygon_no > POLYGON_FIXED_FIRST - POLYGON_FIXED_COUNT)
    return &g_PolygonManager.fixed[POLYGON_FIXED_FIRST - polygon_no];
  return nullptr;
}

void* Polygon_Lock(int16_t polygon_no) {
  PolygonSlot* s = Polygon_GetSlot(polygon_no);
  if (!s || !s->buffer) return nullptr;
  void* p = nullptr;
  // The address is kept in last_pointer. A non-null result must be matched by Polygon_Unlock, as
  // every builder here does.
  if (s->buffer->lock(0, 0, &p) != Result::Ok) return nullptr;
  s->last_pointer = p;
  return p;
}

void Polygon_Unlock(int16_t polygon_no) {
  PolygonSlot* s = Polygon_GetSlot(polygon_no);
  if (s && s->buffer) s->buffer->unlock();
}

int32_t Polygon_GetVertexCount(int16_t polygon_no) {
  const PolygonSlot* s = Polygon_GetSlot(polygon_no);
  return s ? s->vertex_count : 0;
}

void Polygon_Write(int16_t polygon_no, const void* data, int32_t type, uint32_t bytes) {
  const PolygonSlot* s = Polygon_GetSlot(polygon_no);
  if (!s || s->type != type || !data) return;
  // A four-vertex 2D slot takes at most 112 bytes; a request for 113 is refused.
  if (bytes > Polygon_TypeStride(type) * static_cast<uint32_t>(s->vertex_count)) return;
  void* p = Polygon_Lock(polygon_no);
  if (!p) return;
  std::memcpy(p, data, bytes);
  Polygon_Unlock(polygon_no);
}

void Polygon_Free(int16_t polygon_no) {
  // Fixed numbers are ignored. Only an in_use of 1 is cleared; any other value is left as it is.
  if (polygon_no < 0 || polygon_no >= POLYGON_MAX) return;
  PolygonSlot& s = g_PolygonManager.slots[polygon_no];
  ReleaseSlot(s);
  if (s.in_use == 1) s.in_use = 0;
}

void Polygon_FreeAll() {
  // Only ordinary slots are freed. next_no is not reset, so Polygon_Alloc carries on from where it
  // was.
  for (PolygonSlot& s : g_PolygonManager.slots) {
    if (s.in_use) {
      ReleaseSlot(s);
      if (s.in_use == 1) s.in_use = 0;
    }
  }
}

void Polygon_InitScene() {
  PolygonManager& m = g_PolygonManager;
  m.next_no = 0;
  m.wrapped = 0;
  for (PolygonSlot& s : m.slots) ClearSlot(s);
  // The fixed quads are built only once. After Polygon_ClearFixed drops their in_use, the next
  // scene builds them again.
  if (m.fixed[0].in_use == 0) BuildFixed();
}

void Polygon_ClearFixed() {
  for (PolygonSlot& s : g_PolygonManager.fixed)
    if (s.in_use == 1) s.in_use = 0;
}

void Polygon_ReleaseFixed() {
  // Releases the buffers but keeps in_use, so Polygon_InitScene does not rebuild the fixed quads.
  for (PolygonSlot& s : g_PolygonManager.fixed) ReleaseSlot(s);
}

// ---- 2D builders

int16_t Polygon_FillQuads(const QuadRect* rects, const QuadRect* uvs, uint32_t color, int32_t n,
                          int16_t polygon_no) {
  // Take2D either allocates 4n vertices or checks that the named polygon is 2D and holds them; -1
  // is passed back on refusal.
  const int16_t no = Take2D(n, polygon_no);
  if (no < 0) return no;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(no));
  // If the lock fails the number is still returned, with its vertices unwritten.
  if (!v) return no;
  for (int32_t k = 0; k < n; ++k, v += 4) {
    const QuadRect& r = rects[k];
    // The inclusive pixel rectangle is widened by half a pixel on each side: {0, 0, 31, 31}
    // becomes -0.5 to 31.5, covering 32 pixels.
    Polygon_SetQuadPos(v, {r.left - 0.5f, r.top - 0.5f, r.right + 0.5f, r.bottom + 0.5f});
    // A null uvs leaves the UVs already in the buffer untouched.
    if (uvs) Polygon_SetQuadUvPtr(v, uvs[k]);
    for (int i = 0; i < 4; ++i) {
      v[i].color = color;
      v[i].rhw = 1.0f;
    }
  }
  Polygon_Unlock(no);
  return no;
}

int16_t Polygon_CreateRect(float left, float top, float right, float bottom) {
  const QuadRect r{left, top, right, bottom};
  // The UVs stop 0.0001 short of each texture edge.
  const QuadRect uv{0.0001f, 0.0001f, 0.9999f, 0.9999f};
  return Polygon_FillQuads(&r, &uv, kWhite, 1, -1);
}

int16_t Polygon_CreateSprite(FloatPair src, FloatPair size, FloatPair tex_size, int32_t flags,
                             int16_t polygon_no) {
  const int16_t no = Take2D(1, polygon_no);
  if (no < 0) return no;
  QuadRect uv = UvOf(src, size, tex_size);
  // Bit 1 mirrors the picture left to right and bit 2 top to bottom, by swapping the UV edges.
  if (flags & 1) std::swap(uv.left, uv.right);
  if (flags & 2) std::swap(uv.top, uv.bottom);
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(no));
  if (!v) return no;
  // The unit square at 0..1 stands until Object_BuildQuad2D writes the object's real corners.
  FixedQuad(v, {0, 0, 1, 1}, uv);
  Polygon_Unlock(no);
  return no;
}

void Polygon_SetSprite(int16_t polygon_no, FloatPair src, FloatPair size, FloatPair tex_size, int32_t flags) {
  if (polygon_no == -1) return;  // refills only; never allocates
  Polygon_CreateSprite(src, size, tex_size, flags, polygon_no);
}

int16_t Polygon_CreateQuadsFromRects(const QuadRect* rects, const FloatPair* src, const FloatPair* size,
                                     FloatPair tex_size, int32_t n, int16_t polygon_no) {
  if (n <= 0) return -1;
  QuadRect uv_stack[16];
  // Up to sixteen quads use the stack array; more are put on the heap and deleted after the fill.
  QuadRect* uvs = n <= 16 ? uv_stack : new QuadRect[static_cast<size_t>(n)];
  for (int32_t k = 0; k < n; ++k) uvs[k] = UvOf(src[k], size[k], tex_size);
  const int16_t no = Polygon_FillQuads(rects, uvs, kWhite, n, polygon_no);
  if (uvs != uv_stack) delete[] uvs;
  return no;
}

int16_t Polygon_CreateQuads(const FloatPair* pos, const FloatPair* src, const FloatPair* size,
                            FloatPair tex_size, int32_t n, int16_t polygon_no) {
  if (n <= 0) return -1;
  QuadRect r_stack[16];
  QuadRect* rects = n <= 16 ? r_stack : new QuadRect[static_cast<size_t>(n)];
  for (int32_t k = 0; k < n; ++k)
    rects[k] = {pos[k].x, pos[k].y, pos[k].x + size[k].x - 1, pos[k].y + size[k].y - 1};
  const int16_t no = Polygon_CreateQuadsFromRects(rects, src, size, tex_size, n, polygon_no);
  if (rects != r_stack) delete[] rects;
  return no;
}

void Polygon_SetQuadPos(VERTEX_2D* v, const QuadRect& r) {
  Polygon_SetVertexPos(&v[0], r.left, r.bottom, 0.0f);
  Polygon_SetVertexPos(&v[1], r.left, r.top, 0.0f);
  Polygon_SetVertexPos(&v[2], r.right, r.bottom, 0.0f);
  Polygon_SetVertexPos(&v[3], r.right, r.top, 0.0f);
}

void Polygon_SetQuadUvPtr(VERTEX_2D* v, const QuadRect& uv) {
  Polygon_SetVertexUv(&v[0], uv.left, uv.bottom);
  Polygon_SetVertexUv(&v[1], uv.left, uv.top);
  Polygon_SetVertexUv(&v[2], uv.right, uv.bottom);
  Polygon_SetVertexUv(&v[3], uv.right, uv.top);
}

void Polygon_SetQuadUv(int16_t polygon_no, const QuadRect& uv) {
  // Only an existing 2D polygon of at least four vertices is rewritten, and only its first quad.
  if (Take2D(1, polygon_no) < 0 || polygon_no == -1) return;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(polygon_no));
  if (!v) return;
  Polygon_SetQuadUvPtr(v, uv);
  Polygon_Unlock(polygon_no);
}

void Polygon_SetUvRect(int16_t polygon_no, FloatPair src, FloatPair size, FloatPair tex_size) {
  Polygon_SetQuadUv(polygon_no, UvOf(src, size, tex_size));
}

void Polygon_RotateUv(int16_t polygon_no) {
  if (Take2D(1, polygon_no) < 0 || polygon_no == -1) return;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(polygon_no));
  if (!v) return;
  // 0 left-bottom, 1 left-top, 2 right-bottom, 3 right-top.
  const float lb[2] = {v[0].u, v[0].v};
  Polygon_SetVertexUv(&v[0], v[1].u, v[1].v);
  Polygon_SetVertexUv(&v[1], v[3].u, v[3].v);
  Polygon_SetVertexUv(&v[3], v[2].u, v[2].v);
  Polygon_SetVertexUv(&v[2], lb[0], lb[1]);
  Polygon_Unlock(polygon_no);
}

// ---- 3D builders

int16_t Polygon_Create3DRect(float xa, float ya, float xb, float yb) {
  const int16_t no = Polygon_Alloc(4, VERTEX_TYPE_3D);
  if (no < 0) return no;
  auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(no));
  if (!v) return no;
  // Every vertex lies at z 1.0, and the UVs stop 0.001 short of each edge.
  Polygon_SetVertex3D(&v[0], xa, yb, 1.0f, kWhite, 0.001f, 0.001f);
  Polygon_SetVertex3D(&v[1], xa, ya, 1.0f, kWhite, 0.001f, 0.999f);
  Polygon_SetVertex3D(&v[2], xb, yb, 1.0f, kWhite, 0.999f, 0.001f);
  Polygon_SetVertex3D(&v[3], xb, ya, 1.0f, kWhite, 0.999f, 0.999f);
  Polygon_Unlock(no);
  return no;
}

int16_t Polygon_Create3DQuads(const FloatPair* pos, const FloatPair* src, const FloatPair* size,
                              FloatPair tex_size, int32_t n) {
  if (n <= 0) return -1;
  const int16_t no = Polygon_Alloc(4 * n, VERTEX_TYPE_3D);
  if (no < 0) return no;
  auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(no));
  if (!v) return no;
  for (int32_t k = 0; k < n; ++k, v += 4) {
    const QuadRect uv = UvOf(src[k], size[k], tex_size);
    // Here y grows upward: pos (0, 100) with size (32, 16) gives top 100 and bottom 84. The vertex
    // order (left-top first) differs from SetQuad3D's.
    const float top = pos[k].y, bottom = pos[k].y - size[k].y;
    const float l = pos[k].x, r = pos[k].x + size[k].x;
    Polygon_SetVertex3D(&v[0], l, top, 1.0f, kWhite, uv.left, uv.top);
    Polygon_SetVertex3D(&v[1], l, bottom, 1.0f, kWhite, uv.left, uv.bottom);
    Polygon_SetVertex3D(&v[2], r, top, 1.0f, kWhite, uv.right, uv.top);
    Polygon_SetVertex3D(&v[3], r, bottom, 1.0f, kWhite, uv.right, uv.bottom);
  }
  Polygon_Unlock(no);
  return no;
}

int16_t Polygon_Create3DQuadsUv(const QuadRect* rects, const QuadRect* uvs, uint32_t color, int32_t n) {
  if (n <= 0) return -1;
  const int16_t no = Polygon_Alloc(4 * n, VERTEX_TYPE_3D);
  if (no < 0) return no;
  auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(no));
  if (!v) return no;
  // uvs must hold n entries as well as rects.
  for (int32_t k = 0; k < n; ++k, v += 4) SetQuad3D(v, rects[k], uvs[k], color, 1.0f);
  Polygon_Unlock(no);
  return no;
}

int16_t Polygon_Create3DTextureQuad(int16_t texture_no) {
  const int16_t no = Polygon_Alloc(4, VERTEX_TYPE_3D);
  // The number is returned even when nothing could be written into it.
  if (no >= 0) Polygon_Set3DTextureQuad(no, texture_no);
  return no;
}

void Polygon_Set3DTextureQuad(int16_t polygon_no, int16_t texture_no) {
  const PolygonSlot* s = Polygon_GetSlot(polygon_no);
  // Only a 3D polygon of at least four vertices is filled, since FillTextureQuad writes four
  // VERTEX_3D.
  if (!s || s->type != VERTEX_TYPE_3D || s->vertex_count < 4) return;
  auto* v = static_cast<VERTEX_3D*>(Polygon_Lock(polygon_no));
  if (!v) return;
  FillTextureQuad(v, texture_no);
  Polygon_Unlock(polygon_no);
}

// ---- vertex writers

void Polygon_SetVertex2D(VERTEX_2D* v, float x, float y, float z, float rhw, uint32_t color, float u,
                         float tv) {
  *v = {x, y, z, rhw, color, u, tv};
}
void Polygon_SetVertexAlpha(VERTEX_2D* v, uint8_t alpha) {
  // Replaces the top byte only: 0x80FF0000 with alpha 0x40 becomes 0x40FF0000.
  v->color = (v->color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}
void Polygon_SetVertexColor(VERTEX_2D* v, uint8_t r, uint8_t g, uint8_t b) {
  // Keeps the alpha byte: 0x80000000 with (0x12, 0x34, 0x56) becomes 0x80123456.
  v->color =
      (v->color & 0xFF000000u) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}
void Polygon_SetVertexArgb(VERTEX_2D* v, uint32_t color) { v->color = color; }
void Polygon_SetVertexUv(VERTEX_2D* v, float u, float tv) {
  v->u = u;
  v->v = tv;
}
void Polygon_SetVertex3D(VERTEX_3D* v, float x, float y, float z, uint32_t color, float u, float tv) {
  *v = {x, y, z, color, u, tv};
}
void Polygon_SetVertexAlpha3D(VERTEX_3D* v, uint8_t alpha) {
  v->color = (v->color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}
void Polygon_SetVertexColor3D(VERTEX_3D* v, uint8_t r, uint8_t g, uint8_t b) {
  v->color =
      (v->color & 0xFF000000u) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}
void Polygon_SetVertexUv3D(VERTEX_3D* v, float u, float tv) {
  v->u = u;
  v->v = tv;
}
void Polygon_SetVertexPos(VERTEX_2D* v, float x, float y, float z) {
  v->x = x;
  v->y = y;
  v->z = z;
}
void Polygon_SetVertexPos(VERTEX_3D* v, float x, float y, float z) {
  v->x = x;
  v->y = y;
  v->z = z;
}
