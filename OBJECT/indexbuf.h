// The index-buffer pool: 256 quad lists handed out per scene and two fixed lists
// (-2 one quad, -12 three quads) that live for the whole program.
#pragma once
#include <cstdint>

#include "host/gfx/device.h"

constexpr int INDEXBUF_MAX = 256;
constexpr int16_t INDEXBUF_QUAD = -2;
constexpr int16_t INDEXBUF_QUAD3 = -12;

struct IndexBufSlot {
  host::gfx::IndexBuffer* buffer;
  int32_t triangle_count;
  int16_t in_use;
};

struct IndexBufPool {
  IndexBufSlot slots[INDEXBUF_MAX];
  IndexBufSlot quad;   // -2
  IndexBufSlot quad3;  // -12
};
extern IndexBufPool g_IndexBufPool;

int16_t IndexBuf_Alloc(int32_t triangle_count);
int16_t IndexBuf_CreateQuadList(int32_t quad_count);
void IndexBuf_Write(int16_t index_buffer_no, const void* data, uint32_t bytes);
// The slot of 0..255 while it is in use, or of -2 and -12; null for every other number.
IndexBufSlot* IndexBuf_GetSlot(int16_t index_buffer_no);
void IndexBuf_FreeAll();
void IndexBuf_InitScene();
void IndexBuf_ClearFixed();
void IndexBuf_ReleaseFixed();
