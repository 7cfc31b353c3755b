// interim: the device globals and the render target until the platform video library
// (the Direct3D device object and CVFS) is part of the build. Drawing then goes
// straight into the device's back buffer. Compiled only while that library is absent.
#include "platform/CVFS.h"
#include "platform/LibD3D.h"

host::gfx::Device* g_lpD3DDevice = nullptr;

int CVFS::Create(host::gfx::Device*, int32_t, int32_t) { return 0; }
int CVFS::Release() { return 0; }
int CVFS::BeginCapture() { return 0; }
int CVFS::EndCapture() { return 0; }
int CVFS::GetSizes(int32_t* bw, int32_t* bh, int32_t* tw, int32_t* th) {
  *bw = *tw = 640;
  *bh = *th = 480;
  return 0;
}
void CVFS::FitRect(CVFSRect* out, int32_t, int32_t, int32_t, int32_t, int32_t bw, int32_t bh) {
  *out = {0, 0, bw, bh};
}
int CVFS::Present(float, float, float, float) { return 0; }
host::gfx::Texture* CVFS::GetTexture() { return nullptr; }
host::gfx::Surface* CVFS::GetSurface() { return nullptr; }
