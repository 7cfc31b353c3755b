// interim: see interim_services.h. Every function here is replaced by a later piece.
#include "SYSTEM/interim_services.h"

#include "SYSTEM/save_records.h"
#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/text.h"

#include <algorithm>
#include <cstdio>

namespace {

std::vector<std::string> g_trace;

void Trace(const char* name) { g_trace.emplace_back(name); }

void TraceArg(const char* name, int arg) {
  char text[64];
  std::snprintf(text, sizeof text, "%s(%d)", name, arg);
  g_trace.emplace_back(text);
}

}  // namespace

std::vector<std::string>& Interim_Trace() { return g_trace; }

void Interim_ResetState() { g_trace.clear(); }

// ---- Platform layer ----
bool LibDShow_Exists() { return false; }
int32_t LibDShow_UpdateFrame() { return -1; }
int LibDShow_Release() {
  Trace("LibDShow_Release");
  return 0;
}

// ---- Game core pieces not built yet ----
namespace {
CharaRecord g_chara_table[CHARA_TABLE_SIZE];
}
CharaRecord* Chara_GetRecord(int16_t chara) {
  if (chara < 0 || chara > 4091) {
    char text[96];
    std::snprintf(text, sizeof text, "%s%d", SJ("system:キャラデータポインタが異常 chara_no = "), chara);
    LibD3D_ResetDevice(1);
    host::dialog::show(nullptr, text, SJ("ゲームの終了確認"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Question, host::dialog::Modality::Task);
    System_RequestExit();
  }
  return chara >= 0 && chara < CHARA_TABLE_SIZE ? &g_chara_table[chara] : nullptr;
}
namespace {
// The getters read the table without the record lookup's box.
const CharaRecord* InTable(int16_t chara) {
  return chara >= 0 && chara < CHARA_TABLE_SIZE ? &g_chara_table[chara] : nullptr;
}
}  // namespace
int16_t Chara_GetLevel(int16_t chara) {
  const CharaRecord* r = chara > 0 ? InTable(chara) : nullptr;
  return r ? r->level : -1;
}
int16_t Chara_GetAffection(int16_t chara) {
  const CharaRecord* r = InTable(chara);
  return r ? r->affection : 0;
}
int16_t Chara_GetTendency(int16_t chara) {
  const CharaRecord* r = InTable(chara);
  return r ? r->tendency : 0;
}
void Chara_ReadAllBaseRecords() { Trace("Chara_ReadAllBaseRecords"); }
void Chara_SetClass(int16_t chara, int16_t chara_class) {
  TraceArg("Chara_SetClass", chara);
  if (CharaRecord* r = Chara_GetRecord(chara)) r->chara_class = chara_class;
}
void Chara_SetLevel(int16_t chara, int16_t level, int16_t) {
  TraceArg("Chara_SetLevel", chara);
  if (CharaRecord* r = Chara_GetRecord(chara)) r->level = level;
}
void Chara_SetTendency(int16_t chara, int16_t tendency) {
  TraceArg("Chara_SetTendency", chara);
  if (CharaRecord* r = Chara_GetRecord(chara))
    r->tendency = static_cast<int16_t>(std::clamp<int>(tendency, 0, 100));
}
int16_t Chara_GetSlotSkill(int16_t chara, int16_t tier, int16_t slot) {
  const CharaRecord* r = Chara_GetRecord(chara);
  if (!r || tier < 0 || tier > 2 || slot < 0 || slot > 2 || r->skill[tier][slot] < 0) return -1;
  return static_cast<int16_t>(r->skill[tier][slot] + 30 * tier);
}
int16_t Chara_GetSkillBaseValue(int16_t skill) { return skill >= 0 ? 5 : 0; }
void Interim_ClearCharaTable() {
  for (CharaRecord& r : g_chara_table) r = CharaRecord{};
}
void World_LoadPointRecords(int16_t variant) { TraceArg("World_LoadPointRecords", variant); }
void World_SetStageNo(int16_t stage) { TraceArg("World_SetStageNo", stage); }
void World_UnlockFacility(int16_t type) { TraceArg("World_UnlockFacility", type); }
void Squad_SaveFormation() { Trace("Squad_SaveFormation"); }
void Squad_RestoreFormation() { Trace("Squad_RestoreFormation"); }
void System_ResetGameState() { Trace("System_ResetGameState"); }
