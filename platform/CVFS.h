// The 640 x 480 render target. The renderer redirects drawing into it at the start of
// a frame; at the end it is drawn as one quad into the back buffer, scaled to the
// largest rectangle of the right proportions and centred, black around it. The same
// letterbox geometry maps the pointer between window and game coordinates.
//
// A frame: BeginCapture; the passes; EndCapture; GetSizes; FitRect (target size as
// source, client size as window, back-buffer size); Present with that rectangle; then
// the device presents the back buffer.
#pragma once
#include <cstdint>

#include "host/gfx/device.h"

struct CVFSRect {
  int32_t x, y, w, h;
};

class CVFS {
 public:
  CVFS();
  virtual ~CVFS();
  CVFS(const CVFS&) = delete;
  CVFS& operator=(const CVFS&) = delete;

  // Stage 0 selects the texture for colour and alpha.
  virtual void SetupTextureStage(host::gfx::Device* device);

  // The functions below work on the single instance; each returns 0 or the negative
  // device result of the step that failed.

  // A render-target texture of width x height in the format of the device's current
  // render target.
  static int Create(host::gfx::Device* device, int32_t width, int32_t height);
  static int Release();
  // Drawing goes into the texture (no depth buffer). Nothing without a texture.
  static int BeginCapture();
  // Drawing goes back to the saved target; the viewport takes its size. Nothing
  // without texture or saved target.
  static int EndCapture();
  static int GetSizes(int32_t* back_width, int32_t* back_height, int32_t* target_width,
                      int32_t* target_height);
  // The rectangle, in back-buffer pixels, that shows a sw x sh picture with its
  // proportions once the back buffer is stretched onto a cw x ch client area.
  // An empty client area or source gives {0, 0, 0, 0} (nothing is drawn then).
  static void FitRect(CVFSRect* out, int32_t sw, int32_t sh, int32_t cw, int32_t ch, int32_t bw, int32_t bh);
  // The letterbox of the 640 x 480 picture in a width x height client area and its
  // scale; for pointer mapping in client pixels. An empty area gives {0, 0, 0, 0}.
  static void LetterboxRect(CVFSRect* out, double* scale_x, double* scale_y, int32_t width, int32_t height);
  // The target into the back buffer with linear filtering. When the device's presenter
  // composes, the quad is handed to it instead of being drawn into the back buffer.
  static int Present(float x, float y, float w, float h);
  static int DrawQuad(float x, float y, float w, float h, uint32_t min_filter, uint32_t mag_filter);

  // The render-target texture and its top-level surface (null between release and
  // re-creation), for the renderer and the movie.
  static host::gfx::Texture* GetTexture();
  static host::gfx::Surface* GetSurface();

 private:
  struct Vertex {
    float x, y, z, rhw, u, v;
  };
  static CVFS& Instance();
  int CreateTarget(host::gfx::Device* device, int32_t width, int32_t height);
  int RedirectTarget();
  int RestoreTarget();
  int DoDrawQuad(float x, float y, float w, float h, uint32_t min_filter, uint32_t mag_filter);
  void ReleaseAll();

  Vertex m_Quad[4];
  host::gfx::Viewport m_Viewport;
  host::gfx::Texture* m_pTexture = nullptr;
  host::gfx::Surface* m_pSurface = nullptr;
  host::gfx::Surface* m_pSavedTarget = nullptr;
};
