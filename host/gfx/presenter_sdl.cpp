#include "host/gfx/presenter_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include "host/gfx/present_scale.h"
#include "host/os/window.h"

namespace host::gfx {

namespace {

// True when the renderer's GL is drawn by the processor (Mesa's llvmpipe and softpipe,
// the old software rasteriser): scaling the whole picture every frame then costs more
// than scaling what changed into the window's own pixels. Unknown counts as hardware.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return std::strcmp(info.name, "software") == 0;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = get && SDL_GL_GetCurrentContext() ? reinterpret_cast<const char*>(get(0x1F01)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
    if (std::strstr(name, soft)) return true;
  return false;
}

}  // namespace

struct SdlPresenter::Impl {
  SDL_Window* window = nullptr;
  Path path = Path::Renderer;
  // The renderer path: a streaming texture drawn as a quad.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int tex_w = 0, tex_h = 0;
  // The window-surface path: the picture scaled in software into the window's pixels
  // (staged as 0xAARRGGBB first when the window keeps another format).
  SDL_Surface* surface = nullptr;
  LinearScaler scaler;
  std::vector<uint32_t> staging;
  Ref<Surface> source;
  float x = 0, y = 0, w = 0, h = 0;
  uint32_t bw = 0, bh = 0;
  // The picture on the window: its pixels, where they went and the window's size. A frame
  // the same as it is not scaled and shown again (a scene waiting at a message draws the
  // same frame sixty times a second); the window system telling that the window was
  // uncovered, resized or its renderer reset makes the next frame go out whatever it holds.
  std::vector<uint32_t> shown;
  SDL_FRect shown_at{};
  int shown_w = 0, shown_h = 0, shown_ow = 0, shown_oh = 0;
  std::atomic<bool> damaged{true};

  ~Impl() {
    SDL_DelEventWatch(&Impl::watch, this);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
  }
  static int SDLCALL watch(void* self, SDL_Event* e) {
    auto* s = static_cast<Impl*>(self);
    const bool window = e->type == SDL_WINDOWEVENT && e->window.windowID == SDL_GetWindowID(s->window);
    if (window || e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
      s->damaged.store(true, std::memory_order_relaxed);
    return 0;
  }
  // Takes the frame as shown and sets `changed` to the pixels in which it differs from
  // the one before; `whole` when that one went elsewhere or the window must be drawn
  // again (changed is then all of it). Empty when the window shows this frame already.
  void take(const uint32_t* argb, int sw, int sh, const SDL_FRect& at, int ow, int oh, PixelRect* changed,
            bool* whole) {
    const size_t n = static_cast<size_t>(sw) * static_cast<size_t>(sh);
    *whole = damaged.exchange(false, std::memory_order_relaxed) || sw != shown_w || sh != shown_h ||
             ow != shown_ow || oh != shown_oh || at.x != shown_at.x || at.y != shown_at.y ||
             at.w != shown_at.w || at.h != shown_at.h;
    int a = 0, b = sh, l = 0, r = sw;
    if (!*whole) {
      auto row = [&](int y) { return static_cast<size_t>(y) * sw; };
      auto same_row = [&](int y) {
        return std::memcmp(shown.data() + row(y), argb + row(y), static_cast<size_t>(sw) * 4) == 0;
      };
      while (a < b && same_row(a)) ++a;
      while (b > a && same_row(b - 1)) --b;
      // The columns: only what lies outside the ones found so far is looked at.
      l = sw, r = 0;
      for (int y = a; y < b; ++y) {
        const uint32_t* was = shown.data() + row(y);
        const uint32_t* now = argb + row(y);
        int x = 0;
        while (x < l && was[x] == now[x]) ++x;
        if (x < l) l = x;
        int e = sw;
        while (e > r && was[e - 1] == now[e - 1]) --e;
        if (e > r) r = e;
      }
      if (a == b) l = r = 0;
    }
    *changed = {l, a, r, b};
    if (a == b) return;
    shown.resize(n);
    std::memcpy(shown.data() + row_offset(a, sw), argb + row_offset(a, sw),
                static_cast<size_t>(b - a) * sw * 4);
    shown_at = at;
    shown_w = sw, shown_h = sh, shown_ow = ow, shown_oh = oh;
  }
  static size_t row_offset(int y, int sw) { return static_cast<size_t>(y) * static_cast<size_t>(sw); }

  // Uploads the pixels `rect` of sw x sh pixels of 0xAARRGGBB into the streaming texture,
  // all of them when it is made again for another size.
  bool upload(const uint32_t* argb, int sw, int sh, PixelRect rect) {
    if (!texture || tex_w != sw || tex_h != sh) {
      if (texture) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
      if (!texture) return false;
      tex_w = sw, tex_h = sh;
      rect = {0, 0, sw, sh};
    }
    if (rect.empty()) return true;
    const SDL_Rect r{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0};
    return SDL_UpdateTexture(texture, &r, argb + row_offset(rect.y0, sw) + rect.x0, sw * 4) == 0;
  }
  Result present_renderer(const uint32_t* argb, int sw, int sh, bool composed, const SDL_FRect& dst,
                          const PixelRect& changed) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (argb && upload(argb, sw, sh, changed)) {
      if (composed)
        SDL_RenderCopyF(renderer, texture, nullptr, &dst);
      else
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
    return Result::Ok;
  }

  // Scales the window pixels `rect` of the picture into the window surface.
  void draw(SDL_Surface* to, const uint32_t* argb, const PixelRect& rect) {
    const uint32_t format = to->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
      scaler.draw(argb, rect, static_cast<uint8_t*>(to->pixels), to->pitch);
      return;
    }
    const size_t pitch = static_cast<size_t>(to->w) * 4;
    staging.resize(static_cast<size_t>(to->h) * to->w);
    scaler.draw(argb, rect, reinterpret_cast<uint8_t*>(staging.data()), static_cast<int32_t>(pitch));
    const int bpp = to->format->BytesPerPixel;
    SDL_ConvertPixels(rect.x1 - rect.x0, rect.y1 - rect.y0, SDL_PIXELFORMAT_ARGB8888,
                      staging.data() + row_offset(rect.y0, to->w) + rect.x0, static_cast<int>(pitch), format,
                      static_cast<uint8_t*>(to->pixels) + static_cast<ptrdiff_t>(rect.y0) * to->pitch +
                          static_cast<ptrdiff_t>(rect.x0) * bpp,
                      to->pitch);
  }
  Result present_surface(SDL_Surface* to, const uint32_t* argb, int sw, int sh, const SDL_FRect& dst,
                         const PixelRect& changed, bool whole) {
    if (SDL_MUSTLOCK(to) && SDL_LockSurface(to) != 0) return Result::InvalidCall;
    PixelRect out;
    if (whole) {
      // Black around the picture, then all of it.
      SDL_FillRect(to, nullptr, SDL_MapRGB(to->format, 0, 0, 0));
      scaler.set(sw, sh, dst.x, dst.y, dst.w, dst.h, to->w, to->h);
      out = {0, 0, to->w, to->h};
      if (argb) draw(to, argb, scaler.covered());
    } else {
      out = scaler.reach(changed);
      if (!out.empty()) draw(to, argb, out);
    }
    if (SDL_MUSTLOCK(to)) SDL_UnlockSurface(to);
    if (out.empty()) return Result::Ok;
    const SDL_Rect r{out.x0, out.y0, out.x1 - out.x0, out.y1 - out.y0};
    return SDL_UpdateWindowSurfaceRects(window, &r, 1) == 0 ? Result::Ok : Result::InvalidCall;
  }
};

std::unique_ptr<SdlPresenter> SdlPresenter::create(window::Backend& window, Path path) {
  auto* win = static_cast<SDL_Window*>(window.native());
  if (!win) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The window's own pixels go to the display as they are (on X through shared
  // memory), not through a renderer SDL would otherwise put behind them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto impl = std::make_unique<Impl>();
  impl->window = win;
  if (path != Path::WindowSurface) {
    impl->renderer = SDL_CreateRenderer(win, -1, 0);
    if (impl->renderer && path == Path::Automatic && DrawsInSoftware(impl->renderer)) {
      SDL_DestroyRenderer(impl->renderer);
      impl->renderer = nullptr;
    }
    if (!impl->renderer && path == Path::Renderer)
      impl->renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer && path == Path::Renderer) return nullptr;
  }
  impl->path = impl->renderer ? Path::Renderer : Path::WindowSurface;
  if (impl->path == Path::WindowSurface && !SDL_GetWindowSurface(win)) return nullptr;
  SDL_AddEventWatch(&Impl::watch, impl.get());
  return std::unique_ptr<SdlPresenter>(new SdlPresenter(std::move(impl)));
}

SdlPresenter::SdlPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlPresenter::~SdlPresenter() = default;

SdlPresenter::Path SdlPresenter::path() const { return impl_->path; }

void SdlPresenter::compose(Surface* source, float x, float y, float w, float h, uint32_t bw, uint32_t bh) {
  impl_->source = Ref<Surface>::share(source);
  impl_->x = x, impl_->y = y, impl_->w = w, impl_->h = h;
  impl_->bw = bw, impl_->bh = bh;
}

Result SdlPresenter::present(Surface& back_buffer) {
  Impl& s = *impl_;
  int ow = 0, oh = 0;
  SDL_Surface* to = nullptr;
  if (s.renderer) {
    if (SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0) return Result::InvalidCall;
  } else {
    // Made again by SDL after the window changed size: its pixels are then lost.
    to = SDL_GetWindowSurface(s.window);
    if (!to) return Result::InvalidCall;
    if (to != s.surface) s.damaged.store(true, std::memory_order_relaxed);
    s.surface = to;
    ow = to->w, oh = to->h;
  }
  // The back buffer would be stretched onto the window: the composed rectangle is mapped
  // along; without one the back buffer fills the window.
  const bool composed = s.source && s.bw > 0 && s.bh > 0;
  Surface& src = composed ? *s.source.get() : back_buffer;
  const SurfaceDesc d = src.desc();
  const int sw = static_cast<int>(d.width), sh = static_cast<int>(d.height);
  SDL_FRect dst{0, 0, static_cast<float>(ow), static_cast<float>(oh)};
  if (composed) {
    const double kx = static_cast<double>(ow) / s.bw, ky = static_cast<double>(oh) / s.bh;
    dst = {static_cast<float>(s.x * kx), static_cast<float>(s.y * ky), static_cast<float>(s.w * kx),
           static_cast<float>(s.h * ky)};
  }
  // Kept until the frame has gone: its pixels are read below.
  const Ref<Surface> keep = std::move(s.source);
  const uint32_t* argb = ow > 0 && oh > 0 ? src.argb() : nullptr;
  ++frames_;
  PixelRect changed{0, 0, sw, sh};
  bool whole = true;
  if (argb) {
    s.take(argb, sw, sh, dst, ow, oh, &changed, &whole);
    if (changed.empty()) return Result::Ok;  // the window shows it already
  }
  if (s.renderer) return s.present_renderer(argb, sw, sh, composed, dst, changed);
  if (ow <= 0 || oh <= 0) return Result::Ok;
  return s.present_surface(to, argb, sw, sh, dst, changed, whole || !argb);
}

}  // namespace host::gfx
