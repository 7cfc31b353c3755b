// The battle HUD: number and terrain glyphs, digit colours and gauge widths, the HUD
// as built on the real managers, and the change tasks' effect on hit points and their
// length by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"
#include "battle/battle_hud.h"
#include "tests/battle/battle_gfx_fixture.h"

namespace {

// Short aliases so the expected glyph rows below read as five-column tables.
constexpr int16_t B = HUD_GLYPH_BLANK;
using Glyphs = std::vector<int16_t>;

// Runs the formatter into a fixed HUD_DIGITS buffer and copies it into a vector, so EXPECT_EQ can
// compare and print a whole row at once.
Glyphs Number(int32_t v) {
  int16_t g[HUD_DIGITS];
  BattleHud_NumberGlyphs(v, g);
  return Glyphs(g, g + HUD_DIGITS);
}
Glyphs Terrain(int32_t v) {
  int16_t g[HUD_DIGITS];
  BattleHud_TerrainGlyphs(v, g);
  return Glyphs(g, g + HUD_DIGITS);
}

// Leading zeros are blank, inner zeros stay (10005). Anything above 99999 shows as 99999 (100000
// gives five nines), and a negative value shows as 0 (-40).
TEST(BattleHudFormat, NumbersAreFiveGlyphsWithBlankLeadingZeros) {
  const struct {
    int32_t value;
    Glyphs glyphs;
  } cases[] = {
      {0, {B, B, B, B, 0}},     {123, {B, B, 1, 2, 3}}, {100000, {9, 9, 9, 9, 9}}, {99999, {9, 9, 9, 9, 9}},
      {10005, {1, 0, 0, 0, 5}}, {-40, {B, B, B, B, 0}}, {70, {B, B, B, 7, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Number(c.value), c.glyphs) << c.value;
}

// The first glyph is the sign, with zero taking plus; three blank-padded digits follow, then the
// suffix. For example -30 gives minus, blank, 3, 0, suffix.
TEST(BattleHudFormat, TerrainValuesHaveSignAndSuffix) {
  constexpr int16_t P = HUD_GLYPH_PLUS, M = HUD_GLYPH_MINUS, S = HUD_GLYPH_SUFFIX;
  const struct {
    int32_t value;
    Glyphs glyphs;
  } cases[] = {
      {-5, {M, B, B, 5, S}},  {0, {P, B, B, 0, S}},   {120, {P, 1, 2, 0, S}},
      {105, {P, 1, 0, 5, S}}, {-30, {M, B, 3, 0, S}},
  };
  for (const auto& c : cases) EXPECT_EQ(Terrain(c.value), c.glyphs) << c.value;
}

// Digits 0 and 9 sit at 24512 and 24521, so digit g maps to 24512 + g. The blank maps to -1.
TEST(BattleHudFormat, GlyphsComeFromTheirPictures) {
  const std::vector<std::pair<int, int16_t>> cases = {{0, 24512},
                                                      {9, 24521},
                                                      {HUD_GLYPH_PLUS, 24525},
                                                      {HUD_GLYPH_MINUS, 24523},
                                                      {HUD_GLYPH_SUFFIX, 24524},
                                                      {HUD_GLYPH_HIDDEN, 24522},
                                                      {HUD_GLYPH_BLANK, -1}};
  for (const auto& [glyph, picture] : cases) EXPECT_EQ(BattleHud_GlyphPicture(glyph), picture) << glyph;
}

// The gauge is 88 px times hp over hp_max, so 29/100 gives 25.52. The colour bands are red below
// 30% (29), amber from 30% to 59% (3 of 9, 59), and white from 60%. With no maximum (0 of 0) the
// colour is white and the gauge is 0.
TEST(BattleHudFormat, DigitColourAndGaugeFollowTheShareOfHitPoints) {
  const struct {
    int32_t hp, hp_max;
    uint8_t r, g, b;
    float gauge;
  } cases[] = {
      {29, 100, 255, 64, 64, 25.52f},   {59, 100, 255, 192, 32, 51.92f}, {60, 100, 255, 255, 255, 52.8f},
      {100, 100, 255, 255, 255, 88.0f}, {0, 100, 255, 64, 64, 0.0f},     {0, 0, 255, 255, 255, 0.0f},
      {3, 9, 255, 192, 32, 29.333f},
  };
  for (const auto& c : cases) {
    const HudColour colour = BattleHud_DigitColour(c.hp, c.hp_max);
    EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{c.r, c.g, c.b}))
        << c.hp << "/" << c.hp_max;
    EXPECT_NEAR(BattleHud_GaugeWidth(c.hp, c.hp_max), c.gauge, 0.01f) << c.hp << "/" << c.hp_max;
  }
}

class BattleHudTest : public BattleGfxTest {
 protected:
  // Gives the sheet, the plate and every glyph picture a plain texture so the HUD builds on the
  // real managers. Shown tells glyphs apart only by texture number, not by colour.
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    pictures[BATTLE_HUD_SHEET_PICTURE] = test::plain_tga(128, 0xFF808080u);
    pictures[BATTLE_HUD_PLATE_PICTURE] = test::plain_tga(256, 0xFF806040u);
    for (int g = 0; g < BATTLE_HUD_PICTURE_GLYPHS; ++g)
      pictures[BATTLE_HUD_GLYPH_PICTURE + g] = test::plain_tga(8, 0xFFFFFFFFu);
  }
  // Panels: 100 of 100, 29 of 100, 123 of 150, an empty slot, 0 of 0, 50 of 100.
  BattleHud* Build(int16_t hidden) {
    // The HUD lives in its task's buffer. hud_ keeps a pointer to it so the tests can read the
    // panels and the glyph textures directly.
    const uint16_t task = Task_Create(BattleHud_Task, sizeof(BattleHud));
    hud_ = static_cast<BattleHud*>(Task_GetBufferByIndex(task));
    const int32_t hp[BATTLE_UNITS] = {100, 29, 123, 0, 0, 50};
    const int32_t hp_max[BATTLE_UNITS] = {100, 100, 150, 0, 0, 100};
    // Panel 3 is character 0, an empty slot; panel 4 is character 200 with 0 of 0.
    const int16_t chara[BATTLE_UNITS] = {3, 5, 7, 0, 200, 201};
    const int16_t terrain[8] = {-5, 0, 120, 7, 3, -12, 0, 0};
    BattleHud_Init(hud_, hp, hp_max, chara, terrain, hidden);
    return hud_;
  }
  // panel[p] holds the object handles of one panel, indexed by the HUD_* slot constants.
  ObjectRecord* Obj(int panel, int k) { return Object_GetPointer(hud_->panel[panel][k]); }
  // The glyphs the five objects show.
  Glyphs Shown(const int16_t* objects) {
    Glyphs g;
    for (int k = 0; k < HUD_DIGITS; ++k) {
      const int16_t t = Object_GetPointer(objects[k])->texture_no;
      // A texture that is no glyph's stays -1. If two glyphs share a texture, the later index
      // wins.
      int16_t n = -1;
      for (int16_t i = 0; i < BATTLE_HUD_GLYPHS; ++i)
        if (hud_->glyph_tex[i] == t) n = i;
      g.push_back(n);
    }
    return g;
  }
  // HUD_HP and HUD_HP_MAX each start a run of five consecutive digit objects, highest digit first.
  Glyphs Hp(int panel) { return Shown(hud_->panel[panel] + HUD_HP); }
  Glyphs HpMax(int panel) { return Shown(hud_->panel[panel] + HUD_HP_MAX); }
  BattleHud* hud_ = nullptr;
};

TEST_F(BattleHudTest, ASquadsBattleShowsNumbersGaugesAndTerrain) {
  Build(0);
  EXPECT_EQ(Hp(2), (Glyphs{B, B, 1, 2, 3}));
  EXPECT_EQ(HpMax(2), (Glyphs{B, B, 1, 5, 0}));
  EXPECT_EQ(Hp(4), (Glyphs{B, B, B, B, 0}));
  // 88 × 123 / 150 = 72.16 px.
  EXPECT_NEAR(Obj(2, HUD_GAUGE)->width, 88.0f * 123 / 150, 0.01f);
  EXPECT_EQ(Obj(4, HUD_GAUGE)->width, 0.0f);  // no maximum: no gauge
  // Panel 1 shows 29 of 100, so its units digit takes the red band.
  const ObjectRecord* red = Obj(1, HUD_HP + 4);
  EXPECT_EQ((std::vector<int>{red->red, red->green, red->blue, red->combine_mode}),
            (std::vector<int>{255, 64, 64, 3}));
  // Panel 5 sits at x 10 + 104 x 5; its current units digit 32 + 20 px in.
  EXPECT_EQ(Obj(5, HUD_FRAME)->pos_x, 530.0f);
  EXPECT_EQ(Obj(5, HUD_HP + 4)->pos_x, 582.0f);
  // At set-up the spare object is hidden, and the damage overlay is full width but fully
  // transparent.
  EXPECT_EQ(Obj(0, HUD_SPARE)->visible, 0);
  EXPECT_EQ(Obj(0, HUD_OVERLAY_DAMAGE)->alpha, 0);
  EXPECT_EQ(Obj(0, HUD_OVERLAY_DAMAGE)->width, 100.0f);
  EXPECT_EQ(Shown(hud_->terrain_glyph[0]), (Glyphs{HUD_GLYPH_MINUS, B, B, 5, HUD_GLYPH_SUFFIX}));
  EXPECT_EQ(Shown(hud_->terrain_glyph[2]), (Glyphs{HUD_GLYPH_PLUS, 1, 2, 0, HUD_GLYPH_SUFFIX}));
  // pair_glyph[1] shows -12, the sixth terrain value.
  EXPECT_EQ(Shown(hud_->pair_glyph[1]), (Glyphs{HUD_GLYPH_MINUS, B, 1, 2, HUD_GLYPH_SUFFIX}));
}

TEST_F(BattleHudTest, AScriptedBattleHidesTheNumbersButTheGaugeStillMoves) {
  Build(1);
  const Glyphs hidden(HUD_DIGITS, HUD_GLYPH_HIDDEN);
  for (int p = 0; p < BATTLE_UNITS; ++p) {
    EXPECT_EQ(Hp(p), hidden) << p;
    EXPECT_EQ(HpMax(p), hidden) << p;
  }
  // A damage change lasts 21 frames, so after Frame(21) it has applied: 100 − 25 = 75, and the
  // gauge is 88 × 0.75 = 66 px even though the digits stay hidden.
  BattleHud_StartChange(0, HUD_CHANGE_DAMAGE, 4, 25);
  Frame(21);
  EXPECT_EQ(Hp(0), hidden);
  EXPECT_NEAR(Obj(0, HUD_GAUGE)->width, 66.0f, 0.01f);
}

TEST_F(BattleHudTest, ChangesClampAndALaterChangeStartsWhereTheFirstLeft) {
  Build(0);
  // hp_shown moves when the change starts, clamped to 0..hp_max: 50 − 80 gives 0, not −30.
  BattleHud_StartChange(5, HUD_CHANGE_DAMAGE, 4, 80);
  EXPECT_EQ(hud_->hp_shown[5], 0);
  // This change starts from the 0 the first one left, so its old_hp is 0 and the panel ends at 30.
  BattleHud_StartChange(5, HUD_CHANGE_RESTORE, 4, 30);
  EXPECT_EQ(hud_->hp_shown[5], 30);
  // Revive clamps to the maximum: 0 + 500 is capped at 100.
  BattleHud_StartChange(0, HUD_CHANGE_REVIVE, 4, 500);
  EXPECT_EQ(hud_->hp_shown[0], 100);
  // A fallen change leaves hp_shown alone, whatever its amount.
  BattleHud_StartChange(2, HUD_CHANGE_FALLEN, 10, 2000);
  EXPECT_EQ(hud_->hp_shown[2], 123);
  std::vector<int32_t> old;
  // Collects old_hp of the change tasks on panel 5: 50 from the first and 0 from the second.
  for (TaskNode& n : g_TaskManager.nodes)
    if (n.in_use && n.callback == BattleHudChange_Task && static_cast<BattleHudChange*>(n.buffer)->panel == 5)
      old.push_back(static_cast<BattleHudChange*>(n.buffer)->old_hp);
  std::sort(old.begin(), old.end());
  EXPECT_EQ(old, (std::vector<int32_t>{0, 50}));
  // Both run on panel 5 side by side; the last to apply leaves 30.
  Frame(42);
  EXPECT_EQ(CountTasks(BattleHudChange_Task), 0);
  EXPECT_EQ(Hp(5), (Glyphs{B, B, B, 3, 0}));
  // 88 × 30 / 100 = 26.4 px, and 30% falls in the amber band, so green is 192.
  EXPECT_NEAR(Obj(5, HUD_GAUGE)->width, 26.4f, 0.01f);
  EXPECT_EQ(Obj(5, HUD_HP + 4)->green, 192);
}

TEST_F(BattleHudTest, APanelOrKindOutsideTheTablesChangesNothing) {
  Build(0);
  // Panels must be 0..5 and kinds must be inside the change tables; out-of-range ones start no
  // task at all.
  for (int16_t panel : {-1, 6}) BattleHud_StartChange(panel, HUD_CHANGE_DAMAGE, 4, 10);
  for (int16_t kind : {-1, 6}) BattleHud_StartChange(0, kind, 4, 10);
  EXPECT_EQ(CountTasks(BattleHudChange_Task), 0);
  // A NONE change does start a one-frame task, but it moves neither the number nor the panel.
  BattleHud_StartChange(0, HUD_CHANGE_NONE, 4, 10);
  EXPECT_EQ(hud_->hp_shown[0], 100);
  Frame();
  EXPECT_EQ(CountTasks(BattleHudChange_Task), 0);
  EXPECT_EQ(Obj(0, HUD_FRAME)->pos_y, HUD_PANEL_Y);
}

// Frames a change task runs, its last frame included.
struct KindLength {
  int16_t kind, step;
  int frames;
};
class BattleHudChangeLength : public BattleHudTest, public ::testing::WithParamInterface<KindLength> {};

// The task must still be alive one frame before its length and gone on the frame that completes
// it.
TEST_P(BattleHudChangeLength, EndsAfterItsFrames) {
  Build(0);
  const KindLength k = GetParam();
  BattleHud_StartChange(1, k.kind, k.step, 10);
  Frame(k.frames - 1);
  EXPECT_EQ(CountTasks(BattleHudChange_Task), 1);
  Frame();
  EXPECT_EQ(CountTasks(BattleHudChange_Task), 0);
}

// Damage and restore: 8 frames out, `step` held, 8 back, the apply. Fallen and
// empty: 6. Revive: 21 up, `step` held, 16 back, the apply.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BattleHudChangeLength,
    ::testing::Values(KindLength{HUD_CHANGE_DAMAGE, 4, 21}, KindLength{HUD_CHANGE_RESTORE, 4, 21},
                      KindLength{HUD_CHANGE_FALLEN, 10, 6}, KindLength{HUD_CHANGE_EMPTY, 0, 6},
                      KindLength{HUD_CHANGE_REVIVE, 4, 42}, KindLength{HUD_CHANGE_NONE, 4, 1}),
    [](const ::testing::TestParamInfo<KindLength>& info) {
      // Names each instance by its kind; the default covers NONE.
      switch (info.param.kind) {
        case HUD_CHANGE_DAMAGE: return std::string("Damage");
        case HUD_CHANGE_RESTORE: return std::string("Restore");
        case HUD_CHANGE_FALLEN: return std::string("Fallen");
        case HUD_CHANGE_EMPTY: return std::string("Empty");
        case HUD_CHANGE_REVIVE: return std::string("Revive");
        default: return std::string("None");
      }
    });

TEST_F(BattleHudTest, ADamageChangeSinksThePanelAndFlashesItsOverlay) {
  Build(0);
  BattleHud_StartChange(0, HUD_CHANGE_DAMAGE, 4, 40);
  // Frame 9 is the first held frame after the 8 frames out. The frame and the digits, whose offset
  // in the panel is 26, are both 16 px down, and the damage overlay is at 240 while the restore
  // overlay stays clear.
  Frame(9);  // the first frame of the hold
  EXPECT_EQ(Obj(0, HUD_FRAME)->pos_y, HUD_PANEL_Y + 16);
  EXPECT_EQ(Obj(0, HUD_HP)->pos_y, HUD_PANEL_Y + 26 + 16);
  EXPECT_EQ(Obj(0, HUD_OVERLAY_DAMAGE)->alpha, 240);
  EXPECT_EQ(Obj(0, HUD_OVERLAY_RESTORE)->alpha, 0);
  EXPECT_EQ(Hp(0), (Glyphs{B, B, 1, 0, 0}));  // the number changes at the end
  // 9 + 12 = 21 frames ends the change: the panel is back in place, the overlay is clear and the
  // number shows 100 − 40 = 60.
  Frame(12);
  EXPECT_EQ(Obj(0, HUD_FRAME)->pos_y, HUD_PANEL_Y);
  EXPECT_EQ(Obj(0, HUD_OVERLAY_DAMAGE)->alpha, 0);
  EXPECT_EQ(Hp(0), (Glyphs{B, B, B, 6, 0}));
}

TEST_F(BattleHudTest, AnEmptySlotKeepsOnlyItsHalfTransparentFrameFivePixelsLower) {
  Build(0);
  BattleHud_StartChange(3, HUD_CHANGE_EMPTY, 0, 0);
  Frame(6);
  EXPECT_EQ(Obj(3, HUD_FRAME)->visible, 1);
  EXPECT_EQ(Obj(3, HUD_FRAME)->alpha, 128);
  EXPECT_EQ(Obj(3, HUD_FRAME)->combine_mode, 3);
  EXPECT_EQ(Obj(3, HUD_FRAME)->pos_y, HUD_PANEL_Y + 5);
  // Relies on the HUD_* slot order: every object from the plate up to, but not including, the
  // damage overlay is hidden.
  for (int k = HUD_PLATE; k < HUD_OVERLAY_DAMAGE; ++k) EXPECT_EQ(Obj(3, k)->visible, 0) << k;
}

TEST_F(BattleHudTest, ARevivedPanelComesBackOpaqueAtItsPlace) {
  Build(0);
  BattleHud_StartChange(4, HUD_CHANGE_FALLEN, 10, 2000);
  Frame(6);
  // A fallen panel's gauge is half transparent and sits 5 px below its offset of 20.
  EXPECT_EQ(Obj(4, HUD_GAUGE)->alpha, 128);
  EXPECT_EQ(Obj(4, HUD_GAUGE)->pos_y, HUD_PANEL_Y + 20 + 5);
  // Build gave panel 4 a maximum of 0, so the test sets one for the revive to clamp against and
  // size the gauge by.
  hud_->hp_max[4] = 40;  // a fallen unit with a maximum
  BattleHud_StartChange(4, HUD_CHANGE_REVIVE, 4, 30);
  Frame(21);
  // After the 21 frames up, the frame has risen 20 px from its fallen place 5 px below.
  EXPECT_EQ(Obj(4, HUD_FRAME)->pos_y, HUD_PANEL_Y + 5 - 20);
  Frame(21);
  EXPECT_EQ(Obj(4, HUD_FRAME)->pos_y, HUD_PANEL_Y);
  EXPECT_EQ(Obj(4, HUD_GAUGE)->alpha, 255);
  EXPECT_EQ(Obj(4, HUD_OVERLAY_RESTORE)->alpha, 0);
  // After 42 frames in all, the panel is back at HUD_PANEL_Y and opaque, with a gauge of 88 × 30 /
  // 40 = 66 px.
  EXPECT_NEAR(Obj(4, HUD_GAUGE)->width, 66.0f, 0.01f);
}

}  // namespace
