/*
 * Records each list drawn into a target as one array of 32-bit words, one range per call, and
 * compares it call by call with the list last recorded for that target. begin opens a list with
 * the clear, draw appends a call, and add holds matching calls back; once the held calls reach the
 * kept prefix, restore copies the kept pixels in instead of drawing them. The first differing
 * call, or close, runs what is held and keeps the target's pixels for the longest shared prefix.
 */
#include "host/gfx/frame_cache.h"

#include <algorithm>
#include <cstring>

namespace host::gfx {

namespace {

// Low word first, then high, so pointers and versions compare word by word.
void put(std::vector<uint32_t>& w, uint64_t v) {
  w.push_back(static_cast<uint32_t>(v));
  w.push_back(static_cast<uint32_t>(v >> 32));
}

}  // namespace

FrameCache::Entry& FrameCache::entry_for(const Surface* t) {
  const SurfaceDesc d = t->desc();
  Entry* e = nullptr;
  // Matched by surface address; a new entry is added while fewer than kEntries exist, else the
  // least recently used one is taken.
  for (Entry& x : entries)
    if (x.target == t) e = &x;
  if (!e && entries.size() < kEntries) e = &entries.emplace_back();
  if (!e)
    e = &*std::min_element(entries.begin(), entries.end(),
                           [](const Entry& a, const Entry& b) { return a.used < b.used; });
  // Another surface, size, format or pitch makes the old list and pixels useless, so the entry
  // starts empty.
  if (e->target != t || e->desc.width != d.width || e->desc.height != d.height ||
      e->desc.format != d.format || e->pitch != t->pitch()) {
    *e = Entry{};
    e->target = t;
    e->desc = d;
    e->pitch = t->pitch();
  }
  e->used = ++clock;
  return *e;
}

bool FrameCache::matches(uint32_t i) const {
  // A call past the end of the last list never matches; equal means same length and same words,
  // the texture's version included.
  if (i >= open->last.calls.size()) return false;
  const Call& a = list.calls[i];
  const Call& b = open->last.calls[i];
  return a.end - a.begin == b.end - b.begin &&
         std::memcmp(list.words.data() + a.begin, open->last.words.data() + b.begin,
                     (a.end - a.begin) * sizeof(uint32_t)) == 0;
}

raster::Target FrameCache::raster_target() {
  Surface* t = target.get();
  // raw() reads the storage without settling the held-back frame, which is what is being drawn
  // here.
  return {t->raw(), t->pitch(), t->desc().width, t->desc().height, t->desc().format};
}

void FrameCache::run(Device& d, const Held& h) {
  raster::Target rt = raster_target();
  if (h.clear) {
    // Clear words are tag, colour, width, height, format and pitch, so w[1] is the colour.
    const uint32_t* w = list.words.data() + list.calls[h.index].begin;
    raster::fill_rect(rt, 0, 0, static_cast<int32_t>(rt.width), static_cast<int32_t>(rt.height), w[1]);
  } else {
    std::vector<raster::Vertex> v(h.vertex_count);
    if (!v.empty()) std::memcpy(v.data(), list.words.data() + h.vertices, v.size() * sizeof(raster::Vertex));
    const uint32_t skipped =
        d.rasterize(rt, h.state, h.texture.get(), v, list.words.data() + h.tris, h.tri_count, h.clip_space);
    // Stored in the call so that a later restore can report the skips without drawing.
    list.calls[h.index].skipped = skipped;
  }
  target->touch();
}

void FrameCache::keep(uint32_t at) {
  Surface* t = target.get();
  const size_t n = static_cast<size_t>(t->pitch()) * t->desc().height;
  // pitch * height bytes, the whole storage; these pixels stand for calls [0, at).
  open->pixels.assign(t->raw(), t->raw() + n);
  open->kept = at;
}

// The kept pixels stand for the calls before open->kept, which are all as before.
void FrameCache::restore(Device& d) {
  Surface* t = target.get();
  if (!open->pixels.empty()) std::memcpy(t->raw(), open->pixels.data(), open->pixels.size());
  t->touch();
  uint32_t skipped = 0;
  for (uint32_t k = 0; k < open->kept; ++k) {
    list.calls[k].skipped = open->last.calls[k].skipped;
    skipped += list.calls[k].skipped;
  }
  // Example: kept = 3 covers the clear and two draws, so two draws count as cached.
  d.cached_draws_ += open->kept - 1;  // the clear is no draw
  if (skipped) d.report_skipped_triangles(skipped);
  held.clear();
  restored = true;
}

// Call i is the first that differs from the last list (or the list ended there):
// what is held back is drawn and the pixels before call i are kept for the next.
void FrameCache::diverge(Device& d, uint32_t i) {
  same = false;
  for (const Held& h : held) run(d, h);
  held.clear();
  if (i <= 1) {
    // Nothing but the clear: filling the target again is cheaper than copying it.
    open->kept = 0;
    open->pixels.clear();
  } else if (!(restored && i == open->kept)) {
    keep(i);
  }
}

// A call just put at the end of the list, with what drawing it takes.
void FrameCache::add(Device& d, Held h) {
  h.index = static_cast<uint32_t>(list.calls.size() - 1);
  if (same) {
    if (matches(h.index)) {
      held.push_back(std::move(h));
      // kept 0 never triggers this, as index + 1 is at least 1; with kept = 3 it restores once
      // calls 0, 1 and 2 are held.
      if (!restored && open->kept == held.back().index + 1) restore(d);
      return;
    }
    diverge(d, h.index);
  }
  run(d, h);
}

void FrameCache::begin(Device& d, Surface* t, uint32_t argb) {
  close(d);
  open = &entry_for(t);
  target = Ref<Surface>::share(t);
  list.words.clear();
  list.calls.clear();
  held.clear();
  same = true;
  restored = false;
  const uint32_t begin = 0;
  // Tag 0 marks a clear and 1 a draw, so the two never compare equal.
  list.words.insert(list.words.end(), {0u, argb, t->desc().width, t->desc().height,
                                       static_cast<uint32_t>(t->desc().format), t->pitch()});
  list.calls.push_back({begin, static_cast<uint32_t>(list.words.size()), 0});
  Held h;
  h.clear = true;
  add(d, std::move(h));
}

void FrameCache::draw(Device& d, const raster::State& st, bool clip_space, Texture* tex,
                      const std::vector<raster::Vertex>& v, const std::vector<uint32_t>& tris) {
  std::vector<uint32_t>& w = list.words;
  const auto begin = static_cast<uint32_t>(w.size());
  w.push_back(1u);
  const raster::StateKey key = raster::state_key(st);
  w.insert(w.end(), key.begin(), key.end());
  w.push_back(clip_space ? 1u : 0u);
  Surface* level = tex ? tex->level(0) : nullptr;
  // The level's address and its version together name the texture's contents.
  put(w, reinterpret_cast<uintptr_t>(level));
  put(w, level ? level->version() : 0);
  w.push_back(level ? level->desc().width : 0);
  w.push_back(level ? level->desc().height : 0);
  w.push_back(level ? static_cast<uint32_t>(level->desc().format) : 0);
  w.push_back(static_cast<uint32_t>(v.size()));
  w.push_back(static_cast<uint32_t>(tris.size()));
  Held h;
  h.state = st;
  h.clip_space = clip_space;
  // Held with a reference so the texture lives until the held draw runs.
  h.texture = Ref<Texture>::share(tex);
  h.vertex_count = static_cast<uint32_t>(v.size());
  // Offsets rather than pointers, since later pushes may move the words.
  h.vertices = static_cast<uint32_t>(w.size());
  static_assert(sizeof(raster::Vertex) % 4 == 0);
  w.resize(w.size() + v.size() * sizeof(raster::Vertex) / 4);
  if (!v.empty()) std::memcpy(w.data() + h.vertices, v.data(), v.size() * sizeof(raster::Vertex));
  h.tris = static_cast<uint32_t>(w.size());
  h.tri_count = static_cast<uint32_t>(tris.size() / 3);
  w.insert(w.end(), tris.begin(), tris.end());
  list.calls.push_back({begin, static_cast<uint32_t>(w.size()), 0});
  add(d, std::move(h));
}

void FrameCache::close(Device& d) {
  if (!open) return;
  // A list that stayed the same to its end is drawn, and its pixels are kept for all of it.
  if (same) diverge(d, static_cast<uint32_t>(list.calls.size()));
  open->last.words.swap(list.words);
  open->last.calls.swap(list.calls);
  open = nullptr;
  target.reset();
}

}  // namespace host::gfx
