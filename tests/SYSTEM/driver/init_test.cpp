/*
 * Runs System_Init on the driver fixture's device, with the table files written into the rig's
 * folder. The tests check the default settings, the texture format chosen from the configured
 * depth, how the tables are loaded and then released by shutdown, and the error box for a missing
 * file. boxes_ shows whether start-up reported any error.
 */
#include <filesystem>

#include "SYSTEM/driver/driver.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "platform/Config.h"
#include "tests/SYSTEM/driver/driver_fixture.h"

namespace {

// The start-up on the game's device: the words it sets and the texture format it chooses.
// The rig's folder is the current one; it gets the table files too.
class StartUpTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // Written after the base SetUp, because gfx_ and its folder exist only from then on.
    tables_.write(gfx_->dir());
  }
  test::TableFixture tables_;
};

TEST_F(StartUpTest, InitSetsTheDefaultsAndChoosesTheTextureFormat) {
  struct Case {
    uint16_t depth;
    int32_t format;
    int16_t color16;
  };
  // Depth 32 chooses format 21, and depth 16 chooses format 25 and sets the 16-bit colour flag.
  // render_skip_off is set to 1 beforehand to show that Init resets it to 0.
  for (const Case& c : {Case{32, 21, 0}, Case{16, 25, 1}}) {
    g_Config.texture_depth = c.depth;
    g_System.sys.render_skip_off = 1;
    System_Init();
    EXPECT_EQ(System_GetExitState(), 0);
    EXPECT_EQ(g_System.sys.text_speed, 4);
    EXPECT_EQ(g_System.sys.se_volume, 191);
    EXPECT_EQ(g_System.sys.voice_volume, 255);
    EXPECT_EQ(g_System.sys.bgm_volume, 191);
    EXPECT_EQ(g_System.sys.magic, SYSTEM_SAVE_MAGIC);
    EXPECT_EQ(g_System.sys.render_skip_off, 0);
    EXPECT_EQ(g_System.drawn, 1);
    EXPECT_EQ(System_GetTextureFormat(), c.format);
    EXPECT_EQ(System_IsColor16(), c.color16);
  }
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(StartUpTest, InitLoadsTheTablesAndShutdownReleasesThem) {
  tables_.image.growth_table(7).assign(120, GrowthRow{});
  tables_.image.skill(9).max_uses = 6;
  tables_.image.skill_lists[4].entry[2].skill = 9;
  // The image is changed and then written again, so the files on disk hold these values when Init
  // reads them.
  tables_.write(gfx_->dir());
  // Set to 3 to show that Init resets the last mover to -1.
  g_System.saved.last_mover = 3;
  System_Init();
  EXPECT_EQ(boxes_.count(), 0u);
  EXPECT_EQ(System_GetGrowthRowCount(7), 120);
  EXPECT_EQ(Chara_GetSkillBaseValue(9), 6);
  EXPECT_EQ(g_SkillListIds[4][2], 9);
  EXPECT_EQ(Squad_GetLastMover(), -1);
  // Each data file is open after Init and closed after System_Shutdown, which also drops the
  // growth rows to 0.
  for (const CFileControl& f : g_System.data_files) EXPECT_TRUE(f.IsOpen()) << f.Path();
  System_Shutdown();
  for (const CFileControl& f : g_System.data_files) EXPECT_FALSE(f.IsOpen()) << f.Path();
  EXPECT_EQ(System_GetGrowthRowCount(7), 0);
}

TEST_F(StartUpTest, AMissingTableFileShowsItsBoxAndTheStartUpGoesOn) {
  // Removing one file gives exactly one box, and the start-up goes on: the unread table stays
  // closed while the skills table still opens.
  std::filesystem::remove(gfx_->dir() / "DATA/data22.gd");
  System_Init();
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "DATA/data22.gdのオープンに失敗！！");
  EXPECT_EQ(System_GetExitState(), 0);
  EXPECT_FALSE(g_System.data_files[TABLE_UNREAD].IsOpen());
  EXPECT_TRUE(g_System.data_files[TABLE_SKILLS].IsOpen());
}

}  // namespace
