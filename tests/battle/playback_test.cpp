// Action playback over a scripted animation manager: the line choice, the animation
// rows, the damage split and the hits as tables; the state paths of each kind of
// action, the lines and voices of a step and the press that stops a voice as
// sequences. Units: 3 and 5 (player front and middle), 200 and 201 (enemy front and
// middle); each speaks from a line set of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_tables.h"
#include "battle/anime.h"
#include "battle/anime_messages.h"
#include "battle/battle_scene.h"
#include "battle/battle_ui.h"
#include "battle/playback.h"
#include "battle/popup_queue.h"
#include "host/os/time.h"
#include "tests/battle/anime_fake.h"
#include "tests/battle/battle_gfx_fixture.h"
#include "tests/battle/ui_fake.h"
#include "tests/support/ArchiveWriter.h"

namespace {

using Calls = std::vector<std::string>;

constexpr int kLines = 460;
constexpr uint32_t kVoiceBase = 3000;  // line n of set s is voiced as kVoiceBase + 100 s + n
// The skill the actions use: kind 1 (one enemy), plate 7.
constexpr int16_t kSkill = 40;
constexpr int16_t kHealSkill = 41;    // kind 6 (one ally)
constexpr int16_t kReviveSkill = 42;  // kind 15

// Scripts of set 1's row (battle_tables.cpp) the sequences give their own timing.
constexpr int16_t kAttackFirst = 942, kAttackSecond = 200, kAttackClosing = 2489;
constexpr int16_t kHitFirst = 1713, kHitSecond = 1135, kHitClosing = 1520;

int SeedFor(std::vector<std::pair<int, int>> draws) {
  for (uint32_t seed = 1; seed < 1000000; ++seed) {
    host::time::srand(seed);
    bool ok = true;
    for (auto [mod, value] : draws) ok = ok && host::time::rand() % mod == value;
    if (ok) return static_cast<int>(seed);
  }
  ADD_FAILURE() << "no seed";
  return 1;
}

class PlaybackTest : public BattleGfxTest {
 protected:
  void SetUp() override {
    BattleGfxTest::SetUp();
    anime_fake::reset();
    ui_fake::clear_calls();
    Battle_FillAnimRows();
    const std::array<int16_t, 6> charas = {3, 5, 0, 200, 201, 0};
    for (int16_t c : {3, 5, 200, 201, 3001, 3017}) {
      Chara(c).battle_sprite = 1;
      Chara(c).battle_lines = static_cast<int16_t>(c == 3001   ? 4
                                                   : c == 3017 ? 5
                                                   : c < 200   ? (c == 3 ? 0 : 1)
                                                               : c - 198);
    }
    g_SkillRecords[kSkill].kind = 1;
    g_SkillRecords[kSkill].icon = 7;
    g_SkillRecords[kHealSkill].kind = 6;
    g_SkillRecords[kReviveSkill].kind = 15;
    WriteLines({});
    t_ = std::make_unique<BattleTask>();
    BattleTask* t = t_.get();
    t->pair_line_count = BATTLE_PAIR_LINE_COUNT;
    for (int u = 0; u < BATTLE_UNITS; ++u) {
      t->chara_no[u] = charas[static_cast<size_t>(u)];
      t->portrait_tex[u] = -1;
    }
    t->ui_task = static_cast<int16_t>(Task_Create(BattleUi_Task, sizeof(BattleUiLayer)));
    t->popup_task = static_cast<int16_t>(Task_Create(PopupQueue_TaskMain, sizeof(PopupQueue)));
    PopupQueue_Reset(Queue());
    MsgWin_Create(105, 400, 494, 3);
    t->current = -1;
  }
  void TearDown() override {
    g_SkillRecords[kSkill] = g_SkillRecords[kHealSkill] = g_SkillRecords[kReviveSkill] = SkillRecord{};
    BattleGfxTest::TearDown();
  }

  // Line sets 0..5: every line says "s:n" in one text (and `tail` two-byte characters
  // after it) and is voiced, except the lines given as empty.
  void WriteLines(const std::vector<std::pair<int, int>>& empty, int tail = 0) {
    std::vector<test::Bytes> messages, voices;
    for (int s = 0; s < 6; ++s) {
      std::vector<std::array<std::string, 3>> texts;
      std::vector<uint32_t> numbers;
      for (int n = 1; n <= kLines; ++n) {
        const bool blank = std::find(empty.begin(), empty.end(), std::make_pair(s, n)) != empty.end();
        std::string text = Text(s, n);
        for (int i = 0; i < tail; ++i) text += "\x81\x5B";  // a long dash
        texts.push_back({blank ? "" : text, "", ""});
        numbers.push_back(blank ? 0xFFFFFFFFu
                                : kVoiceBase + 100u * static_cast<uint32_t>(s) + static_cast<uint32_t>(n));
      }
      messages.push_back(test::battle_message_table(texts));
      voices.push_back(test::u32_table(numbers));
    }
    test::write_archive(gfx_->dir(), 8, test::build_archive(messages));
    test::write_archive(gfx_->dir(), 12, test::build_archive(voices));
  }

  // Six bytes, so that the window's count of two-byte characters takes it whole.
  static std::string Text(int set, int line) {
    char text[8];
    std::snprintf(text, sizeof text, "%d:%03d.", set, line);
    return text;
  }
  PopupQueue* Queue() {
    return static_cast<PopupQueue*>(Task_GetBufferByIndex(static_cast<uint16_t>(t_->popup_task)));
  }

  // A physical attack of the player's front unit on the enemy's front unit.
  static BattleAction Attack() {
    BattleAction a{};
    a.phase = 2;
    a.mode = BATTLE_MODE_ACTION;
    a.side = 0;
    a.slot = 0;
    a.kind = BATTLE_KIND_PHYSICAL;
    a.skill = kSkill;
    a.tendency_ok = 1;
    a.counter_tendency_ok = 1;
    a.target_side = 1;
    a.target_slot = 0;
    a.reaction[0] = BATTLE_REACTION_HIT;
    a.hits = 1;
    a.power = 1;
    a.damage[0] = 10;
    a.absent[2] = a.absent[5] = 1;
    return a;
  }
  // The enemy's back unit entering, with the slot beside it empty.
  static BattleAction Entrance() {
    BattleAction e{};
    e.phase = 1;
    e.mode = BATTLE_MODE_ENTRANCE;
    e.kind = BATTLE_KIND_ENTRANCE;
    e.side = 1;
    e.slot = 3;
    e.target_side = e.target_slot = -1;
    e.absent[5] = 1;
    return e;
  }
  // The list: the actions, then the end marker; playback stands before the first.
  void List(std::vector<BattleAction> actions) {
    BattleTask* t = t_.get();
    for (size_t i = 0; i < actions.size(); ++i) t->actions[i] = actions[i];
    BattleAction end{};
    end.side = end.slot = end.target_side = end.target_slot = -1;
    t->actions[actions.size()] = end;
    t->action_count = static_cast<int16_t>(actions.size() + 1);
    t->current = -1;
    Battle_NextAction(t);
  }
  // Frames of playback, the message window and the fake manager; the states it passed
  // through, in order.
  std::vector<int> Play(int frames, int until_current = -1) {
    std::vector<int> states = {t_->state};
    for (int i = 0; i < frames; ++i) {
      Battle_PlaybackStep(t_.get());
      MsgWin_TaskRun(MsgWin_GetTask());
      anime_fake::frame();
      key_.ClearEdges();
      if (states.back() != t_->state) states.push_back(t_->state);
      if (until_current >= 0 && t_->current >= until_current) break;
    }
    return states;
  }
  int CountInterim(const std::string& prefix) const {
    const auto& c = ui_fake::calls();
    return static_cast<int>(
        std::count_if(c.begin(), c.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  int CountTrace(const std::string& call) const {
    return static_cast<int>(std::count(CallTrace().begin(), CallTrace().end(), call));
  }
  int CountPrefix(const std::string& prefix) const {
    return static_cast<int>(std::count_if(CallTrace().begin(), CallTrace().end(),
                                          [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  static std::string Voice(int set, int line) {
    return "LibDSound::PlayData10Voice(" + std::to_string(kVoiceBase + 100 * set + line) + ",-1)";
  }
  // The text of the message built last.
  static std::string Shown() {
    const MessageRecord& r = g_MessageWindow.building;
    std::string s;
    for (int i = 0; i < r.line_count; ++i)
      s +=
          (i ? "|" : "") + std::string(reinterpret_cast<const char*>(r.lines[i].text), r.lines[i].count * 2u);
    return s;
  }

  std::unique_ptr<BattleTask> t_;
};

// ---- line choice -------------------------------------------------------------------

TEST_F(PlaybackTest, PickLineByCodeWithTheGeneratorsDraw) {
  BattleTask* t = t_.get();
  t->chara_no[0] = 3001;
  t->chara_no[3] = 3017;
  struct Case {
    const char* name;
    int16_t code, actor, target, killed, pair, step, skill_pos;
    std::vector<std::pair<int, int>> draws;  // (modulus, value) the generator gives
    int16_t expect;
  } cases[] = {
      {"pair line of the actor towards the target", 18, 3001, 3017, 0, 0, 0, 0, {}, 413},
      {"a killed target asks the pair table for code 15", 12, 3017, 3001, 1, 1, 0, 0, {}, 389},
      {"pair 3 does not search the table", 18, 3001, 3017, 0, 3, 1, 2, {}, (0 + 2 * 3) * 2 + 1 + 19},
      {"opening line drawn", 1, 3, 200, 0, 0, 0, 0, {{3, 2}}, 3},
      {"hit", 12, 3, 200, 0, 0, 0, 0, {}, 6},
      {"hit, killed", 12, 3, 200, 1, 0, 0, 0, {}, 16},
      {"skill hit drawn", 13, 3, 200, 0, 0, 0, 0, {{3, 1}}, 8},
      {"skill hit, killed", 13, 3, 200, 1, 0, 0, 0, {}, 16},
      {"no damage drawn", 16, 3, 200, 0, 0, 0, 0, {{2, 1}}, 12},
      {"counter drawn", 38, 3, 200, 0, 0, 0, 0, {{2, 1}}, 5},
      {"counter, killed", 38, 3, 200, 1, 0, 0, 0, {}, 16},
      {"attack, first position, step 0", 18, 3, 200, 0, 0, 0, 0, {}, 19},
      {"attack, position 29, pair 1, step 1", 18, 3, 200, 0, 1, 1, 29, {}, 196},
      {"skill, position 60, step 0", 58, 3, 200, 0, 0, 0, 60, {}, 199},
      {"skill, position 89, pair 1, step 1", 58, 3, 200, 0, 1, 1, 89, {}, 376},
      {"stat change on the own side", 78, 3, 200, 0, 0, 0, 0, {}, 13},
      {"stat change on the other side", 79, 3, 200, 0, 0, 0, 0, {}, 14},
      {"answer with no damage", 80, 3, 200, 0, 0, 0, 0, {}, 14},
      {"any other code", 15, 3, 200, 0, 0, 0, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->action.skill_pos = c.skill_pos;
    host::time::srand(static_cast<uint32_t>(SeedFor(c.draws)));
    EXPECT_EQ(Battle_PickLine(t, c.code, c.actor, c.target, c.killed, c.pair, c.step, 0), c.expect);
  }
}

TEST_F(PlaybackTest, AnEmptyDrawnOpeningLineFallsBackToLineOne) {
  WriteLines({{0, 2}});
  for (auto [draw, expect] : {std::pair{1, 1}, std::pair{0, 1}, std::pair{2, 3}}) {
    SCOPED_TRACE(draw);
    host::time::srand(static_cast<uint32_t>(SeedFor({{3, draw}})));
    EXPECT_EQ(Battle_PickLine(t_.get(), 1, 3, 200, 0, 0, 0, 0), expect);
  }
}

// ---- animation rows ----------------------------------------------------------------

TEST_F(PlaybackTest, RowIndexExceptionsByCharacter) {
  struct Case {
    int16_t chara, position, attack, skill;
  } cases[] = {
      {3, 0, 3, 8},   {3, 16, 4, 9},  {13, 7, 4, 8},  {13, 15, 4, 8}, {13, 8, 3, 8},  {21, 14, 4, 8},
      {16, 13, 4, 8}, {22, 12, 4, 8}, {22, 14, 3, 8}, {24, 2, 4, 8},  {24, 0, 3, 9},  {34, 0, 4, 8},
      {14, 12, 3, 9}, {14, 15, 3, 9}, {15, 9, 3, 9},  {15, 14, 3, 9}, {15, 11, 3, 8}, {17, 14, 3, 9},
      {18, 11, 3, 9}, {19, 8, 3, 9},  {19, 13, 3, 9}, {20, 7, 3, 9},  {33, 0, 3, 9},  {20, 8, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chara) + " at " + std::to_string(c.position));
    EXPECT_EQ(Battle_AttackRowIndex(c.chara, c.position), c.attack);
    EXPECT_EQ(Battle_SkillRowIndex(c.chara, c.position), c.skill);
  }
}

TEST_F(PlaybackTest, AnimationChoiceByCodeWithRowsOutOfRangeGivingNoScript) {
  Chara(201).battle_sprite = 250;
  // The beasts' and the stone figures' sets play set 1's steps 4000 and 8000 above;
  // set 197 has no scripts.
  Chara(200).battle_sprite = 195;
  Chara(5).battle_sprite = 196;
  Chara(3017).battle_sprite = 197;
  struct Case {
    const char* name;
    int16_t chara, code, position, killed;
    std::array<int16_t, 3> expect;
  } cases[] = {
      {"entrance", 3, 1, 0, 0, {3481, -1, -1}},
      {"hit", 3, 12, 0, 0, {1713, 1135, 1520}},
      {"hit, killed", 3, 13, 0, 1, {1713, 1135, 1327}},
      {"no damage", 3, 16, 0, 0, {1713, 2674, 2489}},
      {"physical attack", 3, 18, 4, 0, {942, 200, 2489}},
      {"counter", 3, 38, 30, 0, {2260, 3092, 2489}},
      {"counter, killed", 3, 38, 30, 1, {2260, 3092, 1327}},
      {"skill", 3, 58, 61, 0, {3288, 3092, 1520}},
      {"tier-2 skill past the row", 3, 58, 85, 0, {3288, 3092, -1}},
      {"other code", 3, 99, 0, 0, {0, 0, 0}},
      {"sprite set past the table", 201, 12, 0, 0, {-1, -1, -1}},
      {"a beast hit", 200, 12, 0, 0, {5713, 5135, 5520}},
      {"a beast's entrance", 200, 1, 0, 0, {7481, -1, -1}},
      {"a stone figure's attack", 5, 18, 4, 0, {8942, 8200, 10489}},
      {"a stone figure falls", 5, 13, 0, 1, {9713, 9135, 9327}},
      {"set 197", 3017, 12, 0, 0, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BattleAnimChoice got = Battle_GetUnitAnimation(t_.get(), c.chara, c.code, c.position, c.killed);
    EXPECT_EQ((std::array<int16_t, 3>{got.script[0], got.script[1], got.script[2]}), c.expect);
  }
}

// ---- hits --------------------------------------------------------------------------

TEST_F(PlaybackTest, DamageSplitOverHits) {
  struct Case {
    int32_t total;
    int16_t hits;
    std::vector<int32_t> shares;  // hits 1, 2, ...
  } cases[] = {
      {10, 3, {3, 3, 4, 0}}, {10, 1, {10, 0}}, {10, 0, {10, 0}}, {-7, 2, {-3, -4}}, {2, 3, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " in " + std::to_string(c.hits));
    for (size_t h = 0; h < c.shares.size(); ++h)
      EXPECT_EQ(Battle_HitShare(c.total, c.hits, static_cast<int16_t>(h + 1)), c.shares[h])
          << "hit " << h + 1;
  }
}

TEST_F(PlaybackTest, ShowHitChangesThePanelAndAddsThePopupByTargetSide) {
  struct Case {
    const char* name;
    int16_t skill, target_side, target_slot, scripted;
    std::vector<std::string> hud;
    int popups;
    std::array<uint8_t, 3> colour;
  } cases[] = {
      {"damage on the other side",
       kSkill,
       1,
       0,
       0,
       {"BattleHud_StartChange(3, 0, 4, 10)"},
       1,
       {255, 255, 255}},
      {"heal on the own side", kHealSkill, 0, 1, 0, {"BattleHud_StartChange(1, 1, 4, 10)"}, 1, {0, 255, 128}},
      {"revive", kReviveSkill, 0, 1, 0, {"BattleHud_StartChange(1, 5, 4, 10)"}, 1, {0, 255, 128}},
      {"scripted battles show no numbers", kSkill, 1, 1, 1, {"BattleHud_StartChange(4, 0, 4, 10)"}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_fake::clear_calls();
    PopupQueue_Reset(Queue());
    BattleAction a = Attack();
    a.kind = BATTLE_KIND_SKILL;
    a.skill = c.skill;
    a.target_side = c.target_side;
    a.target_slot = c.target_slot;
    a.damage[0] = c.target_side == 0 ? -10 : 10;
    t_->action = a;
    t_->scripted = c.scripted;
    t_->hit_count = 1;
    t_->target_count = 1;
    Battle_ShowHit(t_.get(), c.target_slot);
    EXPECT_EQ(ui_fake::calls(), c.hud);
    ASSERT_EQ(Queue()->count, c.popups);
    if (c.popups) {
      const PopupEntry& e = Queue()->entries[0];
      EXPECT_EQ(e.value, 10);
      EXPECT_EQ((std::array<uint8_t, 3>{e.red, e.green, e.blue}), c.colour);
      EXPECT_EQ(e.y, 232.0f);
    }
  }
}

TEST_F(PlaybackTest, RecoilIsSplitOnceAHitOnTheActorsPanel) {
  BattleAction a = Attack();
  a.target_slot = 3;
  a.reaction[1] = a.reaction[2] = BATTLE_REACTION_HIT;
  a.damage[1] = a.damage[2] = 10;
  a.absent[5] = 0;
  t_->chara_no[5] = 202;
  a.hits = 2;
  a.recoil = 7;
  t_->action = a;
  t_->target_count = 3;
  std::vector<int32_t> shares;
  for (int16_t hit : {1, 2}) {
    ui_fake::clear_calls();
    PopupQueue_Reset(Queue());
    t_->hit_count = hit;
    Battle_ShowHit(t_.get(), 3);
    EXPECT_EQ(CountInterim("BattleHud_StartChange(2, 0, 4, "), 1);
    ASSERT_EQ(Queue()->count, 4);
    const PopupEntry& e = Queue()->entries[3];
    EXPECT_EQ((std::array<uint8_t, 3>{e.red, e.green, e.blue}), (std::array<uint8_t, 3>{255, 128, 128}));
    shares.push_back(e.value);
  }
  EXPECT_EQ(shares, (std::vector<int32_t>{3, 4}));
}

TEST_F(PlaybackTest, ModifierPopupLabels) {
  const int16_t mods[BATTLE_MOD_WORDS] = {1, 0, -2, 0, 5, 0, -1, 9};
  int16_t labels[7], lowered[7];
  ASSERT_EQ(Battle_ListModifierPopups(mods, labels, lowered), 4);
  EXPECT_EQ((std::vector<int16_t>(labels, labels + 4)), (std::vector<int16_t>{4, 9, 0, 13}));
  EXPECT_EQ((std::vector<int16_t>(lowered, lowered + 4)), (std::vector<int16_t>{0, 1, 0, 1}));
}

// ---- sequences ---------------------------------------------------------------------

TEST_F(PlaybackTest, StatePathsByKindOfAction) {
  const BattleAction entrance = Entrance();
  BattleAction opening = Attack(), failed = Attack(), effect = Attack();
  opening.mode = BATTLE_MODE_OPENING;
  failed.mode = BATTLE_MODE_FAILED;
  effect.mode = BATTLE_MODE_EFFECT;
  struct Case {
    const char* name;
    BattleAction action;
    std::vector<int> path;
  } cases[] = {
      {"ordinary", Attack(), {1, 2, 3, 4, 5, 6, 1}}, {"entrance", entrance, {1, 2, 3, 1}},
      {"opening", opening, {1, 2, 3, 4, 1}},         {"failed", failed, {1, 2, 3, 4, 1}},
      {"effect", effect, {1, 2, 5, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List({c.action, c.action});
    EXPECT_EQ(Play(200, 1), c.path);
  }
  // The end marker: the end delay, then over.
  List({});
  EXPECT_EQ(Play(BATTLE_END_DELAY + 2), (std::vector<int>{98, 99}));
}

TEST_F(PlaybackTest, AnEntranceShowsTheStatusLabelsOfItsStandingUnits) {
  BattleAction entrance{};
  entrance.mode = BATTLE_MODE_ENTRANCE;
  entrance.kind = BATTLE_KIND_ENTRANCE;
  entrance.slot = 3;
  entrance.target_side = entrance.target_slot = -1;
  entrance.absent[2] = 1;
  for (int16_t side : {0, 1}) {
    SCOPED_TRACE(side);
    ui_fake::clear_calls();
    entrance.side = side;
    List({entrance});
    Play(1);
    const Calls expect =
        side == 0
            ? Calls{"BattleUi_ShowStatusLabel(0, 384, 200, 0)", "BattleUi_ShowStatusLabel(1, 256, 200, 0)"}
            : Calls{"BattleUi_ShowStatusLabel(0, 128, 200, 0)", "BattleUi_ShowStatusLabel(1, 256, 200, 0)"};
    EXPECT_EQ(ui_fake::calls(), expect);
  }
  // A side with nobody in it has no speaker and says nothing.
  for (int u = 3; u < BATTLE_UNITS; ++u) t_->chara_no[u] = 0;
  entrance.side = 1;
  List({entrance});
  CallTrace_Reset();
  g_MessageWindow.building.line_count = 0;
  EXPECT_EQ(Play(200), (std::vector<int>{1, 2, 3, 98, 99}));
  EXPECT_EQ(g_MessageWindow.building.line_count, 0);
}

TEST_F(PlaybackTest, AnOrdinaryHitPlaysTheTargetsScriptsAndLines) {
  anime_fake::scripts()[kAttackClosing] = {{2, 4}, 6, {30, 0, 0}};
  BattleAction a = Attack();
  a.hits = 2;
  a.killed[3] = 1;
  List({a});
  host::time::srand(static_cast<uint32_t>(SeedFor({{2, 0}, {2, 0}})));
  Play(200, 1);
  const Calls& c = anime_fake::calls();
  auto at = [&](const std::string& s) { return std::find(c.begin(), c.end(), s) - c.begin(); };
  // Targets queued first, three scripts each, then the actor.
  EXPECT_EQ(c[0], "Play(1713, 200, 0) -> 0");
  EXPECT_EQ(c[2], "Play(1327, 200, 0) -> 2");
  EXPECT_EQ(c[3], "Play(942, 3, 0) -> 3");
  // The first hit stops the target's first script and shifts its second by the signal.
  EXPECT_LT(at("Stop(0)"), at("Run(1)"));
  EXPECT_LT(at("Run(1)"), at("Shift(1, 30)"));
  // The second replays it from its current x.
  EXPECT_LT(at("Shift(1, 30)"), at("Replay(1)"));
  EXPECT_LT(at("Replay(1)"), at("SetOrigin(1, 30)"));
  EXPECT_EQ(CountInterim("BattleHud_StartChange(3, 0, 4, 5)"), 2);
  EXPECT_EQ(CountInterim("BattleHud_StartChange(3, 2, 10, 2000)"), 1);
  EXPECT_EQ(Queue()->count, 2);
  // The opening line (19), the attack's second line (20), the killed target's line 16.
  EXPECT_EQ(CountTrace(Voice(0, 19)), 1);
  EXPECT_EQ(CountTrace(Voice(0, 20)), 1);
  EXPECT_EQ(CountTrace(Voice(2, 16)), 1);
  EXPECT_EQ(CountInterim("BattleUi_ShowFlash(320, 240)"), 1);
  EXPECT_EQ(CountInterim("BattleUi_Banner(0, 0, 7, 0, 0, 0)"), 1);
  EXPECT_EQ(CountInterim("BattleUi_Banner(0, 1, 6, 0, 0, 0)"), 1);
}

// The banner's caption names whom the skill is aimed at, by the skill's kind, for an
// actor in the middle (slot 1) and in front (slot 0), each with the target the rules
// give that kind. From the front a single target's caption names the row actually
// hit; a whole side keeps its whole-side caption (1 own, 2 the other) from every slot.
// Captions: 1/2 all own/other, 3..5 own front/middle/back, 6..8 the other's, 10 kinds
// 12, 14 and 16.
TEST_F(PlaybackTest, TheBannerCaptionByKindFromTheMiddleAndTheFront) {
  struct Case {
    const char* what;
    int16_t kind, target_side, target_slot;
    int16_t from_middle, from_front;
  } cases[] = {
      {"the weakest ally, in the back", 1, 0, 2, 5, 5},
      {"the own front", 2, 0, 0, 3, 3},
      {"the own middle", 3, 0, 1, 4, 4},
      {"the own back", 4, 0, 2, 5, 5},
      {"the own back fallen: the rule took the front", 4, 0, 0, 5, 3},
      {"the whole own side", 5, 0, 3, 1, 1},
      {"one enemy, in the middle", 6, 1, 1, 7, 7},
      {"the enemy's front", 7, 1, 0, 6, 6},
      {"the enemy's middle", 8, 1, 1, 7, 7},
      {"the enemy's back", 9, 1, 2, 8, 8},
      {"the whole enemy side", 10, 1, 3, 2, 2},
      {"no target", 11, -1, -1, 5, 5},
      {"no target", 12, -1, -1, 10, 10},
      {"the enemy's back, even fallen", 13, 1, 2, 7, 8},
      {"no target", 14, -1, -1, 10, 10},
      {"a revival names the unit it raised", 15, 0, 1, 1, 4},
      {"no target", 16, -1, -1, 10, 10},
  };
  for (const Case& c : cases)
    for (int16_t slot : {1, 0}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " (" + c.what + ") from slot " + std::to_string(slot));
      g_SkillRecords[kSkill].kind = c.kind;
      BattleAction a = Attack();
      a.kind = BATTLE_KIND_SKILL;
      a.slot = slot;
      a.target_side = c.target_side;
      a.target_slot = c.target_slot;
      ui_fake::clear_calls();
      List({a});
      Play(200, 1);
      std::vector<std::string> captions;
      for (const std::string& call : ui_fake::calls())
        if (call.starts_with("BattleUi_Banner(0, 1, ") && call.ends_with(", 0, 0, 0)"))
          captions.push_back(call);
      const int16_t expected = slot == 0 ? c.from_front : c.from_middle;
      EXPECT_EQ(captions,
                std::vector<std::string>{"BattleUi_Banner(0, 1, " + std::to_string(expected) + ", 0, 0, 0)"});
    }
}

TEST_F(PlaybackTest, SignalsPastTheHitsShowNothing) {
  anime_fake::scripts()[kAttackClosing] = {{2, 3, 4}, 6, {0, 0, 0}};
  BattleAction a = Attack();
  a.hits = 0;  // counts as one
  List({a});
  Play(200, 1);
  EXPECT_EQ(CountInterim("BattleHud_StartChange(3, 0, 4, 10)"), 1);
  EXPECT_EQ(CountInterim("BattleHud_StartChange"), 1);
}

TEST_F(PlaybackTest, ATargetSlotOfMinusOneShowsNoHit) {
  BattleAction a = Attack();
  a.target_slot = -1;
  List({a});
  CallTrace_Reset();
  Play(200, 1);
  EXPECT_EQ(CountInterim("BattleHud_StartChange"), 0);
  EXPECT_EQ(Queue()->count, 0);
  EXPECT_EQ(CountTrace(Voice(2, 6)), 0);
}

TEST_F(PlaybackTest, PowerZeroShowsNoNumbersButThePanelsChange) {
  BattleAction a = Attack();
  a.power = 0;
  a.damage[0] = 0;
  List({a});
  Play(200, 1);
  EXPECT_EQ(CountInterim("BattleHud_StartChange(3, 0, 4, 0)"), 1);
  EXPECT_EQ(Queue()->count, 0);
}

TEST_F(PlaybackTest, ASidesSecondAttackEmptiesTheWindowAndSaysOnlyItsSecondLine) {
  List({Attack(), Attack()});
  host::time::srand(static_cast<uint32_t>(SeedFor({{2, 0}, {2, 0}, {2, 0}, {2, 0}})));
  Play(200, 1);
  CallTrace_Reset();
  Play(2);  // prepare and the first step of the second attack
  EXPECT_EQ(MsgWin_GetTask()->state, 0);
  EXPECT_EQ(CallTrace(), Calls{});
  Play(200, 2);
  // Its second line without the pair table: (0 + 0) x 2 + 1 + 19.
  EXPECT_EQ(CountTrace(Voice(0, 20)), 1);
  EXPECT_EQ(CountTrace(Voice(0, 19)), 0);
  EXPECT_EQ(t_->attack_count[0][0], 2);
}

TEST_F(PlaybackTest, APairLineIsNeverTheSecondLine) {
  t_->chara_no[0] = 3001;
  t_->chara_no[3] = 3017;
  List({Attack()});
  Play(200, 1);
  // 413 opens the attack; at the second step the pair line comes back and is not said.
  EXPECT_EQ(CountTrace(Voice(4, 413)), 1);
  EXPECT_EQ(Shown(), Text(5, 6));  // the target's reaction line is the last one shown
}

TEST_F(PlaybackTest, TheFirstStepWaitsForTheVoiceUnlessPressed) {
  anime_fake::scripts()[kAttackFirst] = {{}, 1};
  host::time::srand(static_cast<uint32_t>(SeedFor({{2, 0}, {2, 0}})));
  List({Attack()});
  Play(2);  // prepare; the first step says line 19
  ASSERT_EQ(CountTrace(Voice(0, 19)), 1);
  sound_->voice_playing = 1;
  Play(5);
  EXPECT_EQ(t_->state, 3);
  // A press stops the voice and the step ends.
  key_.keys[28].released = true;
  CallTrace_Reset();
  Play(1);
  EXPECT_EQ(t_->state, 4);
  EXPECT_GE(CountPrefix("LibDSound::StopData10Voice"), 1) << ::testing::PrintToString(CallTrace());
}

TEST_F(PlaybackTest, APressKeepsTheVoiceWhenTheNextLineIsEmpty) {
  WriteLines({{0, 20}});
  anime_fake::scripts()[kAttackFirst] = {{}, 1};
  host::time::srand(static_cast<uint32_t>(SeedFor({{2, 0}, {2, 0}})));
  List({Attack()});
  Play(2);
  sound_->voice_playing = 1;
  key_.keys[28].released = true;
  CallTrace_Reset();
  Play(1);
  EXPECT_EQ(t_->state, 4);
  EXPECT_EQ(CountPrefix("LibDSound::StopData10Voice"), 0);
}

TEST_F(PlaybackTest, TheTargetsStepsAlwaysStopTheVoiceOnAPress) {
  anime_fake::scripts()[kHitClosing] = {{}, 0};  // never ends on its own
  List({Attack()});
  for (int i = 0; i < 200 && t_->state != 6; ++i) Play(1);
  ASSERT_EQ(t_->state, 6);
  WriteLines({});
  sound_->voice_playing = 1;
  Sound_PlayVoice(77, 1);
  CallTrace_Reset();
  key_.mouse[0].released = true;
  Play(1);
  EXPECT_GE(CountPrefix("LibDSound::StopData10Voice"), 1) << ::testing::PrintToString(CallTrace());
}

TEST_F(PlaybackTest, WithoutBattleVoicesTheLinesAndNoVoiceAreShown) {
  g_System.option_bits |= OPTION_NO_BATTLE_VOICE;
  host::time::srand(static_cast<uint32_t>(SeedFor({{2, 0}, {2, 0}})));
  List({Attack()});
  CallTrace_Reset();
  Play(2);
  EXPECT_EQ(Shown(), Text(0, 19));
  Play(200, 1);
  for (const std::string& call : CallTrace())
    EXPECT_EQ(call.rfind("LibDSound::PlayData10Voice", 0), std::string::npos);
}

// The window types a line in at a character a frame, the scripts here end in three
// frames and no voice holds a step: every line (an entrance's, an opening and a second
// line, a target's reaction, a counter's) must still come in whole before the next one
// replaces it or the window is emptied. A press shows the line whole at once and the
// step goes on.
TEST_F(PlaybackTest, WithTheVoicesOffEveryLineIsWholeBeforeTheNext) {
  g_System.option_bits |= OPTION_NO_BATTLE_VOICE;
  WriteLines({}, 20);
  const BattleAction entrance = Entrance();
  BattleAction opening = Attack(), effect = Attack(), counter = Attack(), second = Attack();
  opening.mode = BATTLE_MODE_OPENING;
  effect.mode = BATTLE_MODE_EFFECT;
  counter.reaction[0] = BATTLE_REACTION_COUNTER;
  List({entrance, Attack(), opening, effect, counter, second});
  const MessageWindowTask* w = MsgWin_GetTask();
  ASSERT_NE(w, nullptr);
  int lines = 0, frames = 0;
  for (; frames < 2000 && t_->state != 99; ++frames) {
    const int16_t before = w->state;
    Battle_PlaybackStep(t_.get());
    // Only a new line (1) or an emptied window (0) changes the state inside the step.
    if (w->state != before) {
      EXPECT_TRUE(before == 0 || before == 5) << "frame " << frames << ": a line cut in state " << before;
      lines += w->state == 1;
    }
    MsgWin_TaskRun(MsgWin_GetTask());
    anime_fake::frame();
  }
  EXPECT_EQ(t_->state, 99);
  EXPECT_GE(lines, 8);

  // A press in the first step: the opening line is whole at once, and the step ends
  // (the attack's second line follows in the same frame).
  std::memset(t_->attack_count, 0, sizeof t_->attack_count);
  host::time::srand(static_cast<uint32_t>(SeedFor({{2, 0}, {2, 0}})));
  List({Attack()});
  Play(2);
  ASSERT_EQ(t_->state, 3);
  ASSERT_EQ(w->state, 3);
  Play(5);
  EXPECT_EQ(t_->state, 3);
  key_.keys[28].released = true;
  Play(1);
  EXPECT_EQ(t_->state, 4);
  EXPECT_EQ(Shown().rfind(Text(0, 20), 0), 0u) << Shown();  // the second line has come

  // Skip mode does not wait for the text: the first step ends with its script, while
  // the line has some twenty frames to go.
  std::memset(t_->attack_count, 0, sizeof t_->attack_count);
  List({Attack()});
  System_SetSkipMode(1);
  Play(8);
  System_SetSkipMode(0);
  EXPECT_GT(t_->state, 3);
  EXPECT_FALSE(Anime_IsBattleMessageWhole());
}

TEST_F(PlaybackTest, SkipModePlaysNoVoice) {
  System_SetSkipMode(1);
  List({Attack()});
  CallTrace_Reset();
  Play(200, 1);
  System_SetSkipMode(0);
  EXPECT_EQ(Shown(), Text(2, 6));
  for (const std::string& call : CallTrace())
    EXPECT_EQ(call.rfind("LibDSound::PlayData10Voice", 0), std::string::npos);
}

}  // namespace
