// The game's fixed data from arbitrary bytes: one of the ten table files of the DATA
// folder or the growth tables of archive 11, chosen by the first input byte, the rest
// missing. What the start-up and a new game read from them is read at the difficulty
// the byte also chooses, the points of every map variant, and characters are raised
// through their growth rows.
//
// Input: a selector byte (its value modulo 11: 0-9 the table-file slot, 10 archive 11
// as an archive pair; the quotient modulo 3: the difficulty), then the file's bytes;
// for archive 11 a u16 index length, the index bytes and the data bytes.
#include <cstdint>
#include <cstdlib>

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "fuzz/fuzz_rig.h"

namespace {

constexpr int kGrowthSelector = TABLE_FILE_COUNT;
constexpr int kGrowthArchive = 11;

std::string NativePath(const char* game_path) {
  std::string p = game_path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

void RemoveEverything() {
  for (const char* path : TABLE_FILE_PATH) fuzz_rig::RemoveFile(NativePath(path));
  fuzz_rig::RemoveFile("DATA/data11.dll");
  fuzz_rig::RemoveFile("DATA/data11.gd");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz_rig::MakePrivateFolder("tables"), true);
  (void)ready;
  if (size < 1) return 0;
  const int selector = data[0] % (kGrowthSelector + 1);
  const auto difficulty = static_cast<int16_t>(data[0] / (kGrowthSelector + 1) % DIFFICULTY_MAX);
  ++data;
  --size;
  const fuzz_rig::InPrivateFolder here;
  RemoveEverything();
  if (selector == kGrowthSelector) {
    if (!fuzz_rig::WriteArchiveFromInput(kGrowthArchive, data, size)) return 0;
  } else {
    fuzz_rig::WriteFile(NativePath(TABLE_FILE_PATH[selector]), data, size);
  }

  fuzz_rig::StartCore();
  SeityouTableDataFile_Init();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_OpenDataFile(slot);
  Chara_LoadSkillTable();
  Chara_LoadSkillLists();
  System_SetDifficulty(difficulty);
  System_ResetGameState();
  for (int16_t variant = 0; variant < MAP_VARIANT_MAX; ++variant) World_LoadPointRecords(variant);
  SquadTemplate squad;
  for (int16_t n = 0; n < 64; ++n) Squad_ReadTemplate(n, &squad);
  // The party and a spread of others, raised through levels their growth rows may
  // name and a few they may not.
  for (int16_t chara = 1; chara < CHARA_NO_LIMIT; chara += chara < 40 ? 1 : 97) {
    Chara_LoadClassRecord(chara);
    Chara_InitFromBase(chara);
    for (int16_t level : {1, 2, 50, 99, 100, 255}) Chara_SetLevel(chara, level, level & 1);
    for (int16_t tier = 0; tier < 3; ++tier)
      for (int16_t slot = 0; slot < 3; ++slot) Chara_GetSkillBaseValue(Chara_GetSlotSkill(chara, tier, slot));
  }
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_CloseDataFile(slot);
  SeityouTableDataFile_Release();
  return 0;
}
