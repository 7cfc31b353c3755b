/*
 * Hands out 16-bit index buffers from 256 per-scene slots and keeps two fixed quad lists that
 * survive scene changes. CreateBuffer asks the graphics device for room for three 16-bit indices
 * per triangle and Fill copies indices in through a lock; the public functions pick the slot and
 * the data. IndexBuf_InitScene forgets the per-scene slots and builds the fixed lists once,
 * IndexBuf_FreeAll releases per-scene buffers, and IndexBuf_ClearFixed with IndexBuf_ReleaseFixed
 * let the fixed lists be dropped and rebuilt.
 */
#include "OBJECT/indexbuf.h"

#include <cstring>
#include <vector>

#include "OBJECT/gfx_device.h"

IndexBufPool g_IndexBufPool;

namespace {

using host::gfx::Result;

bool CreateBuffer(IndexBufSlot& s, int32_t triangle_count) {
  // The pointer is cleared and the count recorded before creation, so a missing device or a count
  // below 1 leaves a null buffer.
  s.buffer = nullptr;
  s.triangle_count = triangle_count;
  host::gfx::Device* dev = Gfx_Device();
  if (!dev || triangle_count <= 0) return false;
  // Three indices of two bytes each: 2 triangles ask for 12 bytes.
  return dev->create_index_buffer(static_cast<uint32_t>(triangle_count) * 6,
                                  host::gfx::kUsageWriteOnly | host::gfx::kUsageSoftwareProcessing,
                                  host::gfx::Format::Index16, host::gfx::Pool::SystemMem,
                                  &s.buffer) == Result::Ok;
}

void Fill(IndexBufSlot& s, const void* data, uint32_t bytes) {
  // A write that would not fit the recorded capacity is dropped whole rather than cut short.
  if (!s.buffer || bytes > static_cast<uint32_t>(s.triangle_count) * 6) return;
  void* p = nullptr;
  // A failed lock leaves the buffer unchanged.
  if (s.buffer->lock(0, 0, &p) != Result::Ok) return;
  std::memcpy(p, data, bytes);
  s.buffer->unlock();
}

void ReleaseSlot(IndexBufSlot& s) {
  if (s.buffer) s.buffer->release();
  s.buffer = nullptr;
}

}  // namespace

int16_t IndexBuf_Alloc(int32_t triangle_count) {
  // The first free slot wins, and -1 comes back once all 256 are taken; the slot is marked in use
  // even when the device made no buffer, leaving its buffer null.
  for (int i = 0; i < INDEXBUF_MAX; ++i) {
    IndexBufSlot& s = g_IndexBufPool.slots[i];
    if (s.in_use) continue;
    CreateBuffer(s, triangle_count);
    s.in_use = 1;
    return static_cast<int16_t>(i);
  }
  return -1;
}

int16_t IndexBuf_CreateQuadList(int32_t quad_count) {
  if (quad_count <= 0) return -1;
  std::vector<uint16_t> idx;
  idx.reserve(static_cast<size_t>(quad_count) * 6);
  for (int32_t k = 0; k < quad_count; ++k) {
    const auto b = static_cast<uint16_t>(4 * k);
    // Two triangles per quad over its four vertices: quad 1 gets 4,5,6 and 6,5,7.
    for (uint16_t o : {0, 1, 2, 2, 1, 3}) idx.push_back(static_cast<uint16_t>(b + o));
  }
  // Two triangles per quad sizes the buffer to exactly the indices built above.
  const int16_t no = IndexBuf_Alloc(2 * quad_count);
  if (no < 0) return no;
  IndexBuf_Write(no, idx.data(), static_cast<uint32_t>(idx.size() * sizeof(uint16_t)));
  return no;
}

void IndexBuf_Write(int16_t index_buffer_no, const void* data, uint32_t bytes) {
  // Only the 256 pool slots can be written here; -2 and -12 are filled by IndexBuf_InitScene
  // alone.
  if (index_buffer_no < 0 || index_buffer_no >= INDEXBUF_MAX || !data) return;
  Fill(g_IndexBufPool.slots[index_buffer_no], data, bytes);
}

IndexBufSlot* IndexBuf_GetSlot(int16_t index_buffer_no) {
  if (index_buffer_no == INDEXBUF_QUAD) return &g_IndexBufPool.quad;
  if (index_buffer_no == INDEXBUF_QUAD3) return &g_IndexBufPool.quad3;
  if (index_buffer_no < 0 || index_buffer_no >= INDEXBUF_MAX) return nullptr;
  IndexBufSlot& s = g_IndexBufPool.slots[index_buffer_no];
  return s.in_use ? &s : nullptr;
}

void IndexBuf_FreeAll() {
  for (IndexBufSlot& s : g_IndexBufPool.slots) {
    if (!s.in_use) continue;
    ReleaseSlot(s);
    // Only an in_use of exactly 1 is cleared.
    if (s.in_use == 1) s.in_use = 0;
  }
}

void IndexBuf_InitScene() {
  IndexBufPool& p = g_IndexBufPool;
  for (IndexBufSlot& s : p.slots) {
    if (s.in_use == 1) s.in_use = 0;
    // Pointers are forgotten without release; per-scene buffers are released by IndexBuf_FreeAll.
    s.buffer = nullptr;
    s.triangle_count = 0;
  }
  // The fixed lists are built once and come back only after IndexBuf_ClearFixed cleared their
  // flag.
  if (p.quad.in_use) return;
  // Triangles 0,1,2 and 3,1,2; quad3 repeats this for vertices 4..7 and 8..11.
  static const uint16_t kQuad[] = {0, 1, 2, 3, 1, 2};
  static const uint16_t kQuad3[] = {0, 1, 2, 3, 1, 2, 4, 5, 6, 7, 5, 6, 8, 9, 10, 11, 9, 10};
  CreateBuffer(p.quad, 2);
  Fill(p.quad, kQuad, sizeof kQuad);
  p.quad.in_use = 1;
  CreateBuffer(p.quad3, 6);
  Fill(p.quad3, kQuad3, sizeof kQuad3);
  p.quad3.in_use = 1;
}

void IndexBuf_ClearFixed() {
  // Clears only the flags, so the next IndexBuf_InitScene rebuilds the lists; the buffers
  // themselves are freed by IndexBuf_ReleaseFixed.
  if (g_IndexBufPool.quad.in_use == 1) g_IndexBufPool.quad.in_use = 0;
  if (g_IndexBufPool.quad3.in_use == 1) g_IndexBufPool.quad3.in_use = 0;
}

void IndexBuf_ReleaseFixed() {
  ReleaseSlot(g_IndexBufPool.quad);
  ReleaseSlot(g_IndexBufPool.quad3);
}
