// The save file and its folders. See system_savedata.h for the write rule: the file
// is only ever replaced whole (temporary file, sync, rename), never changed in place.
#include "SYSTEM/system_savedata.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_world_setup.h"
#include "host/os/dialog.h"
#include "host/os/path.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/Hooks.h"
#include "platform/LibD3D.h"

namespace {

constexpr char kFileName[] = "savedata_kv.dat";
// Far more levels than any real folder has; only a path that never reaches an
// existing level could need more.
constexpr int kMaxFolderLevels = 512;
// A file longer than the layout keeps what follows it, up to this size. Every write
// copies the whole file, so one far longer than anything the game writes is refused,
// as damaged at start-up and by every write, instead of copied at length.
constexpr uint64_t kLargestFile = uint64_t{64} << 20;

SaveDataCommit g_commit = nullptr;
std::string g_folder_failure;
bool (*g_local_time)(SaveDataLocalTime*) = nullptr;

const char* BaseFolderName() { return SJ("Pellam\\タルヴィン　― Nocturne Folio ―"); }

std::string FilePath() { return host::path::append(g_System.save_folder, kFileName); }

bool SlotInRange(int16_t slot) { return slot >= 0 && slot < SAVE_SLOT_MAX; }

void ErrorBox(const char* text) {
  host::dialog::show(System_GetMainWindowHandle(), text, SJ("エラー"), host::dialog::Buttons::Ok,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
}

// The boxes after a slot or header access follow a device reset.
void SlotErrorBox(const char* text) {
  LibD3D_ResetDevice(1);
  ErrorBox(text);
}

void OpenReadHandle() {
  g_System.save_file = host::file::File::open(FilePath(), host::file::kGenericRead, host::file::kShareRead,
                                              host::file::Disposition::OpenExisting);
}

// Reads count bytes at offset through the kept handle; the bytes read, -1 on error.
int64_t ReadAt(size_t offset, void* out, size_t count) {
  host::file::File& f = g_System.save_file;
  if (!f.is_open() || f.seek(static_cast<int64_t>(offset), host::file::Origin::Begin) < 0) return -1;
  size_t done = 0;
  auto* bytes = static_cast<uint8_t*>(out);
  while (done < count) {
    const int64_t n = f.read(bytes + done, count - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// What a write lays over the current file.
struct Patch {
  size_t offset;
  const void* bytes;
  size_t count;
};

bool DefaultCommit(std::string_view cp932_path, uint64_t size, const host::file::FillPiece& fill) {
  return host::file::write_file_atomic(cp932_path, size, fill);
}

// Replaces the file by its current bytes with the patches laid over them, at least
// SAVE_FILE_SIZE bytes (a short file reads as if padded with zeros; a fresh one is
// all zeros). The bytes go through piece by piece, so memory stays the same whatever
// the file's size. False when the current file cannot be read (a write must then
// not go on, or it would replace saves it never saw) or is longer than kLargestFile.
// On success the kept handle is reopened on the new file.
bool WriteFile(std::initializer_list<Patch> patches, int* error, bool fresh = false) {
  *error = 0;
  const int64_t size = fresh ? 0 : (g_System.save_file.is_open() ? g_System.save_file.size() : -1);
  if (size < 0) return false;
  if (static_cast<uint64_t>(size) > kLargestFile) {
    APP_LOG(0, "save file is %lld bytes, more than %llu: not written.\n", static_cast<long long>(size),
            static_cast<unsigned long long>(kLargestFile));
    *error = EFBIG;
    return false;
  }
  const uint64_t old_size = static_cast<uint64_t>(size);
  const auto fill = [&](uint64_t offset, void* buffer, size_t n) {
    auto* out = static_cast<uint8_t*>(buffer);
    const size_t kept = offset < old_size ? static_cast<size_t>(std::min<uint64_t>(n, old_size - offset)) : 0;
    if (kept > 0 && ReadAt(static_cast<size_t>(offset), out, kept) != static_cast<int64_t>(kept))
      return false;
    std::memset(out + kept, 0, n - kept);
    for (const Patch& p : patches) {
      const uint64_t from = std::max<uint64_t>(offset, p.offset);
      const uint64_t to = std::min<uint64_t>(offset + n, p.offset + p.count);
      if (from < to)
        std::memcpy(out + (from - offset), static_cast<const uint8_t*>(p.bytes) + (from - p.offset),
                    static_cast<size_t>(to - from));
    }
    return true;
  };
  errno = 0;
  const SaveDataCommit commit = g_commit ? g_commit : DefaultCommit;
  if (!commit(FilePath(), std::max<uint64_t>(old_size, SAVE_FILE_SIZE), fill)) {
    *error = errno;
    return false;
  }
  g_System.save_file.close();  // it still names the replaced file
  OpenReadHandle();
  return true;
}

// A file cut short (an interrupted copy, a full disk in an old version) keeps every
// byte it has and gets zeros up to the full size, so that missing slots read as
// empty and a missing system block fails the magic check.
void PadShortFile() {
  const int64_t size = g_System.save_file.size();
  if (size < 0 || static_cast<uint64_t>(size) >= SAVE_FILE_SIZE) return;
  APP_LOG(0, "save file is %lld of %zu bytes: padded with zeros.\n", static_cast<long long>(size),
          SAVE_FILE_SIZE);
  int error = 0;
  if (!WriteFile({}, &error)) APP_LOG(0, "save file write failed.(%s)(%d)\n", kFileName, error);
}

// A new file: zeros with the system block, put in place whole.
void CreateFile(uint32_t open_error) {
  GameSystem& s = g_System;
  int error = 0;
  bool ok = false;
  if (s.save_folder.empty()) {
    error = static_cast<int>(open_error);
  } else if (host::file::attributes(FilePath()) != host::file::Attr::Missing) {
    // Something is there that could not be opened: it is never replaced.
    error = host::file::kExists;
  } else {
    ok = WriteFile({{0, &s.sys, sizeof s.sys}}, &error, true);
  }
  s.save_ok = ok ? 1 : 0;
  if (!ok) {
    APP_LOG(0, "save file create failed.(%s)(%d)\n", kFileName, error);
    ErrorBox(SJ("ファイルの作成に失敗しました"));
  }
}

bool DefaultLocalTime(SaveDataLocalTime* out) {
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);  // main thread only
  if (!t) return false;
  *out = {t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min};
  return true;
}

bool Fail(const char** why, const char* what) {
  if (why) *why = what;
  return false;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

template <size_t N>
bool AllFinite(const float (&v)[N]) {
  return std::all_of(v, v + N, [](float x) { return std::isfinite(x); });
}

// Every float of a saved scenario reaches the drawing as a position, a scale or a
// texture coordinate; an infinity or a NaN there has no picture to give.
bool ValidateScenarioFloats(const ScenarioState& sc, const char** why) {
  if (!AllFinite(sc.ghost_offset)) return Fail(why, "scenario ghost offset");
  if (!AllFinite(sc.zoom)) return Fail(why, "scenario zoom");
  if (!AllFinite(sc.margins)) return Fail(why, "scenario margins");
  if (!AllFinite(sc.scroll_pos)) return Fail(why, "scenario scroll position");
  if (!AllFinite(sc.scroll_request)) return Fail(why, "scenario scroll request");
  for (const AdvSlotRecord& p : sc.slot) {
    const float placement[] = {p.rotation, p.screen_x, p.screen_y, p.pivot_x,
                               p.pivot_y,  p.scale_x,  p.scale_y};
    if (!AllFinite(placement)) return Fail(why, "scenario picture placement");
  }
  return true;
}

// True when a slot image is pending and every index in it is in range; a bad image
// (stored by a caller without the load's checks) is dropped.
bool TakePendingImage() {
  GameSystem& s = g_System;
  if (!s.slot_image_pending) return false;
  const char* why = nullptr;
  if (SaveData_ValidateSlotImage(s.slot_image, &why)) return true;
  APP_LOG(0, "pending slot image refused: %s out of range.\n", why);
  s.slot_image_pending = 0;
  s.adv_restore_pending = 0;
  return false;
}

void LoadSlotInto(int16_t slot, bool carry_over) {
  GameSystem& s = g_System;
  const char* box = carry_over ? SJ("ロードに失敗しました mode = 1") : SJ("ロードに失敗しました mode = 0");
  SaveData_OpenFile();
  std::unique_ptr<SaveSlot> image(new (std::nothrow) SaveSlot{});
  const bool read =
      image && SlotInRange(slot) &&
      ReadAt(SaveSlotOffset(slot), image.get(), sizeof(SaveSlot)) == static_cast<int64_t>(sizeof(SaveSlot));
  s.save_ok = read ? 1 : 0;
  const char* why = nullptr;
  if (read && !SaveData_ValidateSlotImage(*image, &why)) {
    APP_LOG(0, "save slot %d refused: %s out of range.\n", slot, why);
    s.save_ok = 0;
  }
  if (!s.save_ok) {
    // The game in memory stays as it is; nothing is pending.
    SlotErrorBox(box);
    return;
  }
  System_ResetGameState();
  SaveData_StoreSlotImage(image.get());
  s.slot_image_pending = 1;
  if (!carry_over) System_ClearBacklog();
}

}  // namespace

// ---- Folders and marker files ---------------------------------------------------

std::string SaveData_GetBaseFolder() {
  // A documents folder the game can have no name for (a native path too long even
  // for a drive of its own) gives no base folder at all: the program folder must
  // not stand in for it.
  bool refused = false;
  const std::optional<std::string> documents = host::path::documents_folder(&refused);
  if (refused) return std::string();
  const std::string folder = documents ? *documents : host::path::program_folder();
  if (folder.empty()) return std::string();
  return host::path::append(folder, BaseFolderName());
}

bool SaveData_GetBaseFolder(char* out, size_t cap) {
  if (!out || cap == 0) return false;
  const std::string folder = SaveData_GetBaseFolder();
  if (folder.empty() || folder.size() >= cap) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return true;
}

bool SaveData_CreateDirectoryChain(std::string_view path) {
  const auto exists = [](std::string_view p) {
    return host::file::attributes(p) != host::file::Attr::Missing;
  };
  const std::string target(path);
  if (target.empty()) return false;
  // Each round creates one level, the highest one still missing.
  for (int round = 0; round < kMaxFolderLevels; ++round) {
    if (exists(target)) return true;
    std::string level = target;
    for (;;) {
      bool removed = false;
      std::string parent = host::path::remove_file_spec(level, &removed);
      if (!removed || parent.empty()) return false;  // no level of the path exists
      if (exists(parent)) break;
      level = std::move(parent);
    }
    if (!host::file::create_directory(level)) return false;
  }
  return false;
}

uint8_t SaveData_InitFolder() {
  g_folder_failure.clear();
  const std::string base = SaveData_GetBaseFolder();
  if (base.empty()) {
    g_System.save_folder.clear();
    bool refused = false;
    host::path::documents_folder(&refused);
    g_folder_failure = refused ? "the documents folder's path is too long"
                               : "there is no documents folder (HOME is not set) and no program folder";
    return 0;
  }
  g_System.save_folder = host::path::append(base, "\\Savedata");
  errno = 0;
  if (SaveData_CreateDirectoryChain(g_System.save_folder)) return 1;
  const int error = errno;
  g_folder_failure = "the folder " + host::path::shown(g_System.save_folder) + " cannot be made";
  if (error != 0) g_folder_failure += std::string(" (") + std::strerror(error) + ")";
  return 0;
}

const std::string& SaveData_FolderFailure() { return g_folder_failure; }

void SaveData_RemoveStaleTemporaries(const char* config_name) {
  if (g_System.save_folder.empty()) return;
  for (const char* name : {kFileName, config_name}) {
    if (!name) continue;
    for (const std::string& removed :
         host::file::remove_stale_temporaries(host::path::append(g_System.save_folder, name)))
      APP_LOG(0, "removed the temporary file %s a write that never ended left.\n", removed.c_str());
  }
}

int SaveData_CheckMarkerFile(const char* name) {
  const std::string base = SaveData_GetBaseFolder();
  if (base.empty()) return -1;  // no folder, no marker (never one in the current folder)
  switch (host::file::attributes(host::path::append(base, name ? name : ""))) {
    case host::file::Attr::Missing: return -1;
    case host::file::Attr::File: return 1;
    default: return 0;  // a folder, a device or anything else that is no plain file
  }
}

const char* SaveData_GetFolder() { return g_System.save_folder.c_str(); }

void SaveData_InstallPlatformHooks() {
  PlatformHooks& hooks = Platform_Hooks();
  hooks.get_user_folder = [](char* out, size_t cap) { return SaveData_GetBaseFolder(out, cap); };
  hooks.get_save_folder = [](char* out, size_t cap) {
    const std::string& folder = g_System.save_folder;
    if (!out || folder.empty() || folder.size() >= cap) return false;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return true;
  };
}

// ---- The file ---------------------------------------------------------------------

int SaveData_OpenFile() {
  GameSystem& s = g_System;
  if (s.save_file.is_open()) return 0;
  uint32_t error = host::file::kPathNotFound;
  if (!s.save_folder.empty()) {
    s.save_file = host::file::File::open(FilePath(), host::file::kGenericRead, host::file::kShareRead,
                                         host::file::Disposition::OpenExisting, &error);
    if (s.save_file.is_open()) {
      PadShortFile();
      return 0;
    }
    if (error != host::file::kNotFound)
      APP_LOG(0, "save file open failed.(%s)(%d)\n", kFileName, static_cast<int>(error));
  }
  CreateFile(error);
  return 1;
}

void SaveData_CloseFile() { g_System.save_file.close(); }

void SaveData_ReadSystemSave() {
  if (SaveData_OpenFile() != 0) return;
  uint8_t block[sizeof(SystemSave)] = {};
  const int64_t size = g_System.save_file.size();
  if (size > static_cast<int64_t>(kLargestFile)) {
    // Never written by this game: taken as damaged, and the file is left alone.
    APP_LOG(0, "save file is %lld bytes, more than %llu: refused.\n", static_cast<long long>(size),
            static_cast<unsigned long long>(kLargestFile));
  } else {
    const int64_t n = ReadAt(0, block, sizeof block);
    if (n != static_cast<int64_t>(sizeof block))
      APP_LOG(0, "system save read %lld of %zu bytes.\n", static_cast<long long>(n), sizeof block);
  }
  // What could not be read stays zero, so a block cut before the magic is damaged.
  std::memcpy(&g_System.sys, block, sizeof block);
}

uint8_t SaveData_WriteSystemSave() {
  GameSystem& s = g_System;
  SaveData_OpenFile();
  int error = 0;
  const bool ok = WriteFile({{0, &s.sys, sizeof s.sys}}, &error);
  if (!ok) APP_LOG(0, "system save file write failed.(%s)(%d)\n", kFileName, error);
  s.save_ok = ok ? 1 : 0;
  return s.save_ok;
}

SaveSlotHeader* SaveData_ReadSlotHeader(SaveSlotHeader* header, int16_t slot) {
  if (!header) return header;
  *header = SaveSlotHeader{};
  SaveData_OpenFile();
  errno = 0;
  if (!SlotInRange(slot) ||
      ReadAt(SaveHeaderOffset(slot), header, sizeof *header) != static_cast<int64_t>(sizeof *header)) {
    *header = SaveSlotHeader{};
    APP_LOG(0, "save file read failed.(%s)(%d)\n", kFileName, errno);
    SlotErrorBox(SJ("ロードに失敗しました mode = 2"));
  }
  return header;
}

SaveSlotHeader* SaveData_SaveSlot(SaveSlotHeader* header, int16_t slot) {
  GameSystem& s = g_System;
  SaveSlotHeader fresh{};
  SaveData_OpenFile();
  std::unique_ptr<SaveSlot, void (*)(SaveSlot*)> image(SaveData_BuildSlotImage(), SaveData_FreeSlotImage);
  if (image) {
    SaveDataLocalTime t{};
    if (!(g_local_time ? g_local_time : DefaultLocalTime)(&t)) t = {};
    fresh.story_code = image->story_code;
    fresh.year = static_cast<uint16_t>(t.year);
    fresh.month = static_cast<uint16_t>(t.month);
    fresh.day = static_cast<uint16_t>(t.day);
    fresh.hour = static_cast<uint8_t>(t.hour);
    fresh.save_scene = static_cast<uint8_t>(image->save_scene);
    fresh.minute = static_cast<uint8_t>(t.minute);
    fresh.difficulty = static_cast<uint8_t>(s.saved.difficulty);
  }
  // Slot, header and system block go to the disk together or not at all.
  int error = 0;
  const bool ok = image && SlotInRange(slot) &&
                  WriteFile({{SaveSlotOffset(slot), image.get(), sizeof(SaveSlot)},
                             {SaveHeaderOffset(slot), &fresh, sizeof fresh},
                             {0, &s.sys, sizeof s.sys}},
                            &error);
  s.save_ok = ok ? 1 : 0;
  if (!ok) {
    APP_LOG(0, "save file write failed.(%s)(%d)\n", kFileName, error);
    SlotErrorBox(SJ("セーブに失敗しました mode = 0"));
  }
  if (!header) return header;
  if (ok) {
    *header = fresh;
  } else {
    // The list shows what the slot still holds.
    *header = SaveSlotHeader{};
    if (SlotInRange(slot)) ReadAt(SaveHeaderOffset(slot), header, sizeof *header);
  }
  return header;
}

void SaveData_LoadSlot(int16_t slot) { LoadSlotInto(slot, false); }
void SaveData_LoadSlotForCarryOver(int16_t slot) { LoadSlotInto(slot, true); }

uint8_t SaveData_IsTransferComplete() { return g_System.save_ok; }

// ---- Slot images --------------------------------------------------------------------

SaveSlot* SaveData_BuildSlotImage() {
  GameSystem& s = g_System;
  auto* image = new (std::nothrow) SaveSlot{};
  if (!image) return nullptr;
  image->story_code = static_cast<uint16_t>(SaveData_GetStoryCode());
  image->save_scene = static_cast<uint16_t>(s.save_scene);
  if (s.scenario_state) std::memcpy(&image->scenario, s.scenario_state, sizeof(ScenarioState));
  image->state = s.saved;
  World_CopyCharaRecordsOut(image->party, image->enemy_members);
  image->checkpoint = s.checkpoint;
  return image;
}

void SaveData_FreeSlotImage(SaveSlot* image) { delete image; }

int SaveData_StoreSlotImage(const SaveSlot* image) {
  GameSystem& s = g_System;
  if (!image) return 0;
  s.slot_image = *image;
  s.adv_script = image->scenario.script;
  s.adv_resume_line = image->scenario.message_count;
  s.saved.story_syou = SaveData_StoryCodeToChapter(static_cast<int16_t>(image->story_code));
  s.save_scene = static_cast<int16_t>(image->save_scene);
  s.adv_restore_pending = 1;
  return 1;
}

void SaveData_ApplyLoadedSlot() {
  GameSystem& s = g_System;
  if (!TakePendingImage()) return;
  const SaveSlot& image = s.slot_image;
  if (s.scenario_state) std::memcpy(s.scenario_state, &image.scenario, sizeof(ScenarioState));
  s.saved.difficulty = image.state.difficulty;  // the reset loads this difficulty's tables
  System_ResetGameState();
  s.saved = image.state;
  World_LoadPointRecords(s.saved.map_variant);
  World_CopyCharaRecordsIn(image.party, image.enemy_members);
  s.save_scene = static_cast<int16_t>(image.save_scene);
  s.adv_restore_pending = 0;
  s.slot_image_pending = 0;
  s.checkpoint = image.checkpoint;
}

void SaveData_ApplyCarryOver() {
  GameSystem& s = g_System;
  // Without a freshly read image there is nothing to carry over (a failed read
  // leaves nothing pending).
  if (!TakePendingImage()) return;
  const SaveSlot& image = s.slot_image;
  s.saved.play_time_ms = image.state.play_time_ms;
  s.saved.play_time_min = image.state.play_time_min;
  for (int16_t i = 1; i < PARTY_CHARA_MAX; ++i) {
    if (i == 23) continue;
    const CharaRecord& r = image.party[i];
    int16_t target = i;
    if (i <= 10 && i % 2 == 0 && image.state.roster[i] != 0) {
      target = static_cast<int16_t>(i - 1);
    } else if (i == 25 && image.state.roster[25] != 0) {
      target = 11;
    } else {
      Chara_SetClass(i, r.chara_class);
    }
    Chara_SetLevel(target, r.level, 0);
    Chara_SetTendency(target, r.tendency);
    CharaRecord* t = Chara_GetRecord(target);
    if (!t) continue;
    for (int16_t tier = 0; tier < 3; ++tier)
      for (int16_t slot = 0; slot < 3; ++slot) {
        t->skill[tier][slot] = r.skill[tier][slot];
        t->uses[tier][slot] = Chara_GetSkillBaseValue(Chara_GetSlotSkill(target, tier, slot));
      }
  }
  s.slot_image_pending = 0;
  s.adv_restore_pending = 0;
}

bool SaveData_ValidateCharaRecord(const CharaRecord& r, const char** why) {
  if (!InRange(r.squad, -1, SQUAD_MAX - 1)) return Fail(why, "character squad");
  if (!InRange(r.slot, -1, SQUAD_MEMBER_MAX - 1)) return Fail(why, "character slot");
  if (!InRange(r.chara_class, 0, CHARA_CLASS_MAX)) return Fail(why, "character class");
  if (!InRange(r.training_slot, -1, TRAINING_QUEUE_MAX - 1)) return Fail(why, "training slot");
  for (int t = 0; t < 3; ++t) {
    if (!InRange(r.active_slot[t], 0, 2)) return Fail(why, "active skill slot");
    // An empty tier may hold -1 - 30 t (no skill unlocked yet): list entry -1.
    for (int s = 0; s < 3; ++s)
      if (!InRange(r.skill[t][s], -1 - SKILL_TIER_POSITIONS * t, SKILL_TIER_POSITIONS - 1))
        return Fail(why, "skill position");
  }
  return true;
}

bool SaveData_ValidateGameState(const SavedGameState& g, const char** why) {
  if (!InRange(g.difficulty, 0, DIFFICULTY_MAX - 1)) return Fail(why, "difficulty");
  if (!InRange(g.map_variant, 0, MAP_VARIANT_MAX - 1)) return Fail(why, "map variant");
  if (!InRange(g.story_syou, 0, STORY_CHAPTER_MAX - 1)) return Fail(why, "story chapter");
  for (const SquadRecord& sq : g.squads)
    for (int16_t m : sq.member)
      if (!InRange(m, 0, CHARA_NO_LIMIT - 1)) return Fail(why, "squad member");
  for (int16_t r : g.roster)
    if (!InRange(r, 0, CHARA_TABLE_SIZE - 1)) return Fail(why, "roster word");
  if (!InRange(g.finished_build_count, 0, BUILD_QUEUE_MAX)) return Fail(why, "finished construction count");
  if (!InRange(g.finished_training_count, 0, TRAINING_QUEUE_MAX)) return Fail(why, "finished training count");
  const auto build_ok = [](const BuildOrder& o) {
    return InRange(o.base, 0, BASE_MAX - 1) && InRange(o.type, 0, FACILITY_TYPE_MAX) &&
           InRange(o.level, 0, FACILITY_LEVEL_MAX);
  };
  const auto training_ok = [](const TrainingOrder& o) {
    return InRange(o.base, 0, BASE_MAX - 1) && InRange(o.chara, 0, CHARA_NO_LIMIT - 1);
  };
  for (const BuildOrder& o : g.build_queue)
    if (!build_ok(o)) return Fail(why, "construction order");
  for (int i = 0; i < g.finished_build_count; ++i)
    if (!build_ok(g.finished_builds[i])) return Fail(why, "finished construction order");
  for (const TrainingOrder& o : g.training_queue)
    if (!training_ok(o)) return Fail(why, "training order");
  for (int i = 0; i < g.finished_training_count; ++i)
    if (!training_ok(g.finished_training[i])) return Fail(why, "finished training order");
  for (const QueueLink& l : g.build_links)
    if (!InRange(l.slot, -1, BUILD_QUEUE_MAX - 1)) return Fail(why, "construction line link");
  for (const QueueLink& l : g.training_links)
    if (!InRange(l.slot, -1, TRAINING_QUEUE_MAX - 1)) return Fail(why, "training line link");
  for (const BaseRecord& b : g.bases) {
    if (!InRange(b.build_slot, -1, BUILD_QUEUE_MAX - 1)) return Fail(why, "base construction slot");
    for (const FacilitySlot& f : b.slot)
      if (!InRange(f.type, 0, FACILITY_TYPE_MAX) || !InRange(f.level, 0, FACILITY_LEVEL_MAX))
        return Fail(why, "facility");
  }
  if (!InRange(g.event_queue_count, 0, MAP_PHASE_EVENT_MAX)) return Fail(why, "event queue count");
  if (!InRange(g.event_queue_read, 0, MAP_PHASE_EVENT_MAX)) return Fail(why, "event queue read index");
  const BattleSequence& b = g.battle_sequence;
  if (!InRange(b.step, 0, BATTLE_SEQUENCE_MAX)) return Fail(why, "battle sequence step");
  if (!InRange(b.count, 0, BATTLE_SEQUENCE_MAX)) return Fail(why, "battle sequence count");
  for (int16_t sq : b.player_squad)
    if (!InRange(sq, -1, SQUAD_MAX - 1)) return Fail(why, "battle sequence squad");
  return true;
}

bool SaveData_ValidateCheckpoint(const CheckpointCopy& copy, const char** why) {
  if (!SaveData_ValidateGameState(copy.state, why)) return false;
  for (const CharaRecord& r : copy.party)
    if (!SaveData_ValidateCharaRecord(r, why)) return false;
  for (const CharaRecord& r : copy.enemy_members)
    if (!SaveData_ValidateCharaRecord(r, why)) return false;
  return true;
}

bool SaveData_ValidateSlotImage(const SaveSlot& image, const char** why) {
  if (image.save_scene > 1) return Fail(why, "save scene");
  if (!ValidateScenarioFloats(image.scenario, why)) return false;
  if (!SaveData_ValidateGameState(image.state, why)) return false;
  for (const CharaRecord& r : image.party)
    if (!SaveData_ValidateCharaRecord(r, why)) return false;
  for (const CharaRecord& r : image.enemy_members)
    if (!SaveData_ValidateCharaRecord(r, why)) return false;
  return SaveData_ValidateCheckpoint(image.checkpoint, why);
}

// ---- Scenario state stash -------------------------------------------------------------

void SaveData_StashScenarioState(const ScenarioState* src) {
  GameSystem& s = g_System;
  if (!src) return;
  s.stash_flag = 1;
  s.stash = *src;
  s.adv_script = src->script;
  s.adv_resume_line = src->message_count;
}

void SaveData_TakeScenarioState(ScenarioState* dst) {
  GameSystem& s = g_System;
  s.stash_flag = 0;
  if (dst) *dst = s.stash;
}

int16_t SaveData_HasStashedScenarioState() { return g_System.stash_flag; }

// ---- Small words ------------------------------------------------------------------------

void SaveData_GetListPosition(int16_t* top, int16_t* selected) {
  if (top) *top = g_System.sys.save_list_top;
  if (selected) *selected = g_System.sys.save_list_selected;
}

void SaveData_SetListPosition(int16_t top, int16_t selected) {
  g_System.sys.save_list_top = top;
  g_System.sys.save_list_selected = selected;
}

int32_t SaveData_GetPlayMinutes() { return static_cast<int32_t>(g_System.saved.play_time_min); }

void SaveData_ResetPlayTime() {
  g_System.saved.play_time_min = 0;
  g_System.saved.play_time_ms = 0;
}

int16_t SaveData_GetStoryCode() {
  const bool alt = System_TestFlag(1) != 0;
  switch (g_System.saved.story_syou) {
    case 0: return 1;
    case 1: return 2;
    case 2: return alt ? 13 : 3;
    case 3: return alt ? 14 : 5;
    case 4: return alt ? 15 : 7;
    case 5: {
      struct Route {
        int32_t flag;
        int16_t code;
      };
      static constexpr Route kRoutes[] = {{4, 9}, {5, 10}, {6, 11}, {3, 12}, {7, 16}, {34, 4}, {35, 6}};
      for (const Route& r : kRoutes)
        if (System_TestFlag(r.flag)) return r.code;
      return 12;
    }
    case 6: return 18;
    case 7: return 17;
    default: CAppLog::AssertFailed("SYSTEM/system_savedata", __LINE__, "!m_story_syou"); return 0;
  }
}

int16_t SaveData_StoryCodeToChapter(int16_t code) {
  switch (code) {
    case 2: return 1;
    case 3:
    case 13: return 2;
    case 5:
    case 14: return 3;
    case 7:
    case 15: return 4;
    case 4:
    case 6:
    case 9:
    case 10:
    case 11:
    case 12:
    case 16: return 5;
    case 18: return 6;
    case 17: return 7;
    default: return 0;
  }
}

host::file::File* System_GetSaveFileHandle() {
  return g_System.save_file.is_open() ? &g_System.save_file : nullptr;
}

void System_SetSaveFileHandle(host::file::File handle) { g_System.save_file = std::move(handle); }

void SaveData_SetCommitForTest(SaveDataCommit commit) { g_commit = commit; }
void SaveData_SetLocalTimeForTest(bool (*local_time)(SaveDataLocalTime* out)) { g_local_time = local_time; }
