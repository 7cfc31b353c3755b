// The demo's opening scenario played by the built program, headless, on the install
// tree talvin-demo builds: voiced messages, the choice taken by a scripted click on
// its second row, the branch's flag tested in the common script, the music change,
// the wait, then the night scene (a clock wipe to the event picture, a wipe back,
// the camera's glide, the shake and the zoom) and the end; then the window is closed
// and the exit dialog confirmed. The dumped frames are compared with goldens, and the
// save file the quit sequence wrote must hold the read marks of exactly the scripts
// that ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SYSTEM/save_records.h"
#include "tests/OBJECT/golden.h"
#include "tests/main/program_run.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"
#include "tools/demo/demo_build.h"

namespace {

bool ReadMark(const test::Bytes& save, int script) {
  const size_t byte = offsetof(SystemSave, script_read) + static_cast<size_t>(script) / 8;
  return byte < save.size() && ((save[byte] >> (script % 8)) & 1) != 0;
}

TEST(AdvDemo, TheOpeningScenarioPlaysToItsEndAndTheReadMarksReachTheSaveFile) {
  test::TempDir dir;
  const std::string install = dir / "install";
  const demo::BuildResult built = demo::build(install, TALVIN_DEMO_SCRIPTS);
  ASSERT_TRUE(built.ok);

  // A click every 60 passes on the choice list's second row (harmless for the
  // messages); after the end the close button and the exit dialog's yes.
  std::string input;
  for (int pass = 100; pass <= 2220; pass += 60) input += std::to_string(pass) + " click 320 175\n";
  input += "2280 close\n2320 click 270 187\n";
  const std::string input_file = dir.write("input.txt", input);
  struct Dump {
    int pass;
    const char* golden;  // what it shows
  };
  const Dump dumps[] = {
      {320, "adv_demo_message"},  // a voiced two-line message, finished, with the wait cursor
      {660, "adv_demo_choice"},   // the choice list with the pointer's row highlighted
      {960, "adv_demo_branch"},   // the common script's message for the branch taken
      {1400, "adv_demo_clockwipe"},  // half-way round: the event picture from 3 to 9 o'clock
      {1560, "adv_demo_wipe"},       // the forest wiped in from the left, its edge soft
  };
  std::string dump_spec;
  for (const Dump& d : dumps)
    dump_spec += (dump_spec.empty() ? "" : ",") + std::to_string(d.pass) + ":" + (dir / d.golden) + ".png";

  const test::RunResult run = test::run_program(dir, install,
                                                {{"TALVIN_START_SCENE", "3"},
                                                 {"TALVIN_START_SCRIPT", "1"},
                                                 {"TALVIN_FRAMES", "3000"},
                                                 {"TALVIN_INPUT", input_file.c_str()},
                                                 {"TALVIN_DUMP", dump_spec.c_str()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;

  for (const Dump& d : dumps) {
    SCOPED_TRACE(d.golden);
    uint32_t w = 0, h = 0;
    const std::vector<uint32_t> frame = test::read_png_file(dir / d.golden + ".png", &w, &h);
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 480u);
    EXPECT_EQ(test::compare_golden(d.golden, frame), "");
  }

  // Scripts 1, 3 (the second row), 4, 6 (flag 200 clear), 7 and 8 ran; 2 and 5 did not.
  const std::string save_file = test::find_user_file(dir, "savedata_kv.dat");
  ASSERT_FALSE(save_file.empty());
  const test::Bytes save = test::read_file(save_file);
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  for (int script : {1, 3, 4, 6, 7, 8}) EXPECT_TRUE(ReadMark(save, script)) << script;
  for (int script : {0, 2, 5, 9}) EXPECT_FALSE(ReadMark(save, script)) << script;
}

}  // namespace
