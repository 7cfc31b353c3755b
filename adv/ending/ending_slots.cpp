// The ending's lookups, heroine and portraits, rolls, and the sprite slots with their
// shared loaded textures and work textures.
#include <algorithm>
#include <cstdint>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "adv/ending/ending_parts.h"
#include "platform/AppLog.h"

// ---- Time lookups -------------------------------------------------------------------

int Ending_FindRow(const int32_t* rows, int n, int stride, int32_t t) {
  if (n < 2) return -1;
  auto time = [&](int i) { return rows[i * stride]; };
  int lo = 0, hi = n - 2;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (t < time(mid + 1)) {
      if (t >= time(mid)) return mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return time(lo) <= t && t < time(lo + 1) ? lo : -1;
}

bool Ending_Keyframe(const int32_t* rows, int n, int cols, uint32_t held, int32_t t, int32_t* out) {
  const int i = Ending_FindRow(rows, n, cols, t);
  if (i < 0) {
    for (int c = 1; c < cols; ++c) out[c - 1] = (held >> c) & 1 ? ENDING_NO_PICTURE : 0;
    return false;
  }
  const int32_t* a = rows + i * cols;
  const int32_t* b = a + cols;
  const float f = static_cast<float>(t - a[0]) / static_cast<float>(b[0] - a[0]);
  for (int c = 1; c < cols; ++c)
    out[c - 1] = (held >> c) & 1 ? a[c] : static_cast<int32_t>(static_cast<float>(a[c]) + (b[c] - a[c]) * f);
  return true;
}

// ---- Heroine and portraits ----------------------------------------------------------

namespace {

// The game flags that name the heroine, tested in this order, and her index.
struct HeroineFlag {
  int32_t flag;
  int32_t heroine;
};
constexpr HeroineFlag kHeroineFlags[] = {{4, 0}, {5, 1}, {6, 2}, {7, 4}, {34, 6}, {35, 5}};
constexpr int32_t kNoHeroineFlag = 3;
constexpr int32_t kLossFlag = 2;

// The heroines' portraits by heroine index (6 is Sorrel's, in two versions).
constexpr uint16_t kHeroinePortrait[6] = {6212, 6213, 6214, 6215, 6216, 6217};
constexpr int32_t kPortraitWidth = 400, kPortraitU = 0, kPortraitV = 512, kPortraitX = 19;

EndingPortrait Portrait(uint16_t picture, int32_t height, int32_t y) {
  return {picture, kPortraitWidth, height, kPortraitU, kPortraitV, kPortraitX, y};
}

}  // namespace

int32_t Ending_HeroineIndex() {
  for (const HeroineFlag& h : kHeroineFlags)
    if (System_TestFlag(h.flag)) return h.heroine;
  return kNoHeroineFlag;
}

uint8_t Ending_Survivor() { return System_TestFlag(kLossFlag) ? 0 : 1; }

EndingPortrait Ending_PortraitFor(int32_t index, int32_t heroine, uint8_t survivor) {
  if (index >= 1 && index <= 6) {
    // The six heroines other than the chosen one, in heroine order.
    const int32_t h = index - 1 < heroine ? index - 1 : index;
    if (h == 4) return Portrait(kHeroinePortrait[4], 90, 134);
    if (h == 6) return Portrait(survivor ? 6219 : 6220, 90, 100);
    return Portrait(kHeroinePortrait[h], 50, 134);
  }
  switch (index) {
    case 7: return Portrait(6218, 50, 134);
    case 8: return Portrait(6221, 90, 100);
    case 9: return Portrait(6222, 50, 100);
    default: return {ENDING_NO_PICTURE, 0, 0, 0, 0, 0, 0};
  }
}

// ---- Rolls --------------------------------------------------------------------------

namespace {
constexpr int32_t kRollBase = 480;
constexpr int32_t kRollLeadMs = 5000;
}  // namespace

void Ending_SetupRoll(EndingRecord* r, const EndingRollItem* items, int32_t count, int32_t duration) {
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += items[i].advance;
  EndingRoll& roll = r->roll;
  roll.items = items;
  roll.count = count;
  roll.base = kRollBase;
  roll.duration = duration;
  const double lead_s = kRollLeadMs / 1000.0;
  const double speed = (kRollBase + sum) / (duration / 1000.0 - lead_s);
  roll.speed = static_cast<float>(speed);
  roll.distance = static_cast<int32_t>(kRollBase + sum + speed * lead_s);
  roll.lead = static_cast<int32_t>(speed * lead_s);
}

int32_t Ending_RollTop(const EndingRecord* r, int32_t t) {
  const EndingRoll& roll = r->roll;
  if (roll.duration <= 0) return roll.base;
  const int64_t moved = static_cast<int64_t>(roll.distance) * t / roll.duration;
  return roll.base - static_cast<int32_t>(moved) + roll.lead / 2;
}

// ---- Sprites and slots --------------------------------------------------------------

void Ending_MakeSprite(EndingRecord* r, int s, float x, float y, float u, float v, float w, float h,
                       int32_t size) {
  EndingSlot& slot = r->slot[s];
  const FloatPair pos{0, 0}, src{u, v}, extent{w, h};
  const float ts = static_cast<float>(size);
  const int16_t polygon = Polygon_CreateQuads(&pos, &src, &extent, FloatPair{ts, ts}, 1, slot.polygon);
  if (slot.object < 0) {
    slot.polygon = polygon;
    slot.object = Object_Create2D(-2, polygon, -1);
    const int16_t o = slot.object;
    Object_SetGeometryMode(o, 1);
    Object_SetBlendMode(o, 2);
    Object_SetCombineMode(o, 3);
    Object_SetColor(o, 255, 255, 255);
    Object_SetPivot(o, 0, 0);
    Object_SetScale(o, 1, 1, 1);
    Object_SetRotation(o, 0, 0, 0);
    Object_SetAlpha(o, 0);
    Object_Hide(o);
    slot.shown = 0;
  }
  Object_SetSize(slot.object, w, h);
  Object_SetPosition(slot.object, x, y, 0);
  slot.size = size;
}

void Ending_RequestPicture(EndingRecord* r, int s, uint16_t picture, bool copy) {
  EndingSlot& slot = r->slot[s];
  slot.image = picture;
  slot.req |= copy ? ENDING_REQ_COPY : ENDING_REQ_LOAD;
}

namespace {

constexpr uint32_t kLoadRequests = ENDING_REQ_COPY | ENDING_REQ_LOAD;

bool WorxInUse(const EndingRecord* r, int16_t w) {
  for (const EndingSlot& s : r->slot)
    if (s.worx == w) return true;
  return false;
}

bool TextureInUse(const EndingRecord* r, int16_t t) {
  for (const EndingSlot& s : r->slot)
    if (s.sysmem == t) return true;
  return false;
}

void FreeWorx(EndingRecord* r, int16_t w) {
  EndingWorx& x = r->worx[w];
  if (x.vram >= 0) Texture_SetRestore(x.vram, x.blank);
  x.picture = ENDING_WORX_FREE;
}

// What slots gave up: each work texture and loaded texture that no slot refers to any
// more is freed, once.
struct Dropped {
  int16_t worx[ENDING_SLOT_COUNT];
  int16_t tex[ENDING_SLOT_COUNT];
  int nw = 0, nt = 0;

  void AddWorx(int16_t w) {
    if (w >= 0 && std::find(worx, worx + nw, w) == worx + nw) worx[nw++] = w;
  }
  void AddTexture(int16_t t) {
    if (t >= 0 && std::find(tex, tex + nt, t) == tex + nt) tex[nt++] = t;
  }
  void FreeUnused(EndingRecord* r) const {
    for (int i = 0; i < nw; ++i)
      if (!WorxInUse(r, worx[i])) FreeWorx(r, worx[i]);
    for (int i = 0; i < nt; ++i)
      if (!TextureInUse(r, tex[i])) Texture_Release(tex[i]);
  }
};

int16_t TakeFreeWorx(EndingRecord* r, int32_t size) {
  // Two of 1024 x 1024 first, then four of 512 x 512.
  const int first = size == 1024 ? 0 : 2, last = size == 1024 ? 2 : ENDING_WORX_COUNT;
  for (int w = first; w < last; ++w)
    if (r->worx[w].picture == ENDING_WORX_FREE && r->worx[w].vram >= 0) return static_cast<int16_t>(w);
  return -1;
}

// Slots from i on that wait for slot i's picture: they take what slot i takes.
bool Joins(const EndingRecord* r, int i, int k) {
  const EndingSlot& s = r->slot[k];
  return k == i || ((s.req & kLoadRequests) && s.image == r->slot[i].image);
}

}  // namespace

bool Ending_LoadSlots(EndingRecord* r) {
  for (int i = 0; i < ENDING_SLOT_COUNT; ++i) {
    EndingSlot& s = r->slot[i];
    if (!(s.req & kLoadRequests)) continue;
    if (s.image == ENDING_NO_PICTURE) {
      s.req &= ~kLoadRequests;
      continue;
    }
    // A slot that already holds the picture and waits for nothing: the first with a
    // work texture, else the last.
    int found = -1;
    for (int j = 0; j < ENDING_SLOT_COUNT; ++j) {
      const EndingSlot& o = r->slot[j];
      if (j == i || o.image != s.image || o.sysmem < 0 || (o.req & kLoadRequests)) continue;
      if (o.worx >= 0) {
        found = j;
        break;
      }
      found = j;
    }
    // What the joining slots held before goes back, unless a slot that keeps it
    // still shows it. The references go at once, so a failure below leaves no slot
    // pointing at a freed texture.
    Dropped dropped;
    for (int k = i; k < ENDING_SLOT_COUNT; ++k) {
      if (!Joins(r, i, k)) continue;
      EndingSlot& j = r->slot[k];
      dropped.AddWorx(j.worx);
      dropped.AddTexture(j.sysmem);
      j.worx = -1;
      j.tex = -1;
      j.sysmem = -1;
    }
    dropped.FreeUnused(r);

    int16_t sysmem, worx;
    int32_t size;
    if (found < 0) {
      sysmem = Texture_LoadFile(static_cast<int16_t>(s.image), -1);
      if (sysmem < 0) {
        APP_LOG(0, "ending: picture %d could not be loaded\n", s.image);
        return false;
      }
      worx = -1;
      size = s.size;
    } else {
      const EndingSlot& o = r->slot[found];
      sysmem = o.sysmem;
      worx = o.worx;
      size = o.size;
    }
    for (int k = i; k < ENDING_SLOT_COUNT; ++k) {
      if (!Joins(r, i, k)) continue;
      EndingSlot& j = r->slot[k];
      j.sysmem = sysmem;
      j.size = size;
      if ((j.req & ENDING_REQ_COPY) && worx < 0) {
        worx = TakeFreeWorx(r, size);
        if (worx < 0) {
          APP_LOG(0, "ending: no free %d x %d work texture for picture %d\n", size, size, j.image);
          return false;
        }
        r->worx[worx].picture = j.image;
        ZizarezTexture_Copy(r->worx[worx].vram, sysmem);
      }
      j.worx = worx;
      j.tex = worx >= 0 ? r->worx[worx].vram : int16_t{-1};
      j.req &= ~kLoadRequests;
    }
  }
  return true;
}

void Ending_ReleaseSlots(EndingRecord* r) {
  Dropped dropped;
  for (EndingSlot& s : r->slot) {
    if (!(s.req & (ENDING_REQ_DROP_COPY | ENDING_REQ_DROP))) continue;
    dropped.AddWorx(s.worx);
    s.worx = -1;
    s.tex = -1;
    if (s.req & ENDING_REQ_DROP) {
      dropped.AddTexture(s.sysmem);
      s.sysmem = -1;
      s.image = ENDING_NO_PICTURE;
      s.req = 0;
    }
    s.req &= ~(ENDING_REQ_DROP_COPY | ENDING_REQ_DROP);
  }
  dropped.FreeUnused(r);
}

void Ending_PresentSlots(EndingRecord* r) {
  for (int i = 0; i < ENDING_SLOT_COUNT; ++i) {
    const EndingSlot& s = r->slot[i];
    if (s.object < 0) continue;
    // The backdrop is drawn in its colour alone. A sprite without a texture of its
    // own would draw with whatever texture the renderer bound last, so it waits.
    const bool colour_only = i == 0;
    if (!colour_only) Object_SetTexture(s.object, s.tex);
    if (s.shown && (colour_only || s.tex >= 0))
      Object_Show(s.object);
    else
      Object_Hide(s.object);
  }
}
