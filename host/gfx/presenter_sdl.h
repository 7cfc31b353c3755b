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

// Frames into the window of an SDL window backend: linear scaling, black around the
// picture, no wait for the vertical blank (the frame step paces itself). Two ways:
// - Renderer: SDL's renderer draws the picture as a textured quad, the whole window
//   every frame that changed; cheap where a GPU draws it.
// - WindowSurface: the picture is scaled in software into the window's own pixels, and
//   only the window pixels that the frame's changed pixels reach are drawn and sent to
//   the display. Where GL is itself drawn by the processor (a desktop without a GPU
//   driver, a virtual X server) this costs a small part of redrawing the whole window
//   each frame: a story scene waiting at a message changes only its wait cursor.
class SdlPresenter final : public ComposingPresenter {
 public:
  enum class Path { Automatic, Renderer, WindowSurface };
  // Automatic takes the renderer unless its GL draws in software. Null when the backend
  // has no SDL window or the path asked for cannot be set up.
  static std::unique_ptr<SdlPresenter> create(window::Backend& window, Path path = Path::Automatic);
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  Result present(Surface& back_buffer) override;
  void compose(Surface* source, float x, float y, float w, float h, uint32_t bw, uint32_t bh) override;
  uint32_t frames() const { return frames_; }
  // The way taken (never Automatic).
  Path path() const;

 private:
  struct Impl;
  explicit SdlPresenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  uint32_t frames_ = 0;
};

}  // namespace host::gfx
