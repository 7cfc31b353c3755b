// The result screen at the end of a stage: the map's figures counted up one by one,
// the rank the turns played earn, the top scorer's portrait, and the rank's bonus
// lines, each paid once however the player clicks through them.
#include "sim/map_result.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "sim/map_phases.h"
#include "sim/map_scene.h"
#include "sim/sim_script.h"

namespace {

// The sheet is 512x512. Each digit is a 19x25 cell in the row at y 364, with digit d starting at x
// 19*d.
constexpr FloatPair kSheet{512, 512};
constexpr FloatPair kDigit{19, 25};
constexpr float kDigitY = 364;
// Groups 0-3 hold three digits each, groups 4-8 nine.
constexpr int kShortGroups = 4, kLongGroups = 5;
static_assert(kShortGroups + kLongGroups == MAP_DIGIT_GROUPS);
// The result_objects index of the first of the five rank sprites; rank r shows sprite 10+r.
constexpr int16_t kRankSprite = 10;

int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// A source rectangle on the sheet, and the screen place of its top-left corner.
struct Rect {
  float sx, sy, w, h, x, y;
};
// Sprites 1-8 show from frame 0, and 0 and 9 come with the fixed 10 at frame 196. On the bonus
// page only sprite 1 stays.
constexpr Rect kResult[10] = {
    {256, 256, 256, 256, 192, 180}, {131, 0, 258, 121, 186, 16}, {0, 0, 131, 28, 90, 154},
    {0, 28, 131, 28, 340, 153},     {0, 56, 131, 28, 90, 193},   {0, 84, 131, 28, 90, 253},
    {0, 389, 131, 28, 340, 253},    {0, 112, 131, 28, 288, 309}, {148, 121, 244, 70, 198, 388},
    {0, 449, 131, 28, 349, 309},
};
// Each group's place: three-digit groups (squads defeated, bases gained, turns, the
// fixed 10), then nine-digit groups (stock gained and the four bonus values). The
// lowest digit stands 24 px right of it in a short group, 72 px in a long one, and
// each higher digit 12 px further left, so the long groups' top digits reach left
// of their place.
constexpr float kGroupAt[MAP_DIGIT_GROUPS][2] = {{216, 155}, {482, 155}, {222, 255}, {464, 309}, {232, 195},
                                                 {306, 165}, {306, 225}, {306, 285}, {306, 345}};

// The portrait picture for each character number; -1 is a character without one.
constexpr int16_t kPortraits[23] = {-1,    23672, 14755, 10547, 13824, 20061, 14292, 14449,
                                    13994, 23440, 14666, 19633, 19553, 23298, 13153, 12936,
                                    13153, 22843, 22722, 17265, 17156, 19374, 19451};

int16_t Sprite(const Rect& r) {
  // Every result sprite starts hidden, and the phase shows each one when it is due.
  const int16_t o = Object_CreateFromTextureRect({r.sx, r.sy}, {r.w, r.h}, {r.x, r.y}, kSheet, -1);
  Object_Hide(o);
  return o;
}

// The group's digit sprites, lowest first, and how many it has.
uint16_t* Group(MapScene* s, int group, int* count) {
  // Groups from kShortGroups on index result_long_digits from 0, so group 6 is its second entry.
  if (group < kShortGroups) {
    *count = 3;
    return s->banners.result_digits[group];
  }
  *count = 9;
  return s->banners.result_long_digits[group - kShortGroups];
}

template <typename F>
void ForEachSprite(MapScene* s, F f) {
  for (uint16_t o : s->banners.result_objects) f(Obj(o));
  for (uint16_t o : s->banners.bonus_objects) f(Obj(o));
  for (auto& g : s->banners.result_digits)
    for (uint16_t o : g) f(Obj(o));
  for (auto& g : s->banners.result_long_digits)
    for (uint16_t o : g) f(Obj(o));
}

void HideGroup(MapScene* s, int group) {
  int n = 0;
  uint16_t* d = Group(s, group, &n);
  for (int k = 0; k < n; ++k) Object_Hide(Obj(d[k]));
}

void GiveCharaBonuses(const StageRank& r) {
  // -1 means no bonus. Character 1 gets the first bonus, and each enlisted character from 3 to 10
  // gets the party one.
  if (r.tendency_bonus_1 != -1) Chara_AddTendency(1, static_cast<int16_t>(r.tendency_bonus_1));
  if (r.tendency_bonus_party == -1) return;
  for (int16_t c = 3; c <= 10; ++c)
    if (Squad_IsCharaEnlisted(c)) Chara_AddTendency(c, static_cast<int16_t>(r.tendency_bonus_party));
}

// The figures of the first page at their frames; every one of them at once when
// `all` (a click before the page is complete).
void FirstPage(MapScene* s, int32_t f, bool all) {
  // Without all, each figure is set on its own frame with the count sound. With all, every figure
  // is set at once without sound.
  auto at = [&](int32_t frame) {
    if (!all && f != frame) return false;
    if (!all) Sound_PlaySe(MAP_SE_RESULT_COUNT);
    return true;
  };
  // Group 0 holds squads defeated, group 1 bases gained, group 4 stock gained, group 2 turns and
  // group 3 the fixed 10.
  if (at(46)) Map_SetDigits(s, 0, World_GetMapSquadsDefeated());
  if (at(76)) Map_SetDigits(s, 1, World_GetMapBasesGained());
  if (at(106)) Map_SetDigits(s, 4, World_GetMapStockGained());
  if (at(136)) Map_SetDigits(s, 2, World_GetMapTurns());
  if (at(166)) Object_Show(Obj(s->banners.result_objects[kRankSprite + s->banners.result_rank]));
  if (at(196)) {
    Object_Show(Obj(s->banners.result_objects[0]));
    Object_Show(Obj(s->banners.result_objects[9]));
    Map_SetDigits(s, 3, 10);
  }
}

void ShowBonusLine(MapScene* s, int line) {
  const int32_t v = s->banners.result_bonus[line];
  // -1 marks a bonus the rank does not give, so its label and digits stay hidden. Line n uses
  // digit group 5+n.
  if (v == -1) return;
  Object_Show(Obj(s->banners.bonus_objects[line]));
  Map_SetDigits(s, 5 + line, v);
}

void PayBonusLine(MapScene* s, int line) {
  const int32_t v = s->banners.result_bonus[line];
  if (v == -1) return;
  // Only the stock and mana lines add anything here. The tendency lines were already given by
  // GiveCharaBonuses at frame 0 and are only shown.
  if (line == 0) World_AddManaStock(v);
  if (line == 1) World_AddMana(v);
  ShowBonusLine(s, line);
  Sound_PlaySe(MAP_SE_RESULT_COUNT);
}

}  // namespace

void Map_CreateResultSprites(MapScene* s) {
  for (int i = 0; i < 10; ++i) s->banners.result_objects[i] = static_cast<uint16_t>(Sprite(kResult[i]));
  // The rank sprites take 37x32 cells side by side in the row at y 417. They all share one screen
  // place, so only the one shown is seen.
  for (int r = 0; r < 5; ++r)
    s->banners.result_objects[kRankSprite + r] =
        static_cast<uint16_t>(Sprite({37.0f * r, 417, 37, 32, 434, 248}));
  // The bonus labels are 28 px rows of the sheet from y 140, set 60 px apart down the screen from
  // y 165.
  for (int i = 0; i < 4; ++i)
    s->banners.bonus_objects[i] =
        static_cast<uint16_t>(Sprite({0, 140.0f + 28 * i, 148, 28, 128, 165.0f + 60 * i}));
  for (int g = 0; g < MAP_DIGIT_GROUPS; ++g) {
    int n = 0;
    uint16_t* d = Group(s, g, &n);
    // The lowest digit's x. For long group 5 at 306, the digits run from 378 down to 282.
    const float right = kGroupAt[g][0] + (g < kShortGroups ? 24.0f : 72.0f);
    for (int k = 0; k < n; ++k)
      d[k] =
          static_cast<uint16_t>(Sprite({0, kDigitY, kDigit.x, kDigit.y, right - 12.0f * k, kGroupAt[g][1]}));
  }
}

void Map_SetResultTexture(MapScene* s, int16_t texture) {
  ForEachSprite(s, [&](int16_t o) { Object_SetTexture(o, texture); });
}

void Map_CopyTopScorerPortrait(MapScene* s, int16_t chara) {
  // Characters past the table have no portrait: the area stays as the sheet has it.
  if (chara < 0 || chara >= 23 || kPortraits[chara] < 0) return;
  // The portrait is drawn at (256,256) of the sheet's restore source, and the whole source is then
  // copied onto the sheet. A sheet without a restore source is left alone.
  const SimScriptTask* t = Sim_GetTask(s);
  if (!t) return;
  const int16_t sheet = static_cast<int16_t>(t->slots[0].vram_texture);
  const TextureRecord* r = GetTexturePointer(sheet);
  if (!r || r->restore_source < 0) return;
  const int16_t source = r->restore_source;
  const int16_t picture = Texture_LoadFile(kPortraits[chara], -1);
  if (picture < 0) return;
  Texture_CopyRect(source, {256, 256}, picture, {0, 0, 256, 256});
  ZizarezTexture_Copy(sheet, source);
  Texture_Release(picture);
}

void Map_SetDigits(MapScene* s, int group, int32_t value) {
  if (group < 0 || group >= MAP_DIGIT_GROUPS) return;
  int n = 0;
  uint16_t* d = Group(s, group, &n);
  // Negative values show as 0.
  int32_t v = value < 0 ? 0 : value;
  for (int k = 0; k < n; ++k) {
    const int16_t o = Obj(d[k]);
    const ObjectRecord* r = Object_GetPointer(o);
    if (r) Polygon_SetUvRect(r->polygon_no, {kDigit.x * static_cast<float>(v % 10), kDigitY}, kDigit, kSheet);
    Object_Show(o);
    v /= 10;
    // Digits go lowest first and stop after the highest non-zero one. So 305 sets 5, 0 and 3, and
    // 0 sets a single 0. A value longer than the group keeps only its lowest digits.
    if (v == 0) break;
  }
}

int16_t Map_GetStageRank(StageRank* out) {
  const int16_t stage = World_GetStageNo();
  // A stage the table does not hold earns the last rank and nothing with it.
  if (stage < 0 || stage >= STAGE_MAX) {
    *out = StageRank{-1, -1, -1, -1};
    return 4;
  }
  const StageRecord& r = g_StageRecords[stage];
  const int32_t turns = World_GetMapTurns();
  int16_t rank = 4;
  // The rank is the first threshold that the turns stay within, with 0 the best. With thresholds
  // 10, 15, 20 and 30, 17 turns give rank 2 and 31 turns give rank 4.
  for (int16_t i = 0; i < 4; ++i)
    if (turns <= r.threshold[i]) {
      rank = i;
      break;
    }
  *out = r.rank[rank];
  return rank;
}

// Page one counts up until frame 196 and waits at frame 198. The bonus page starts at frame 376
// and pays a line every 30 frames from 406. After the wait at frame 497 the board brightens over
// frames 676-691, and frame 692 ends the phase.
void Map_PhaseResult(MapScene* s) {
  const int32_t f = s->phase.frame;
  // The board dims by 8 a frame, from 255 to 135 at frame 15.
  if (f <= 15) Map_SetBoardLevel(s, 255 - 8 * f);
  if (f == 0) {
    System_ForceRedraw();
    const int16_t sheet = Map_CopyToScriptSheet(s, MAP_PICTURE_RESULT);
    Map_SetResultTexture(s, sheet);
    const int16_t top = World_GetTopScorer();
    Chara_AddTendency(top, 10);
    Map_CopyTopScorerPortrait(s, top);
    StageRank rank{};
    s->banners.result_rank = Map_GetStageRank(&rank);
    s->banners.result_bonus[0] = rank.stock_bonus;
    s->banners.result_bonus[1] = rank.mana_bonus;
    s->banners.result_bonus[2] = rank.tendency_bonus_1;
    s->banners.result_bonus[3] = rank.tendency_bonus_party;
    GiveCharaBonuses(rank);
    Sound_PlaySystemVoice(MAP_VOICE_RESULT);
    for (int i = 1; i <= 8; ++i) Object_Show(Obj(s->banners.result_objects[i]));
  }
  if (f < 197) {
    if (Map_ClickOrReturn()) {
      FirstPage(s, f, true);
      // Every figure is already set, so the phase jumps to frame 196. Frame 197 does nothing and
      // frame 198 waits.
      s->phase.frame = 196;
      return;
    }
    return FirstPage(s, f, false);
  }
  if (f == 198) {
    if (!Map_WaitForClick(s)) return;
    Sound_PlaySe(SE_DECIDE);
    s->phase.frame = 375;
    return;
  }
  if (f == 376) {
    ForEachSprite(s, [](int16_t o) { Object_Hide(o); });
    Object_Show(Obj(s->banners.result_objects[1]));
    return;
  }
  if (f >= 406 && f <= 496 && (f - 406) % 30 == 0) return PayBonusLine(s, (f - 406) / 30);
  if (f >= 377 && f <= 495 && Map_ClickOrReturn()) {
    for (int line = 0; line < 4; ++line) ShowBonusLine(s, line);
    s->phase.frame = 30 * ((f - 376) / 30) + 405;
    return;
  }
  if (f == 497) {
    if (!Map_WaitForClick(s)) return;
    Sound_PlaySe(SE_DECIDE);
    s->phase.frame = 675;
    return;
  }
  if (f >= 676 && f <= 691) {
    if (f == 676) {
      for (uint16_t o : s->banners.bonus_objects) Object_Hide(Obj(o));
      // Group 4, the stock gained, stays up; the groups from 5 on are hidden.
      for (int g = kShortGroups + 1; g < MAP_DIGIT_GROUPS; ++g) HideGroup(s, g);
      Object_Hide(Obj(s->banners.result_objects[1]));
    }
    Map_SetBoardLevel(s, (8 * f + 87) % 256);  // 119 rising to 239
    return;
  }
  if (f != 692) return;
  // Before the phase pops, the map goes back to side 0 with that side's acted flags and the
  // stage's figures cleared.
  World_SetPhaseStartPending();
  s->side = 0;
  Map_ClearActed(s, 0);
  World_ClearMapStats();
  Map_PopEvent(s);
}
