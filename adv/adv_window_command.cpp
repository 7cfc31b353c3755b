// The window command: the script slides the message frame in or out and, like the
// other effect commands, may wait for the slide.
#include "COMMON_TASK/message_window.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_services.h"

void Adv_OpWindow(AdvInterpreter* r, const uint8_t* operands) {
  const uint16_t mode = ScriptOperandU16(operands, 0);
  if (mode != 1 && mode != 2) return;
  const int show = mode == 1 ? 1 : 0;
  if ((r->window_shown != 0) == (show != 0)) return;  // already so
  MsgWin_ClearText();
  // Only a slide that really started is counted and waited for: a count or a wait
  // without an effect behind it would never end.
  if (!Adv_Scene().start_window_slide(show, 1)) return;
  if (Adv_GetWaitMode() != 0) {
    r->wait_flag = 1;
    r->state = ADV_STATE_WAIT;
  }
  Adv_EffectStarted();
}
