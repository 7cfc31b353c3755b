// The save file savedata_kv.dat (the system save, 50 slot headers and 50 slots),
// the per-user and save folders, the marker files, and the hand-over of a loaded
// slot to the scenario and map scenes.
//
// Every write replaces the whole file: the new bytes go to a temporary file in the
// save folder, are synced and renamed over the old file, so a crash at any moment
// leaves either the old or the new save. The old bytes are copied across piece by
// piece, so a write takes the same memory whatever the file's length; a file longer
// than the layout keeps its tail, and one longer than 64 MiB is refused as damaged.
// The kept handle is a read handle; it is reopened after each write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SYSTEM/save_records.h"
#include "host/os/file.h"

// Folders and marker files (paths in CP932). The base folder is below the documents
// folder (or the program's), as host::path names it (a drive when CP932 cannot hold
// the folder's native name); it is empty when that folder has no such name (its path
// too long) or there is none; InitFolder then fails.
std::string SaveData_GetBaseFolder();
// The buffer form: false (and an empty buffer) when there is no folder or it does not fit.
bool SaveData_GetBaseFolder(char* out, size_t cap);
uint8_t SaveData_InitFolder();
// Why the last InitFolder failed, for the player (UTF-8, native paths); empty after
// a success.
const std::string& SaveData_FolderFailure();
// Removes the temporary files a write of the save file or of the configuration file
// (config_name, in the same folder) left when it never ended, a killed program's.
// Only while this copy holds the single-instance lock: no other copy writes them.
void SaveData_RemoveStaleTemporaries(const char* config_name);
bool SaveData_CreateDirectoryChain(std::string_view path);
int SaveData_CheckMarkerFile(const char* name);  // 1 plain file, 0 other kind, -1 missing
const char* SaveData_GetFolder();
// Fills the platform's per-user and save folder hooks.
void SaveData_InstallPlatformHooks();

// The file.
int SaveData_OpenFile();  // 0 open, 1 it had to be created or cannot be opened
void SaveData_CloseFile();
void SaveData_ReadSystemSave();
uint8_t SaveData_WriteSystemSave();
SaveSlotHeader* SaveData_ReadSlotHeader(SaveSlotHeader* header, int16_t slot);
SaveSlotHeader* SaveData_SaveSlot(SaveSlotHeader* header, int16_t slot);
void SaveData_LoadSlot(int16_t slot);
void SaveData_LoadSlotForCarryOver(int16_t slot);
uint8_t SaveData_IsTransferComplete();

// Slot images.
SaveSlot* SaveData_BuildSlotImage();  // heap block; free with SaveData_FreeSlotImage
void SaveData_FreeSlotImage(SaveSlot* image);
int SaveData_StoreSlotImage(const SaveSlot* image);
void SaveData_ApplyLoadedSlot();
void SaveData_ApplyCarryOver();
// Every number of a slot image (or of a checkpoint copy) that is later used as an
// index lies in its range, and every float of the slot's scenario is finite. False
// names the first bad field in *why (when given).
bool SaveData_ValidateGameState(const SavedGameState& state, const char** why = nullptr);
bool SaveData_ValidateCharaRecord(const CharaRecord& record, const char** why = nullptr);
bool SaveData_ValidateCheckpoint(const CheckpointCopy& copy, const char** why = nullptr);
bool SaveData_ValidateSlotImage(const SaveSlot& image, const char** why = nullptr);

// The scenario state kept while the scenario's settings scene is open.
void SaveData_StashScenarioState(const ScenarioState* src);
void SaveData_TakeScenarioState(ScenarioState* dst);
int16_t SaveData_HasStashedScenarioState();

// Small words.
void SaveData_GetListPosition(int16_t* top, int16_t* selected);
void SaveData_SetListPosition(int16_t top, int16_t selected);
int32_t SaveData_GetPlayMinutes();
void SaveData_ResetPlayTime();
int16_t SaveData_GetStoryCode();
int16_t SaveData_StoryCodeToChapter(int16_t code);
host::file::File* System_GetSaveFileHandle();  // null when none is held
void System_SetSaveFileHandle(host::file::File handle);
int16_t System_GetSaveScene();
void System_SetSaveScene(int16_t scene);

// Test seams: the whole-file replacement (host::file::write_file_atomic unless set;
// it asks fill for the new file's bytes piece by piece) and the local time of a slot
// header (the C run-time's local time unless set). nullptr restores the default.
using SaveDataCommit = bool (*)(std::string_view cp932_path, uint64_t size,
                                const host::file::FillPiece& fill);
void SaveData_SetCommitForTest(SaveDataCommit commit);
struct SaveDataLocalTime {
  int year, month, day, hour, minute;  // year as written (e.g. 2024), month 1..12
};
void SaveData_SetLocalTimeForTest(bool (*local_time)(SaveDataLocalTime* out));
