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

// ---- Subsystem 3: windows, yes/no dialog, message window (graphics toolkit issues)
void Window_InitAll();
void Dialog_Reset();
void MsgWin_Detach();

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
