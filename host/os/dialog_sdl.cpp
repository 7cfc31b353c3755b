#include "host/os/dialog_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "host/gfx/glyph.h"
#include "host/os/dialog_drawn.h"
#include "host/os/headless.h"
#include "host/os/text.h"
#include "host/os/window.h"

namespace host::dialog {

namespace {

struct ButtonSet {
  SDL_MessageBoxButtonData data[3];
  int count;
};

ButtonSet buttons_of(Buttons b) {
  const Uint32 ret = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const Uint32 esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (b) {
    case Buttons::YesNo: return {{{ret, kYes, "Yes"}, {esc, kNo, "No"}, {}}, 2};
    case Buttons::AbortRetryIgnore:
      return {{{ret, kAbort, "Abort"}, {0, kRetry, "Retry"}, {esc, kIgnore, "Ignore"}}, 3};
    case Buttons::Ok: break;
  }
  return {{{ret | esc, kOk, "OK"}, {}, {}}, 1};
}

Uint32 flags_of(Icon icon) {
  switch (icon) {
    case Icon::Error: return SDL_MESSAGEBOX_ERROR;
    case Icon::Warning: return SDL_MESSAGEBOX_WARNING;
    case Icon::Question:  // SDL has no question icon
    case Icon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case Icon::None: break;
  }
  return 0;
}

// The thread that owns SDL video (the one that installed the backend).
std::thread::id g_video_thread = std::this_thread::get_id();

// The box's own font: the game's, a little smaller than the game's text.
gfx::GlyphFont* box_font() {
  static std::unique_ptr<gfx::GlyphFont> font = [] {
    gfx::FontSpec spec;
    spec.height = 16;
    return gfx::GlyphFont::create(spec);
  }();
  return font.get();
}

// Drivers that show nothing to anyone: a box there would wait for ever.
bool invisible_driver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return !d || std::strcmp(d, "dummy") == 0 || std::strcmp(d, "offscreen") == 0;
}

}  // namespace

int SdlBackend::show(const Box& box) {
  if ((!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) ||
      invisible_driver()) {
    StderrBackend fallback;
    return fallback.show(box);
  }
  void* owner = box.owner ? window::backend().native() : nullptr;
  // The box drawn with the game's font shows Japanese on any desktop; SDL's own box
  // needs a dialog helper or X core fonts a stock desktop lacks. Off the video thread
  // (an assertion on a sound thread) only SDL's box may be tried.
  if (std::this_thread::get_id() == g_video_thread) {
    if (gfx::GlyphFont* font = box_font()) {
      const int answer = show_drawn_box(box, *font, owner);
      if (answer > 0) return answer;
    }
  }
  const std::string caption = text::cp932_to_utf8(box.caption);
  const std::string message = text::cp932_to_utf8(box.text);
  ButtonSet set = buttons_of(box.buttons);
  SDL_MessageBoxData data{};
  data.flags = flags_of(box.icon);
  data.window = static_cast<SDL_Window*>(owner);
  data.title = caption.c_str();
  data.message = message.c_str();
  data.numbuttons = set.count;
  data.buttons = set.data;
  int answer = 0;
  if (SDL_ShowMessageBox(&data, &answer) != 0 || answer <= 0) {
    // No display to show it on (the dummy driver, a lost X connection), or closed
    // without a button: the default answer, written where someone may read it.
    StderrBackend fallback;
    return fallback.show(box);
  }
  return answer;
}

bool install_default_backend() {
  if (host::headless::enabled()) {
    set_backend(nullptr);
    return false;
  }
  static SdlBackend sdl;
  g_video_thread = std::this_thread::get_id();
  set_backend(&sdl);
  return true;
}

}  // namespace host::dialog
