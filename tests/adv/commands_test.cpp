// The commands of the opcode table that drive sound, flags, the replay end and the
// text, run from assembled scripts against the recording services and the fake
// sound library; and the operand counts of every opcode.
#include <array>
#include <cstring>
#include <string>

#include "SYSTEM/save_records.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_world.h"
#include "adv/adv_services.h"
#include "tests/adv/adv_fixture.h"

namespace {

class AdvCommandTest : public AdvTest {
 protected:
  void SetUp() override {
    AdvTest::SetUp();
    state_ = ScenarioState{};
    state_.bgm = -1;
    for (int16_t& se : state_.loop_se) se = -1;
    rec().scenario_state = &state_;
    CallTrace().clear();
  }
  // Runs the commands of script 0 until it waits or ends.
  void Run(const std::string& body) {
    Install(".script 0\n" + body + "end\n");
    Start(0);
    Step();
  }
  int Sound(const std::string& call) const { return Count("LibDSound::" + call); }
  ScenarioState state_;
};

// Operand counts as the command list gives them, by opcode.
constexpr std::array<int, SCRIPT_OPCODE_COUNT> kOperands = {
    0, 0,  0,  0, 3, 2, 2, 1, 1, 1, 2, 2, 1, 1, 1, 0, 0, 3, 2, 3,  // 0-19
    2, 1,  1,  1, 2, 4, 2, 2, 3, 4, 1, 0, 0, 0, 0, 3, 3, 2, 4, 3,  // 20-39
    0, 5,  0,  1, 4, 3, 2, 3, 0, 3, 3, 3, 3, 3, 0, 1, 2, 2, 5, 7,  // 40-59
    2, 4,  0,  2, 2, 3, 3, 3, 2, 2, 1, 1, 1, 0, 2, 3, 4, 3, 1, 2,  // 60-79
    2, 3,  2,  2, 2, 5, 0, 8, 1, 7, 1, 1, 0, 1, 2, 1, 2, 0, 4, 1,  // 80-99
    5, 10, 15, 0, 5, 0, 2, 0, 2, 2, 2, 8, 4, 2, 3, 2, 0, 0, 0, 9,  // 100-119
    2, 2,  1,  1, 0, 1, 2, 2, 3, 2, 2, 1, 1, 2, 2, 2, 1, 1, 0, 1,  // 120-139
    1, 1,  3,  2, 1, 1, 1,                                         // 140-146
};

TEST(AdvOpcodeTable, EveryOpcodeTakesTheOperandsOfTheCommandList) {
  for (int op = 0; op < SCRIPT_OPCODE_COUNT; ++op)
    EXPECT_EQ(SCRIPT_ARG_COUNT[op], kOperands[op]) << "opcode " << op;
  // One empty handler serves the inline-code numbers and opcode 94.
  for (int op : {1, 2, 3, 32, 94}) EXPECT_EQ(ADV_INTERPRETER_HANDLERS[op], ADV_INTERPRETER_HANDLERS[1]) << op;
}

// Raw bytes of single commands as the command list lays them out, each followed by
// the end command: the interpreter alone steps over exactly the listed operands (a
// count too small would read the next operand, "##", as an opcode; one too large
// would skip the end) and reaches the end with its read mark. Whose handler runs
// follows the list's owner column: the scene's picture, layer, effect and camera
// commands are not in the interpreter's own table.
TEST_F(AdvCommandTest, RawCommandsOfTheListStepOverTheirOperandsToTheEnd) {
  struct Case {
    uint16_t op;
    int operands;
    bool scene;
  };
  const Case cases[] = {
      {1, 0, false},  {3, 0, false},  {4, 3, true},  {25, 4, true},  {32, 0, false}, {37, 2, true},
      {41, 5, true},  {58, 5, true},  {59, 7, true}, {60, 2, false}, {87, 8, true},  {89, 7, true},
      {94, 2, false}, {95, 1, false}, {96, 2, true}, {104, 5, true}, {106, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("opcode " + std::to_string(c.op));
    test::Bytes bytes = {0x23, static_cast<uint8_t>(c.op), static_cast<uint8_t>(c.op >> 8)};
    bytes.insert(bytes.end(), 2 * c.operands, 0x23);
    bytes.insert(bytes.end(), {0x23, 33, 0});
    InstallRaw({{5, bytes}});
    Start(5);
    Step();
    EXPECT_EQ(rec().offset, bytes.size());
    EXPECT_NE(System_IsScriptRead(5), 0) << Log();
    EXPECT_EQ(SCRIPT_OPCODES[c.op].owner, c.scene ? ScriptOwner::Scene : ScriptOwner::Interpreter);
    EXPECT_EQ(ADV_INTERPRETER_HANDLERS[c.op] == nullptr, c.scene);
    std::memset(g_System.sys.script_read, 0, sizeof g_System.sys.script_read);
  }
}

// Commands the scene fills in are passed over with their operands while the
// interpreter runs alone: the message after them still runs.
TEST_F(AdvCommandTest, ALaterCommandIsPassedOverWithItsOperands) {
  Run("slot_chara 1 2\nclockwipe 1 0 30 0 0 0 0\nmsg\n  はい\nend\n");
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
  EXPECT_EQ(rec().message_count, 1);
}

TEST_F(AdvCommandTest, MusicIsStoredAndPlayedUnlessTheSkipPassesOverIt) {
  Run("bgm 4\n");
  EXPECT_EQ(state_.bgm, 4);
  EXPECT_EQ(g_SoundControl.cur_bgm, 4);

  System_SetAdvSkip(1);
  Run("bgm 6\n");
  EXPECT_EQ(state_.bgm, 6) << "the end of the skip plays the stored music";
  EXPECT_EQ(g_SoundControl.cur_bgm, 4);
  System_SetAdvSkip(0);

  Run("bgm_stop\n");
  EXPECT_EQ(state_.bgm, -1);
  EXPECT_EQ(g_SoundControl.cur_bgm, -1);
}

TEST_F(AdvCommandTest, LoopingEffectsTakeTheFirstFreeEntryAndOneStopFreesOne) {
  std::string eleven;
  for (int i = 0; i < 9; ++i) eleven += "se_loop " + std::to_string(110 + i) + "\n";
  Run("se_loop 106\nse_loop 106\n");
  EXPECT_EQ(state_.loop_se[0], 106);
  EXPECT_EQ(state_.loop_se[1], 106);
  Run("se_loop_stop 106\n");
  EXPECT_EQ(state_.loop_se[0], -1);
  EXPECT_EQ(state_.loop_se[1], 106) << "one stop frees only the first";

  Run(eleven);  // entries 0 and 2-9 fill up, 1 keeps its 106
  EXPECT_EQ(state_.loop_se[0], 110);
  EXPECT_EQ(state_.loop_se[9], 118);
  const int plays = Sound("PlaySe(0,0)") + Sound("PlaySe(1,0)");
  CallTrace().clear();
  Run("se_loop 200\n");
  for (int16_t se : state_.loop_se) EXPECT_NE(se, 200) << "an eleventh is neither stored";
  EXPECT_EQ(Count("LibDSound::LoadSe(200)"), 0) << "nor played";
  EXPECT_GT(plays, 0);

  Run("se_loop_stop 999\n");  // not held: nothing changes
  EXPECT_EQ(state_.loop_se[1], 106);
}

TEST_F(AdvCommandTest, InSkipModeAVoicePlaysNothingButTheNextMessageCarriesIt) {
  struct Case {
    int16_t skip_mode;
    int plays;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    CallTrace().clear();
    Fake_Reset();
    g_System.skip_mode = c.skip_mode;
    Run("voice 12\nmsg\n  はい\nend\n");
    EXPECT_EQ(Sound("PlayVoice(12,-1)"), c.plays) << "skip mode " << c.skip_mode;
    EXPECT_EQ(fake().voice, 12) << "skip mode " << c.skip_mode;
    EXPECT_EQ(rec().pending_voice, -1);
  }
  g_System.skip_mode = 0;
}

TEST_F(AdvCommandTest, FlagCommands) {
  System_ClearFlag(300);
  Run("flag 300 1\n");
  EXPECT_TRUE(System_TestFlag(300));
  Run("flag 300 0\n");
  EXPECT_FALSE(System_TestFlag(300));

  System_SetFlag(301);
  System_SetFlag(302);
  Run("flag_not 301 302\n");
  EXPECT_FALSE(System_TestFlag(302)) << "b := not a";
  System_ClearFlag(301);
  Run("flag_not 301 302\n");
  EXPECT_TRUE(System_TestFlag(302));
}

TEST_F(AdvCommandTest, CharacterParameterTest) {
  CharaRecord& c = Chara(5);
  c.level = 12;
  c.affection = 40;
  c.tendency = -3;
  Chara_SetRosterNo(5, 5);  // present: the tendency and affection are its own
  struct Case {
    int16_t parameter, value, compare;
    int want;
  };
  const Case cases[] = {
      {0, 12, 0, 1}, {0, 11, 0, 0}, {0, 12, 1, 1}, {0, 13, 1, 0}, {0, 12, 2, 1},
      {0, 11, 2, 0}, {1, 40, 0, 1}, {2, -3, 0, 1}, {2, -4, 1, 1},  // signed
      {7, 9, 0, 1},                                                // another parameter is the value itself
      {0, 12, 3, 0},                                               // another compare gives 0
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Adv_CheckCharaParam(5, k.parameter, k.value, k.compare), k.want)
        << k.parameter << "/" << k.value << "/" << k.compare;
  }
  Run("flag_param 5 0 12 0 310\n");
  EXPECT_TRUE(System_TestFlag(310));
  Run("flag_param 5 0 99 0 310\n");
  EXPECT_FALSE(System_TestFlag(310));
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(AdvCommandTest, ABadCharacterNumberShowsTheRecordBoxAndAsksForTheEnd) {
  Run("flag_param 5000 0 1 0 311\n");
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "system:キャラデータポインタが異常 chara_no = 5000");
  EXPECT_EQ(boxes_.caption_utf8(0), "ゲームの終了確認");
  EXPECT_EQ(Count("LibD3D_ResetDevice(1)"), 1);
  EXPECT_EQ(System_GetExitState(), 2) << "the game quits";
  EXPECT_FALSE(System_TestFlag(311));
}

TEST_F(AdvCommandTest, ReplayEndEndsTheScriptOnlyInReplayMode) {
  Run("replay_end\nmsg\n  はい\nend\n");
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
  System_SetReplayMode(1);
  Run("replay_end\nmsg\n  はい\nend\n");
  EXPECT_EQ(rec().state, ADV_STATE_END);
  EXPECT_FALSE(System_IsScriptRead(0)) << "only the end command marks the script read";
  System_SetReplayMode(0);
}

TEST_F(AdvCommandTest, SharedMapHandlersAndTheLayerCombineMode) {
  Chara_ResetAll();
  Squad_EnlistChara(3);
  Squad_SetMember(0, 0, 3);
  Squad_SetPoint(0, 20);
  Run("stage 7\nformation_save\nunlock_facility 3 9\nignore95 1\ncombine 2 1\n");
  EXPECT_EQ(World_GetStageNo(), 6) << "stage 7 is stored 0-based";
  EXPECT_EQ(g_System.saved.saved_formation_members[0], 3);
  EXPECT_EQ(g_System.saved.saved_formation_points[0], 20);
  Squad_SetMember(0, 0, 0);
  Run("formation_restore\n");
  EXPECT_EQ(Squad_GetMember(0, 0), 3);
  EXPECT_EQ(Squad_GetPoint(0), 20);
  EXPECT_EQ(World_IsFacilityUnlocked(3), 1);
  EXPECT_EQ(World_IsFacilityUnlocked(9), 0);
  EXPECT_EQ(fake().Count("Adv_SetLayerCombine(2,1)"), 1);
}

TEST_F(AdvCommandTest, ClearTextAndSoundEffectOutsideSkipMode) {
  Run("msg_clear\nse 106\nvoice_stop\n");
  EXPECT_EQ(fake().Count("MsgWin_ClearText"), 1);
  EXPECT_EQ(Count("LibDSound::LoadSe(106)"), 1);
  CallTrace().clear();
  g_System.skip_mode = 1;
  Run("se 107\n");
  EXPECT_EQ(Count("LibDSound::LoadSe(107)"), 0);
  g_System.skip_mode = 0;
}

}  // namespace
