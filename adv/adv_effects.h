// Timed changes of the story scene's picture stack and its 2D camera: transitions
// between pictures, slot, layer and overlay fades and moves, the overlay pulse, the
// camera update (scroll request, origin, shake offset, clamping and the parallax of
// the character slots) and the camera effects (glide, moves, sway, shake, zoom,
// margins, ghost offset, texture scroll and wave).
//
// Every effect is a task that changes its values a little each frame and ends
// itself. Counted effects end with the wait released (when the wait-for-effects
// mode is on) and the effect counter lowered; the effects that run until stopped
// (overlay pulse, texture scroll and wave, shake) take no part in the counter.
//
// Starters return 1 when the effect runs. They return 0 when it was refused by its
// rule or when its task could not be created; in the second case its end state is
// put in place at once. Either way the command then neither counts nor waits.
// Durations below 1 count as 1; in skip mode a counted effect lasts one frame with
// its end state unchanged.
#pragma once
#include <cstdint>

#include "adv/adv_interpreter.h"

struct AdvSceneRecord;

// ---- Camera ------------------------------------------------------------------------------
constexpr float ADV_SCROLL_MAX_X = 384.0f;  // 1024 - 640
constexpr float ADV_SCROLL_MAX_Y = 544.0f;  // 1024 - 480

// The camera update with a new request: the scroll is origin + request + shake
// offset, clamped to the picture on a background (the request follows the clamp),
// the slots are placed with their parallax and the layer quads mapped again.
void Adv_SetScroll(float x, float y);
void Adv_MoveScroll(float dx, float dy);
// Puts slot s's pictures (and their shadow copies, offset by half the ghost offset
// either way) at screen position (x, y).
void Adv_PlaceSlotObjects(AdvSceneRecord* record, int16_t slot, float x, float y);
void Adv_SetGhostOffset(float gx, float gy);
void Adv_AddGhostOffset(float dx, float dy);
// Double vision: the layer's ghost shown, every character slot drawn twice, stored.
void Adv_SetDoubleVision(int16_t on);

// Camera effects. Glide, move, move-to and sway are refused while one of them runs.
int Adv_GlideToSlot(int16_t slot, int32_t frames, int16_t use_height);
int Adv_MoveCamera(float dx, float dy, int32_t frames);
int Adv_MoveCameraTo(float x, float y, int32_t frames, int16_t from_origin);
int Adv_StartSway(float dx, float dy, int32_t swings, int32_t period);
// A negative duration shakes until Adv_StopShake. move_window is honoured only
// while the message window is shown.
int Adv_StartShake(int16_t range_x, int16_t range_y, int16_t interval, int16_t duration, int16_t move_window);
void Adv_StopShake();
int Adv_ZoomBy(float dzx, float dzy, int32_t frames);
int Adv_MoveMargins(float left, float top, float right, float bottom, int32_t frames);
int Adv_MoveGhostOffset(float dx, float dy, int32_t frames);
// duration -1 scrolls until stopped.
int Adv_StartTextureScroll(int16_t du, int16_t dv, int32_t duration);
int Adv_StartTextureWave(int16_t amp_x, int16_t amp_y, int16_t half_turns, int16_t duration,
                         int16_t camera_mode);
void Adv_StopTextureEffect();

// ---- Effects of the layer, the slots and the overlays ---------------------------------------
int Adv_CrossFade(int16_t is_event, int16_t index, int32_t frames, int16_t scroll_x, int16_t scroll_y,
                  int16_t origin_x, int16_t origin_y);
// Type 2 wipes to black, 1 squeezes both pictures without an edge strip, others
// draw a soft edge.
int Adv_StartWipe(int16_t type, int16_t is_event, int16_t index, int32_t frames, int16_t scroll_x,
                  int16_t scroll_y, int16_t origin_x, int16_t origin_y);
int Adv_StartClockWipe(int16_t is_event, int16_t index, int32_t frames, int16_t scroll_x, int16_t scroll_y,
                       int16_t origin_x, int16_t origin_y);
int Adv_FadeInLayer(int32_t frames);
int Adv_FadeOutLayer(int32_t frames);
int Adv_FadeInSlot(int16_t slot, int32_t frames);
int Adv_FadeOutSlot(int16_t slot, int32_t frames);
int Adv_MoveSlot(int16_t slot, float dx, float dy, int32_t frames);
// In the last frame mode 0 adds the whole move once more, any other mode nothing.
// Skip mode does not shorten it.
int Adv_MoveSlotStepped(int16_t slot, float dx, float dy, int32_t frames, int16_t mode);
int Adv_ScaleSlot(int16_t slot, float dsx, float dsy, int32_t frames);
int Adv_ChangeSlotAlpha(int16_t slot, uint8_t delta, int32_t frames);
int Adv_ChangeOverlayAlpha(int16_t overlay, int16_t delta, int32_t frames);
int Adv_FadeInOverlay(int16_t overlay, int16_t target, int32_t frames);
int Adv_FadeOverlayTo(int16_t overlay, int16_t target, int32_t frames);
int Adv_StartOverlayPulse(int16_t overlay, int16_t from, int16_t to, int16_t frames);
void Adv_StopOverlayPulse();

// Clock-wipe geometry: the five triangles of the fan and one moving vertex.
void Adv_BuildClockFan(float scroll_x, float scroll_y, float origin_x, float origin_y, int textured);
void Adv_SetClockVertex(int16_t triangle, int16_t vertex, float x, float y, float scroll_x, float scroll_y,
                        float origin_x, float origin_y);
// The transition object's texture window from the current scroll and zoom.
void Adv_SetTransitionUv();

// ---- Commands ----------------------------------------------------------------------------------
void OpCameraGlide(AdvInterpreter* r, const uint8_t* ops);            // 4
void OpSlotFadeIn(AdvInterpreter* r, const uint8_t* ops);             // 10
void OpSlotFadeOut(AdvInterpreter* r, const uint8_t* ops);            // 11
void OpLayerFadeIn(AdvInterpreter* r, const uint8_t* ops);            // 12
void OpLayerFadeOut(AdvInterpreter* r, const uint8_t* ops);           // 13
void OpCameraTo(AdvInterpreter* r, const uint8_t* ops);               // 19
void OpTextureScroll(AdvInterpreter* r, const uint8_t* ops);          // 20
void OpOverlayAlphaStep(AdvInterpreter* r, const uint8_t* ops);       // 28
void OpSlotMove(AdvInterpreter* r, const uint8_t* ops);               // 29
void OpCameraMove(AdvInterpreter* r, const uint8_t* ops);             // 35
void OpCameraSway(AdvInterpreter* r, const uint8_t* ops);             // 38
void OpCameraToFromOrigin(AdvInterpreter* r, const uint8_t* ops);     // 39
void OpTextureStop(AdvInterpreter* r, const uint8_t* ops);            // 40, 42
void OpTextureWave(AdvInterpreter* r, const uint8_t* ops);            // 41
void OpOverlayFadeIn(AdvInterpreter* r, const uint8_t* ops);          // 52
void OpOverlayFadeTo(AdvInterpreter* r, const uint8_t* ops);          // 53
void OpSlotMoveStepped(AdvInterpreter* r, const uint8_t* ops);        // 58
void OpCrossFade(AdvInterpreter* r, const uint8_t* ops);              // 59
void OpOverlayPulse(AdvInterpreter* r, const uint8_t* ops);           // 61
void OpOverlayPulseStop(AdvInterpreter* r, const uint8_t* ops);       // 62
void OpSlotAlphaStep(AdvInterpreter* r, const uint8_t* ops);          // 75
void OpSlotScaleAnim(AdvInterpreter* r, const uint8_t* ops);          // 76
void OpZoomAnim(AdvInterpreter* r, const uint8_t* ops);               // 77
void OpDoubleVision(AdvInterpreter* r, const uint8_t* ops);           // 78
void OpGhostOffset(AdvInterpreter* r, const uint8_t* ops);            // 79
void OpGhostOffsetAdd(AdvInterpreter* r, const uint8_t* ops);         // 80
void OpGhostOffsetAnim(AdvInterpreter* r, const uint8_t* ops);        // 81
void OpScroll(AdvInterpreter* r, const uint8_t* ops);                 // 82
void OpScrollCenter(AdvInterpreter* r, const uint8_t* ops);           // 83
void OpShake(AdvInterpreter* r, const uint8_t* ops);                  // 85
void OpShakeStop(AdvInterpreter* r, const uint8_t* ops);              // 86
void OpWipe(AdvInterpreter* r, const uint8_t* ops);                   // 87
void OpWipeBlack(AdvInterpreter* r, const uint8_t* ops);              // 88
void OpClockWipe(AdvInterpreter* r, const uint8_t* ops);              // 89
void OpWipeToFirstBackground(AdvInterpreter* r, const uint8_t* ops);  // 90
void OpMargins(AdvInterpreter* r, const uint8_t* ops);                // 104
