// interim: see interim_services.h. Every function here is replaced by a later piece.
#include "SYSTEM/interim_services.h"

#include <algorithm>
#include <cstdio>

namespace {

std::vector<std::string> g_trace;
int g_voice_playing = 0;
void (*g_render_hook)() = nullptr;
int g_render_count = 0;
ObjectRecord g_system_objects[5];

void Trace(const char* name) { g_trace.emplace_back(name); }

void TraceArg(const char* name, int arg) {
  char text[64];
  std::snprintf(text, sizeof text, "%s(%d)", name, arg);
  g_trace.emplace_back(text);
}

// The system objects as a scene start sets them up: the cursor shown, the fade
// overlay white at alpha 128 and hidden, the bar, panel and highlight hidden.
void InitSystemObjects() {
  for (int i = 0; i < 5; ++i) {
    ObjectRecord& o = g_system_objects[i];
    o = ObjectRecord{};
    o.object_no = static_cast<int16_t>(OBJECT_CURSOR - i);
    o.polygon_no = o.object_no;
    o.alpha = 255;
    o.red = o.green = o.blue = 255;
  }
  g_system_objects[0].visible = 1;
  g_system_objects[1].alpha = 128;
}

const bool g_objects_ready = (InitSystemObjects(), true);

}  // namespace

std::vector<std::string>& Interim_Trace() { return g_trace; }

void Interim_ResetState() {
  g_trace.clear();
  g_voice_playing = 0;
  g_render_hook = nullptr;
  g_render_count = 0;
  InitSystemObjects();
}

// ---- Platform layer ----
int LibD3D_ResetDevice(int mode) {
  TraceArg("LibD3D_ResetDevice", mode);
  return 0;
}
int LibD3D_ProbeTextureDepth(int depth) { return depth; }
bool LibDShow_Exists() { return false; }
int32_t LibDShow_UpdateFrame() { return -1; }
int LibDShow_Release() {
  Trace("LibDShow_Release");
  return 0;
}
void LibSystem_LoadGestureApi() {}
int LibSystem_Init() {
  Trace("LibSystem_Init");
  return 1;
}
int LibSystem_Shutdown() {
  Trace("LibSystem_Shutdown");
  return 1;
}

// ---- Game core pieces of later issues ----
void Sound_StopVoice() { Trace("Sound_StopVoice"); }
void Sound_PlaySe(int16_t se) { TraceArg("Sound_PlaySe", se); }
void Sound_StopBgm() { Trace("Sound_StopBgm"); }
void Sound_PlaySystemVoice(int16_t voice) { TraceArg("Sound_PlaySystemVoice", voice); }
int Sound_IsVoicePlaying() { return g_voice_playing; }
void Sound_ReleaseAllSe() { Trace("Sound_ReleaseAllSe"); }
void Sound_SetSeVolume(int16_t volume) { TraceArg("Sound_SetSeVolume", volume); }
void Interim_SetVoicePlaying(int playing) { g_voice_playing = playing; }

int SaveData_InitFolder() { return 1; }
void SaveData_ReadSystemSave() { Trace("SaveData_ReadSystemSave"); }
void SaveData_WriteSystemSave() { Trace("SaveData_WriteSystemSave"); }
int SaveData_CheckMarkerFile(const char*) { return -1; }
void System_ResetGameState() { Trace("System_ResetGameState"); }
int System_InitInstallPaths() { return 1; }

// ---- Subsystem 3 ----
ObjectRecord* Object_GetPointer(int16_t object_no) {
  if (object_no > OBJECT_CURSOR || object_no < OBJECT_SYS_PANEL_CURSOR) return nullptr;
  return &g_system_objects[OBJECT_CURSOR - object_no];
}
void Object_SetPosition(int16_t n, float x, float y, float z) {
  if (ObjectRecord* o = Object_GetPointer(n)) {
    o->pos_x = x;
    o->pos_y = y;
    o->pos_z = z;
  }
}
void Object_SetAlpha(int16_t n, uint8_t a) {
  if (ObjectRecord* o = Object_GetPointer(n)) o->alpha = a;
}
void Object_AddAlpha(int16_t n, int16_t d) {
  if (ObjectRecord* o = Object_GetPointer(n)) o->alpha = static_cast<uint8_t>(std::clamp(o->alpha + d, 0, 255));
}
void Object_SetColor(int16_t n, uint8_t r, uint8_t g, uint8_t b) {
  if (ObjectRecord* o = Object_GetPointer(n)) {
    o->red = r;
    o->green = g;
    o->blue = b;
  }
}
void Object_SetPolygon(int16_t n, int16_t polygon_no) {
  if (ObjectRecord* o = Object_GetPointer(n)) o->polygon_no = polygon_no;
}
void Object_Init() { Trace("Object_Init"); }
void Object_InitScene() {
  Trace("Object_InitScene");
  InitSystemObjects();
}
void Object_FreeAll() { Trace("Object_FreeAll"); }
void Texture_FreeAll() { Trace("Texture_FreeAll"); }
void Texture_InitScene() { Trace("Texture_InitScene"); }
void Texture_ClearSystem() { Trace("Texture_ClearSystem"); }
void Texture_ReleaseSystem() { Trace("Texture_ReleaseSystem"); }
void Polygon_FreeAll() { Trace("Polygon_FreeAll"); }
void Polygon_InitScene() { Trace("Polygon_InitScene"); }
void Polygon_ClearFixed() { Trace("Polygon_ClearFixed"); }
void Polygon_ReleaseFixed() { Trace("Polygon_ReleaseFixed"); }
void IndexBuf_FreeAll() { Trace("IndexBuf_FreeAll"); }
void IndexBuf_InitScene() { Trace("IndexBuf_InitScene"); }
void IndexBuf_ClearFixed() { Trace("IndexBuf_ClearFixed"); }
void IndexBuf_ReleaseFixed() { Trace("IndexBuf_ReleaseFixed"); }
void Camera_Reset() { Trace("Camera_Reset"); }
void Camera_Update() {}
void Window_InitAll() { Trace("Window_InitAll"); }
void Dialog_Reset() { Trace("Dialog_Reset"); }
void MsgWin_Detach() { Trace("MsgWin_Detach"); }
void Object_RenderFrame() {
  ++g_render_count;
  if (g_render_hook) g_render_hook();
}
void Interim_SetRenderHook(void (*hook)()) { g_render_hook = hook; }
int Interim_RenderCount() { return g_render_count; }

// ---- Subsystems 4 to 7 ----
void Battle_SceneEntry() { Trace("Battle_SceneEntry"); }
void BattleHud_SceneEntry() { Trace("BattleHud_SceneEntry"); }
void Status_SceneEntry() { Trace("Status_SceneEntry"); }
void Skill_SceneEntry() { Trace("Skill_SceneEntry"); }
void Adv_SceneEntry() { Trace("Adv_SceneEntry"); }
void SquadEdit_SceneEntry() { Trace("SquadEdit_SceneEntry"); }
void Map_SceneEntry() { Trace("Map_SceneEntry"); }
void Title_SceneEntry() { Trace("Title_SceneEntry"); }
void MusicRoom_SceneEntry() { Trace("MusicRoom_SceneEntry"); }
void CgGallery_SceneEntry() { Trace("CgGallery_SceneEntry"); }
void PopupQueue_SceneEntry() { Trace("PopupQueue_SceneEntry"); }
void SaveLoad_SceneEntry() { Trace("SaveLoad_SceneEntry"); }
void Logo_SceneEntry() { Trace("Logo_SceneEntry"); }
void Ending_SceneEntry() { Trace("Ending_SceneEntry"); }
void Gallery_SceneEntry() { Trace("Gallery_SceneEntry"); }
void Opening_SceneEntry() { Trace("Opening_SceneEntry"); }
void Config_SceneEntry() { Trace("Config_SceneEntry"); }
void TitleLoad_SceneEntry() { Trace("TitleLoad_SceneEntry"); }
void NewGame_SceneEntry() { Trace("NewGame_SceneEntry"); }
void Intro_SceneEntry() { Trace("Intro_SceneEntry"); }
void Anime_StopAll() { Trace("Anime_StopAll"); }
