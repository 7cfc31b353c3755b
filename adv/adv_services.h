// What the story interpreter asks of the scene that runs it: the save window, the
// message frame's slides, the picture reload after a skip, the layer combine mode, the
// next scene and the parameter popup.
// The scene hands them in with its handler table (Adv_InstallScene); a program that
// runs the interpreter alone hands in its own. The message window, the menu windows
// and the yes/no dialog the interpreter calls are the toolkit's own headers.
#pragma once
#include <cstdint>

struct AdvSceneServices {
  // The scene's save window, opened by a save offer's yes; closing from the start of
  // its closing slide, and when the scene has no window (nothing to wait for). The
  // window's states stay the window's own: the interpreter links no screen.
  void (*open_save_window)();
  bool (*is_save_window_closing)();
  // The message window slides in; the scene's interface is busy until it is in place.
  void (*show_window)();
  // The window command's slide of the message frame (show 1 in, 0 out). counted: the
  // command raised the effect counter for it, so the slide's end lowers it again (and
  // frees the wait while the wait-for-effects mode is on). 0 when nothing started: the
  // frame is already so, a slide runs, or no task was free.
  int (*start_window_slide)(int show, int counted);
  // After the skip: name plates, slot poses, the background or event picture, the
  // stored music and looping sound effects are applied again.
  void (*reload_after_skip)();
  // The combine mode of the background layer (target 0) or of the left picture of
  // slot target - 1: 7 when on, else 3. 0 when the target has no object.
  int (*set_layer_combine)(int16_t target, int16_t on);
  // The scene that follows the script (-1 the strategy map), as the game-state
  // commands choose it.
  void (*set_next_scene)(int16_t scene);
  // The parameter popup shows a character's change (parameter 0 level, 1 affection,
  // 2 tendency).
  void (*show_param_popup)(int16_t chara_no, int16_t parameter, int16_t delta);
};
