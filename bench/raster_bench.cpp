// One typical story-scene frame composed by our rasterizer and, as the reference, by
// pixman in the same process. The first line names the processor and its caches (a
// kernel's speed depends on both); the last line is the ratio of the median frame times.
//
// `raster_bench --one-frame [N]` draws a single frame (N frames) of ours and exits, and
// `--one-pixman-frame [N]` pixman's (for callgrind: valgrind --tool=callgrind
// --toggle-collect='*draw_story_frame*' raster_bench --one-frame).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/gfx/device.h"

using namespace host::gfx;

namespace {

// One vertex as each layer's vertex buffer stores it: screen position with z and rhw, a diffuse
// colour whose top byte carries the layer's alpha, and texture coordinates. Its size is the stride
// passed to set_stream_source.
struct V2 {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

// Deterministic picture content: opaque, or with transparent margins and soft edges
// like a character pose.
std::vector<uint32_t> picture(uint32_t w, uint32_t h, bool sprite, uint32_t seed) {
  std::vector<uint32_t> p(static_cast<size_t>(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // The colour comes from a multiplicative mix of position and seed, so a given seed always
      // gives the same picture and no two layers share one.
      uint32_t c = (x * 7 + y * 13 + seed) * 2654435761u;
      uint32_t a = 255;
      if (sprite) {
        int dx = static_cast<int>(x) - static_cast<int>(w / 2),
            dy = static_cast<int>(y) - static_cast<int>(h / 2);
        // An elliptical distance from the centre. For a 512 x 512 sprite: the centre gives 0
        // (opaque), dx = -200, dy = 0 gives 20000 (half alpha), and dx = -256 gives 32768
        // (transparent). For the 20 x 20 glyph cell d never exceeds 75, so it is opaque
        // throughout.
        int d = dx * dx / 2 + dy * dy / 4;
        a = d < 20000 ? 255 : d < 30000 ? 128 : 0;
      }
      // Alpha in the top byte over 24 bits of colour, the A8R8G8B8 layout both renderers are
      // given.
      p[static_cast<size_t>(y) * w + x] = (a << 24) | (c & 0xFFFFFFu);
    }
  return p;
}

// One drawn rectangle in target pixels. alpha (0 to 255) scales the picture, linear picks bilinear
// over nearest filtering, blend 1 replaces the target and 2 blends over it, and tex indexes
// Scene::pics.
struct Layer {
  float x, y, w, h;
  uint32_t alpha;
  bool linear;
  int blend;  // 1 opaque, 2 alpha
  int tex;
};

// Eight pictures and 91 layers: background, cross-fade, four characters, the panel and 84 glyph
// cells. They are drawn in this order, back to front. Every layer's w and h equal its picture's,
// so pictures land at 1:1.
struct Scene {
  std::vector<std::vector<uint32_t>> pics;
  std::vector<uint32_t> pic_w, pic_h;
  std::vector<Layer> layers;
  Scene() {
    add_pic(640, 480, false, 1);                                  // 0 background
    add_pic(640, 480, false, 2);                                  // 1 cross-fade layer
    for (int i = 0; i < 4; ++i) add_pic(512, 512, true, 10 + i);  // 2..5 characters
    add_pic(632, 80, false, 3);                                   // 6 message panel
    add_pic(20, 20, true, 4);                                     // 7 glyph cell
    layers.push_back({0, 0, 640, 480, 255, false, 1, 0});
    layers.push_back({0, 0, 640, 480, 128, true, 2, 1});
    for (int i = 0; i < 4; ++i)
      layers.push_back({static_cast<float>(-120 + i * 150), -32, 512, 512, 255, true, 2, 2 + i});
    layers.push_back({4, 392, 632, 80, 192, false, 2, 6});
    // Three rows at y = 400, 422 and 444, each of 28 cells from x = 40 to 600.
    for (int line = 0; line < 3; ++line)
      for (int k = 0; k < 28; ++k)
        layers.push_back(
            {static_cast<float>(40 + k * 20), static_cast<float>(400 + line * 22), 20, 20, 255, false, 2, 7});
  }
  void add_pic(uint32_t w, uint32_t h, bool sprite, uint32_t seed) {
    pics.push_back(picture(w, h, sprite, seed));
    pic_w.push_back(w);
    pic_h.push_back(h);
  }
};

// ---------------------------------------------------------------- ours

struct Ours {
  Ref<Gfx> gfx;
  Ref<Device> dev;
  std::vector<Ref<Texture>> tex;
  std::vector<Ref<VertexBuffer>> vbs;  // one per object, as the quad manager keeps them
  Ref<IndexBuffer> ib;
  const Scene* scene;

  // Each picture is written row by row into a system-memory texture, because lr.pitch may exceed w
  // * 4, and then copied into a default-pool texture that is drawn from. Each layer gets its own
  // four-vertex buffer.
  explicit Ours(const Scene& s) : scene(&s) {
    *gfx.out() = Gfx::create();
    PresentParams p;
    p.back_buffer_width = 640;
    p.back_buffer_height = 480;
    gfx->create_device(p, nullptr, dev.out());
    dev->set_frame_cache(false);  // every frame drawn: the rasterizer is what is timed
    for (size_t i = 0; i < s.pics.size(); ++i) {
      Ref<Texture> sys, vid;
      dev->create_texture(s.pic_w[i], s.pic_h[i], 1, 0, Format::A8R8G8B8, Pool::SystemMem, sys.out());
      LockedRect lr;
      sys->lock(0, &lr);
      for (uint32_t y = 0; y < s.pic_h[i]; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &s.pics[i][y * s.pic_w[i]],
                    s.pic_w[i] * 4);
      sys->unlock(0);
      dev->create_texture(s.pic_w[i], s.pic_h[i], 1, 0, Format::A8R8G8B8, Pool::Default, vid.out());
      dev->copy_rects(sys->level(0), nullptr, 0, vid->level(0), nullptr);
      tex.push_back(vid);
    }
    void* ptr;
    for (const Layer& l : s.layers) {
      uint32_t c = (l.alpha << 24) | 0xFFFFFFu;
      // The half-pixel shift puts texel centres on pixel centres, so a w x h quad at integer x, y
      // covers exactly w x h pixels.
      float x0 = l.x - 0.5f, y0 = l.y - 0.5f, x1 = l.x + l.w - 0.5f, y1 = l.y + l.h - 0.5f;
      const V2 v[4] = {
          {x0, y0, 0, 1, c, 0, 0}, {x1, y0, 0, 1, c, 1, 0}, {x0, y1, 0, 1, c, 0, 1}, {x1, y1, 0, 1, c, 1, 1}};
      Ref<VertexBuffer> vb;
      dev->create_vertex_buffer(sizeof v, kUsageWriteOnly, kFvfScreenColorTex, Pool::SystemMem, vb.out());
      vb->lock(0, 0, &ptr);
      std::memcpy(ptr, v, sizeof v);
      vb->unlock();
      vbs.push_back(vb);
    }
    // Vertices go top-left, top-right, bottom-left, bottom-right, so 0-1-3 and 0-3-2 are the
    // quad's two triangles.
    const uint16_t quad[6] = {0, 1, 3, 0, 3, 2};
    // 12 bytes: six 16-bit indices.
    dev->create_index_buffer(12, kUsageWriteOnly, Format::Index16, Pool::SystemMem, ib.out());
    ib->lock(0, 0, &ptr);
    std::memcpy(ptr, quad, 12);
    ib->unlock();
    // Blending stays enabled for every layer; opaque layers get One/Zero factors in
    // draw_story_frame instead of having it switched off.
    dev->set_render_state(RenderState::AlphaBlendEnable, 1);
    dev->set_render_state(RenderState::AlphaTestEnable, 1);
    dev->set_render_state(RenderState::AlphaFunc, kCmpGreater);
    // Texture times diffuse colour: the white colour keeps RGB unchanged, while its alpha byte
    // scales the picture's alpha by the layer's alpha.
    dev->set_texture_stage_state(0, StageState::ColorOp, kOpModulate);
    dev->set_texture_stage_state(0, StageState::ColorArg2, kArgDiffuse);
    dev->set_texture_stage_state(0, StageState::AlphaOp, kOpModulate);
    dev->set_texture_stage_state(0, StageState::AlphaArg2, kArgDiffuse);
    dev->set_fvf(kFvfScreenColorTex);
    dev->set_indices(ib.get(), 0);
  }
};

// Kept out of line so callgrind's --toggle-collect can match it by name. Filter, blend factors,
// texture and stream are set again for every layer before its two-triangle draw.
__attribute__((noinline)) void draw_story_frame(Ours& o) {
  Device* d = o.dev.get();
  d->clear(kClearTarget, 0xFF000000u, 1.0f, 0);
  d->begin_scene();
  for (size_t i = 0; i < o.scene->layers.size(); ++i) {
    const Layer& l = o.scene->layers[i];
    uint32_t f = l.linear ? kFilterLinear : kFilterPoint;
    d->set_texture_stage_state(0, StageState::MagFilter, f);
    d->set_texture_stage_state(0, StageState::MinFilter, f);
    // blend 1 becomes One/Zero (replace) and 2 becomes SrcAlpha/InvSrcAlpha (blend over).
    d->set_render_state(RenderState::SrcBlend, l.blend == 1 ? kBlendOne : kBlendSrcAlpha);
    d->set_render_state(RenderState::DestBlend, l.blend == 1 ? kBlendZero : kBlendInvSrcAlpha);
    d->set_texture(0, o.tex[l.tex].get());
    d->set_stream_source(0, o.vbs[i].get(), sizeof(V2));
    d->draw_indexed_primitive(Primitive::TriangleList, 0, 4, 0, 2);
  }
  d->end_scene();
}

// ---------------------------------------------------------------- pixman

struct Pix {
  pixman_image_t* dst;
  std::vector<pixman_image_t*> src;
  std::vector<uint32_t> dst_bits;
  std::vector<std::vector<uint32_t>> premul;
  const Scene* scene;
  explicit Pix(const Scene& s) : scene(&s) {
    dst_bits.resize(640 * 480);
    // The destination has no alpha channel, like a back buffer.
    dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 640, 480, dst_bits.data(), 640 * 4);
    for (size_t i = 0; i < s.pics.size(); ++i) {
      std::vector<uint32_t> p = s.pics[i];
      for (uint32_t& c : p) {  // pixman works on premultiplied colour
        uint32_t a = c >> 24;
        // Premultiplied with rounding, for example channel 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100.
        auto m = [&](int sh) { return (((c >> sh) & 255) * a + 127) / 255 << sh; };
        c = (a << 24) | m(16) | m(8) | m(0);
      }
      // pixman draws straight from these vectors. Moving each one into premul keeps its buffer,
      // even when premul itself reallocates.
      premul.push_back(std::move(p));
      pixman_image_t* img = pixman_image_create_bits(
          i < 2 || i == 6 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, static_cast<int>(s.pic_w[i]),
          static_cast<int>(s.pic_h[i]), premul.back().data(), static_cast<int>(s.pic_w[i] * 4));
      src.push_back(img);
    }
  }
  // The images are dropped here, before the members free the pixel storage they point into.
  ~Pix() {
    for (auto* i : src) pixman_image_unref(i);
    pixman_image_unref(dst);
  }
};

__attribute__((noinline)) void draw_pixman_frame(Pix& p) {
  pixman_color_t black = {0, 0, 0, 0xFFFF};
  pixman_image_t* fill = pixman_image_create_solid_fill(&black);
  // SRC with opaque black clears the whole target, as clear does for ours.
  pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, p.dst, 0, 0, 0, 0, 0, 0, 640, 480);
  pixman_image_unref(fill);
  for (const Layer& l : p.scene->layers) {
    pixman_image_t* s = p.src[l.tex];
    pixman_image_set_filter(s, l.linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_t* mask = nullptr;
    // Full-alpha layers need no mask. Otherwise alpha * 257 widens 0..255 to 0..65535; 128 becomes
    // 32896.
    if (l.alpha != 255) {
      pixman_color_t m = {0, 0, 0, static_cast<uint16_t>(l.alpha * 257)};
      mask = pixman_image_create_solid_fill(&m);
    }
    // OVER works on the premultiplied sources; SRC replaces, matching One/Zero.
    pixman_op_t op = l.blend == 1 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    // Layer positions are whole numbers, so truncation loses nothing. pixman clips the negative
    // and overhanging ones.
    int x = static_cast<int>(l.x), y = static_cast<int>(l.y);
    int sx = 0, sy = 0, w = static_cast<int>(l.w), h = static_cast<int>(l.h);
    pixman_image_composite32(op, s, mask, p.dst, sx, sy, 0, 0, x, y, w, h);
    if (mask) pixman_image_unref(mask);
  }
}

std::vector<double> g_ours, g_pixman;

// For an even count this takes the upper of the two middle values. An empty vector gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Times every frame itself, so the medians of both runs can be compared at the end.
template <class Ctx, void (*Frame)(Ctx&)>
void run_frames(benchmark::State& state, std::vector<double>* times) {
  // The scene is built once and shared by every call; each call builds its own renderer from it.
  static Scene scene;
  Ctx ctx(scene);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Frame(ctx);
    auto t1 = std::chrono::steady_clock::now();
    times->push_back(std::chrono::duration<double>(t1 - t0).count());
    // Keeps the frame's writes to the target from being optimised away.
    benchmark::ClobberMemory();
  }
}

void BM_Raster(benchmark::State& state) { run_frames<Ours, draw_story_frame>(state, &g_ours); }
void BM_Pixman(benchmark::State& state) { run_frames<Pix, draw_pixman_frame>(state, &g_pixman); }

BENCHMARK(BM_Raster)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Pixman)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

// The processor's model and the data caches of its first core, from the kernel's own
// tables: a kernel's speed depends on both, so every figure comes with them.
void PrintProcessor() {
  std::string model = "unknown";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);)
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the space after it.
      model = line.substr(line.find(':') + 2);
      break;
    }
  std::string caches;
  // Cache indices without a level file read as empty and are skipped, as are instruction caches.
  // The result reads like "L1d 48K, L2 2048K".
  for (int i = 0; i < 8; ++i) {
    const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
    std::string level, type, size;
    std::ifstream(dir + "level") >> level;
    std::ifstream(dir + "type") >> type;
    std::ifstream(dir + "size") >> size;
    if (level.empty() || type == "Instruction") continue;
    caches += (caches.empty() ? "" : ", ") + ("L" + level) + (type == "Data" ? "d " : " ") + size;
  }
  std::printf("processor: %s; caches of a core: %s\n", model.c_str(),
              caches.empty() ? "unknown" : caches.c_str());
}

int main(int argc, char** argv) {
  PrintProcessor();
  for (int i = 1; i < argc; ++i) {
    // An optional count after either switch: that many frames, the later ones from
    // warm caches as in the timed runs.
    const int frames = i + 1 < argc ? std::max(1, std::atoi(argv[i + 1])) : 1;
    // The first recognised switch decides and exits before benchmark parses the flags. A missing
    // or non-numeric count gives one frame.
    if (std::strcmp(argv[i], "--one-frame") == 0) {
      Scene scene;
      Ours o(scene);
      for (int f = 0; f < frames; ++f) draw_story_frame(o);
      return 0;
    } else if (std::strcmp(argv[i], "--one-pixman-frame") == 0) {
      Scene scene;
      Pix p(scene);
      for (int f = 0; f < frames; ++f) draw_pixman_frame(p);
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratio comes from frames of both drawn in turns, so a change of machine load
  // during the run weighs on both alike.
  g_ours.clear();
  g_pixman.clear();
  {
    Scene scene;
    Ours o(scene);
    Pix p(scene);
    // 600 pairs, ours then pixman in each.
    for (int i = 0; i < 600; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      draw_story_frame(o);
      auto t1 = std::chrono::steady_clock::now();
      draw_pixman_frame(p);
      auto t2 = std::chrono::steady_clock::now();
      g_ours.push_back(std::chrono::duration<double>(t1 - t0).count());
      g_pixman.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
  }
  std::fflush(stdout);
  // Above 1 means ours takes longer than pixman for a frame.
  std::printf("raster/pixman ratio: %.3f\n", median(g_ours) / median(g_pixman));
  return 0;
}
