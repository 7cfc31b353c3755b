// Presenters that put frames into a window.
//
// ComposingPresenter: the device's back buffer is desktop-sized and would be stretched
// onto the window; filling it in software and scaling it again costs two passes per
// frame. A composing presenter is told instead which render-target surface would have
// been drawn where in the back buffer, and scales it once, straight into the
// matching rectangle of the window, with black around it.
#pragma once
#include <cstdint>
#include <memory>

#include "host/gfx/device.h"

namespace host::window {
class Backend;
}

namespace host::gfx {

class ComposingPresenter : public Presenter {
 public:
  // The next present shows `source` at (x, y, w, h) of a back buffer of bw x bh pixels
  // instead of the back buffer itself. Keeps a reference until that present.
  virtual void compose(Surface* source, float x, float y, float w, float h, uint32_t bw, uint32_t bh) = 0;
};

// SDL's renderer into the window of an SDL window backend: linear scaling, no wait for
// the vertical blank (the frame step paces itself).
class SdlPresenter final : public ComposingPresenter {
 public:
  // Null when the backend has no SDL window or no renderer can be made.
  static std::unique_ptr<SdlPresenter> create(window::Backend& window);
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  Result present(Surface& back_buffer) override;
  void compose(Surface* source, float x, float y, float w, float h, uint32_t bw, uint32_t bh) override;
  uint32_t frames() const { return frames_; }

 private:
  struct Impl;
  explicit SdlPresenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  uint32_t frames_ = 0;
};

}  // namespace host::gfx
