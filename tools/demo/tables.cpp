#include "tools/demo/tables.h"

#include <algorithm>
#include <filesystem>

#include "SYSTEM/save_records.h"
#include "tools/demo/anime_scripts.h"
#include "tools/demo/cast.h"

namespace demo {
namespace {

struct DemoChara {
  int16_t chara;
  int16_t class_type;  // 1: classes 1-5, 2: classes 1-10, 3: half damage, 4: a beast
  int16_t growth_table;
  int16_t skill_list;
  int16_t level[DIFFICULTY_MAX];
  int16_t tendency;
  int16_t attribute;
  int16_t faction;
  int16_t boss;
  int16_t chara_class = 1;  // the starting class, which names the character's calling
};

// The hero and the guide with their second forms, then the enemies of the squads.
// A character's class names its calling on the status, skill and squad screens (the
// class-name cells by class type and class, see names.h); a party member who starts
// above class 1 has a growth table of its own whose starting class holds what class 1
// of the common table holds, so a calling further down the list is no stronger for it.
constexpr DemoChara kCharas[] = {
    {1, 1, 1, 1, {1, 1, 1}, 50, 1, 1, 0},  // a travelling swordsman
    {2, 1, 1, 1, {1, 1, 1}, 50, 1, 1, 0},
    {3, 2, 6, 2, {1, 1, 1}, 60, 2, 1, 0, 4},  // the village's guide
    {4, 2, 6, 2, {1, 1, 1}, 60, 2, 1, 0, 4},
    // The bandits: the rank and file, the archer, and the chief of a class that no
    // one reaches by training.
    {27, 2, 3, 3, {2, 4, 6}, 30, 3, 2, 0, 8},
    {28, 2, 3, 3, {3, 5, 8}, 30, 3, 2, 0, 3},
    {29, 4, 3, 3, {5, 8, 12}, 20, 4, 2, 1, 2},
    // The battles' party members beside character 3 (a swordsman and an archer), and
    // the enemies of templates 20 (wolves, beasts) and 21 (stone golems, of class type
    // 3, which takes half the damage).
    {5, 2, 4, 4, {1, 1, 1}, 55, 1, 1, 0, 2},
    {7, 2, 5, 4, {1, 1, 1}, 65, 1, 1, 0, 3},
    {200, 4, 3, 5, {1, 1, 1}, 30, 1, 2, 0},
    {201, 4, 3, 5, {1, 1, 1}, 30, 1, 2, 0},
    {202, 4, 3, 5, {1, 1, 1}, 30, 1, 2, 0},
    {203, 3, 3, 6, {1, 1, 1}, 30, 1, 2, 0},
    {204, 3, 3, 6, {1, 1, 1}, 30, 1, 2, 0},
    {205, 3, 3, 6, {1, 1, 1}, 30, 1, 2, 0},
    // The squad that marches on the first base (template 1), with the weak attack: a
    // scout and a spearman.
    {100, 2, 3, 5, {1, 1, 1}, 30, 1, 2, 0, 5},
    {101, 2, 3, 5, {1, 1, 1}, 30, 1, 2, 0, 6},
    // The returnable character who joins by a stage-0 event record in no squad, so
    // that the return-to-mana page has someone to list, with the party members'
    // skills; last, so that the others keep their HUD plates. A healer, of class 1:
    // a return of the levels to mana puts a character back in class 1, and she is the
    // one the page lists.
    {14, 2, 2, 4, {3, 3, 3}, 55, 2, 1, 0},
};

// Skill-list entries: list, entry, skill id, required level.
struct ListEntry {
  int16_t list, entry, skill, level;
};
constexpr ListEntry kListEntries[] = {
    // The hero: tier 0 at 0-29, tier 1 at 30-59, tier 2 at 60-89.
    {1, 0, 1, 1},
    {1, 1, 2, 10},
    {1, 2, 3, 24},
    {1, 30, 4, 1},
    {1, 31, 5, 20},
    {1, 60, 6, 1},
    {1, 61, 7, 36},
    // The guide.
    {2, 0, 8, 1},
    {2, 1, 9, 12},
    {2, 30, 10, 1},
    {2, 31, 11, 20},
    {2, 60, 12, 1},
    {2, 61, 13, 30},
    // The enemies.
    {3, 0, 14, 1},
    {3, 30, 15, 1},
    {3, 60, 16, 1},
    // The battles' party members: an attack, a counter and a heal.
    {4, 0, 20, 1},
    {4, 30, 21, 1},
    {4, 60, 22, 1},
    // The enemies of template 20: a weak attack, no counter, a phase-2 back skill.
    {5, 0, 23, 1},
    {5, 30, 24, 1},
    {5, 60, 25, 1},
    // The enemies of template 21: the same with a reactive answer at the back.
    {6, 0, 23, 1},
    {6, 30, 24, 1},
    {6, 60, 26, 1},
};

// Skills: id, kind (the target rule), max uses, percent, tendency range and its flag,
// then for the battle: phase code (1 a physical attack, 4 a reactive answer; 0 none),
// element (1 none), uses a battle (-1: the max uses), guard (an answer stops a skill
// of a rank up to its guard) and absolute (1: the percent is an amount of hit points
// instead of a share of the target's).
struct Skill {
  int16_t id, kind, max_uses, percent, low, high, range;
  int16_t phase = 0, element = 1, battle_uses = -1, guard = 0, absolute = 0;
};
// The kinds follow the names: the front-row attacks (slashes, thrusts, the claw) are
// physical attacks on the enemy's front, the gale slash strikes the whole enemy side,
// the healing light (a counter) names the own side's weakest, and the back row's
// spells and the roar strike from the back on their side's turn (phase code 5).
constexpr Skill kSkills[] = {
    {1, 7, 20, 100, 0, 100, 0, 1},
    {2, 7, 12, 130, 0, 100, 0, 1},
    {3, 10, 8, 160, 50, 100, 1, 1},
    {4, 11, 6, 50, 0, 100, 0},
    {5, 12, 4, 80, 0, 100, 0},
    {6, 6, 3, 120, 0, 100, 0, 5},
    {7, 7, 2, 200, 75, 100, 1, 5},
    {9, 7, 10, 140, 0, 60, 1, 1},
    {10, 1, 6, 40, 0, 100, 0},
    {11, 14, 4, 70, 0, 100, 0},
    {12, 8, 3, 110, 0, 100, 0, 5},
    {13, 9, 2, 180, 0, 40, 1, 5},
    {14, 7, 15, 90, 0, 100, 0, 1},
    {15, 11, 3, 30, 0, 100, 0},
    {16, 6, 2, 100, 0, 100, 0, 5},
    // The battles. Damage is a share of the target's hit points times the actor's
    // first stat / 100 (23 at level 1), twice over without an element: character 3's
    // attack (skill 8, three a battle) fells an ordinary enemy at a blow and one of
    // class type 3 at two; the enemies' skills scratch.
    {8, 7, 18, 300, 0, 100, 0, 1, 1, 3},
    // The others' attack, from the front (in the battles they stand behind): a share
    // of what the target had when the battle began falls with every battle and never
    // fells it, so it strikes 140 x the first stat / 100 twice over (64 at level 1, 66
    // for character 14 at level 3): two fell any of the stage's enemies in one battle.
    {20, 7, 10, 140, 0, 100, 0, 1, 1, 2, 0, 1},
    {21, 7, 6, 50, 0, 100, 0, 2, 1, 2},    // the middle's counter
    {22, 1, 4, 20, 0, 100, 0, 3, 1, 2},    // a heal of the own side, in phase 6
    {23, 7, 10, 10, 0, 100, 0, 1, 1, 3},   // the enemies' weak attack
    {24, 7, 6, 50, 0, 100, 0, 2, 1, 0},    // a counter with no uses in battle
    {25, 7, 4, 5, 0, 100, 0, 7, 1, 1},     // a phase-2 back skill at the front
    {26, 9, 4, 5, 0, 100, 0, 4, 1, 1, 1},  // a reactive answer that stops the heal
};

// Enemy squads: template, members, ai type, destination, elite, then the retreat
// point and the two waits.
struct Template {
  int16_t n, members[3], ai_type, destination, elite;
  int16_t retreat = 9, wait_turns = 1, retreat_wait_turns = 2;
};
constexpr Template kTemplates[] = {
    // Template 1 marches from point 20 onto the first base (point 9) and fights there.
    {1, {100, 101, 0}, 3, 9, 0, 0, 0, 0}, {2, {28, 29, 27}, 3, 9, 1},     {3, {28, 0, 0}, 2, 12, 0},
    {20, {200, 201, 202}, 1, 9, 0},       {21, {203, 204, 205}, 1, 9, 0},
};

// Rows for classes 1..classes: level l of the class `rank` places up from the
// character's starting class `first` (classes below it count as the first) costs
// 40 l + 10 rank, has 80 + 12 l + 30 rank hit points and stats that grow with the
// level; 99 is the last. The enemies never change class: their table is flat.
std::vector<GrowthRow> Growth(int classes, int first = 1) {
  std::vector<GrowthRow> rows(static_cast<size_t>(classes) * GROWTH_CLASS_ROWS);
  for (int c = 1; c <= classes; ++c)
    for (int l = 0; l < GROWTH_CLASS_ROWS; ++l) {
      const int rank = std::max(1, c - first + 1);
      GrowthRow& r = rows[static_cast<size_t>((c - 1) * GROWTH_CLASS_ROWS + l)];
      r.level = l;
      r.cost = l == 0 ? 0 : 40 * l + 10 * rank;
      r.max_hp = l == 0 ? 0 : 80 + 12 * l + 30 * rank;
      for (int s = 0; s < 3; ++s)
        r.stat[s] = static_cast<int16_t>(l == 0 ? 0 : 20 + l / 2 + 3 * rank + 5 * s);
    }
  return rows;
}

// A person plays its own set (one of the sets that play set 1's scripts); a monster
// plays the set of its kind, whose scripts show its own pictures.
int16_t BattleSprite(int16_t chara) {
  const CastMember* m = cast_member(chara);
  if (m && m->look == CastLook::Wolf) return kWolfSprites.family.set;
  if (m && m->look == CastLook::Golem) return kGolemSprites.family.set;
  return chara;
}

void Character(table_files::Image& image, const DemoChara& d) {
  CharaClassRecord& c = image.class_of(d.chara);
  c.skill_list = d.skill_list;
  c.growth_table = d.growth_table;
  c.boss = d.boss;
  c.status_label = static_cast<int16_t>(d.chara % 34);
  c.class_type = d.class_type;
  c.status_icon = d.boss ? 1 : 0;
  // A class is worth what the growth makes of it: by its rank above the starting class.
  for (int k = 0; k < CHARA_CLASS_MAX; ++k)
    c.worth[k] = 500 * std::max(1, k + 1 - d.chara_class + 1) + 10 * d.chara;
  for (int diff = 0; diff < DIFFICULTY_MAX; ++diff) {
    CharaBaseRecord& b = image.base(diff, d.chara);
    b.hp = 100;
    b.level = d.level[diff];
    b.chara_class = d.chara_class;
    b.tendency = d.tendency;
    for (int t = 0; t < 3; ++t)
      for (int s = 0; s < 3; ++s) {
        b.skill[t][s] = s == 0 ? -2 : -1;  // the highest skill the starting level opens
        b.uses[t][s] = -1;                 // its max uses
      }
    b.base_word = static_cast<int16_t>(d.chara <= 4 ? 1 : 0);
    b.attribute = d.attribute;
    b.portrait = d.chara;
    b.face = d.chara;
    b.faction = d.faction;
    b.battle_sprite = BattleSprite(d.chara);
    b.battle_lines = d.chara;
    b.hud_face = demo_hud_face(d.chara);
  }
}

void Characters(table_files::Image& image) {
  for (const DemoChara& d : kCharas) Character(image, d);
  // The guide starts with a second tier-0 skill in slot 1, so that the skill screen
  // has a slot to make active; the battles keep to the active slot 0.
  for (int diff = 0; diff < DIFFICULTY_MAX; ++diff) image.base(diff, 3).skill[0][1] = 1;
  for (SkillList& list : image.skill_lists)
    for (SkillListEntry& e : list.entry) e = {0, -1};  // nothing unlocked by level
  for (const ListEntry& e : kListEntries) image.skill_lists[e.list].entry[e.entry] = {e.skill, e.level};
  for (const Skill& s : kSkills) {
    SkillRecord& r = image.skill(s.id);
    r.icon = s.id;
    r.kind = s.kind;
    r.max_uses = s.max_uses;
    r.battle_uses = s.battle_uses < 0 ? s.max_uses : s.battle_uses;
    r.phase_code = s.phase;
    r.guard = s.guard;
    r.element = s.element;
    r.percent = s.percent;
    r.percent_shown = s.absolute;
    r.tendency_low = s.low;
    r.tendency_high = s.high;
    r.tendency_range = s.range;
    r.hits = 1;
  }
  for (const Template& t : kTemplates) {
    SquadTemplate& r = image.squad_template(t.n);
    for (int k = 0; k < 3; ++k) r.member[k] = t.members[k];
    r.ai_type = t.ai_type;
    r.destination = t.destination;
    r.retreat_destination = t.retreat;
    r.wait_turns = t.wait_turns;
    r.retreat_wait_turns = t.retreat_wait_turns;
    r.elite = t.elite;
  }
  // Every table number has its table: the characters' own, one class elsewhere.
  image.growth_table(1) = Growth(5);
  image.growth_table(2) = Growth(10);
  image.growth_table(3) = Growth(10, 10);
  for (int t = 4; t <= GROWTH_TABLE_MAX; ++t) image.growth_table(t) = Growth(1);
  for (const DemoChara& d : kCharas)
    if (d.growth_table > 3) image.growth_table(d.growth_table) = Growth(10, d.chara_class);
}

// The campaign map of the demo: twelve points around the player's first base, joined
// by twelve roads (neighbours and roads in slot order). Every other record of the
// campaign map stays zero.
struct DemoPoint {
  int16_t point, x, y, type;
  bool base;
  int16_t link[4][2];  // neighbour, road
};
constexpr DemoPoint kDemoPoints[] = {
    {9, 400, 480, 6, true, {{10, 1}, {14, 9}}},
    {10, 520, 480, 2, false, {{9, 1}, {1, 2}}},
    {1, 640, 480, 1, false, {{10, 2}, {11, 3}, {12, 5}, {13, 7}}},
    {11, 760, 480, 1, false, {{1, 3}, {20, 4}, {43, 11}}},
    {20, 880, 480, 4, true, {{11, 4}}},
    {12, 640, 380, 2, false, {{1, 5}, {15, 6}}},
    {15, 640, 290, 5, true, {{12, 6}}},
    {13, 640, 580, 2, false, {{1, 7}, {41, 8}}},
    {41, 640, 680, 4, true, {{13, 8}, {43, 12}}},
    {43, 820, 640, 4, true, {{11, 11}, {41, 12}}},
    {14, 400, 600, 2, false, {{9, 9}, {45, 10}}},
    {45, 400, 710, 5, true, {{14, 10}}},
};

// The demo map on the campaign map; the other variants' points on a grid of their
// map, each joined to the one before and after by a road of the lower number.
void Points(table_files::Image& image) {
  for (const DemoPoint& d : kDemoPoints) {
    PointRecord& r = image.point(0, d.point);
    r.type = d.type;
    r.x = d.x;
    r.y = d.y;
    for (int k = 0; k < 4; ++k) {
      r.neighbour[k] = d.link[k][0];
      r.road[k] = d.link[k][1];
    }
    for (int16_t& v : r.value) v = static_cast<int16_t>(d.base ? 20 : 10);
    r.background = 0;
  }
  struct Variant {
    int points;  // 1 .. points - 1
    int columns;
    int width;
  };
  constexpr Variant kVariants[MAP_VARIANT_MAX] = {{0, 0, 0}, {115, 12, 4 * 256}, {127, 12, 4 * 256}};
  for (int v = 1; v < MAP_VARIANT_MAX; ++v) {
    const Variant& m = kVariants[v];
    for (int p = 1; p < m.points; ++p) {
      PointRecord& r = image.point(v, p);
      r.type = 1;
      r.x = static_cast<int16_t>(48 + ((p - 1) % m.columns) * ((m.width - 96) / m.columns));
      r.y = static_cast<int16_t>(48 + ((p - 1) / m.columns) * 100);
      if (p > 1) r.neighbour[0] = static_cast<int16_t>(p - 1), r.road[0] = static_cast<int16_t>(p - 1);
      if (p + 1 < m.points) r.neighbour[1] = static_cast<int16_t>(p + 1), r.road[1] = static_cast<int16_t>(p);
      for (int k = 0; k < 6; ++k) r.value[k] = static_cast<int16_t>(1 + (p + k) % 5);
      r.background = static_cast<int16_t>(1 + p % 3);
    }
  }
}

// The training lines' level caps by attribute column (fire, water, wind, earth, none):
// the sword drill (line 1) suits fire and earth, the bow drill (line 2) wind, and so on
// round the four.
constexpr int16_t kLineCaps[4][5] = {
    {40, 20, 25, 35, 30}, {20, 25, 40, 25, 30}, {25, 40, 20, 25, 30}, {30, 25, 25, 40, 35}};

void WorldTables(table_files::Image& image) {
  for (int d = 0; d < DIFFICULTY_MAX; ++d) {
    for (int i = 0; i < STAGE_MAX; ++i) {
      StageRecord& s = image.stages[static_cast<size_t>(d * STAGE_MAX + i)];
      for (int k = 0; k < 4; ++k) s.threshold[k] = static_cast<int16_t>(10 * (k + 1) + 5 * d);
      for (StageRank& r : s.rank) r = {-1, -1, -1, -1};
      s.rank[0] = {1000 * (3 - d), 500 * (3 - d), 2, 1};
    }
    // The demo's one stage pays the first rank only.
    if (d == 0) image.stages[0].rank[0] = {5000, 1000, 10, 5};
    for (int l = 1; l < LINE_RECORDS; ++l) {
      TrainingLineRecord& t = image.training_lines[static_cast<size_t>(d * LINE_RECORDS + l)];
      t.value6 = 1;
      // How far each line takes a character of each attribute (columns fire, water,
      // wind, earth, none): round levels, the line's own attribute the furthest.
      for (int k = 0; k < 5; ++k) t.level_cap[k] = kLineCaps[(l - 1) % 4][k];
      FacilityTypeRecord& f = image.facility_types[static_cast<size_t>(d * LINE_RECORDS + l)];
      f.ability1 = static_cast<int16_t>(1 + l / 4);
      f.ability2 = static_cast<int16_t>(1 + l / 6);
      f.ability3 = static_cast<int16_t>(l / 8);
    }
    // The lines the briefing unlocks: line 1 meets every requirement of a level-1
    // type-5 facility (and its second level), line 3 falls short of its second.
    constexpr int16_t kFirstLines[3][3] = {{4, 2, 2}, {2, 2, 1}, {1, 1, 1}};
    for (int l = 1; l <= 3 && d == 0; ++l) {
      FacilityTypeRecord& f = image.facility_types[static_cast<size_t>(l)];
      f.ability1 = kFirstLines[l - 1][0];
      f.ability2 = kFirstLines[l - 1][1];
      f.ability3 = kFirstLines[l - 1][2];
    }
  }
}

}  // namespace

std::vector<int16_t> demo_characters() {
  std::vector<int16_t> v;
  for (const DemoChara& d : kCharas) v.push_back(d.chara);
  return v;
}

int16_t demo_hud_face(int16_t chara) {
  const std::vector<int16_t> all = demo_characters();
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k] == chara) return static_cast<int16_t>(k + 1);
  return 0;
}

table_files::Image demo_tables() {
  table_files::Image image;
  Characters(image);
  Points(image);
  WorldTables(image);
  return image;
}

bool write_tables(const std::string& out_dir, std::string* error) {
  return table_files::write((std::filesystem::path(out_dir) / "DATA").string(), demo_tables(), error);
}

}  // namespace demo
