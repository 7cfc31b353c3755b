#include "host/gfx/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/gfx/raster_internal.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace host::gfx::raster {

using namespace internal;

namespace {

// ---------------------------------------------------------------- clipping

struct CVert {
  float x, y, z, w;
  float a, r, g, b, u, v;
};

CVert lerp(const CVert& p, const CVert& q, float t) {
  CVert o;
  o.x = p.x + (q.x - p.x) * t;
  o.y = p.y + (q.y - p.y) * t;
  o.z = p.z + (q.z - p.z) * t;
  o.w = p.w + (q.w - p.w) * t;
  o.a = p.a + (q.a - p.a) * t;
  o.r = p.r + (q.r - p.r) * t;
  o.g = p.g + (q.g - p.g) * t;
  o.b = p.b + (q.b - p.b) * t;
  o.u = p.u + (q.u - p.u) * t;
  o.v = p.v + (q.v - p.v) * t;
  return o;
}

// Distance of a vertex to clip plane k (inside when >= 0).
float plane_dist(const CVert& c, int k) {
  switch (k) {
    case 0: return c.z;        // near
    case 1: return c.w - c.z;  // far
    case 2: return c.x + kGuard * c.w;
    case 3: return kGuard * c.w - c.x;
    case 4: return c.y + kGuard * c.w;
    default: return kGuard * c.w - c.y;
  }
}

int clip_polygon(CVert* in, int n, CVert* out) {
  CVert buf[2][16];
  CVert* src = in;
  for (int k = 0; k < 6 && n > 0; ++k) {
    CVert* dst = buf[k & 1];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const CVert& p = src[i];
      const CVert& q = src[(i + 1) % n];
      float dp = plane_dist(p, k), dq = plane_dist(q, k);
      if (dp >= 0) dst[m++] = p;
      if ((dp >= 0) != (dq >= 0)) dst[m++] = lerp(p, q, dp / (dp - dq));
    }
    n = m;
    src = dst;
  }
  for (int i = 0; i < n; ++i) out[i] = src[i];
  return n;
}

SVert to_screen(const State& st, float x, float y, float q, uint32_t c, float u, float v) {
  SVert s;
  s.x = x;
  s.y = y;
  s.q = q;
  s.a = static_cast<float>(c >> 24);
  s.r = static_cast<float>(ch(c, 16));
  s.g = static_cast<float>(ch(c, 8));
  s.b = static_cast<float>(ch(c, 0));
  s.u = u;
  s.v = v;
  (void)st;
  return s;
}

// Triangles ix[0..2] and ix[3..5] sharing a diagonal of a screen rectangle: drawn as one.
bool try_rect(const Draw& d, const Vertex* v, size_t count, const uint32_t* ix) {
  for (int k = 0; k < 6; ++k)
    if (ix[k] >= count) return false;
  // The second triangle holds exactly one vertex the first has not.
  int extra = -1, shared = 0;
  for (int k = 3; k < 6; ++k) {
    bool in_first = ix[k] == ix[0] || ix[k] == ix[1] || ix[k] == ix[2];
    if (in_first)
      ++shared;
    else
      extra = k;
  }
  if (shared != 2 || extra < 0) return false;
  // The first triangle's vertex that is not shared must face the extra one diagonally.
  int lone = -1;
  for (int k = 0; k < 3; ++k)
    if (ix[k] != ix[3] && ix[k] != ix[4] && ix[k] != ix[5]) lone = k;
  if (lone < 0) return false;
  const Vertex &a = v[ix[lone]], &b = v[ix[extra]];
  if (a.x == b.x || a.y == b.y) return false;
  SVert q[4];
  int m = 0;
  for (int k = 0; k < 3; ++k) {
    const Vertex& p = v[ix[k]];
    q[m++] = to_screen(*d.st, p.x, p.y, p.w, p.color, p.u, p.v);
  }
  q[m++] = to_screen(*d.st, b.x, b.y, b.w, b.color, b.u, b.v);
  return raster_rect(d, q);
}

// The triangles of one draw, within the rows of d's band.
uint32_t draw_band(const Draw& d, const Vertex* v, size_t vertex_count, const uint32_t* tri, size_t tri_count,
                   bool clip_space) {
  const State& state = *d.st;
  uint32_t skipped = 0;
  for (size_t n = 0; n < tri_count; ++n) {
    const uint32_t* ix = tri + 3 * n;
    if (ix[0] >= vertex_count || ix[1] >= vertex_count || ix[2] >= vertex_count) {
      ++skipped;
      continue;
    }
    if (!clip_space) {
      if (n + 1 < tri_count && try_rect(d, v, vertex_count, ix)) {
        ++n;
        continue;
      }
      SVert s[3];
      for (int k = 0; k < 3; ++k) {
        const Vertex& p = v[ix[k]];
        s[k] = to_screen(state, p.x, p.y, p.w, p.color, p.u, p.v);
      }
      if (!raster_triangle(d, s)) ++skipped;
      continue;
    }
    CVert poly[3], out[16];
    for (int k = 0; k < 3; ++k) {
      const Vertex& p = v[ix[k]];
      poly[k] = {p.x,
                 p.y,
                 p.z,
                 p.w,
                 static_cast<float>(p.color >> 24),
                 static_cast<float>(ch(p.color, 16)),
                 static_cast<float>(ch(p.color, 8)),
                 static_cast<float>(ch(p.color, 0)),
                 p.u,
                 p.v};
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w))
        poly[0].w = NAN;
    }
    if (!std::isfinite(poly[0].w)) {
      ++skipped;
      continue;
    }
    int m = clip_polygon(poly, 3, out);
    if (m < 3) continue;
    SVert s[16];
    bool bad = false;
    for (int k = 0; k < m; ++k) {
      const CVert& c = out[k];
      if (!(c.w > 0)) {
        bad = true;
        break;
      }
      float q = 1.0f / c.w;
      float sx = state.vp_x + (1.0f + c.x * q) * state.vp_w * 0.5f;
      float sy = state.vp_y + (1.0f - c.y * q) * state.vp_h * 0.5f;
      s[k].x = sx;
      s[k].y = sy;
      s[k].q = q;
      s[k].a = c.a;
      s[k].r = c.r;
      s[k].g = c.g;
      s[k].b = c.b;
      s[k].u = c.u;
      s[k].v = c.v;
    }
    if (bad) continue;
    for (int k = 1; k + 1 < m; ++k) {
      SVert t3[3] = {s[0], s[k], s[k + 1]};
      if (!raster_triangle(d, t3)) ++skipped;
    }
  }
  return skipped;
}

// ---------------------------------------------------------------- bands
// Large draws are cut into bands of rows (by the scissor) that a few helper threads and
// the caller take in turn; each band is drawn whole by one thread in the draw's own order,
// and a row's pixels do not depend on the scissor's rows, so the pixels are the same for
// any thread count. The caller takes bands too and waits only for those taken, so helpers
// that are slow to wake on a busy machine cost little.

class BandPool {
 public:
  explicit BandPool(int threads) {
    for (int k = 1; k < threads; ++k) helpers_.emplace_back([this] { serve(); });
  }
  ~BandPool() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
  }
  int threads() const { return static_cast<int>(helpers_.size()) + 1; }
  // Held by the draw that is shared out; another one meanwhile draws alone.
  std::mutex& mutex() { return run_mutex_; }
  // Runs job(0) .. job(tasks - 1), on the helpers and the calling thread; returns when all
  // are done.
  void run(int tasks, const std::function<void(int)>& job) {
    uint32_t gen;
    {
      std::lock_guard<std::mutex> l(m_);
      gen = ++generation_;
      job_ = &job;
      tasks_ = tasks;
      done_count_ = 0;
      next_.store(static_cast<uint64_t>(gen) << 32);
    }
    wake_.notify_all();
    work(gen, tasks, job);
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return done_count_.load() == tasks; });
  }

 private:
  // Takes the next task of run gen; false when they are all taken or another run began.
  bool take(uint32_t gen, int tasks, int* task) {
    uint64_t c = next_.load();
    for (;;) {
      if (static_cast<uint32_t>(c >> 32) != gen || static_cast<int>(c & 0xFFFFFFFFu) >= tasks) return false;
      if (next_.compare_exchange_weak(c, c + 1)) {
        *task = static_cast<int>(c & 0xFFFFFFFFu);
        return true;
      }
    }
  }
  void work(uint32_t gen, int tasks, const std::function<void(int)>& job) {
    int task;
    while (take(gen, tasks, &task)) {
      job(task);
      if (done_count_.fetch_add(1) + 1 == tasks) {
        std::lock_guard<std::mutex> l(m_);
        done_.notify_all();
      }
    }
  }
  void serve() {
    uint32_t seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      int tasks;
      {
        std::unique_lock<std::mutex> l(m_);
        wake_.wait(l, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
        tasks = tasks_;
      }
      // A run that ended meanwhile leaves nothing to take, so its job is never called.
      work(seen, tasks, *job);
    }
  }

  std::mutex m_, run_mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int tasks_ = 0;
  uint32_t generation_ = 0;
  std::atomic<uint64_t> next_{0};  // generation << 32 | next task
  std::atomic<int> done_count_{0};
  bool stop_ = false;
  std::vector<std::thread> helpers_;
};

// One thread by default: measured on a machine busy with other work, two or four drew the
// battle and map frames no faster (a helper waits for its turn on a core, and the draw
// with it), so sharing out is for machines that have cores to spare.
constexpr int kDefaultBandThreads = 1, kMaxBandThreads = 4;
// Draws reaching fewer pixels are not worth waking the helpers for.
constexpr double kBandedArea = 32768;
constexpr int32_t kMinBandRows = 8;

std::mutex g_pool_mutex;
std::unique_ptr<BandPool> g_pool;
int g_band_threads = 0;  // 0: not chosen yet

void make_pool(int threads) {  // g_pool_mutex held
  g_pool.reset();
  g_band_threads = threads;
  if (threads > 1) g_pool = std::make_unique<BandPool>(threads);
}

// Null when draws are not shared out. TALVIN_RASTER_THREADS sets the thread count (for
// measuring or for machines with idle cores); else kDefaultBandThreads.
BandPool* band_pool() {
  std::lock_guard<std::mutex> l(g_pool_mutex);
  if (g_band_threads == 0) {
    int n = kDefaultBandThreads;
    if (const char* e = std::getenv("TALVIN_RASTER_THREADS")) n = std::atoi(e);
    make_pool(std::clamp(n, 1, kMaxBandThreads));
  }
  return g_pool.get();
}

// The part of the scissor box that a draw's vertices span (all of it when one lies behind
// the eye), to tell whether sharing the draw out pays and which rows to share.
struct Reach {
  double area;
  int32_t y0, y1;
};
Reach reach(const State& st, const Vertex* v, size_t count, bool clip_space) {
  const double cx0 = st.clip_x0, cy0 = st.clip_y0, cx1 = st.clip_x1, cy1 = st.clip_y1;
  double x0 = cx1, y0 = cy1, x1 = cx0, y1 = cy0;
  for (size_t i = 0; i < count; ++i) {
    double x = v[i].x, y = v[i].y;
    if (clip_space) {
      if (!(v[i].w > 0)) return {(cx1 - cx0) * (cy1 - cy0), st.clip_y0, st.clip_y1};
      x = st.vp_x + (1.0 + v[i].x / v[i].w) * st.vp_w * 0.5;
      y = st.vp_y + (1.0 - v[i].y / v[i].w) * st.vp_h * 0.5;
    }
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  x0 = std::max(x0, cx0), x1 = std::min(x1, cx1), y0 = std::max(y0, cy0), y1 = std::min(y1, cy1);
  if (!(x0 < x1 && y0 < y1)) return {0, 0, 0};
  // Whole rows around the span, kept inside the scissor.
  auto row = [&](double y) { return static_cast<int32_t>(std::clamp(y, cy0, cy1)); };
  return {(x1 - x0) * (y1 - y0), row(std::floor(y0)), row(std::ceil(y1) + 1)};
}

}  // namespace

uint32_t draw_triangles(const Target& target, const State& state, const Texture& tex, const Vertex* v,
                        size_t vertex_count, const uint32_t* tri, size_t tri_count, bool clip_space) {
  Draw d;
  d.tgt = &target;
  d.st = &state;
  d.sp = {tex.texels, tex.width, tex.height, tex.alpha_or, state.address_u, state.address_v, false};
  if (tex.width == 0 || tex.height == 0) d.sp.texels = nullptr;
  if (!d.sp.texels) d.sp.w = d.sp.h = 1;
  d.cb = {state.color_op, state.color_arg1, state.color_arg2,
          state.alpha_op, state.alpha_arg1, state.alpha_arg2};
  d.bk = blend_kind(state);
  d.uses_tex = d.sp.texels && (state.color_arg1 == kArgTexture || state.color_arg2 == kArgTexture ||
                               state.alpha_arg1 == kArgTexture || state.alpha_arg2 == kArgTexture);
  d.tex_only_color = false;
  if (!d.uses_tex) d.sp.texels = nullptr;

  State clipped = state;
  clipped.clip_x0 = std::max(0, state.clip_x0);
  clipped.clip_y0 = std::max(0, state.clip_y0);
  clipped.clip_x1 = std::min<int32_t>(static_cast<int32_t>(target.width), state.clip_x1);
  clipped.clip_y1 = std::min<int32_t>(static_cast<int32_t>(target.height), state.clip_y1);
  d.st = &clipped;
  if (clipped.clip_x0 >= clipped.clip_x1 || clipped.clip_y0 >= clipped.clip_y1) return 0;

  BandPool* pool = band_pool();
  if (pool) {
    Reach r = reach(clipped, v, vertex_count, clip_space);
    std::unique_lock<std::mutex> busy(pool->mutex(), std::defer_lock);
    if (r.area >= kBandedArea && busy.try_lock()) {
      // The first and last bands reach out to the scissor's edges: rows outside the
      // vertices' reach draw nothing, but every triangle is still met (and counted when
      // skipped) by band 0.
      const int32_t rows = r.y1 - r.y0;
      const int bands = std::max(1, std::min(3 * pool->threads(), rows / kMinBandRows));
      uint32_t skipped = 0;
      pool->run(bands, [&](int band) {
        State sb = clipped;
        sb.clip_y0 = band == 0 ? clipped.clip_y0 : r.y0 + rows * band / bands;
        sb.clip_y1 = band == bands - 1 ? clipped.clip_y1 : r.y0 + rows * (band + 1) / bands;
        Draw db = d;
        db.st = &sb;
        uint32_t n = draw_band(db, v, vertex_count, tri, tri_count, clip_space);
        if (band == 0) skipped = n;  // every band meets the same triangles
      });
      return skipped;
    }
  }
  return draw_band(d, v, vertex_count, tri, tri_count, clip_space);
}

void set_vector_limit(int level) { g_vector_limit = std::clamp(level, 0, 2); }

void set_band_threads(int threads) {
  std::lock_guard<std::mutex> l(g_pool_mutex);
  make_pool(std::clamp(threads, 1, kMaxBandThreads));
}

void fill_rect(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
  if (t.format == Format::R5G6B5) {
    auto v = static_cast<uint16_t>(reduce_pixel(t.format, argb));
    for (int32_t j = y0; j < y1; ++j) {
      auto* p = reinterpret_cast<uint16_t*>(t.bits + static_cast<size_t>(j) * t.pitch);
      std::fill(p + x0, p + x1, v);
    }
    return;
  }
  uint32_t v = t.format == Format::X8R8G8B8 ? argb | 0xFF000000u : argb;
  if (y0 >= y1 || x0 >= x1) return;
  // The first row pixel by pixel, the others copies of it (the library's copy is wider).
  auto* first = reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(y0) * t.pitch) + x0;
  std::fill(first, first + (x1 - x0), v);
  for (int32_t j = y0 + 1; j < y1; ++j)
    std::memcpy(reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(j) * t.pitch) + x0, first,
                static_cast<size_t>(x1 - x0) * 4);
}

}  // namespace host::gfx::raster
