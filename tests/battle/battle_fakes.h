// An in-memory world for the battle rules: characters, class records, skill lists,
// skills, facility levels and the option word, installed as the rules' services while
// it lives. Every write the rules make (record uses, tendency, defeats) is kept as a
// line in `writes`, in order. Its random generator fails the running test: building
// the action list must never draw.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_task.h"
#include "battle/rules/battle_services.h"

struct FakeChara {
  int16_t no = 0;
  int16_t stat[3] = {100, 100, 100};
  int32_t hp = 100;
  int32_t max_hp = 100;
  int16_t attribute = 1;
  int16_t class_type = 0;
  int16_t tendency = 50;
  int16_t boss = 0;
  int16_t squad = -1;
  int16_t skill[3] = {-1, -1, -1};  // the active skill of each tier, -1 none
  int16_t uses[3] = {0, 0, 0};      // record uses of each tier's active slot
};

class FakeBattleWorld {
 public:
  FakeBattleWorld();
  ~FakeBattleWorld();
  FakeBattleWorld(const FakeBattleWorld&) = delete;
  FakeBattleWorld& operator=(const FakeBattleWorld&) = delete;

  // A character whose tier k skill sits at list position 30 x k, in the active slot 0.
  void AddChara(const FakeChara& c);
  CharaRecord& Record(int16_t chara) { return charas_[chara]; }
  CharaClassRecord& Class(int16_t chara) { return classes_[chara]; }
  SkillRecord& Skill(int16_t id) { return skills_[id]; }
  // A skill usable at every tendency: element none, one hit, 9 uses a battle and at
  // most; power is a percentage unless `absolute`.
  SkillRecord& DefineSkill(int16_t id, int16_t phase_code, int16_t kind, int16_t power, int16_t absolute = 0);
  int16_t (&List(int16_t row))[SKILL_LIST_ENTRIES] { return lists_[row]; }
  void SetFacilityLevels(int16_t base, int16_t type, int levels) { facilities_[{base, type}] = levels; }

  int32_t option_bits = 0;
  std::vector<std::string> writes;

  // Service bodies (through the installed instance).
  static FakeBattleWorld& Current();
  CharaRecord* GetRecord(int16_t chara);
  int16_t ActiveUses(int16_t chara, int16_t tier);
  void SetActiveUses(int16_t chara, int16_t tier, int16_t uses);
  void AddTendency(int16_t chara, int16_t delta);
  int InRange(int16_t chara, int16_t skill);
  int Facilities(int16_t base, int16_t type) const;

 private:
  std::unique_ptr<CharaRecord[]> charas_;
  std::unique_ptr<CharaClassRecord[]> classes_;
  std::unique_ptr<SkillRecord[]> skills_;
  std::unique_ptr<int16_t[][SKILL_LIST_ENTRIES]> lists_;
  std::map<std::pair<int16_t, int16_t>, int> facilities_;
  int16_t next_list_ = 1;
  BattleServices services_{};
};

// The units as a battle between squads sets them up: chara 0 leaves the slot empty
// (defeated, hp 0, hp_max 1); an occupied slot takes hp and max hp from the record and
// the skill fields of tier = slot. A big unit's middle character fills all three tiers.
void FakeBattle_Clear(BattleTask* t);
void FakeBattle_SetUnit(BattleTask* t, int16_t side, int16_t slot, int16_t chara);
void FakeBattle_SetBigUnit(BattleTask* t, int16_t side, int16_t chara);
