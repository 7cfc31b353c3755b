// The script commands that change the picture stack and the view at once. Slot and
// plate numbers are written 1-based in scripts; the operations check every range.
#include "SYSTEM/save_records.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene_parts.h"
#include "adv/script_format.h"

namespace {

// Reads operand i as a signed 16-bit word. The other helpers build on it.
int16_t S(const uint8_t* ops, int i) { return ScriptOperandS16(ops, i); }
// The slot as the operations count it (script 1 is slot 0).
int16_t Slot(const uint8_t* ops) { return static_cast<int16_t>(S(ops, 0) - 1); }
// Keeps only the low byte of operand i read unsigned, so a colour or alpha written as 300 arrives
// as 44 (300 & 0xFF).
uint8_t Low(const uint8_t* ops, int i) { return static_cast<uint8_t>(ScriptOperandU16(ops, i) & 0xFF); }
// Scales a signed operand by one thousandth: 1500 gives 1.5 and -250 gives -0.25.
float Thousandths(const uint8_t* ops, int i) { return static_cast<float>(S(ops, i)) / 1000.0f; }
// The signed operand as a float, with no scaling.
float Signed(const uint8_t* ops, int i) { return static_cast<float>(S(ops, i)); }

}  // namespace

// The slot handlers pass operand 0 through Slot, so a script slot of 0 reaches the operations as
// -1. None of the handlers here uses the interpreter record except OpTiltMode.
void OpSlotChara(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotChara(Slot(ops), S(ops, 1)); }
void OpSlotPose(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotPose(Slot(ops), S(ops, 1)); }
void OpBackground(AdvInterpreter*, const uint8_t* ops) { Adv_SetBackground(S(ops, 0)); }
void OpSlotShow(AdvInterpreter*, const uint8_t* ops) { Adv_ShowSlot(Slot(ops), 1); }
void OpSlotHide(AdvInterpreter*, const uint8_t* ops) { Adv_ShowSlot(Slot(ops), 0); }
// Name plates are chosen by slot, so they are 1-based in scripts as well.
void OpPlateSelect(AdvInterpreter*, const uint8_t* ops) { Adv_SelectNamePlate(Slot(ops)); }
// Showing and hiding plates reads no operands.
void OpPlateShow(AdvInterpreter*, const uint8_t*) { Adv_ShowNamePlate(); }
void OpPlateHide(AdvInterpreter*, const uint8_t*) { Adv_HideNamePlates(); }
// Positions may be negative (the reset places slot 1 at x -64).
void OpSlotPos(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotPos(Slot(ops), S(ops, 1), S(ops, 2)); }
void OpSlotHeight(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotHeight(Slot(ops), S(ops, 1)); }
void OpOverlayShow(AdvInterpreter*, const uint8_t* ops) { Adv_ShowOverlay(S(ops, 0), S(ops, 1)); }
void OpOverlayColor(AdvInterpreter*, const uint8_t* ops) {
  // Operand 0 picks the overlay, and operands 1 to 3 are red, green and blue, each cut to its low
  // byte.
  Adv_SetOverlayColor(S(ops, 0), Low(ops, 1), Low(ops, 2), Low(ops, 3));
}
void OpOverlayAlpha(AdvInterpreter*, const uint8_t* ops) { Adv_SetOverlayAlpha(S(ops, 0), Low(ops, 1)); }
void OpOverlayFilter(AdvInterpreter*, const uint8_t* ops) { Adv_SetOverlayFilter(S(ops, 0), S(ops, 1)); }
void OpSlotScreenPos(AdvInterpreter*, const uint8_t* ops) {
  Adv_PlaceSlotOnScreen(Slot(ops), Signed(ops, 1), Signed(ops, 2));
}
void OpOrigin(AdvInterpreter*, const uint8_t* ops) { Adv_SetOrigin(S(ops, 0), S(ops, 1)); }
// Operands 0 to 2 are red, green and blue, with no slot operand. The layer and every slot take the
// same colour.
void OpSceneTint(AdvInterpreter*, const uint8_t* ops) {
  Adv_SetSceneTint(Low(ops, 0), Low(ops, 1), Low(ops, 2));
}
void OpLayerTint(AdvInterpreter*, const uint8_t* ops) {
  Adv_SetLayerTint(Low(ops, 0), Low(ops, 1), Low(ops, 2));
}
// There is no slot operand here: Adv_SetSlotTint colours every character slot alike.
void OpSlotTint(AdvInterpreter*, const uint8_t* ops) {
  Adv_SetSlotTint(Low(ops, 0), Low(ops, 1), Low(ops, 2));
}
// Writes the tilt mode into the registered scenario state, where Adv_UpdateLayerQuads reads mode
// 1. When no state is registered (null), the command does nothing.
void OpTiltMode(AdvInterpreter* r, const uint8_t* ops) {
  if (auto* st = static_cast<ScenarioState*>(r->scenario_state)) st->tilt_mode = S(ops, 0);
}
void OpSlotDepth(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotDepth(Slot(ops), S(ops, 1)); }
void OpEventPicture(AdvInterpreter*, const uint8_t* ops) { Adv_SetEventPicture(S(ops, 0), S(ops, 1)); }
// Operands are in thousandths, so 1000, 1000 is a zoom of 1.0 on each axis. The layer quads are
// redrawn at once.
void OpZoom(AdvInterpreter*, const uint8_t* ops) { Adv_SetZoom(Thousandths(ops, 0), Thousandths(ops, 1)); }
// Adds to the current zoom. If a sum leaves either axis at 0, the quads keep their last mapping.
void OpZoomAdd(AdvInterpreter*, const uint8_t* ops) { Adv_AddZoom(Thousandths(ops, 0), Thousandths(ops, 1)); }
void OpSlotPivot(AdvInterpreter*, const uint8_t* ops) {
  Adv_SetSlotPivot(Slot(ops), Signed(ops, 1), Signed(ops, 2));
}
void OpSlotScale(AdvInterpreter*, const uint8_t* ops) {
  // Operand 0 is the slot; operands 1 and 2 are the x and y scales in thousandths.
  Adv_SetSlotScale(Slot(ops), Thousandths(ops, 1), Thousandths(ops, 2));
}
void OpSlotScaleAdd(AdvInterpreter*, const uint8_t* ops) {
  Adv_AddSlotScale(Slot(ops), Thousandths(ops, 1), Thousandths(ops, 2));
}
void OpSlotRotation(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotRotation(Slot(ops), Signed(ops, 1)); }
void OpSlotRotationAdd(AdvInterpreter*, const uint8_t* ops) {
  Adv_AddSlotRotation(Slot(ops), Signed(ops, 1));
}
void OpSlotAlpha(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotAlpha(Slot(ops), Low(ops, 1)); }
// The third argument is always -1 here, so the script can give only the slot and its partner.
void OpSlotPair(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotPair(Slot(ops), S(ops, 1), -1); }
void OpSlotFilter(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotFilter(Slot(ops), S(ops, 1)); }
void OpSlotBlend(AdvInterpreter*, const uint8_t* ops) { Adv_SetSlotBlend(Slot(ops), S(ops, 1)); }
