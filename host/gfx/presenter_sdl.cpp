#include "host/gfx/presenter_sdl.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "host/os/window.h"

namespace host::gfx {

struct SdlPresenter::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int tex_w = 0, tex_h = 0;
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
  // Takes the frame as shown and sets the rows y0 .. y1 - 1 in which it differs from the
  // one before (all rows when that one went elsewhere or the window must be drawn again);
  // none when the window shows this frame already.
  void take(const uint32_t* argb, int sw, int sh, const SDL_FRect& at, int ow, int oh, int* y0, int* y1) {
    const size_t n = static_cast<size_t>(sw) * static_cast<size_t>(sh);
    const bool whole = damaged.exchange(false, std::memory_order_relaxed) || sw != shown_w || sh != shown_h ||
                       ow != shown_ow || oh != shown_oh || at.x != shown_at.x || at.y != shown_at.y ||
                       at.w != shown_at.w || at.h != shown_at.h;
    int a = 0, b = sh;
    if (!whole) {
      auto same_row = [&](int y) {
        const size_t o = static_cast<size_t>(y) * sw;
        return std::memcmp(shown.data() + o, argb + o, static_cast<size_t>(sw) * 4) == 0;
      };
      while (a < b && same_row(a)) ++a;
      while (b > a && same_row(b - 1)) --b;
    }
    *y0 = a, *y1 = b;
    if (a == b) return;
    shown.resize(n);
    std::memcpy(shown.data() + static_cast<size_t>(a) * sw, argb + static_cast<size_t>(a) * sw,
                static_cast<size_t>(b - a) * sw * 4);
    shown_at = at;
    shown_w = sw, shown_h = sh, shown_ow = ow, shown_oh = oh;
  }
  // Uploads rows y0 .. y1 - 1 of sw x sh pixels of 0xAARRGGBB into the streaming texture,
  // all of them when it is made again for another size.
  bool upload(const uint32_t* argb, int sw, int sh, int y0, int y1) {
    if (!texture || tex_w != sw || tex_h != sh) {
      if (texture) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
      if (!texture) return false;
      tex_w = sw, tex_h = sh;
      y0 = 0, y1 = sh;
    }
    if (y0 >= y1) return true;
    const SDL_Rect rows{0, y0, sw, y1 - y0};
    return SDL_UpdateTexture(texture, &rows, argb + static_cast<size_t>(y0) * sw, sw * 4) == 0;
  }
};

std::unique_ptr<SdlPresenter> SdlPresenter::create(window::Backend& window) {
  auto* win = static_cast<SDL_Window*>(window.native());
  if (!win) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  auto impl = std::make_unique<Impl>();
  impl->window = win;
  impl->renderer = SDL_CreateRenderer(win, -1, 0);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) return nullptr;
  SDL_AddEventWatch(&Impl::watch, impl.get());
  return std::unique_ptr<SdlPresenter>(new SdlPresenter(std::move(impl)));
}

SdlPresenter::SdlPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlPresenter::~SdlPresenter() = default;

void SdlPresenter::compose(Surface* source, float x, float y, float w, float h, uint32_t bw, uint32_t bh) {
  impl_->source = Ref<Surface>::share(source);
  impl_->x = x, impl_->y = y, impl_->w = w, impl_->h = h;
  impl_->bw = bw, impl_->bh = bh;
}

Result SdlPresenter::present(Surface& back_buffer) {
  Impl& s = *impl_;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0) return Result::InvalidCall;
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
  int y0 = 0, y1 = 0;
  if (argb) {
    s.take(argb, sw, sh, dst, ow, oh, &y0, &y1);
    if (y0 == y1) return Result::Ok;  // the window shows it already
  }
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (argb && s.upload(argb, sw, sh, y0, y1)) {
    if (composed)
      SDL_RenderCopyF(s.renderer, s.texture, nullptr, &dst);
    else
      SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  }
  SDL_RenderPresent(s.renderer);
  return Result::Ok;
}

}  // namespace host::gfx
