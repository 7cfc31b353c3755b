// Message boxes on the display, over the game window when the box has an owner: a box
// the host draws with the game's font (dialog_drawn.h), else SDL's own box. Without
// a display (SDL video cannot start, a driver that shows nothing, or no box could be
// shown) the box goes to stderr and gets its default answer.
#pragma once
#include "host/os/dialog.h"

namespace host::dialog {

class SdlBackend : public Backend {
 public:
  int show(const Box& box) override;
};

// Installs the SDL boxes unless TALVIN_HEADLESS=1 (then stderr); true for SDL.
bool install_default_backend();

}  // namespace host::dialog
