#include "host/os/dialog_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

int SdlBackend::show(const Box& box) {
  if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    StderrBackend fallback;
    return fallback.show(box);
  }
  const std::string caption = text::cp932_to_utf8(box.caption);
  const std::string message = text::cp932_to_utf8(box.text);
  ButtonSet set = buttons_of(box.buttons);
  SDL_MessageBoxData data{};
  data.flags = flags_of(box.icon);
  data.window = box.owner ? static_cast<SDL_Window*>(window::backend().native()) : nullptr;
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
  set_backend(&sdl);
  return true;
}

}  // namespace host::dialog
