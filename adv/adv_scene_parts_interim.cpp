// interim: the picture stack, the layer view, the effects, the camera and the screen
// interface of the story scene are built in their own pieces of work; each deletes
// its block here. Until then the scene runs its script on a blank stage: pictures
// are not shown, the message frame has no border pieces and buttons, and the
// right-click menu closes as soon as it opens.
#include "SYSTEM/system.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "adv/adv_services.h"

// interim: effects and camera.
void Adv_ApplyCamera(AdvSceneRecord*) {}
void Adv_StartTextureScroll(AdvSceneRecord*) {}
void Adv_StartTextureWave(AdvSceneRecord*) {}
void Adv_StartShake(AdvSceneRecord*) {}
void Adv_StartOverlayPulse(AdvSceneRecord*) {}

// interim: screen interface. The message window appears and hides at once.
void Adv_CreateScreenInterface(AdvSceneRecord*) {}
void Adv_CreateMenu(AdvSceneRecord* record) { record->menu_window = -1; }
void Adv_ShowWindow() {
  if (AdvSceneRecord* record = Adv_GetSceneRecord()) Adv_PlaceMessageFrame(record, 0.0f, 392.0f);
  g_AdvInterpreter.window_shown = 1;
}
void Adv_HideWindow() {}
int Adv_UpdateButtons(AdvSceneRecord*) { return 0; }
void Adv_UpdateBacklog(AdvSceneRecord* record) { record->backlog_open = 0; }
int Adv_DragThumb(AdvSceneRecord*) { return 0; }
void Adv_OpenMenu(AdvSceneRecord*) {}
void Adv_SetMenuPosition(AdvSceneRecord*, int32_t, int32_t) {}
void Adv_UpdateMenu(AdvSceneRecord* record) {
  record->menu_open = 0;
  System_SetAdvMenuOpen(0);
}
