// The demo's whole campaign as demo/campaign-input.txt plays it, by the built program,
// headless, from the title to the ending and back: the opening, stage 0 with its
// objective caption and checkpoint, a facility built and the stage retried from the
// checkpoint, the enemy squad beaten on base 1, the result screen, the story scene with
// the replay scenes and the CG gallery's first picture, the ending cut short, its
// epilogue, and the two galleries on the title showing what was seen. The run ends by
// itself at the title's exit item.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "SYSTEM/save_records.h"
#include "tests/main/demo_runs.h"

namespace {

// The steps the goldens show: pass and name.
struct Step {
  int pass;
  const char* name;
};
constexpr Step kSteps[] = {
    {620, "campaign_opening"},          // the opening's question, the guide speaking
    {900, "campaign_caption"},          // stage 0's objective caption: the checkpoint
    {1100, "campaign_briefing"},        // the briefing over the dimmed map
    {1440, "campaign_build"},           // base 1 builds: the facility list and the level window
    {1600, "campaign_retry"},           // the system menu's retry question
    {1720, "campaign_retried"},         // the stage again from its checkpoint: the caption
    {5100, "campaign_battle"},          // the squads battle on base 1
    {5500, "campaign_result"},          // the stage's result screen
    {6050, "campaign_victory"},         // story script 11 in the village
    {6300, "campaign_memory"},          // the CG gallery's first picture, shown in the story
    {7100, "campaign_ending"},          // the ending's chronology
    {7750, "campaign_cg_gallery"},      // the title's CG gallery: the first picture unlocked
    {8250, "campaign_replay_gallery"},  // the title's replay gallery: two entries unlocked
};

bool Bit(const test::Bytes& save, size_t offset, int n) {
  const size_t byte = offset + static_cast<size_t>(n) / 8;
  return byte < save.size() && ((save[byte] >> (n % 8)) & 1) != 0;
}

using CampaignDemo = test::DemoRunTest;

TEST_F(CampaignDemo, TheCampaignInputPlaysFromTheTitleToTheEndingAndBackToTheGalleries) {
  const test::Bytes input = test::read_file(TALVIN_CAMPAIGN_INPUT);
  ASSERT_FALSE(input.empty()) << TALVIN_CAMPAIGN_INPUT;
  std::string dumps;
  for (const Step& s : kSteps)
    dumps += (dumps.empty() ? "" : ",") + std::to_string(s.pass) + ":" + DumpFile(s.name);
  // No frame limit: the title's exit item ends the run (Run EXPECTs no message box).
  Run(std::string(input.begin(), input.end()), 0, {}, dumps);

  for (const Step& s : kSteps) ExpectGolden(s.name);
  const std::string log = Log();
  EXPECT_EQ(log.find("texture load failed"), std::string::npos) << log;

  const test::Bytes save = Save();
  ASSERT_EQ(save.size(), SAVE_FILE_SIZE);
  // The story scripts reached: the opening, the story after the stage, the two replay
  // scenes, the memory, the farewell and the ending's epilogue.
  for (int script : {1, 2, 4, 5, 7, 8, 11, 1121, 12, 1035, 9, 10})
    EXPECT_TRUE(test::read_mark(save, script)) << "story script " << script;
  // The map scripts of the briefing, the sighting and the won battle.
  for (int script : {1, 2, 3})
    EXPECT_TRUE(Bit(save, offsetof(SystemSave, sim_script_seen), script)) << "map script " << script;
  // The CG gallery's first picture (event picture 380) is seen; the replay gallery's
  // entries 0 and 1 are unlocked by the read marks of 1121 and 1035 above.
  EXPECT_TRUE(Bit(save, offsetof(SystemSave, cg_seen), 380));
  // The ending counted the game as cleared.
  int32_t clears = 0;
  std::memcpy(&clears, save.data() + offsetof(SystemSave, clear_count), sizeof clears);
  EXPECT_EQ(clears, 1);
}

}  // namespace
