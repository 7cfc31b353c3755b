/*
 * Prepares every battle graphics test: it fills a picture map with plain textures and the digit
 * fonts, starts the rig on it, then resets the dialog, the sound words and the random seed so
 * frames repeat from run to run. CountTasks counts the live task nodes that carry one callback.
 */
#include "tests/battle/battle_gfx_fixture.h"

#include "COMMON_TASK/dialog.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system_sound.h"
#include "host/os/time.h"

void BattleGfxTest::SetUp() {
  CoreTest::SetUp();
  std::map<int, test::Bytes> pictures;
  for (int stage_picture : {319, 320, 321, 322, 323, 324, 325, 330, 331, 332, 333, 334,
                            335, 336, 337, 338, 339, 340, 352, 353, 354, 355, 356})
    pictures[stage_picture] = test::plain_tga(64, 0xFF000000u | static_cast<uint32_t>(stage_picture * 7919));
  pictures[25042] = test::plain_tga(64, 0xFFC0C0C0u);
  for (int portrait : {3, 5, 7, 200, 201, 202})
    pictures[2838 + portrait] = test::plain_tga(128, 0xFF4080C0u + portrait);
  AddDigitFonts(pictures);
  StartRig(std::move(pictures));
  Dialog_Reset();
  Sound_InitWords();
  host::time::srand(1);
}

int BattleGfxTest::CountTasks(TaskCallback callback) {
  int n = 0;
  for (TaskNode& t : g_TaskManager.nodes) n += t.in_use && t.callback == callback ? 1 : 0;
  return n;
}
