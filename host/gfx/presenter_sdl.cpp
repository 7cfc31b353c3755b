#include "host/gfx/presenter_sdl.h"

#include <SDL.h>

#include <cstring>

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

  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
  }
  // Uploads w x h rows of 0xAARRGGBB into the streaming texture, resizing it when needed.
  bool upload(const uint32_t* argb, int sw, int sh) {
    if (!texture || tex_w != sw || tex_h != sh) {
      if (texture) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
      if (!texture) return false;
      tex_w = sw, tex_h = sh;
    }
    return SDL_UpdateTexture(texture, nullptr, argb, sw * 4) == 0;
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
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (ow > 0 && oh > 0) {
    if (s.source && s.bw > 0 && s.bh > 0) {
      // The back buffer would be stretched onto the window: map the rectangle along.
      Surface& src = *s.source.get();
      SurfaceDesc d = src.desc();
      if (s.upload(src.argb(), static_cast<int>(d.width), static_cast<int>(d.height))) {
        const double kx = static_cast<double>(ow) / s.bw, ky = static_cast<double>(oh) / s.bh;
        SDL_FRect dst{static_cast<float>(s.x * kx), static_cast<float>(s.y * ky),
                      static_cast<float>(s.w * kx), static_cast<float>(s.h * ky)};
        SDL_RenderCopyF(s.renderer, s.texture, nullptr, &dst);
      }
    } else {
      SurfaceDesc d = back_buffer.desc();
      if (s.upload(back_buffer.argb(), static_cast<int>(d.width), static_cast<int>(d.height)))
        SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    }
  }
  s.source.reset();
  SDL_RenderPresent(s.renderer);
  ++frames_;
  return Result::Ok;
}

}  // namespace host::gfx
