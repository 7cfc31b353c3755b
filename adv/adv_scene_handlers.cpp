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

// The scene's commands, in opcode order: the picture stack and layer view, the effects
// and the camera.
constexpr AdvCommand kSceneCommands[] = {
    {SCRIPT_OP_CAM_GLIDE, OpCameraGlide},
    {SCRIPT_OP_SLOT_CHARA, OpSlotChara},
    {SCRIPT_OP_SLOT_POSE, OpSlotPose},
    {SCRIPT_OP_BG, OpBackground},
    {SCRIPT_OP_SLOT_SHOW, OpSlotShow},
    {SCRIPT_OP_SLOT_HIDE, OpSlotHide},
    {SCRIPT_OP_SLOT_FADEIN, OpSlotFadeIn},
    {SCRIPT_OP_SLOT_FADEOUT, OpSlotFadeOut},
    {SCRIPT_OP_LAYER_FADEIN, OpLayerFadeIn},
    {SCRIPT_OP_LAYER_FADEOUT, OpLayerFadeOut},
    {SCRIPT_OP_PLATE_SELECT, OpPlateSelect},
    {SCRIPT_OP_PLATE_SHOW, OpPlateShow},
    {SCRIPT_OP_PLATE_HIDE, OpPlateHide},
    {SCRIPT_OP_SLOT_POS, OpSlotPos},
    {SCRIPT_OP_SLOT_HEIGHT, OpSlotHeight},
    {SCRIPT_OP_CAM_TO, OpCameraTo},
    {SCRIPT_OP_TEX_SCROLL, OpTextureScroll},
    {SCRIPT_OP_OVL_SHOW, OpOverlayShow},
    {SCRIPT_OP_OVL_COLOR, OpOverlayColor},
    {SCRIPT_OP_OVL_ALPHA, OpOverlayAlpha},
    {SCRIPT_OP_OVL_FILTER, OpOverlayFilter},
    {SCRIPT_OP_OVL_ALPHA_STEP, OpOverlayAlphaStep},
    {SCRIPT_OP_SLOT_MOVE, OpSlotMove},
    {SCRIPT_OP_CAM_MOVE, OpCameraMove},
    {SCRIPT_OP_SLOT_SCREENPOS, OpSlotScreenPos},
    {SCRIPT_OP_ORIGIN, OpOrigin},
    {SCRIPT_OP_CAM_SWAY, OpCameraSway},
    {SCRIPT_OP_CAM_TO_ORIGIN, OpCameraToFromOrigin},
    {SCRIPT_OP_TEX_STOP, OpTextureStop},
    {SCRIPT_OP_TEX_WAVE, OpTextureWave},
    {SCRIPT_OP_TEX_STOP_B, OpTextureStop},
    {SCRIPT_OP_TINT_SCENE, OpSceneTint},
    {SCRIPT_OP_TINT_LAYER, OpLayerTint},
    {SCRIPT_OP_TINT_SLOTS, OpSlotTint},
    {SCRIPT_OP_OVL_FADEIN, OpOverlayFadeIn},
    {SCRIPT_OP_OVL_FADETO, OpOverlayFadeTo},
    {SCRIPT_OP_TILT, OpTiltMode},
    {SCRIPT_OP_SLOT_DEPTH, OpSlotDepth},
    {SCRIPT_OP_EVENT, OpEventPicture},
    {SCRIPT_OP_SLOT_MOVE_STEPPED, OpSlotMoveStepped},
    {SCRIPT_OP_CROSSFADE, OpCrossFade},
    {SCRIPT_OP_OVL_PULSE, OpOverlayPulse},
    {SCRIPT_OP_OVL_PULSE_STOP, OpOverlayPulseStop},
    {SCRIPT_OP_ZOOM, OpZoom},
    {SCRIPT_OP_ZOOM_ADD, OpZoomAdd},
    {SCRIPT_OP_SLOT_PIVOT, OpSlotPivot},
    {SCRIPT_OP_SLOT_SCALE, OpSlotScale},
    {SCRIPT_OP_SLOT_SCALE_ADD, OpSlotScaleAdd},
    {SCRIPT_OP_SLOT_ROT, OpSlotRotation},
    {SCRIPT_OP_SLOT_ROT_ADD, OpSlotRotationAdd},
    {SCRIPT_OP_SLOT_ALPHA, OpSlotAlpha},
    {SCRIPT_OP_SLOT_ALPHA_STEP, OpSlotAlphaStep},
    {SCRIPT_OP_SLOT_SCALE_ANIM, OpSlotScaleAnim},
    {SCRIPT_OP_ZOOM_ANIM, OpZoomAnim},
    {SCRIPT_OP_GHOST, OpDoubleVision},
    {SCRIPT_OP_GHOST_OFFSET, OpGhostOffset},
    {SCRIPT_OP_GHOST_OFFSET_ADD, OpGhostOffsetAdd},
    {SCRIPT_OP_GHOST_OFFSET_ANIM, OpGhostOffsetAnim},
    {SCRIPT_OP_SCROLL, OpScroll},
    {SCRIPT_OP_SCROLL_CENTER, OpScrollCenter},
    {SCRIPT_OP_SLOT_PAIR, OpSlotPair},
    {SCRIPT_OP_SHAKE, OpShake},
    {SCRIPT_OP_SHAKE_STOP, OpShakeStop},
    {SCRIPT_OP_WIPE, OpWipe},
    {SCRIPT_OP_WIPE_BLACK, OpWipeBlack},
    {SCRIPT_OP_CLOCKWIPE, OpClockWipe},
    {SCRIPT_OP_WIPE_BG0, OpWipeToFirstBackground},
    {SCRIPT_OP_SLOT_FILTER, OpSlotFilter},
    {SCRIPT_OP_MARGINS, OpMargins},
    {SCRIPT_OP_SLOT_BLEND, OpSlotBlend},
};
// The build stops unless Adv_CommandsAreTheOwners accepts this table for ScriptOwner::Scene, so
// the table is checked against its owner before the program runs. Two opcodes, SCRIPT_OP_TEX_STOP
// and SCRIPT_OP_TEX_STOP_B, share OpTextureStop.
static_assert(Adv_CommandsAreTheOwners(kSceneCommands, ScriptOwner::Scene));

// The services are filled by position in the field order of AdvSceneServices (save window open,
// closing test, show window, window slide, reload after skip, layer combine, next scene, parameter
// popup). Adv_OpenSaveWindow and Adv_ShowWindow have the same type, so swapping those two would
// still compile while calling the wrong service.
constexpr AdvSceneServices kSceneServices = {
    Adv_OpenSaveWindow,  Adv_IsSaveWindowClosing, Adv_ShowWindow,   Adv_StartWindowSlide,
    Adv_ReloadAfterSkip, Adv_SetLayerCombine,     Adv_SetNextScene, Adv_ShowParamPopup,
};

}  // namespace

// Returns the same table on every call, so the pointer handed to the interpreter stays valid for
// the rest of the program.
const AdvHandlerTable& Adv_SceneHandlers() {
  // Built once, on the first call, from the scene's commands and ADV_INTERPRETER_HANDLERS. C++
  // makes this first-call initialisation of a local static thread-safe.
  static const AdvHandlerTable table = Adv_MakeHandlerTable(kSceneCommands, ADV_INTERPRETER_HANDLERS);
  return table;
}

// Both the handler table and kSceneServices have static storage, so the pointers passed here
// outlive the call. The scene entry calls this before the script runs, so the interpreter finds
// the scene's commands and services in place.
void Adv_InstallSceneCommands() { Adv_InstallScene(&Adv_SceneHandlers(), &kSceneServices); }
