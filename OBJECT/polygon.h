// The quad manager: vertex buffers of one quad or a batch of quads, handed out by
// number per scene, and the fixed screen quads of the system objects.
#pragma once
#include <cstdint>

#include "host/gfx/device.h"

constexpr int POLYGON_MAX = 4096;
constexpr int16_t POLYGON_FIXED_FIRST = -10;  // -10 .. -15
constexpr int POLYGON_FIXED_COUNT = 6;

enum PolygonType : int32_t { VERTEX_TYPE_2D = 1, VERTEX_TYPE_3D = 2, VERTEX_TYPE_3D_NORMAL = 3 };

// Vertex layouts; the colour is 0xAARRGGBB.
struct VERTEX_2D {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
struct VERTEX_3D {
  float x, y, z;
  uint32_t color;
  float u, v;
};
struct VERTEX_3D_NORMAL {
  float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(VERTEX_2D) == 28 && sizeof(VERTEX_3D) == 24 && sizeof(VERTEX_3D_NORMAL) == 32);

// (x, y) or (width, height).
struct FloatPair {
  float x, y;
};
// Pixel rectangle (inclusive corners) or texture rectangle (uL, vT, uR, vB).
struct QuadRect {
  float left, top, right, bottom;
};

struct PolygonSlot {
  host::gfx::VertexBuffer* buffer;
  int32_t type;
  int32_t vertex_count;
  int16_t in_use;
  int16_t own_no;
  void* last_pointer;
};

struct PolygonManager {
  PolygonSlot slots[POLYGON_MAX];
  PolygonSlot fixed[POLYGON_FIXED_COUNT];  // -10 .. -15
  int16_t next_no;
  int16_t wrapped;
};
extern PolygonManager g_PolygonManager;

// Stride and flexible vertex format of a vertex type (0 for unknown types).
uint32_t Polygon_TypeStride(int32_t type);
uint32_t Polygon_TypeFvf(int32_t type);

int16_t Polygon_Alloc(int32_t vertex_count, int32_t type);
PolygonSlot* Polygon_GetSlot(int16_t polygon_no);
void* Polygon_Lock(int16_t polygon_no);
void Polygon_Unlock(int16_t polygon_no);
int32_t Polygon_GetVertexCount(int16_t polygon_no);
void Polygon_Write(int16_t polygon_no, const void* data, int32_t type, uint32_t bytes);
void Polygon_Free(int16_t polygon_no);
void Polygon_FreeAll();
void Polygon_InitScene();
void Polygon_ClearFixed();
void Polygon_ReleaseFixed();
void Polygon_Construct();

// 2D builders (type 1). polygon -1 allocates a new polygon; another number refills it.
int16_t Polygon_FillQuads(const QuadRect* rects, const QuadRect* uvs, uint32_t color, int32_t n,
                          int16_t polygon_no);
int16_t Polygon_CreateRect(float left, float top, float right, float bottom);
int16_t Polygon_CreateSprite(FloatPair src, FloatPair size, FloatPair tex_size, int32_t flags,
                             int16_t polygon_no);
void Polygon_SetSprite(int16_t polygon_no, FloatPair src, FloatPair size, FloatPair tex_size, int32_t flags);
int16_t Polygon_CreateQuads(const FloatPair* pos, const FloatPair* src, const FloatPair* size,
                            FloatPair tex_size, int32_t n, int16_t polygon_no);
int16_t Polygon_CreateQuadsFromRects(const QuadRect* rects, const FloatPair* src, const FloatPair* size,
                                     FloatPair tex_size, int32_t n, int16_t polygon_no);
void Polygon_SetQuadPos(VERTEX_2D* v, const QuadRect& r);
void Polygon_SetQuadUvPtr(VERTEX_2D* v, const QuadRect& uv);
void Polygon_SetQuadUv(int16_t polygon_no, const QuadRect& uv);
void Polygon_SetUvRect(int16_t polygon_no, FloatPair src, FloatPair size, FloatPair tex_size);
void Polygon_RotateUv(int16_t polygon_no);

// 3D builders (type 2).
int16_t Polygon_Create3DRect(float xa, float ya, float xb, float yb);
int16_t Polygon_Create3DQuads(const FloatPair* pos, const FloatPair* src, const FloatPair* size,
                              FloatPair tex_size, int32_t n);
int16_t Polygon_Create3DQuadsUv(const QuadRect* rects, const QuadRect* uvs, uint32_t color, int32_t n);
int16_t Polygon_Create3DTextureQuad(int16_t texture_no);
void Polygon_Set3DTextureQuad(int16_t polygon_no, int16_t texture_no);

// Vertex writers on a locked buffer.
void Polygon_SetVertex2D(VERTEX_2D* v, float x, float y, float z, float rhw, uint32_t color, float u,
                         float tv);
void Polygon_SetVertexAlpha(VERTEX_2D* v, uint8_t alpha);
void Polygon_SetVertexColor(VERTEX_2D* v, uint8_t r, uint8_t g, uint8_t b);
void Polygon_SetVertexArgb(VERTEX_2D* v, uint32_t color);
void Polygon_SetVertexUv(VERTEX_2D* v, float u, float tv);
void Polygon_SetVertex3D(VERTEX_3D* v, float x, float y, float z, uint32_t color, float u, float tv);
void Polygon_SetVertexAlpha3D(VERTEX_3D* v, uint8_t alpha);
void Polygon_SetVertexColor3D(VERTEX_3D* v, uint8_t r, uint8_t g, uint8_t b);
void Polygon_SetVertexUv3D(VERTEX_3D* v, float u, float tv);
void Polygon_SetVertexPos(VERTEX_2D* v, float x, float y, float z);
void Polygon_SetVertexPos(VERTEX_3D* v, float x, float y, float z);
