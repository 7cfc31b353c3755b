// Golden frames of the battle stages on the demo's pictures after a scroll: stage 0
// (band mode 1, two trees) and stage 2 (band mode 2, one rock).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "OBJECT/camera.h"
#include "battle/stage/stage.h"
#include "tests/OBJECT/golden.h"
#include "tests/battle/battle_gfx_fixture.h"
#include "tests/support/DemoPictures.h"

namespace {

class StageGolden : public BattleGfxTest, public ::testing::WithParamInterface<std::pair<int16_t, float>> {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    static const test::PictureSet set =
        test::demo_picture_set("stages", [](int n) { return n >= 319 && n <= 335; });
    for (const auto& [no, bytes] : set) pictures[no] = bytes;
  }
};

TEST_P(StageGolden, AfterAScroll) {
  const auto [stage, scroll] = GetParam();
  const uint16_t task = Task_Create(Stage_Task, sizeof(StageTask));
  auto* s = static_cast<StageTask*>(Task_GetBufferByIndex(task));
  Stage_Init(s, stage);
  Frame();
  Stage_SetScroll(s, scroll, 0);
  Frame(2);
  Object_RenderFrame();
  EXPECT_EQ(test::compare_golden("battle_stage_" + std::to_string(stage), gfx_->frame()), "");
}

// Stage 0 scrolled back so that both trees stand in view, stage 2 forward.
INSTANTIATE_TEST_SUITE_P(Stages, StageGolden,
                         ::testing::Values(std::pair<int16_t, float>{0, -100.0f},
                                           std::pair<int16_t, float>{2, 100.0f}),
                         [](const ::testing::TestParamInfo<std::pair<int16_t, float>>& info) {
                           return "Stage" + std::to_string(info.param.first);
                         });

}  // namespace
