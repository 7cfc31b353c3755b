// The battle's lines: line n of a character's set into the message window, its voice
// from archive 12, and the portrait the line's speaker gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "SYSTEM/system.h"
#include "battle/anime_messages.h"
#include "tests/battle/battle_gfx_fixture.h"
#include "tests/support/ArchiveWriter.h"

namespace {

// Writes archive 8 with two message sets and archive 12 with two voice tables. Character 3's
// battle_lines of 1 picks index 1 in each, and the message window is opened so lines have
// somewhere to go.
class BattleMessagesTest : public BattleGfxTest {
 protected:
  void SetUp() override {
    BattleGfxTest::SetUp();
    Chara(3).battle_lines = 1;
    // Set 1: line 1 one text, line 2 none, line 3 a second text that is empty before a
    // third, line 4 three texts; set 0 is another character's.
    const std::vector<test::Bytes> messages = {
        test::battle_message_table({{"x", "", ""}}),
        test::battle_message_table({{"One", "", ""}, {"", "", ""}, {"A", "", "C"}, {"A", "B", "C"}}),
    };
    test::write_archive(gfx_->dir(), 8, test::build_archive(messages));
    // Entry n − 1 is line n's voice. Only the low 16 bits count: 0x00010102 plays 258, while a low
    // word of 0xFFFF (the second and third entries) plays nothing.
    const std::vector<test::Bytes> voices = {test::u32_table({5}),
                                             test::u32_table({0x00010102u, 0xFFFFFFFFu, 0x0000FFFFu, 7})};
    test::write_archive(gfx_->dir(), 12, test::build_archive(voices));
    MsgWin_Create(105, 400, 494, 3);
  }
  static std::vector<std::string> Lines() {
    const MessageRecord& r = g_MessageWindow.building;
    std::vector<std::string> out;
    for (int i = 0; i < r.line_count; ++i)
      out.emplace_back(reinterpret_cast<const char*>(r.lines[i].text), r.lines[i].count * 2u);
    return out;
  }
  bool Voiced() const {
    // Any call starting with the voice-play name counts, whatever its arguments.
    for (const std::string& c : CallTrace())
      if (c.rfind("LibDSound::PlayData10Voice", 0) == 0) return true;
    return false;
  }
};

TEST_F(BattleMessagesTest, LinesUpToTheFirstEmptyTextAreShown) {
  struct Case {
    int16_t line;
    int16_t result;
    std::vector<std::string> lines;
  } cases[] = {
      {1, 0, {"One"}}, {2, 1, {}}, {3, 0, {""}}, {5, 1, {}},  // past the set's last line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Resetting the count keeps each case from counting the previous case's lines.
    g_MessageWindow.building.line_count = 0;
    EXPECT_EQ(Anime_ShowBattleMessage(3, c.line, 0), c.result);
    EXPECT_EQ(g_MessageWindow.building.line_count, static_cast<int16_t>(c.lines.size()));
    EXPECT_EQ(Anime_IsBattleMessageEmpty(3, c.line), c.result);
  }
  EXPECT_EQ(Anime_ShowBattleMessage(3, 4, 0), 0);
  EXPECT_EQ(g_MessageWindow.building.line_count, 3);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(BattleMessagesTest, ANegativeLineClearsTheWindow) {
  // Running the tasks once lets the shown line open the window, so the negative line has something
  // to clear.
  ASSERT_EQ(Anime_ShowBattleMessage(3, 4, 0), 0);
  Task_RunAll();
  ASSERT_NE(MsgWin_GetTask()->state, 0);
  EXPECT_EQ(Anime_ShowBattleMessage(3, -1, 0), 1);
  EXPECT_EQ(MsgWin_GetTask()->state, 0);
}

TEST_F(BattleMessagesTest, VoicesFromTheLowWordUnlessNoneOrMuted) {
  struct Case {
    int16_t line;
    int32_t options;
    std::string voice;  // "" none
  } cases[] = {
      {1, 0, "LibDSound::PlayData10Voice(258,-1)"},
      {2, 0, ""},
      {3, 0, ""},  // low word 0xFFFF
      {4, 0, "LibDSound::PlayData10Voice(7,-1)"},
      {9, 0, ""},  // past the table
      {4, OPTION_NO_BATTLE_VOICE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CallTrace_Reset();
    g_System.option_bits = c.options;
    Anime_PlayBattleVoice(3, c.line);
    // A case that expects no voice starts as passing only if nothing played; any other case passes
    // only if its exact call string appears.
    bool found = c.voice.empty() ? !Voiced() : false;
    for (const std::string& call : CallTrace()) found |= call == c.voice;
    EXPECT_TRUE(found) << ::testing::PrintToString(CallTrace());
  }
  // g_System is shared by every test in the process, so the mute option is put back to 0.
  g_System.option_bits = 0;
}

}  // namespace
