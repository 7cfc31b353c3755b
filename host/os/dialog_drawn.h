// A message box the host draws itself, in a window of its own, with the game's font:
// a stock desktop offers SDL no box that can show Japanese (no dialog helper, no X
// core fonts), but the game's font is always there.
#pragma once
#include <string>
#include <vector>

#include "host/os/dialog.h"

namespace host::gfx {
class GlyphFont;
}

namespace host::dialog {

struct DrawnButton {
  int answer = 0;
  std::string label;  // CP932
  char key = 0;       // the letter that presses it ('\0': none)
  int x = 0, y = 0, w = 0, h = 0;
};

// Where everything of a box goes, in pixels of its window.
struct DrawnLayout {
  int width = 0, height = 0;
  int icon_x = 0, icon_y = 0, icon_size = 0;  // icon_size 0: no icon
  int text_x = 0, text_y = 0, line_height = 0;
  std::vector<std::string> lines;  // CP932, wrapped to kDrawnTextWidth
  std::vector<DrawnButton> buttons;
  int band_y = 0;         // the button band starts here
  size_t focused = 0;     // the button Return presses at first
  int escape_answer = 0;  // what Escape and the close button answer; 0: they do nothing
};

// The widest line of text before it wraps.
constexpr int kDrawnTextWidth = 520;

// The box laid out for `font`.
DrawnLayout layout_drawn_box(const Box& box, gfx::GlyphFont& font);

// Shows the box and waits for its answer; `owner` is the SDL_Window* it belongs to or
// null. Runs on the thread that owns SDL video. -1 when no window could be shown.
int show_drawn_box(const Box& box, gfx::GlyphFont& font, void* owner);

}  // namespace host::dialog
