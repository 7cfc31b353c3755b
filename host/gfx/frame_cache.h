// The device's frame cache (Device::set_frame_cache): the list of draws into a target
// since a clear of all of it, held back while it is the same, draw for draw, as the
// list drawn into that target before, and the pixels kept after the longest prefix
// the two lists share. Internal to talvin_host_gfx.
#pragma once
#include <cstdint>
#include <vector>

#include "host/gfx/device.h"
#include "host/gfx/raster.h"

namespace host::gfx {

struct FrameCache {
  // A call's words in the list are its key: all the rasterizer reads for it. A clear
  // is {0, colour, width, height, format, pitch}; a draw is {1, raster::state_key,
  // clip space, the texture's level 0 and its contents' number, size and format, the
  // vertex and triangle counts, the vertices after the transforms, the indices}.
  struct Call {
    uint32_t begin, end;  // its words in the list
    uint32_t skipped;     // triangles the rasterizer skipped when it drew the call
  };
  struct List {
    std::vector<uint32_t> words;
    std::vector<Call> calls;
  };
  // What one target was last drawn with, and its pixels after the first `kept` calls.
  struct Entry {
    const Surface* target = nullptr;  // compared, never followed
    SurfaceDesc desc;
    uint32_t pitch = 0;
    List last;
    std::vector<uint8_t> pixels;
    uint32_t kept = 0;  // 0: none kept
    uint64_t used = 0;
  };
  // A call of the open list not drawn yet.
  struct Held {
    uint32_t index = 0;
    bool clear = false;
    raster::State state;
    bool clip_space = false;
    Ref<Texture> texture;
    uint32_t vertices = 0, vertex_count = 0, tris = 0, tri_count = 0;  // word offsets and counts
  };
  static constexpr size_t kEntries = 4;

  std::vector<Entry> entries;
  Entry* open = nullptr;
  Ref<Surface> target;  // the open list's
  List list;
  std::vector<Held> held;
  bool same = false;      // every call so far as in open->last
  bool restored = false;  // the kept pixels are in the target
  uint64_t clock = 0;

  // A clear of the whole of t: ends the open list and starts t's.
  void begin(Device& d, Surface* t, uint32_t argb);
  // A draw into the open list's target (never one that tex reads): held back while the
  // list is as before, else drawn.
  void draw(Device& d, const raster::State& st, bool clip_space, Texture* tex,
            const std::vector<raster::Vertex>& v, const std::vector<uint32_t>& tris);
  // Ends the open list: what is held back is drawn, and the list is kept for the next.
  void close(Device& d);

 private:
  Entry& entry_for(const Surface* t);
  bool matches(uint32_t i) const;
  raster::Target raster_target();
  void run(Device& d, const Held& h);
  void keep(uint32_t at);
  void restore(Device& d);
  void diverge(Device& d, uint32_t i);
  void add(Device& d, Held h);
};

}  // namespace host::gfx
