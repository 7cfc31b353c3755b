// The script commands that start effects and move the camera. A counted effect
// that runs makes the interpreter wait for it while the wait-for-effects mode is
// on; one that was refused or could not start neither counts nor waits.
#include "SYSTEM/system.h"
#include "adv/adv_effects.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene_parts.h"
#include "adv/script_format.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"

namespace {

int16_t S(const uint8_t* ops, int i) { return ScriptOperandS16(ops, i); }
uint16_t U(const uint8_t* ops, int i) { return ScriptOperandU16(ops, i); }
float Thousandths(const uint8_t* ops, int i) { return static_cast<float>(S(ops, i)) / 1000.0f; }

void Counted(AdvInterpreter* r, int started, bool may_wait = true) {
  if (!started) return;
  Adv_EffectStarted();
  if (may_wait && Adv_GetWaitMode() != 0) {
    r->wait_flag = 1;
    r->state = ADV_STATE_WAIT;
  }
}

// The character slot of a script operand (1 to 4), or -1 (logged).
int16_t CharaSlot(AdvInterpreter* r, const uint8_t* ops) {
  const uint16_t s = U(ops, 0);
  if (s >= 1 && s <= 4) return static_cast<int16_t>(s - 1);
  APP_LOG(0, "ADV script %d: character slot %u outside 1 to 4, command ignored\n", r->current_script, s);
  return -1;
}

int16_t Overlay(AdvInterpreter* r, const uint8_t* ops) {
  const uint16_t o = U(ops, 0);
  if (o < ADV_OVERLAY_COUNT) return static_cast<int16_t>(o);
  APP_LOG(0, "ADV script %d: overlay %u outside 0 and 1, command ignored\n", r->current_script, o);
  return -1;
}

void LogRefused(AdvInterpreter* r, const char* what) {
  APP_LOG(1, "ADV script %d: %s did not start\n", r->current_script, what);
}

// During the ADV skip a picture command shows its picture at once.
bool ShownBySkip(int16_t is_event, int16_t index) {
  if (!System_IsAdvSkip()) return false;
  if (is_event)
    Adv_SetEventPicture(index, 1);
  else
    Adv_SetBackground(index);
  return true;
}

}  // namespace

// Opcode 4: s, frames, height flag.
void OpCameraGlide(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s < 0) return;
  Counted(r, Adv_GlideToSlot(s, U(ops, 1), S(ops, 2)));
}

// Opcodes 10 and 11: s, frames.
void OpSlotFadeIn(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s >= 0) Counted(r, Adv_FadeInSlot(s, U(ops, 1)));
}
void OpSlotFadeOut(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s >= 0) Counted(r, Adv_FadeOutSlot(s, U(ops, 1)));
}

// Opcodes 12 and 13: frames.
void OpLayerFadeIn(AdvInterpreter* r, const uint8_t* ops) { Counted(r, Adv_FadeInLayer(U(ops, 0))); }
void OpLayerFadeOut(AdvInterpreter* r, const uint8_t* ops) { Counted(r, Adv_FadeOutLayer(U(ops, 0))); }

// Opcodes 19 and 39: x, y, frames.
void OpCameraTo(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_MoveCameraTo(S(ops, 0), S(ops, 1), U(ops, 2), 0));
}
void OpCameraToFromOrigin(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_MoveCameraTo(S(ops, 0), S(ops, 1), U(ops, 2), 1));
}

// Opcode 20: du, dv; scrolls until stopped.
void OpTextureScroll(AdvInterpreter*, const uint8_t* ops) {
  Adv_StartTextureScroll(S(ops, 0), S(ops, 1), -1);
}

// Opcodes 40 and 42.
void OpTextureStop(AdvInterpreter*, const uint8_t*) { Adv_StopTextureEffect(); }

// Opcode 41: amplitude x, y, half-turns, duration (negative: until stopped), camera mode.
void OpTextureWave(AdvInterpreter*, const uint8_t* ops) {
  Adv_StartTextureWave(S(ops, 0), S(ops, 1), S(ops, 2), S(ops, 3), S(ops, 4));
}

// Opcode 28: o, signed alpha step, frames.
void OpOverlayAlphaStep(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t o = Overlay(r, ops);
  if (o >= 0) Counted(r, Adv_ChangeOverlayAlpha(o, S(ops, 1), U(ops, 2)));
}

// Opcodes 52 and 53: o, alpha, frames.
void OpOverlayFadeIn(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t o = Overlay(r, ops);
  if (o >= 0) Counted(r, Adv_FadeInOverlay(o, S(ops, 1), U(ops, 2)));
}
void OpOverlayFadeTo(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t o = Overlay(r, ops);
  if (o >= 0) Counted(r, Adv_FadeOverlayTo(o, S(ops, 1), U(ops, 2)));
}

// Opcode 61: o, from, to, frames.
void OpOverlayPulse(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t o = Overlay(r, ops);
  if (o >= 0) Adv_StartOverlayPulse(o, S(ops, 1), S(ops, 2), S(ops, 3));
}
// Opcode 62.
void OpOverlayPulseStop(AdvInterpreter*, const uint8_t*) { Adv_StopOverlayPulse(); }

// Opcode 29: s, dx, dy, frames.
void OpSlotMove(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s >= 0) Counted(r, Adv_MoveSlot(s, S(ops, 1), S(ops, 2), U(ops, 3)));
}

// Opcode 58: s, dx, dy, frames, mode.
void OpSlotMoveStepped(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s >= 0) Counted(r, Adv_MoveSlotStepped(s, S(ops, 1), S(ops, 2), U(ops, 3), S(ops, 4)));
}

// Opcode 75: s, delta (low byte), frames; counted but never waited for.
void OpSlotAlphaStep(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s >= 0) Counted(r, Adv_ChangeSlotAlpha(s, static_cast<uint8_t>(U(ops, 1) & 0xFF), U(ops, 2)), false);
}

// Opcode 76: s, x, y (thousandths), frames.
void OpSlotScaleAnim(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t s = CharaSlot(r, ops);
  if (s >= 0) Counted(r, Adv_ScaleSlot(s, Thousandths(ops, 1), Thousandths(ops, 2), U(ops, 3)));
}

// Opcode 77: x, y (thousandths), frames.
void OpZoomAnim(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_ZoomBy(Thousandths(ops, 0), Thousandths(ops, 1), U(ops, 2)));
}

// Opcode 35: dx, dy, frames.
void OpCameraMove(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_MoveCamera(S(ops, 0), S(ops, 1), S(ops, 2)));
}

// Opcode 38: step x, step y, swings, frames per half swing.
void OpCameraSway(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_StartSway(S(ops, 0), S(ops, 1), U(ops, 2), U(ops, 3)));
}

// Opcode 78: on.
void OpDoubleVision(AdvInterpreter*, const uint8_t* ops) { Adv_SetDoubleVision(S(ops, 0)); }

// Opcodes 79 to 81: x, y (signed) [, frames].
void OpGhostOffset(AdvInterpreter*, const uint8_t* ops) { Adv_SetGhostOffset(S(ops, 0), S(ops, 1)); }
void OpGhostOffsetAdd(AdvInterpreter*, const uint8_t* ops) { Adv_AddGhostOffset(S(ops, 0), S(ops, 1)); }
void OpGhostOffsetAnim(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_MoveGhostOffset(S(ops, 0), S(ops, 1), U(ops, 2)));
}

// Opcode 82: x, y (signed).
void OpScroll(AdvInterpreter*, const uint8_t* ops) { Adv_SetScroll(S(ops, 0), S(ops, 1)); }
// Opcode 83: the view centred on (x, y).
void OpScrollCenter(AdvInterpreter*, const uint8_t* ops) {
  Adv_SetScroll(static_cast<float>(U(ops, 0)) - 320.0f, static_cast<float>(U(ops, 1)) - 240.0f);
}

// Opcode 85: x range, y range, interval, duration (negative: until stopped), move window.
void OpShake(AdvInterpreter*, const uint8_t* ops) {
  Adv_StartShake(S(ops, 0), S(ops, 1), S(ops, 2), S(ops, 3), S(ops, 4));
}
// Opcode 86.
void OpShakeStop(AdvInterpreter*, const uint8_t*) { Adv_StopShake(); }

// Opcode 104: left, top, right, bottom (signed), frames.
void OpMargins(AdvInterpreter* r, const uint8_t* ops) {
  Counted(r, Adv_MoveMargins(S(ops, 0), S(ops, 1), S(ops, 2), S(ops, 3), U(ops, 4)));
}

// Opcode 59: is_event, index, frames, scroll x, y, origin x, y.
void OpCrossFade(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t is_event = S(ops, 0);
  const int16_t index = S(ops, 1);
  if (is_event && !Adv_IsValidEventIndex(index)) {
    host::dialog::show(System_GetMainWindowHandle(), SJ("イベント画像の読み込みに失敗しました。"),
                       SJ("読み込みエラー"), host::dialog::Buttons::Ok, host::dialog::Icon::Error);
    return;
  }
  if (ShownBySkip(is_event, index)) return;
  const int started = Adv_CrossFade(is_event, index, U(ops, 2), S(ops, 3), S(ops, 4), S(ops, 5), S(ops, 6));
  if (!started) LogRefused(r, "cross-fade");
  Counted(r, started);
}

// Opcode 87: type, is_event, index, frames, scroll x, y, origin x, y.
void OpWipe(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t type = S(ops, 0);
  const int16_t is_event = S(ops, 1);
  const int16_t index = S(ops, 2);
  // During the ADV skip a wipe to black darkens the layer in one frame, as opcode 88 does.
  if (type == 2 && System_IsAdvSkip()) return Counted(r, Adv_FadeOutLayer(1));
  if (type != 2 && ShownBySkip(is_event, index)) return;
  const int started =
      Adv_StartWipe(type, is_event, index, U(ops, 3), S(ops, 4), S(ops, 5), S(ops, 6), S(ops, 7));
  if (!started) LogRefused(r, "wipe");
  Counted(r, started);
}

// Opcodes 88 and 90: frames. During the ADV skip the layer goes dark in one frame.
void OpWipeBlack(AdvInterpreter* r, const uint8_t* ops) {
  if (System_IsAdvSkip()) return Counted(r, Adv_FadeOutLayer(1));
  Counted(r, Adv_StartWipe(2, 0, 0, U(ops, 0), 0, 0, 0, 0));
}
void OpWipeToFirstBackground(AdvInterpreter* r, const uint8_t* ops) {
  if (System_IsAdvSkip()) return Counted(r, Adv_FadeOutLayer(1));
  Counted(r, Adv_StartWipe(0, 0, 0, U(ops, 0), 0, 0, 0, 0));
}

// Opcode 89: is_event, index, frames, scroll x, y, origin x, y.
void OpClockWipe(AdvInterpreter* r, const uint8_t* ops) {
  const int16_t is_event = S(ops, 0);
  const int16_t index = S(ops, 1);
  if (ShownBySkip(is_event, index)) return;
  const int started =
      Adv_StartClockWipe(is_event, index, U(ops, 2), S(ops, 3), S(ops, 4), S(ops, 5), S(ops, 6));
  if (!started) LogRefused(r, "clock wipe");
  Counted(r, started);
}
