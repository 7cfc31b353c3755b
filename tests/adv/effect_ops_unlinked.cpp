// Link stand-ins of the effect and camera commands for the programs that run the
// interpreter without the story scene (its tests with recording services, and the
// fuzzer): there the commands are passed over with their operands.
#include "adv/adv_effects.h"

// The body touches neither the interpreter record nor the operand bytes: it counts no effect, sets
// no wait flag and leaves the script state as it was.
void OpCameraGlide(AdvInterpreter*, const uint8_t*) {}
void OpSlotFadeIn(AdvInterpreter*, const uint8_t*) {}
void OpSlotFadeOut(AdvInterpreter*, const uint8_t*) {}
void OpLayerFadeIn(AdvInterpreter*, const uint8_t*) {}
void OpLayerFadeOut(AdvInterpreter*, const uint8_t*) {}
// Like every empty handler here, it leaves the camera, scroll and busy flags unchanged, so a
// script using it runs straight on to its next command.
void OpCameraTo(AdvInterpreter*, const uint8_t*) {}
void OpTextureScroll(AdvInterpreter*, const uint8_t*) {}
void OpOverlayAlphaStep(AdvInterpreter*, const uint8_t*) {}
void OpSlotMove(AdvInterpreter*, const uint8_t*) {}
void OpCameraMove(AdvInterpreter*, const uint8_t*) {}
void OpCameraSway(AdvInterpreter*, const uint8_t*) {}
void OpCameraToFromOrigin(AdvInterpreter*, const uint8_t*) {}
void OpTextureStop(AdvInterpreter*, const uint8_t*) {}
void OpTextureWave(AdvInterpreter*, const uint8_t*) {}
void OpOverlayFadeIn(AdvInterpreter*, const uint8_t*) {}
void OpOverlayFadeTo(AdvInterpreter*, const uint8_t*) {}
// Even a stepped move ends at once with no frames spent; slot positions stay where they were.
void OpSlotMoveStepped(AdvInterpreter*, const uint8_t*) {}
void OpCrossFade(AdvInterpreter*, const uint8_t*) {}
void OpOverlayPulse(AdvInterpreter*, const uint8_t*) {}
void OpOverlayPulseStop(AdvInterpreter*, const uint8_t*) {}
void OpSlotAlphaStep(AdvInterpreter*, const uint8_t*) {}
void OpSlotScaleAnim(AdvInterpreter*, const uint8_t*) {}
void OpZoomAnim(AdvInterpreter*, const uint8_t*) {}
void OpDoubleVision(AdvInterpreter*, const uint8_t*) {}
void OpGhostOffset(AdvInterpreter*, const uint8_t*) {}
void OpGhostOffsetAdd(AdvInterpreter*, const uint8_t*) {}
void OpGhostOffsetAnim(AdvInterpreter*, const uint8_t*) {}
void OpScroll(AdvInterpreter*, const uint8_t*) {}
void OpScrollCenter(AdvInterpreter*, const uint8_t*) {}
// A shake started here never sets shake_task or any stored word, so a later stop finds nothing to
// undo.
void OpShake(AdvInterpreter*, const uint8_t*) {}
void OpShakeStop(AdvInterpreter*, const uint8_t*) {}
void OpWipe(AdvInterpreter*, const uint8_t*) {}
void OpWipeBlack(AdvInterpreter*, const uint8_t*) {}
void OpClockWipe(AdvInterpreter*, const uint8_t*) {}
void OpWipeToFirstBackground(AdvInterpreter*, const uint8_t*) {}
// The margins keep their values; nothing in this group changes drawing state.
void OpMargins(AdvInterpreter*, const uint8_t*) {}
