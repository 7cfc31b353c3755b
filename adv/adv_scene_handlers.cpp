// The story scene's whole command table: the interpreter's own commands with the
// picture stack, layer view, effect and camera commands of the scene filled in, and
// the services the scene gives the interpreter.
#include "adv/adv_effects.h"
#include "adv/adv_interpreter.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "adv/adv_services.h"

namespace {

AdvHandlerTable MakeSceneHandlers() {
  AdvHandlerTable t = ADV_INTERPRETER_HANDLERS;
  t[40] = OpTextureStop;
  t[42] = OpTextureStop;
  t[4] = OpCameraGlide;
  t[10] = OpSlotFadeIn;
  t[11] = OpSlotFadeOut;
  t[12] = OpLayerFadeIn;
  t[13] = OpLayerFadeOut;
  t[19] = OpCameraTo;
  t[20] = OpTextureScroll;
  t[28] = OpOverlayAlphaStep;
  t[29] = OpSlotMove;
  t[35] = OpCameraMove;
  t[38] = OpCameraSway;
  t[39] = OpCameraToFromOrigin;
  t[41] = OpTextureWave;
  t[52] = OpOverlayFadeIn;
  t[53] = OpOverlayFadeTo;
  t[58] = OpSlotMoveStepped;
  t[59] = OpCrossFade;
  t[61] = OpOverlayPulse;
  t[62] = OpOverlayPulseStop;
  t[75] = OpSlotAlphaStep;
  t[76] = OpSlotScaleAnim;
  t[77] = OpZoomAnim;
  t[78] = OpDoubleVision;
  t[79] = OpGhostOffset;
  t[80] = OpGhostOffsetAdd;
  t[81] = OpGhostOffsetAnim;
  t[82] = OpScroll;
  t[83] = OpScrollCenter;
  t[85] = OpShake;
  t[86] = OpShakeStop;
  t[87] = OpWipe;
  t[88] = OpWipeBlack;
  t[89] = OpClockWipe;
  t[90] = OpWipeToFirstBackground;
  t[104] = OpMargins;
  t[5] = OpSlotChara;
  t[6] = OpSlotPose;
  t[7] = OpBackground;
  t[8] = OpSlotShow;
  t[9] = OpSlotHide;
  t[14] = OpPlateSelect;
  t[15] = OpPlateShow;
  t[16] = OpPlateHide;
  t[17] = OpSlotPos;
  t[18] = OpSlotHeight;
  t[24] = OpOverlayShow;
  t[25] = OpOverlayColor;
  t[26] = OpOverlayAlpha;
  t[27] = OpOverlayFilter;
  t[36] = OpSlotScreenPos;
  t[37] = OpOrigin;
  t[49] = OpSceneTint;
  t[50] = OpLayerTint;
  t[51] = OpSlotTint;
  t[55] = OpTiltMode;
  t[56] = OpSlotDepth;
  t[57] = OpEventPicture;
  t[63] = OpZoom;
  t[64] = OpZoomAdd;
  t[65] = OpSlotPivot;
  t[66] = OpSlotScale;
  t[67] = OpSlotScaleAdd;
  t[68] = OpSlotRotation;
  t[69] = OpSlotRotationAdd;
  t[74] = OpSlotAlpha;
  t[84] = OpSlotPair;
  t[96] = OpSlotFilter;
  t[106] = OpSlotBlend;
  return t;
}

constexpr AdvSceneServices kSceneServices = {
    Adv_OpenSaveWindow,  Adv_IsSaveWindowClosing, Adv_ShowWindow,   Adv_StartWindowSlide,
    Adv_ReloadAfterSkip, Adv_SetLayerCombine,     Adv_SetNextScene, Adv_ShowParamPopup,
};

}  // namespace

const AdvHandlerTable& Adv_SceneHandlers() {
  static const AdvHandlerTable table = MakeSceneHandlers();
  return table;
}

void Adv_InstallSceneCommands() { Adv_InstallScene(&Adv_SceneHandlers(), &kSceneServices); }
