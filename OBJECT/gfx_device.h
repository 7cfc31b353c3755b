// The one device the graphics managers draw with: the device layer's, reached through
// a single accessor so the managers never hold a device of their own.
#pragma once
#include "host/gfx/device.h"

// Null before the device layer made its device and after it released it.
host::gfx::Device* Gfx_Device();
