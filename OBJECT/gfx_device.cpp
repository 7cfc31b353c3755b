#include "OBJECT/gfx_device.h"

#include "platform/LibD3D.h"

host::gfx::Device* Gfx_Device() { return g_lpD3DDevice; }
