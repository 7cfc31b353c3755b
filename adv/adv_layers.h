// The picture stack of the story scene and the view on it: the background layer
// (a background or an event picture) with its ghost copy, the transition picture and
// its cover, the clock-wipe triangles, two colour overlays, four character slots
// (left and right halves and their shadow copies), sixteen name plates, and the
// geometry that turns the stored view values into quads (zoom, scroll, margins,
// ghost offset, tilt), the tints, the slot origin, the frame placement and the
// parameter popup.
//
// Every operation works on the live scene record (Adv_GetSceneRecord) and does
// nothing when no story scene runs. Numbers from scripts and saves are checked
// here: a slot, overlay, character, pose, background or event number outside its
// table changes nothing and is logged.
#pragma once
#include <cstdint>

#include "adv/adv_interpreter.h"

struct AdvSceneRecord;

// ---- Picture tables (archive 01 picture numbers) ---------------------------------------
constexpr int ADV_BG_COUNT = 128;
constexpr int ADV_EVENT_COUNT = 514;
constexpr int ADV_CHARA_COUNT = 123;
constexpr int ADV_OVERLAY_COUNT = 2;
constexpr int ADV_PLATE_TEXTURES = 4;
constexpr int ADV_CLOCK_TRIANGLES = 5;

// A character's pictures by pose number; a 0 entry is a blank picture. A character
// without a table gets the one shared empty list (every entry 0, has_table false),
// never a null list.
struct AdvPoseList {
  const int16_t* pictures;
  int16_t count;
  bool has_table;
};
int16_t Adv_BgPicture(int16_t bg);            // -1 outside 0..127
int16_t Adv_EventPicture(int16_t event);      // -1 outside 0..513
int16_t Adv_NamePlatePicture(int16_t chara);  // -1 outside 0..122; 0 for no plate
AdvPoseList Adv_GetPoseList(int16_t chara);
// Pose p has its left half at 2p and its right half at 2p + 1.
AdvPoseList Adv_GetPairPoseList(int16_t chara);
int16_t Adv_GetEventCgCount();

// ---- Creation (scene reset) ----------------------------------------------------------------
// Adv_CreateLayers (adv_scene_parts.h) builds the whole stack in drawing order.
void Adv_CreateLayerObjects(AdvSceneRecord* record);
void Adv_CreateOverlay(AdvSceneRecord* record, int16_t overlay);
void Adv_CreateCharaSlots(AdvSceneRecord* record);
void Adv_CreateNamePlates(AdvSceneRecord* record);

// ---- Background layer and transition picture ------------------------------------------------
// Adv_SetBackground(bg) and Adv_SetEventPicture(ev, mark) are in adv_scene_parts.h.
int Adv_IsValidEventIndex(int16_t event);
// The incoming picture of a transition goes into the transition texture and the
// transition object shows it (transition mode on). 0 when the number is outside its
// table: nothing was changed.
int Adv_PrepareTransitionPicture(int16_t is_event, int16_t index);
// Video memory holds either the four 512 x 512 slot textures or the one 1024 x 1024
// transition texture.
void Adv_SetTransitionMode(int16_t on);

// ---- Overlays (0 below the characters, 1 above them) ---------------------------------------
void Adv_ShowOverlay(int16_t overlay, int16_t on);
void Adv_SetOverlayColor(int16_t overlay, uint8_t r, uint8_t g, uint8_t b);
void Adv_SetOverlayAlpha(int16_t overlay, uint8_t a);
void Adv_SetOverlayFilter(int16_t overlay, int16_t filter);

// ---- Character slots (0..3; Adv_SetSlotChara takes any record 0..15) ------------------------
void Adv_SetSlotChara(int16_t slot, int16_t chara_no);
void Adv_ShowSlot(int16_t slot, int16_t on);
void Adv_SetSlotPose(int16_t slot, int16_t pose);
// partner -1 pairs with slot + 2.
void Adv_SetSlotPair(int16_t slot, int16_t pair, int16_t partner);
void Adv_SetSlotShadow(int16_t slot, int16_t on);
void Adv_SetSlotAlpha(int16_t slot, uint8_t a);
void Adv_SetSlotFilter(int16_t slot, int16_t filter);
void Adv_SetSlotBlend(int16_t slot, int16_t mode);
void Adv_SetSlotDepth(int16_t slot, int16_t depth);
void Adv_SetSlotHeight(int16_t slot, int16_t height);
void Adv_SetSlotPivot(int16_t slot, float px, float py);
void Adv_SetSlotRotation(int16_t slot, float degrees);
void Adv_AddSlotRotation(int16_t slot, float degrees);
void Adv_SetSlotScale(int16_t slot, float sx, float sy);
void Adv_AddSlotScale(int16_t slot, float dx, float dy);
void Adv_SetSlotPos(int16_t slot, int32_t x, int32_t y);
void Adv_PlaceSlotOnScreen(int16_t slot, float sx, float sy);

// ---- Name plates ------------------------------------------------------------------------------
void Adv_SelectNamePlate(int16_t plate);
void Adv_ShowNamePlate();
void Adv_HideNamePlates();
void Adv_LoadNamePlate(int16_t slot, int16_t chara_no);
void Adv_PlaceNamePlates(float x, float y);
void Adv_SetNamePlateOffset(int32_t dx, int32_t dy);

// ---- View ------------------------------------------------------------------------------------
// Both background layer quads from zoom, scroll, margins, ghost offset and tilt.
void Adv_UpdateLayerQuads();
// A horizontal wipe split at screen x: the transition object, the layer and the
// edge (cover) object. Types 0, 2 and 3 split; others map each window whole.
void Adv_DrawWipeEdge(int16_t type, float x);
void Adv_ResetLayerQuad();
void Adv_SetZoom(float x, float y);
void Adv_AddZoom(float dx, float dy);
// Adv_SetSceneTint(r, g, b) is in adv_scene_parts.h: the layer tint and the slot tint.
void Adv_SetLayerTint(uint8_t r, uint8_t g, uint8_t b);
void Adv_SetSlotTint(uint8_t r, uint8_t g, uint8_t b);
void Adv_SetOrigin(int32_t x, int32_t y);

// ---- Message frame (the screen interface builds its pieces and places the backlog) -----------
// Adv_PlaceMessageFrame(record, x, y) is in adv_scene_parts.h; the offset is the shake's.
void Adv_SetMessageFrameOffset(int32_t dx, int32_t dy);

// ---- Parameter popup ----------------------------------------------------------------------------
// Adv_BuildParamPopup(record) is in adv_scene_parts.h.
// parameter 0 level, 1 affection, 2 tendency.
void Adv_SetParamPopup(int16_t chara_no, int16_t parameter, int16_t delta);
void Adv_StartParamPopup();
void Adv_PlaceParamPopup(float x, float y);

// ---- Commands of the picture stack and the view ------------------------------------------------
void OpSlotChara(AdvInterpreter* r, const uint8_t* ops);        // 5
void OpSlotPose(AdvInterpreter* r, const uint8_t* ops);         // 6
void OpBackground(AdvInterpreter* r, const uint8_t* ops);       // 7
void OpSlotShow(AdvInterpreter* r, const uint8_t* ops);         // 8
void OpSlotHide(AdvInterpreter* r, const uint8_t* ops);         // 9
void OpPlateSelect(AdvInterpreter* r, const uint8_t* ops);      // 14
void OpPlateShow(AdvInterpreter* r, const uint8_t* ops);        // 15
void OpPlateHide(AdvInterpreter* r, const uint8_t* ops);        // 16
void OpSlotPos(AdvInterpreter* r, const uint8_t* ops);          // 17
void OpSlotHeight(AdvInterpreter* r, const uint8_t* ops);       // 18
void OpOverlayShow(AdvInterpreter* r, const uint8_t* ops);      // 24
void OpOverlayColor(AdvInterpreter* r, const uint8_t* ops);     // 25
void OpOverlayAlpha(AdvInterpreter* r, const uint8_t* ops);     // 26
void OpOverlayFilter(AdvInterpreter* r, const uint8_t* ops);    // 27
void OpSlotScreenPos(AdvInterpreter* r, const uint8_t* ops);    // 36
void OpOrigin(AdvInterpreter* r, const uint8_t* ops);           // 37
void OpSceneTint(AdvInterpreter* r, const uint8_t* ops);        // 49
void OpLayerTint(AdvInterpreter* r, const uint8_t* ops);        // 50
void OpSlotTint(AdvInterpreter* r, const uint8_t* ops);         // 51
void OpTiltMode(AdvInterpreter* r, const uint8_t* ops);         // 55
void OpSlotDepth(AdvInterpreter* r, const uint8_t* ops);        // 56
void OpEventPicture(AdvInterpreter* r, const uint8_t* ops);     // 57
void OpZoom(AdvInterpreter* r, const uint8_t* ops);             // 63
void OpZoomAdd(AdvInterpreter* r, const uint8_t* ops);          // 64
void OpSlotPivot(AdvInterpreter* r, const uint8_t* ops);        // 65
void OpSlotScale(AdvInterpreter* r, const uint8_t* ops);        // 66
void OpSlotScaleAdd(AdvInterpreter* r, const uint8_t* ops);     // 67
void OpSlotRotation(AdvInterpreter* r, const uint8_t* ops);     // 68
void OpSlotRotationAdd(AdvInterpreter* r, const uint8_t* ops);  // 69
void OpSlotAlpha(AdvInterpreter* r, const uint8_t* ops);        // 74
void OpSlotPair(AdvInterpreter* r, const uint8_t* ops);         // 84
void OpSlotFilter(AdvInterpreter* r, const uint8_t* ops);       // 96
void OpSlotBlend(AdvInterpreter* r, const uint8_t* ops);        // 106
