// Golden frames of the demo battle's animations on stage 0: an attack's hop towards
// its target in mid-air with the shadow left on the floor, a skill's picture flip
// with the stage darkened, and a burst while the camera shakes.
#include <gtest/gtest.h>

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
