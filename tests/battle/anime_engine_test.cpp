// The animation engine on the real object, texture and camera managers: channels
// and their queue, the player's frames, its commands, the VRAM pool and the effect
// tasks, with scripts from a small archive 06 of the test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "battle/anime_engine.h"
#include "battle/stage/stage.h"
#include "tests/battle/battle_gfx_fixture.h"
#include "tests/support/ArchiveWriter.h"

namespace {

using Words = std::vector<int16_t>;  // one command: cmd, frame, then its operands

// Each script is little-endian 16-bit words: the command count, then every command padded with
// zeros to the length ANIME_COMMAND_LENGTH gives for its code, so a test writes only the words it
// checks. For example, {{6, 2}} gives 01 00, then 06 00 02 00 and zeros up to command 6's length.
test::Bytes Script(const std::vector<Words>& commands) {
  test::Bytes b;
  auto put = [&](int16_t w) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
  };
  // The first word counts commands, not words.
  put(static_cast<int16_t>(commands.size()));
  for (const Words& c : commands) {
    Words w = c;
    // The command's first word is its code and indexes the length table; resize also drops any
    // words past that length.
    w.resize(static_cast<size_t>(ANIME_COMMAND_LENGTH[c[0]]), 0);
    for (int16_t x : w) put(x);
  }
  return b;
}

// Pictures: 5000 and 5001 share a height, 6000 has another; 7000-7002 grow in
// size so the sprite's texture height tells which one it shows.
constexpr int kMissingPicture = 7777;

// Serves pictures of known sizes and colours, resets the camera before each test and stops every
// player before the base fixture tears down.
class AnimeEngineTest : public BattleGfxTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    // The three 64-pixel pictures differ only in colour; ASpriteIsDrawn looks for 5000's colour in
    // the frame.
    pictures[5000] = test::plain_tga(64, 0xFF102030u);
    pictures[5001] = test::plain_tga(64, 0xFF405060u);
    pictures[5002] = test::plain_tga(64, 0xFF708090u);
    pictures[6000] = test::plain_tga(128, 0xFFA0B0C0u);
    pictures[7000] = test::plain_tga(16, 0xFFFF0000u);
    pictures[7001] = test::plain_tga(32, 0xFF00FF00u);
    pictures[7002] = test::plain_tga(64, 0xFF0000FFu);
  }

  void SetUp() override {
    BattleGfxTest::SetUp();
    Camera_Reset();
  }
  void TearDown() override {
    // The players and their effect tasks are stopped first, then the base fixture tears down.
    Anime_StopAll();
    BattleGfxTest::TearDown();
  }

  // A stage task made before the manager, as the battle's set-up makes it: its step
  // runs before the players' in every frame. Begin binds the manager to it.
  StageTask* StartStage(int16_t stage_no) {
    // The stage's task index is kept so that Begin can hand it to Anime_Init; without StartStage
    // it stays -1.
    const uint16_t task = Task_Create(Stage_Task, sizeof(StageTask));
    stage_task_ = static_cast<int16_t>(task);
    auto* s = static_cast<StageTask*>(Task_GetBufferByIndex(task));
    Stage_Init(s, stage_no);
    return s;
  }
  // Writes the scripts as entries 0.. of archive 06, starts the manager and lets
  // the channel task make its players.
  void Begin(const std::vector<test::Bytes>& scripts, int32_t hold = 0) {
    // Script k becomes entry k, so Play(k) plays the k-th script given.
    test::write_archive(gfx_->dir(), 6, test::build_archive(scripts));
    Anime_Init(stage_task_, -1);
    // One frame lets the channel task make its players; before it, every play returns -1.
    Frame();
    // The hold is set after that first frame; with hold 1 a new play waits in ANIME_STATE_HELD
    // until Anime_Run.
    Anime_SetHold(hold);
  }
  // Channel -1 takes any free channel, at the origin; the result is the channel or -1.
  int16_t Play(int16_t script) { return Anime_Play(script, 0, -1, 0.0f, 0.0f, 0.0f); }
  static AnimePlayer* Player(int16_t channel) { return Anime_GetPlayer(channel); }
  static ObjectRecord* Sprite(int16_t channel, int slot) {
    return Object_GetPointer(Player(channel)->slots[slot].sprite);
  }
  static int SpriteHeight(int16_t channel, int slot) {
    const int16_t t = Sprite(channel, slot)->texture_no;
    // A negative texture number means the slot has no picture and counts as height 0.
    return t < 0 ? 0 : Texture_GetHeight(t);
  }
  // Effect tasks show up in this count, so tests see them start and end by comparing it.
  static int Live() { return g_TaskManager.live_count; }
  // Runs frames until the player has run the commands of script frame n.
  void RunThrough(int16_t channel, int n) {
    // frame_counter passes n once frame n's commands have run; the 100-frame guard makes a stuck
    // player fail the assert below instead of hanging.
    for (int guard = 0; guard < 100 && Player(channel)->frame_counter <= n; ++guard) Frame();
    ASSERT_EQ(Player(channel)->frame_counter, n + 1);
  }

  int16_t stage_task_ = -1;
};

TEST_F(AnimeEngineTest, QueueTakesFreeChannelsOnly) {
  test::write_archive(gfx_->dir(), 6, test::build_archive({Script({{6, 0}})}));
  // No stage task is bound here.
  Anime_Init(-1, -1);
  EXPECT_EQ(Play(0), -1) << "before the channel task's first pass";
  Frame();
  EXPECT_EQ(Play(-1), -1);
  EXPECT_EQ(Play(5), -1) << "an entry that cannot be read";
  EXPECT_EQ(Play(0), 0);
  EXPECT_EQ(Play(0), 1) << "the first play is pending, so its channel is not free";
  EXPECT_EQ(Anime_Play(0, 0, 1, 0, 0, 0), 1) << "a busy channel given: its number, nothing queued";
  // Channel 16 is refused, while channel 3 is free and is taken.
  EXPECT_EQ(Anime_Play(0, 0, 16, 0, 0, 0), -1);
  EXPECT_EQ(Anime_Play(0, 0, 3, 0, 0, 0), 3);
  // The pending plays start on this frame, and the script's only command, 6 at frame 0, ends all
  // three; channel 2 was never used.
  Frame();
  for (int16_t ch : {0, 1, 3}) EXPECT_EQ(Anime_GetState(ch), ANIME_STATE_FINISHED) << ch;
  EXPECT_EQ(Anime_GetState(2), ANIME_STATE_IDLE);
}

TEST_F(AnimeEngineTest, EndIsReportedOnceAndOnlyByCommandSix) {
  // Script 0 ends at frame 2, script 1 has no commands, and script 2 shows and moves slot 0 but
  // has no command 6.
  Begin({Script({{6, 2}}), Script({}), Script({{1, 0, 0}, {3, 40, 0, 1, 1, 1}})});
  const int16_t ends = Play(0), empty = Play(1), no_end = Play(2);
  int reported = 0;
  for (int f = 0; f < 60; ++f) {
    Frame();
    // The end is reported on one poll only, after which the channel is idle.
    reported += Anime_CheckFinished(ends);
    EXPECT_EQ(Anime_CheckFinished(empty), 0);
    EXPECT_EQ(Anime_CheckFinished(no_end), 0);
  }
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(Anime_GetState(ends), ANIME_STATE_IDLE);
  // Channel -1 reports finished.
  EXPECT_EQ(Anime_CheckFinished(-1), 1);
}

TEST_F(AnimeEngineTest, EndAndShowInOneFrameBothAct) {
  // The end comes before the show in the script, yet both act in frame 5.
  Begin({Script({{6, 5}, {1, 5, 3}})});
  const int16_t ch = Play(0);
  // Six frames run script frames 0 to 5.
  Frame(6);
  EXPECT_EQ(Anime_GetState(ch), ANIME_STATE_FINISHED);
  EXPECT_EQ(Sprite(ch, 3)->visible, 1);
}

TEST_F(AnimeEngineTest, LoopRaisesTheSignalEveryCycle) {
  // Command 38 at frame 3 raises a signal carrying 4, 5 and 6; command 40 at frame 30 loops back
  // to frame 0.
  Begin({Script({{38, 3, 0, 4, 5, 6}, {40, 30}})});
  const int16_t ch = Play(0);
  int signals = 0;
  float value[3] = {};
  // 93 frames are three cycles of 31 script frames (0 to 30), so frame 3's signal comes three
  // times.
  for (int f = 0; f < 31 * 3; ++f) {
    Frame();
    signals += Anime_PollSignal(ch, value);
  }
  EXPECT_EQ(signals, 3);
  EXPECT_EQ(value[0], 4.0f);
  EXPECT_EQ(value[2], 6.0f);
}

TEST_F(AnimeEngineTest, PauseThenRunGoesOnWithTheNextFrame) {
  // Command 41 pauses at frame 12, before the signal at 13 and the end at 14.
  Begin({Script({{41, 12}, {38, 13, 0, 1, 2, 3}, {6, 14}})});
  const int16_t ch = Play(0);
  Frame(13);  // frames 0 to 12
  EXPECT_EQ(Anime_GetState(ch), ANIME_STATE_HELD);
  // Frames run while held advance nothing.
  Frame(3);
  EXPECT_EQ(Anime_PollSignal(ch, nullptr), 0);
  Anime_Run(ch);
  Frame();
  float v[3] = {};
  // Run resumes with frame 13, so its signal is the next thing seen, not skipped.
  EXPECT_EQ(Anime_PollSignal(ch, v), 1);
  EXPECT_EQ(v[1], 2.0f);
  Frame();
  EXPECT_EQ(Anime_CheckFinished(ch), 1);
}

TEST_F(AnimeEngineTest, HoldWaitsForRun) {
  // Hold 1 stops the player before frame 0 even though its signal is due at frame 0.
  Begin({Script({{38, 0}, {6, 0}})}, 1);
  const int16_t ch = Play(0);
  Frame(5);
  EXPECT_EQ(Anime_GetState(ch), ANIME_STATE_HELD);
  EXPECT_EQ(Anime_PollSignal(ch, nullptr), 0);
  Anime_Run(ch);
  Frame();
  EXPECT_EQ(Anime_PollSignal(ch, nullptr), 1);
}

// Slot words outside 0..19, and command 39's reference slot, mean slot 0.
TEST_F(AnimeEngineTest, OutOfRangeSlotsMeanSlotZero) {
  // Command 3 names slot 25 and so moves slot 0 to 7, 8, 9; command 39 at frame 1 places slot 4
  // against reference slot -3, which means slot 0.
  Begin({Script({{3, 0, 25, 7, 8, 9}, {39, 1, 4, 1, 1, 1, -3}, {6, 2}})});
  const int16_t ch = Play(0);
  Frame();
  EXPECT_EQ(Sprite(ch, 0)->pos_x, 7.0f);
  EXPECT_EQ(Sprite(ch, 0)->pos_z, 9.0f);
  Frame();
  EXPECT_EQ(Sprite(ch, 4)->pos_x, 8.0f);
  // Slot 4 lands one unit past slot 0's 7 and 8 on x and y.
  EXPECT_EQ(Sprite(ch, 4)->pos_y, 9.0f);
}

TEST_F(AnimeEngineTest, PictureChangesReuseThePool) {
  // 5000 and 5001 share a height, 6000 is taller, the fourth picture cannot load, and the script
  // ends at frame 10.
  Begin({Script({{5, 0, 0, 5000}, {5, 1, 0, 5001}, {5, 2, 0, 6000}, {5, 3, 0, kMissingPicture}, {6, 10}})});
  const int16_t ch = Play(0);
  Frame();
  const int16_t first = Sprite(ch, 0)->texture_no;
  ASSERT_GE(first, 0);
  EXPECT_EQ(g_AnimeManager.vram_count, 1);
  Frame();
  EXPECT_EQ(Sprite(ch, 0)->texture_no, first) << "an equal height is copied into the same texture";
  EXPECT_EQ(g_AnimeManager.vram_count, 1);
  Frame();
  EXPECT_NE(Sprite(ch, 0)->texture_no, first);
  EXPECT_EQ(SpriteHeight(ch, 0), 128);
  EXPECT_EQ(g_AnimeManager.vram_count, 2);
  // The taller picture took a new pool entry and entry 0 was handed back.
  EXPECT_EQ(g_AnimeManager.vram_pool[0].in_use, 0) << "the first went back to the pool";
  const int16_t big = Sprite(ch, 0)->texture_no;
  Frame();
  EXPECT_EQ(Sprite(ch, 0)->texture_no, big) << "a picture that failed to load changes nothing";
  // Eight more frames reach frame 10's end.
  Frame(8);
  ASSERT_EQ(Anime_CheckFinished(ch), 1);
  EXPECT_EQ(g_AnimeManager.vram_pool[1].in_use, 0) << "clearing gives the texture back";
  EXPECT_EQ(Object_GetPointer(Player(ch)->slots[0].sprite)->texture_no, -1);
}

TEST_F(AnimeEngineTest, APictureNamedTwiceLoadsOnce) {
  // The flip names 5000 again and two pictures after it, so three textures are loaded, not four.
  Begin({Script({{5, 0, 0, 5000}, {37, 1, 0, 5000, 3, 4}, {6, 20}})});
  const int16_t ch = Play(0);
  Frame();
  const AnimePlayer* p = Player(ch);
  EXPECT_EQ(p->texture_count, 3);
  // Both commands' picture words now point at the same loaded texture 0.
  EXPECT_EQ(p->script->commands[0].a1, 0);
  EXPECT_EQ(p->script->commands[1].a1, 0);
}

TEST_F(AnimeEngineTest, ShadowOnAndOffTwice) {
  // On slot 2, shadow on at frames 0 and 1, then off at frames 2 and 3.
  Begin({Script({{5, 0, 2, 5000}, {35, 0, 2}, {35, 1, 2}, {36, 2, 2}, {36, 3, 2}, {6, 9}})});
  const int16_t ch = Play(0);
  Frame();
  const AnimeSlot& s = Player(ch)->slots[2];
  const int16_t shadow = s.shadow;
  ASSERT_GE(shadow, 0);
  const ObjectRecord* r = Object_GetPointer(shadow);
  // The shadow is drawn at alpha 128 with combine mode 3, using the sprite's own texture and
  // hanging from a pivot and mount at fixed heights.
  EXPECT_EQ(r->alpha, 128);
  EXPECT_EQ(r->combine_mode, 3);
  EXPECT_EQ(r->texture_no, Sprite(ch, 2)->texture_no);
  EXPECT_EQ(Object_GetPointer(s.shadow_pivot)->pos_y, -128.0f);
  EXPECT_EQ(Object_GetPointer(s.shadow_mount)->pos_y, 32.0f);
  Frame();
  EXPECT_EQ(s.shadow, shadow) << "a second shadow command does nothing";
  Frame();
  // The first off removes the shadow object and clears shadow_on.
  EXPECT_EQ(s.shadow, -1);
  EXPECT_EQ(s.shadow_on, 0);
  Frame();
  // The second off, a frame later, removes the pivot as well.
  EXPECT_EQ(s.shadow_pivot, -1);
}

TEST_F(AnimeEngineTest, StopDestroysEffectsAndClears) {
  // Command 4 with 100 as its last word starts an effect task that is still running when the
  // player is stopped.
  Begin({Script({{1, 0, 0}, {4, 0, 0, 1, 0, 0, 100}})});
  const int16_t ch = Play(0);
  Frame(3);
  const int with_effect = Live();
  Anime_Stop(ch);
  Frame();
  // Stopping destroys the effect task, and the clear resets the slot's visibility, position and
  // script.
  EXPECT_EQ(Live(), with_effect - 1);
  EXPECT_EQ(Anime_GetState(ch), ANIME_STATE_IDLE);
  EXPECT_EQ(Sprite(ch, 0)->visible, 0);
  EXPECT_EQ(Sprite(ch, 0)->pos_x, 0.0f);
  EXPECT_EQ(Player(ch)->script, nullptr);
}

TEST_F(AnimeEngineTest, PoolFullShowsItsBox) {
  Begin({});
  // Every pool entry is filled with 32x32 blanks.
  for (int k = 0; k < ANIME_VRAM_POOL_MAX; ++k) Anime_AllocVram(Texture_CreateBlank(32, 32, -1));
  EXPECT_EQ(g_AnimeManager.vram_count, ANIME_VRAM_POOL_MAX);
  EXPECT_EQ(boxes_.count(), 0u);
  const int16_t other = Texture_CreateBlank(16, 16, -1);
  EXPECT_EQ(Anime_AllocVram(other), other) << "an exhausted pool hands back the picture itself";
  ASSERT_EQ(boxes_.count(), 1u);
  // The box carries the pool's message that no more textures can be taken.
  EXPECT_NE(boxes_.text_utf8(0).find("ＶＲＡＭテクスチャはもう取れない"), std::string::npos);
  // Freeing entry 7 lets the next 32x32 request reuse entry 7's texture, with no new box.
  Anime_FreeVram(g_AnimeManager.vram_pool[7].vram_texture);
  EXPECT_EQ(Anime_AllocVram(Texture_CreateBlank(32, 32, -1)), g_AnimeManager.vram_pool[7].vram_texture);
  EXPECT_EQ(boxes_.count(), 1u);
  Anime_FreeVram(other);
  EXPECT_EQ(boxes_.count(), 2u) << "a texture the pool never made";
}

TEST_F(AnimeEngineTest, StopAllOutsideABattleChangesNothing) {
  // Anime_Init has not run, so the manager has no players.
  const int live = Live();
  Anime_StopAll();
  EXPECT_EQ(Live(), live);
  EXPECT_EQ(boxes_.count(), 0u);
  EXPECT_EQ(Anime_Play(0, 0, -1, 0, 0, 0), -1);
  EXPECT_EQ(Anime_CheckFinished(0), 1);
}

// ---- effect tasks: how many steps each makes and where it leaves its target.

struct EffectCase {
  const char* name;
  std::vector<Words> script;
  // Frames are counted from the play.
  int frames;  // frames run
  float x, y;  // the slot 0 sprite's position then
};

TEST_F(AnimeEngineTest, SpriteEffectsMakeTheirSteps) {
  // The last word of a move is the number of steps minus one: "move n 9" makes 10 steps of (2, 1).
  // The hop goes 40 along x over 20 frames and rises 30; with two quarter waves it is back down at
  // the end, with one it ends at the top, and with no frames it jumps straight to the end.
  const std::vector<EffectCase> cases = {
      {"move n 0", {{4, 0, 0, 2, 0, 0, 0}}, 20, 2.0f, 0.0f},
      {"move n 9", {{4, 0, 0, 2, 1, 0, 9}}, 20, 20.0f, 10.0f},
      {"hop 2 quarter waves", {{50, 0, 0, 30, 2, 40, 20}}, 20, 40.0f, 0.0f},
      {"hop midway", {{50, 0, 0, 30, 2, 40, 20}}, 10, 20.0f, 30.0f},
      {"hop 1 quarter wave stays up", {{50, 0, 0, 30, 1, 40, 20}}, 30, 40.0f, 30.0f},
      {"hop of no frames", {{50, 0, 0, 30, 1, 40, 0}}, 5, 40.0f, 30.0f},
      // The shadow appears at frame 5; only the sprite is checked here, the shadow below.
      {"move with a late shadow", {{4, 0, 0, 1, 0, 0, 9}, {35, 5, 0}}, 20, 10.0f, 0.0f},
  };
  std::vector<test::Bytes> scripts;
  for (const EffectCase& c : cases) scripts.push_back(Script(c.script));
  Begin(scripts);
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    const int16_t ch = Play(static_cast<int16_t>(k));
    ASSERT_GE(ch, 0);
    // This count is taken before the effect task is made on the first frame, so no more than it
    // means the task has ended.
    const int live = Live();
    Frame(cases[k].frames);
    EXPECT_NEAR(Sprite(ch, 0)->pos_x, cases[k].x, 1e-3);
    EXPECT_NEAR(Sprite(ch, 0)->pos_y, cases[k].y, 1e-3);
    Frame(40);
    EXPECT_LT(Live(), live + 1) << "the effect ended";
    // A hop always ends at x 40; the other cases have already stopped moving.
    EXPECT_NEAR(Sprite(ch, 0)->pos_x, cases[k].name[0] == 'h' ? 40.0f : cases[k].x, 1e-3);
    // Only the late-shadow case turns the shadow on.
    if (Player(ch)->slots[0].shadow_on == 1) {
      // The shadow started at the sprite's place after five steps and took the other five.
      EXPECT_NEAR(Object_GetPointer(Player(ch)->slots[0].shadow)->pos_x, 10.0f, 1e-3);
    }
    // Stopping and one frame free the channel before the next case plays.
    Anime_Stop(ch);
    Frame();
  }
}

TEST_F(AnimeEngineTest, FlipsShowTheirPicturesInTurn) {
  struct FlipCase {
    const char* name;
    Words command;
    std::vector<int> heights;  // of the picture shown after each frame
  };
  // In each flip, word 3 is the first picture, word 4 the picture count and word 5 the frames per
  // picture; command 42 adds a loop count as word 6. "flip 3 x 4" shows each picture for four
  // frames and stays on 64, the 2 x 1 x 3 loop alternates three times and then holds 32, and zero
  // frames per picture never moves past 16.
  const std::vector<FlipCase> cases = {
      {"flip 3 x 4", {37, 0, 0, 7000, 3, 4}, {16, 16, 16, 16, 32, 32, 32, 32, 64, 64, 64}},
      {"flip loop 2 x 1 x 3", {42, 0, 0, 7000, 2, 1, 3}, {16, 32, 16, 32, 16, 32, 32, 32}},
      {"one picture", {37, 0, 0, 7001, 1, 4}, {32, 32}},
      {"no frames a picture", {42, 0, 0, 7000, 3, 0, 2}, {16, 16}},
  };
  std::vector<test::Bytes> scripts;
  for (const FlipCase& c : cases) scripts.push_back(Script({c.command}));
  Begin(scripts);
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    const int16_t ch = Play(static_cast<int16_t>(k));
    std::vector<int> seen;
    for (size_t f = 0; f < cases[k].heights.size(); ++f) {
      Frame();
      seen.push_back(SpriteHeight(ch, 0));
    }
    EXPECT_EQ(seen, cases[k].heights);
    Anime_Stop(ch);
    Frame();
  }
}

TEST_F(AnimeEngineTest, FlipEndsOnItsLastPicture) {
  Begin({Script({{37, 0, 0, 7000, 3, 4}})});
  const int16_t ch = Play(0);
  Frame(8);  // frames 0 to 7: the flip still runs
  // The flip's task is still running after frames 0 to 7.
  const int running = Live();
  Frame();  // frame 8: the last picture, and the end
  EXPECT_EQ(Live(), running - 1);
  EXPECT_EQ(SpriteHeight(ch, 0), 64);
}

TEST_F(AnimeEngineTest, CameraEffectsMakeTheirSteps) {
  struct CameraCase {
    const char* name;
    Words command;
    float yaw, moved;  // yaw turned and eye distance moved after 20 frames
  };
  // As with moves, the last word gives one more step than its value: 9 turns the yaw 10 or moves
  // the eye 10 units, 1 per step.
  const std::vector<CameraCase> cases = {
      {"turn a3 0", {46, 0, 0, 100, 0, 0}, 1.0f, 0.0f},
      {"turn a3 9", {46, 0, 0, 100, 0, 9}, 10.0f, 0.0f},
      {"move a3 0", {47, 0, 100, 0, 0, 0}, 0.0f, 1.0f},
      {"move a3 9", {47, 0, 100, 0, 0, 9}, 0.0f, 10.0f},
  };
  std::vector<test::Bytes> scripts;
  for (const CameraCase& c : cases) scripts.push_back(Script({c.command}));
  Begin(scripts);
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    // Each case starts from the reset camera, so yaw and eye are measured from the same place.
    Camera_Reset();
    const CameraVec eye = g_Camera.src_eye;
    const float yaw = g_Camera.yaw;
    const int16_t ch = Play(static_cast<int16_t>(k));
    Frame(20);
    EXPECT_NEAR(g_Camera.yaw - yaw, cases[k].yaw, 1e-3);
    if (cases[k].moved > 0.0f) {
      const float dx = g_Camera.src_eye.x - eye.x, dy = g_Camera.src_eye.y - eye.y,
                  dz = g_Camera.src_eye.z - eye.z;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), cases[k].moved, 1e-3);
    }
    Anime_Stop(ch);
    Frame();
  }
}

TEST_F(AnimeEngineTest, ShakeStaysWithinItsAmplitude) {
  // Scripts 0 and 1 shake with amplitude 1 and 0, which leaves the shake at zero; script 2 has
  // amplitude 5 for 30 frames.
  Begin({Script({{44, 0, 1, 10}}), Script({{44, 0, 0, 10}}), Script({{44, 0, 5, 30}})});
  for (int16_t script : {0, 1}) {
    const int16_t ch = Play(script);
    for (int f = 0; f < 12; ++f) {
      Frame();
      EXPECT_EQ(g_Camera.shake.x, 0.0f);
      EXPECT_EQ(g_Camera.shake.y, 0.0f);
    }
    Anime_Stop(ch);
    Frame();
  }
  const int16_t ch = Play(2);
  bool moved = false;
  for (int f = 0; f < 30; ++f) {
    Frame();
    EXPECT_GE(g_Camera.shake.x, 0.0f);
    // Offsets stay in [0, 5) on both axes.
    EXPECT_LT(g_Camera.shake.x, 5.0f);
    EXPECT_GE(g_Camera.shake.y, 0.0f);
    EXPECT_LT(g_Camera.shake.y, 5.0f);
    moved = moved || g_Camera.shake.x != 0.0f;
  }
  EXPECT_TRUE(moved);
  Frame();
  EXPECT_EQ(g_Camera.shake.x, 0.0f) << "reset at the end";
  Anime_Stop(ch);
}

TEST_F(AnimeEngineTest, ShiftMovesEveryCarrierElevenTimes) {
  // Command 1 shows slot 0, so the player is running when the shift comes.
  Begin({Script({{1, 0, 0}})});
  const int16_t ch = Play(0);
  Frame();
  const float v[3] = {2.7f, 0.0f, -1.0f};
  Anime_Shift(ch, v);
  Frame(15);
  float at[3] = {};
  Anime_GetSlotPosition(ch, 19, at);
  // 22 is eleven steps of 2, not of 2.7, and -11 is eleven steps of -1, here on slot 19, the last
  // slot.
  EXPECT_EQ(at[0], 22.0f);
  EXPECT_EQ(at[2], -11.0f);
}

// The scroll commands hand their words on as they are: the stage takes them as
// thousandths of its band's width, so 500 is half a band.
TEST_F(AnimeEngineTest, StageScrollCommandsGiveThousandthsOfABand) {
  // The stage task is made before the manager, so that Begin binds the manager to it and the stage
  // steps first in each frame.
  StageTask* s = StartStage(0);
  // 16 sets speeds 500 and -250, 17 adds accelerations 20 and -10, 18 stops the scroll, 19 sets
  // offsets 1500 and -400, and 6 ends at frame 6.
  Begin({Script({{16, 0, 500, -250}, {17, 1, 20, -10}, {18, 3}, {19, 4, 1500, -400}, {6, 6}})});
  const int16_t ch = Play(0);
  ASSERT_GE(ch, 0);

  RunThrough(ch, 0);
  EXPECT_FLOAT_EQ(s->scroll_speed[0], 0.5f);
  EXPECT_FLOAT_EQ(s->scroll_speed[1], -0.25f);
  EXPECT_FLOAT_EQ(s->band_offset[0][0], 0.0f) << "the stage stepped before the command";

  RunThrough(ch, 1);  // the stage's step moved the bands by that speed, then the acceleration came
  EXPECT_FLOAT_EQ(s->band_offset[0][0], 0.5f);
  EXPECT_FLOAT_EQ(s->band_offset[0][1], -0.25f);
  // Band 1 moves at 0.8 of band 0: 0.4 against 0.5.
  EXPECT_FLOAT_EQ(s->band_offset[1][0], 0.4f);
  EXPECT_FLOAT_EQ(s->scroll_accel[0], 0.02f);
  EXPECT_FLOAT_EQ(s->scroll_accel[1], -0.01f);
  EXPECT_FLOAT_EQ(s->scroll_speed[0], 0.5f);

  RunThrough(ch, 2);
  // 0.52 is 0.5 plus one acceleration step of 0.02.
  EXPECT_FLOAT_EQ(s->scroll_speed[0], 0.52f);
  EXPECT_FLOAT_EQ(s->scroll_speed[1], -0.26f);

  RunThrough(ch, 3);
  EXPECT_EQ(s->scroll_speed[0], 0.0f);
  EXPECT_EQ(s->scroll_accel[0], 0.0f);
  EXPECT_EQ(s->scroll_accel[1], 0.0f);

  RunThrough(ch, 4);
  EXPECT_FLOAT_EQ(s->band_offset[0][0], 1.5f);
  EXPECT_FLOAT_EQ(s->band_offset[0][1], -0.4f);
  // Again band 1 gets 0.8 of band 0's offsets: 1.2 from 1.5 and -0.32 from -0.4.
  EXPECT_FLOAT_EQ(s->band_offset[1][0], 1.2f);
  EXPECT_FLOAT_EQ(s->band_offset[1][1], -0.32f);
  // Setting the offsets directly marks the stage for the rewrite that follows.
  EXPECT_EQ(s->dirty, 1);

  RunThrough(ch, 5);  // the forced rewrite wraps the offsets above 1 and moves the floor
  EXPECT_FLOAT_EQ(s->band_offset[0][0], 0.5f);
  // 1.5 wraps to 0.5, and 1.2 wraps to 0.2 within float rounding.
  EXPECT_NEAR(s->band_offset[1][0], 0.2f, 1e-6);
  EXPECT_FLOAT_EQ(Object_GetPointer(s->prop[0])->pos_x, -960.0f);
}

}  // namespace

namespace {
// The sprite of a played script is drawn: its picture's colour covers part of the frame.
TEST_F(AnimeEngineTest, ASpriteIsDrawn) {
  // Command 5 gives slot 0 picture 5000, command 1 shows it and command 35 adds its shadow.
  Begin({Script({{5, 0, 0, 5000}, {1, 0, 0}, {35, 0, 0}})});
  const int16_t ch = Play(0);
  ASSERT_GE(ch, 0);
  Frame(2);
  Object_RenderFrame();
  const std::vector<uint32_t> frame = gfx_->frame();
  int n = 0;
  // Alpha is ignored, and only pixels in picture 5000's exact colour count.
  for (uint32_t p : frame) n += (p & 0xFFFFFF) == 0x102030 ? 1 : 0;
  EXPECT_GT(n, 1000);
}
}  // namespace
