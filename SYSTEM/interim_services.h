// interim: stand-ins for the services of other subsystems that the core loop calls
// before those subsystems exist. Each later piece deletes its own block here (the
// linker then reports any duplicate left behind) and the callers include the real
// header instead. None of them creates a task; each records its call in the trace
// so tests can check the order of calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Trace of interim calls (for tests) --------------------------------------
std::vector<std::string>& Interim_Trace();
void Interim_ResetState();  // trace, objects, flags below back to their start values

// ---- Platform layer: device, movie (window/input issue and movie playback) ----
// interim: LibD3D::ResetDevice of the Direct3D device work.
int LibD3D_ResetDevice(int mode);
// interim: LibD3D::ProbeTextureDepth; answers the depth asked for.
int LibD3D_ProbeTextureDepth(int depth);
// interim: the movie object of the movie-playback work (absent until then).
bool LibDShow_Exists();
int32_t LibDShow_UpdateFrame();
int LibDShow_Release();
// interim: LibSystem::LoadGestureApi, Init and Shutdown of the platform start-up.
void LibSystem_LoadGestureApi();
int LibSystem_Init();
int LibSystem_Shutdown();

// ---- Game core pieces of later issues -----------------------------------------
// interim: sound control (sound library and sound control issue).
void Sound_StopVoice();
void Sound_PlaySe(int16_t se);
void Sound_StopBgm();
void Sound_PlaySystemVoice(int16_t voice);
int Sound_IsVoicePlaying();
void Sound_ReleaseAllSe();
void Sound_SetSeVolume(int16_t volume);
void Interim_SetVoicePlaying(int playing);
// interim: save file (save file issue).
int SaveData_InitFolder();
void SaveData_ReadSystemSave();
void SaveData_WriteSystemSave();
int SaveData_CheckMarkerFile(const char* name);
// interim: System_ResetGameState (game state words and new-game reset).
void System_ResetGameState();
// interim: install folder and voice paths (program entry completion).
int System_InitInstallPaths();

// ---- Subsystem 3: object, texture, quad, index-buffer, camera managers, renderer,
// windows, yes/no dialog, message window (graphics toolkit issues) --------------
constexpr int16_t OBJECT_CURSOR = -10;
constexpr int16_t OBJECT_FADE = -11;
constexpr int16_t OBJECT_SYS_BAR = -12;
constexpr int16_t OBJECT_SYS_PANEL = -13;
constexpr int16_t OBJECT_SYS_PANEL_CURSOR = -14;

// interim: the fields of the object record that the core loop touches, kept for
// the five system objects only (other numbers give null).
struct ObjectRecord {
  int16_t visible;
  uint8_t alpha, red, green, blue;
  int16_t object_no;
  float pos_x, pos_y, pos_z;
  int16_t polygon_no;
};
ObjectRecord* Object_GetPointer(int16_t object_no);
void Object_SetPosition(int16_t object_no, float x, float y, float z);
void Object_SetAlpha(int16_t object_no, uint8_t a);
void Object_AddAlpha(int16_t object_no, int16_t d);
void Object_SetColor(int16_t object_no, uint8_t r, uint8_t g, uint8_t b);
void Object_SetPolygon(int16_t object_no, int16_t polygon_no);
void Object_Init();
void Object_InitScene();
void Object_FreeAll();
void Texture_FreeAll();
void Texture_InitScene();
void Texture_ClearSystem();
void Texture_ReleaseSystem();
void Polygon_FreeAll();
void Polygon_InitScene();
void Polygon_ClearFixed();
void Polygon_ReleaseFixed();
void IndexBuf_FreeAll();
void IndexBuf_InitScene();
void IndexBuf_ClearFixed();
void IndexBuf_ReleaseFixed();
void Camera_Reset();
void Camera_Update();
void Window_InitAll();
void Dialog_Reset();
void MsgWin_Detach();
// interim: the renderer draws nothing; a test can give the draw a duration.
void Object_RenderFrame();
void Interim_SetRenderHook(void (*hook)());
int Interim_RenderCount();

// ---- Subsystems 4 to 7: scene entries and the battle animations ---------------
// interim: each entry records its call and creates nothing.
void Battle_SceneEntry();
void BattleHud_SceneEntry();
void Status_SceneEntry();
void Skill_SceneEntry();
void Adv_SceneEntry();
void SquadEdit_SceneEntry();
void Map_SceneEntry();
void Title_SceneEntry();
void MusicRoom_SceneEntry();
void CgGallery_SceneEntry();
void PopupQueue_SceneEntry();
void SaveLoad_SceneEntry();
void Logo_SceneEntry();
void Ending_SceneEntry();
void Gallery_SceneEntry();
void Opening_SceneEntry();
void Config_SceneEntry();
void TitleLoad_SceneEntry();
void NewGame_SceneEntry();
void Intro_SceneEntry();
// interim: the battle-animation manager (battle issue).
void Anime_StopAll();
