#include "OBJECT/gfx_device.h"

#include "platform/LibD3D.h"

namespace {
host::gfx::Device* g_device = nullptr;
}

host::gfx::Device* Gfx_Device() {
  // Once the device layer released its device nothing may draw with the one it had.
  if (!g_lpD3DDevice) return nullptr;
  return g_device ? g_device : g_lpD3DDevice;
}

void Gfx_SetDevice(host::gfx::Device* device) { g_device = device; }
