// The one device the graphics managers draw with: the device layer's, reached through
// a single accessor so the managers never hold a device of their own.
#pragma once
#include "host/gfx/device.h"

// Null before the device layer made its device and after it released it.
host::gfx::Device* Gfx_Device();
// The program entry hands the renderer the device the platform start-up made. Until
// then (and in tests that make a device without the program entry) the device
// layer's own is used.
void Gfx_SetDevice(host::gfx::Device* device);
