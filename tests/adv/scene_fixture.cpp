/*
 * Sets up the story-scene fixture on a core rig: it gives the rig plain opaque pictures for the
 * scene's windows, cursor and frames, and turns the skip and replay flags off before and after
 * each test. Install assembles script text, lays each script out in an archive at its own number
 * and writes it as archive 5. Enter then passes the script number and resume line to the scene.
 */
#include "tests/adv/scene_fixture.h"

#include <memory>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "tools/script/script_asm.h"

test::Bytes AdvSceneFixture::Plain(uint32_t w, uint32_t h) {
  return test::tga(w, h, [](uint32_t, uint32_t) { return kOpaque; });
}

void AdvSceneFixture::SetUp() {
  CoreTest::SetUp();
  std::map<int, test::Bytes> pictures{
      {PICTURE_WAIT_CURSOR, Plain(32, 32)},
      {PICTURE_CHOICE_BAR, Plain(64, 48)},
      {ADV_CHOICE_FRAME_PICTURE, Plain(256, 256)},
      {25006, Plain(128, 128)},  // window frame
      {25012, Plain(64, 64)},    // window tile
      {25041, Plain(256, 256)},  // the screen interface's parts
      {25042, Plain(64, 64)},    // and frame pieces
  };
  // The digit fonts: the scene builds the parameter popup's digits.
  AddDigitFonts(pictures);
  // The text speed and the message window's task are reset after the rig starts, so no earlier
  // test's settings carry over.
  StartRig(std::move(pictures));
  g_System.sys.text_speed = 1;
  g_MessageWindow.task = TASK_NONE;
  System_SetSkipMode(0);
  System_SetAdvSkip(0);
}

void AdvSceneFixture::TearDown() {
  System_SetSkipMode(0);
  System_SetAdvSkip(0);
  System_SetReplayMode(0);
  g_MessageWindow.task = TASK_NONE;
  WidgetRigTest::TearDown();
}

void AdvSceneFixture::Install(const std::string& text) {
  const auto result = script_asm::assemble({{"scene.txt", text}}, script_asm::kAdvArchive);
  std::string messages;
  for (const auto& d : result.diagnostics) messages += script_asm::format(d) + "\n";
  ASSERT_TRUE(result.ok) << messages;
  // result.scripts is an ordered map, so its last key is the highest script number; the vector
  // holds that many plus one entries, and numbers with no script stay empty.
  std::vector<test::Bytes> entries(result.scripts.rbegin()->first + 1);
  for (const auto& [n, bytes] : result.scripts) entries[n] = test::scrambled(bytes);
  test::write_archive(gfx_->dir(), 5, test::build_archive(entries));
}

// The script number and resume line must be set before Adv_SceneEntry reads them.
void AdvSceneFixture::Enter(int16_t n, int16_t resume) {
  System_SetAdvScript(n);
  System_SetAdvResumeLine(resume);
  Adv_SceneEntry();
  ASSERT_NE(Adv_GetSceneRecord(), nullptr);
}

void AdvSceneFixture::NewScene() {
  RestartWidgets();
  g_MessageWindow.task = TASK_NONE;
}
