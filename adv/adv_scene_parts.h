// The parts of the story scene around the interpreter: the picture stack (layers,
// slots, overlays, name plates), the layer view and frames, the effects and camera,
// and the screen interface (message frame, buttons, backlog view, right-click menu).
// The scene calls them at its reset, its restore and in its input step.
#pragma once
#include <cstdint>

struct AdvSceneRecord;

// ---- Built with the scene -------------------------------------------------------------
// The frame around the choice list (a window of the window manager, hidden).
void Adv_BuildChoiceFrame(AdvSceneRecord* record);
// The message frame and the text on it go to (x, y); the position is stored.
void Adv_PlaceMessageFrame(AdvSceneRecord* record, float x, float y);

// ---- Picture stack, view, effects and camera ------------------------------------------
void Adv_CreateLayers(AdvSceneRecord* record);  // layer objects, overlays, slots, plates
void Adv_BuildParamPopup(AdvSceneRecord* record);
void Adv_SetBackground(int16_t bg);
void Adv_SetEventPicture(int16_t event, int16_t mark);
void Adv_ApplyOrigin(AdvSceneRecord* record);  // slots moved by origin - applied origin
void Adv_ApplyCamera(AdvSceneRecord* record);  // the stored scroll request clamped again
void Adv_HideLayers(AdvSceneRecord* record);   // after a fade or wipe to black
void Adv_SetSceneTint(uint8_t r, uint8_t g, uint8_t b);
void Adv_RestoreCharaSlot(AdvSceneRecord* record, int16_t slot);  // slots 0 to 3
void Adv_RestorePlateSlot(AdvSceneRecord* record, int16_t slot);  // slots 4 to 15
void Adv_RestorePair(AdvSceneRecord* record, int16_t slot);       // slots 0 and 1
void Adv_StartTextureScroll(AdvSceneRecord* record);
void Adv_StartTextureWave(AdvSceneRecord* record);
void Adv_StartShake(AdvSceneRecord* record);
void Adv_RestoreOverlay(AdvSceneRecord* record, int16_t overlay);
void Adv_StartOverlayPulse(AdvSceneRecord* record);
void Adv_SetGhostMode(AdvSceneRecord* record, int16_t on);

// ---- The services the scene hands to the interpreter (adv_services.h) ------------------
void Adv_OpenSaveWindow();
bool Adv_IsSaveWindowClosing();
void Adv_ShowWindow();
int Adv_StartWindowSlide(int show, int counted);
void Adv_ReloadAfterSkip();
int Adv_SetLayerCombine(int16_t target, int16_t on);
void Adv_SetNextScene(int16_t scene);
void Adv_ShowParamPopup(int16_t chara_no, int16_t parameter, int16_t delta);

// ---- Screen interface --------------------------------------------------------------------
void Adv_CreateScreenInterface(AdvSceneRecord* record);
void Adv_CreateMenu(AdvSceneRecord* record);
void Adv_HideWindow();
int Adv_UpdateButtons(AdvSceneRecord* record);  // 1 when it used the input
void Adv_UpdateBacklog(AdvSceneRecord* record);
int Adv_DragThumb(AdvSceneRecord* record);  // 1 while the thumb takes the pointer
void Adv_OpenMenu(AdvSceneRecord* record);
void Adv_SetMenuPosition(AdvSceneRecord* record, int32_t x, int32_t y);
void Adv_UpdateMenu(AdvSceneRecord* record);
