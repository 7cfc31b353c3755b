// Link stand-ins of the picture-stack and layer-view commands for the programs that
// run the interpreter without the story scene (its tests with recording services,
// and the fuzzer): there the commands are passed over with their operands.
#include "adv/adv_layers.h"

void OpSlotChara(AdvInterpreter*, const uint8_t*) {}
void OpSlotPose(AdvInterpreter*, const uint8_t*) {}
void OpBackground(AdvInterpreter*, const uint8_t*) {}
void OpSlotShow(AdvInterpreter*, const uint8_t*) {}
void OpSlotHide(AdvInterpreter*, const uint8_t*) {}
void OpPlateSelect(AdvInterpreter*, const uint8_t*) {}
void OpPlateShow(AdvInterpreter*, const uint8_t*) {}
void OpPlateHide(AdvInterpreter*, const uint8_t*) {}
void OpSlotPos(AdvInterpreter*, const uint8_t*) {}
void OpSlotHeight(AdvInterpreter*, const uint8_t*) {}
void OpOverlayShow(AdvInterpreter*, const uint8_t*) {}
void OpOverlayColor(AdvInterpreter*, const uint8_t*) {}
void OpOverlayAlpha(AdvInterpreter*, const uint8_t*) {}
void OpOverlayFilter(AdvInterpreter*, const uint8_t*) {}
void OpSlotScreenPos(AdvInterpreter*, const uint8_t*) {}
void OpOrigin(AdvInterpreter*, const uint8_t*) {}
void OpSceneTint(AdvInterpreter*, const uint8_t*) {}
void OpLayerTint(AdvInterpreter*, const uint8_t*) {}
void OpSlotTint(AdvInterpreter*, const uint8_t*) {}
void OpTiltMode(AdvInterpreter*, const uint8_t*) {}
void OpSlotDepth(AdvInterpreter*, const uint8_t*) {}
void OpEventPicture(AdvInterpreter*, const uint8_t*) {}
void OpZoom(AdvInterpreter*, const uint8_t*) {}
void OpZoomAdd(AdvInterpreter*, const uint8_t*) {}
void OpSlotPivot(AdvInterpreter*, const uint8_t*) {}
void OpSlotScale(AdvInterpreter*, const uint8_t*) {}
void OpSlotScaleAdd(AdvInterpreter*, const uint8_t*) {}
void OpSlotRotation(AdvInterpreter*, const uint8_t*) {}
void OpSlotRotationAdd(AdvInterpreter*, const uint8_t*) {}
void OpSlotAlpha(AdvInterpreter*, const uint8_t*) {}
void OpSlotPair(AdvInterpreter*, const uint8_t*) {}
void OpSlotFilter(AdvInterpreter*, const uint8_t*) {}
void OpSlotBlend(AdvInterpreter*, const uint8_t*) {}
