// Construction and training queues: starting, cancelling and the per-turn tick.
#include "SYSTEM/world/system_queues.h"

#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"

namespace {

SavedGameState& Saved() { return g_System.saved; }

// Menu lines run 0..QUEUE_LINE_MAX - 1. The same check guards both link tables and the unlock
// words.
bool LineInRange(int16_t line) { return line >= 0 && line < QUEUE_LINE_MAX; }

// The link of a menu line, or null (logged) for a line outside 0..16.
QueueLink* Link(QueueLink* links, int16_t line) {
  if (LineInRange(line)) return &links[line];
  APP_LOG(0, "queue line %d refused: out of range.\n", line);
  return nullptr;
}

void Unlink(QueueLink* links, int16_t line) {
  // A free link has slot -1 and busy 0.
  if (QueueLink* l = Link(links, line)) *l = QueueLink{-1, 0};
}

// Returns the lowest slot whose in_use is 0, or -1 when every slot is taken. The array size comes
// from the template, so one function serves both queues.
template <typename Order, int N>
int16_t FirstFree(const Order (&queue)[N]) {
  for (int16_t i = 0; i < N; ++i)
    if (queue[i].in_use == 0) return i;
  return -1;
}

CharaRecord* TrainingChara(int16_t chara) {
  // Character 0 and numbers at or past CHARA_NO_LIMIT have no training record.
  if (chara >= 1 && chara < CHARA_NO_LIMIT) return &g_CharaTable[chara];
  return nullptr;
}

}  // namespace

void World_StartConstruction(int16_t base, int16_t type, int16_t level, int16_t turns, int16_t line) {
  SavedGameState& s = Saved();
  // Base 0 is accepted here.
  if (base < 0 || base >= BASE_MAX) {
    APP_LOG(0, "construction for base %d refused: out of range.\n", base);
    return;
  }
  const int16_t slot = FirstFree(s.build_queue);
  World_PayMana(World_GetFacilityRecord(type, level)->cost);
  if (slot < 0) return;
  // The fields, in order, are: in use, base, type, level, menu line, turns elapsed (0) and turns
  // needed.
  s.build_queue[slot] = BuildOrder{1, base, type, level, line, 0, turns};
  ++s.build_start_counter;
  // A line out of range is logged, but the order still stands, only without a link.
  if (QueueLink* l = Link(s.build_links, line)) *l = QueueLink{slot, 1};
  s.bases[base].build_slot = slot;
  s.bases[base].building = 1;
}

void World_CancelConstruction(int16_t base) {
  SavedGameState& s = Saved();
  // Base 0 and bases past BASE_MAX are never cancelled. The refund below returns the facility cost
  // through World_AddManaStock.
  if (base < 1 || base >= BASE_MAX) return;
  BaseRecord& b = s.bases[base];
  const int16_t slot = b.build_slot;
  if (slot < 0 || slot >= BUILD_QUEUE_MAX) return;
  BuildOrder& o = s.build_queue[slot];
  World_AddManaStock(World_GetFacilityRecord(o.type, o.level)->cost);
  // The base words cleared are those of the order's own base.
  if (o.base >= 0 && o.base < BASE_MAX) {
    s.bases[o.base].build_slot = -1;
    s.bases[o.base].building = 0;
  }
  Unlink(s.build_links, o.line);
  o.in_use = 0;
}

void World_TickConstruction() {
  SavedGameState& s = Saved();
  // The finished list holds only this tick's orders, since its count starts from 0 on every tick.
  s.finished_build_count = 0;
  for (BuildOrder& o : s.build_queue) {
    // elapsed moves on in every slot, free ones included. An order started with turns 3 completes
    // on the third tick after its start, when elapsed reaches 3.
    ++o.elapsed;
    if (o.in_use != 1 || o.elapsed < o.needed) continue;
    if (o.base >= 0 && o.base < BASE_MAX) {
      s.bases[o.base].build_slot = -1;
      s.bases[o.base].building = 0;
    }
    World_AddFacility(o.base, o.type, o.level);
    Unlink(s.build_links, o.line);
    // The copy is taken before in_use is cleared, so the finished record still shows in use 1.
    s.finished_builds[s.finished_build_count++] = o;
    o.in_use = 0;
  }
}

void World_StartTraining(int16_t base, int16_t chara, int16_t turns, int16_t line) {
  SavedGameState& s = Saved();
  CharaRecord* r = TrainingChara(chara);
  if (!r) {
    APP_LOG(0, "training of character %d refused: out of range.\n", chara);
    return;
  }
  const int16_t slot = FirstFree(s.training_queue);
  World_PayMana(r->next_cost);
  if (slot < 0) return;
  // The order records the character's next level (current level plus one), fixed at the time the
  // order starts.
  s.training_queue[slot] = TrainingOrder{1, base, chara, static_cast<int16_t>(r->level + 1), line, 0, turns};
  ++s.training_start_counter;
  if (QueueLink* l = Link(s.training_links, line)) *l = QueueLink{slot, 1};
  r->training_slot = slot;
  r->training = 1;
}

int World_CancelTraining(int16_t chara) {
  SavedGameState& s = Saved();
  CharaRecord* r = TrainingChara(chara);
  // Unlike construction, cancelling training refunds nothing.
  if (!r || r->training == 0) return -1;
  const int16_t slot = r->training_slot;
  // The character's words are cleared before the slot is checked. A bad slot therefore still
  // leaves him not training, while the result is -1.
  r->training = 0;
  r->training_slot = -1;
  if (slot < 0 || slot >= TRAINING_QUEUE_MAX) return -1;
  TrainingOrder& o = s.training_queue[slot];
  Unlink(s.training_links, o.line);
  o.in_use = 0;
  return 0;
}

void World_TickTraining() {
  SavedGameState& s = Saved();
  s.finished_training_count = 0;
  for (TrainingOrder& o : s.training_queue) {
    ++o.elapsed;
    if (o.in_use != 1 || o.elapsed < o.needed) continue;
    if (CharaRecord* r = TrainingChara(o.chara)) {
      r->training_slot = -1;
      r->training = 0;
    }
    Chara_SetLevel(o.chara, o.new_level, 1);
    Unlink(s.training_links, o.line);
    s.finished_training[s.finished_training_count++] = o;
    o.in_use = 0;
  }
}

void World_ProcessTurn() {
  // Construction ticks before training, and both tick before the mana conversion.
  World_TickConstruction();
  World_TickTraining();
  World_ConvertManaStock();
}

BuildOrder* World_GetBuildOrder(int16_t slot) {
  // The map passes World_GetBuildQueueSlot, which is -1 for a base without an order.
  return slot >= 0 && slot < BUILD_QUEUE_MAX ? &Saved().build_queue[slot] : nullptr;
}

const BuildOrder* World_GetFinishedBuild(int16_t n) {
  // The pointer is valid only until the next tick, which resets the count.
  return n >= 0 && n < Saved().finished_build_count ? &Saved().finished_builds[n] : nullptr;
}

const TrainingOrder* World_GetFinishedTraining(int16_t n) {
  return n >= 0 && n < Saved().finished_training_count ? &Saved().finished_training[n] : nullptr;
}

int16_t World_GetBuildLineSlot(int16_t line) {
  return LineInRange(line) ? Saved().build_links[line].slot : -1;
}
int World_IsBuildLineBusy(int16_t line) {
  return LineInRange(line) && Saved().build_links[line].busy != 0 ? 1 : 0;
}
int World_IsTrainingLineBusy(int16_t line) {
  return LineInRange(line) && Saved().training_links[line].busy != 0 ? 1 : 0;
}

int World_IsBaseBuilding(int16_t base) {
  return base >= 0 && base < BASE_MAX && Saved().bases[base].building != 0 ? 1 : 0;
}

int16_t World_GetBuildQueueSlot(int16_t base) {
  return base >= 0 && base < BASE_MAX ? Saved().bases[base].build_slot : -1;
}

int World_IsBaseTraining(int16_t base) {
  // A base has no reverse link to training orders, so the queue is scanned. A base with several
  // orders still gives 1.
  for (const TrainingOrder& o : Saved().training_queue)
    if (o.in_use != 0 && o.base == base) return 1;
  return 0;
}

int16_t World_IsTrainingUnlocked(int16_t line) {
  return LineInRange(line) ? Saved().training_unlock[line] : 0;
}

void World_UnlockTraining(int16_t line) {
  if (LineInRange(line))
    Saved().training_unlock[line] = 1;
  else
    APP_LOG(0, "training unlock %d refused: out of range.\n", line);
}
