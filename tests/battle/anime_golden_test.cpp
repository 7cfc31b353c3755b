// Golden frames of the demo battle's animations on stage 0: an attack's hop towards
// its target in mid-air with the shadow left on the floor, a skill's picture flip
// with the stage darkened and scrolled, and a burst while the camera shakes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "battle/anime_engine.h"
#include "tests/OBJECT/golden.h"
#include "tests/battle/demo_battle_fixture.h"

namespace {

class AnimeGolden : public DemoBattleTest {
 protected:
  void SetUp() override {
    DemoBattleTest::SetUp();
    BuildBattle();
  }
  // Drawn as the game's frame draws: the camera's eye with its shake, then the tree.
  static void Draw() {
    Camera_Update();
    Object_RenderFrame();
  }
  std::string Golden(const std::string& name) {
    Draw();
    return test::compare_golden(name, gfx_->frame());
  }
};

TEST_F(AnimeGolden, AnAttackInMidMoveWithItsShadow) {
  const int16_t target = Play(1713, 128);
  const int16_t actor = Play(942, -128);
  ASSERT_NE(target, -1);
  ASSERT_NE(actor, -1);
  Frame(7);  // the preload, then frames 0 to 5 of the hop
  EXPECT_EQ(Anime_GetState(actor), ANIME_STATE_RUN);
  EXPECT_EQ(Golden("battle_anime_attack"), "");
}

TEST_F(AnimeGolden, ASkillsFlipWithTheStageDarkened) {
  const int16_t actor = Play(3288, 0);
  ASSERT_NE(actor, -1);
  Frame(10);  // frame 8: the flip's third picture, the darkening done
  EXPECT_EQ(stage_->fading, 1) << "the darkening still runs";
  EXPECT_EQ(Golden("battle_anime_skill"), "");
}

// The skill scrolls at 4 thousandths of a band a frame for 14 frames: band 0, the
// floor and the props go 1,920 x 0.056 = 107.52 units, band 1 0.8 of that.
TEST_F(AnimeGolden, TheSkillScrollsTheStageFor14Frames) {
  const int16_t actor = Play(3288, 0);
  ASSERT_NE(actor, -1);
  for (int f = 0; f < 40 && Anime_GetState(actor) != ANIME_STATE_FINISHED; ++f) Frame();
  ASSERT_EQ(Anime_GetState(actor), ANIME_STATE_FINISHED);
  EXPECT_EQ(stage_->scroll_speed[0], 0.0f);
  EXPECT_NEAR(stage_->band_offset[0][0], 0.056f, 1e-6);
  EXPECT_NEAR(stage_->band_offset[1][0], 0.0448f, 1e-6);
  EXPECT_NEAR(Object_GetPointer(stage_->prop[0])->pos_x, -107.52f, 1e-3);
  EXPECT_NEAR(Object_GetPointer(stage_->prop[1])->pos_x, -700.0f - 107.52f, 1e-3);
}

// A skill used over and over, as a battle's back row uses it: its opening darkens and
// scrolls the stage, its closing brightens it again. After every use the stage is at
// full brightness with no scroll left running, its bands' offsets within one band and
// the props on the strip (-960 to 960 from the stage's centre).
TEST_F(AnimeGolden, EveryUseOfASkillLeavesTheStageBrightAndStill) {
  for (int use = 0; use < 20; ++use) {
    SCOPED_TRACE("use " + std::to_string(use + 1));
    for (const int16_t script : {3288, 1520}) {
      const int16_t channel = Play(script, -128);
      ASSERT_NE(channel, -1);
      for (int f = 0; f < 40 && Anime_GetState(channel) != ANIME_STATE_FINISHED; ++f) Frame();
      ASSERT_EQ(Anime_CheckFinished(channel), 1);
    }
    // The fades end a few frames after the scripts.
    for (int f = 0; f < 4; ++f) Frame();
    EXPECT_EQ(stage_->brightness, 255);
    EXPECT_EQ(stage_->fading, 0);
    EXPECT_EQ(stage_->scroll_speed[0], 0.0f);
    EXPECT_EQ(stage_->scroll_accel[0], 0.0f);
    for (int band = 0; band < 2; ++band) {
      EXPECT_GE(stage_->band_offset[band][0], 0.0f);
      EXPECT_LE(stage_->band_offset[band][0], 1.0f);
    }
    for (int16_t prop : stage_->prop) {
      if (prop < 0) break;
      const float x = Object_GetPointer(prop)->pos_x;
      EXPECT_TRUE(std::isfinite(x));
      EXPECT_GE(x, -960.0f);
      EXPECT_LE(x, 960.0f);
    }
  }
}

TEST_F(AnimeGolden, ABurstWhileTheCameraShakes) {
  const int16_t target = Play(1135, 0);
  ASSERT_NE(target, -1);
  Frame(6);
  const CameraVec shake = g_Camera.shake;
  EXPECT_TRUE(shake.x != 0.0f || shake.y != 0.0f);
  EXPECT_EQ(Golden("battle_anime_shake"), "");
  // The same frame without the offset: the shake is what moves the picture.
  const std::vector<uint32_t> shaken = gfx_->frame();
  g_Camera.shake = CameraVec{};
  Draw();
  EXPECT_NE(gfx_->frame(), shaken);
}

}  // namespace
