// The map's script interpreter on tiny scripts of a fixture archive 07, started
// straight through Sim_Start on a settled map: the start, the message and its frame,
// skip mode, portrait fades and pictures, the jumps and their seen marks, the frame
// command, the behaviours kept as they are, and scripts the interpreter cannot follow.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "host/os/text.h"
#include "sim/sim_script.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/sim/map_fixture.h"
#include "tests/sim/real_input.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/common/archive_pair.h"
#include "tools/script/script_asm.h"

namespace {

using test::Bytes;

void Put16(Bytes& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

Bytes Cmd(int op, std::initializer_list<int> operands = {}) {
  Bytes out{SCRIPT_MARK};
  Put16(out, op);
  for (int v : operands) Put16(out, v);
  return out;
}

Bytes Code(int code) {
  Bytes out{SCRIPT_MARK};
  Put16(out, code);
  return out;
}

Bytes Text(const std::string& utf8) {
  const std::string cp932 = host::text::utf8_to_cp932(utf8);
  return Bytes(cp932.begin(), cp932.end());
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A message of lines that each pause, closed by code 1.
Bytes Msg(std::initializer_list<std::string> lines) {
  Bytes out = Cmd(0);
  for (const std::string& l : lines) out = Cat({out, Text(l), Code(SCRIPT_CODE_PAUSE)});
  return Cat({out, Code(SCRIPT_CODE_MESSAGE_END)});
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const Bytes kEnd = Cmd(33);
constexpr int16_t kNoDim = 2;

class SimScriptTest : public MapSceneTest {
 protected:
  void SetUp() override {
    MapSceneTest::SetUp();
    std::srand(1);
    Enter();
    ASSERT_TRUE(Settle());
  }
  void TearDown() override {
    System_SetSkipMode(0);
    MapSceneTest::TearDown();
  }

  // Archive 07 with these scripts; the numbers in between are empty entries.
  void Scripts(const std::map<int, Bytes>& scripts) {
    std::vector<Bytes> entries(static_cast<size_t>(scripts.rbegin()->first) + 1);
    for (const auto& [n, bytes] : scripts) entries[static_cast<size_t>(n)] = test::scrambled(bytes);
    test::write_archive(gfx_->dir(), 7, test::build_archive(entries));
  }
  SimScriptTask* T() { return Sim_GetTask(s_); }
  // Frames until the script has ended (done set); false after `limit` frames.
  bool RunToEnd(int limit = 200) {
    for (int f = 0; f < limit; ++f) {
      if (T()->done) return true;
      Frame();
    }
    return T()->done != 0;
  }
  // Frames while the state is `state`.
  int FramesIn(int16_t state, int limit = 100) {
    int n = 0;
    while (T()->state == state && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  const ObjectRecord& Panel(int i) { return *Object_GetPointer(static_cast<int16_t>(s_->panel_objects[i])); }
  static bool Loaded(int file_no) {
    for (const TextureRecord& r : g_TextureManager.records)
      if (r.in_use && r.file_no == file_no) return true;
    return false;
  }
  void Click() {
    key_.mouse[0].released = true;
    Frame();
  }
  // A click every other frame until the script has ended.
  bool ClickToEnd(int limit = 40) {
    for (int i = 0; i < limit && !T()->done; ++i) {
      Click();
      Frame();
    }
    return T()->done != 0;
  }
};

TEST_F(SimScriptTest, StartWhileAScriptRunsReturnsOneAndChangesNothing) {
  Scripts({{1, Cat({Msg({"はじめ"}), kEnd})}, {2, kEnd}});
  EXPECT_EQ(Sim_Start(s_, 1, kNoDim), 0);
  Frame();
  EXPECT_EQ(T()->state, SIM_STATE_RUN);
  EXPECT_EQ(Sim_Start(s_, 2, 0), 1);
  EXPECT_EQ(T()->start_script, 1);
  EXPECT_EQ(T()->no_dim, kNoDim);
  Frame(3);
  EXPECT_EQ(s_->sim_script_no, 1);
}

TEST_F(SimScriptTest, AFirstMessageWaitsForTheFrameToSlideIn) {
  Scripts({{1, Cat({Msg({"こんにちは"}), kEnd})}});
  Sim_Start(s_, 1, kNoDim);
  Frame(2);  // loaded, then the message read
  ASSERT_EQ(T()->state, SIM_STATE_FRAME);
  EXPECT_EQ(s_->message_ready, 0);
  EXPECT_TRUE(MsgWin_IsIdle()) << "nothing types before the frame is in place";
  std::vector<float> ys;
  while (T()->state == SIM_STATE_FRAME && ys.size() < 40) {
    ys.push_back(s_->frame_pos_y);
    Frame();
  }
  ASSERT_FALSE(ys.empty());
  EXPECT_EQ(ys.size(), 15u) << "15 frames of the slide; the frame after them shows the message";
  EXPECT_EQ(s_->frame_pos_y, SIM_FRAME_UP_Y);
  EXPECT_EQ(s_->message_ready, 1);
  EXPECT_EQ(T()->state, SIM_STATE_MESSAGE);
  EXPECT_EQ(ys[0], SIM_FRAME_DOWN_Y - 15) << "the first step is the largest";
  EXPECT_EQ(ys[14], SIM_FRAME_UP_Y);
  EXPECT_TRUE(ClickToEnd());
}

TEST_F(SimScriptTest, MessagesWaitForAClickUnlessSkipModeIsOn) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    Scripts({{1, Cat({Msg({"ひとつめ"}), Msg({"ふたつめ"}), kEnd})}});
    Sound_PlayVoice(7, 0);
    sound_->voice_playing = 1;
    CallTrace().clear();
    System_SetSkipMode(skip ? 1 : 0);
    ASSERT_EQ(Sim_Start(s_, 1, kNoDim), 0);
    EXPECT_EQ(RunToEnd(80), skip);
    if (skip) {
      EXPECT_GE(CountPrefix("LibDSound::StopVoice"), 1) << "each message left in skip mode stops the voice";
      continue;
    }
    EXPECT_EQ(T()->state, SIM_STATE_CLICK);
    EXPECT_EQ(CountPrefix("LibDSound::StopVoice"), 0);
    EXPECT_TRUE(ClickToEnd());
    EXPECT_GE(CountPrefix("LibDSound::StopVoice"), 1);
    Sim_TakeDone(s_);
  }
}

// A map message takes the click let go on the first frame it waits for one, whether
// the click was held into that frame or came and went just before it.
TEST_F(SimScriptTest, AMessageTakesTheClickLetGoOnTheFirstFrameItWaitsForOne) {
  const Bytes script = Cat({Msg({"ひとつめ"}), Msg({"ふたつめ"}), kEnd});
  // The frames until the first message waits for its click, without input.
  Scripts({{1, script}});
  ASSERT_EQ(Sim_Start(s_, 1, kNoDim), 0);
  int waits_on = 0;
  while (T()->state != SIM_STATE_CLICK && waits_on < 200) {
    Frame();
    ++waits_on;
  }
  ASSERT_EQ(T()->state, SIM_STATE_CLICK);
  ASSERT_GE(waits_on, 2);
  for (test::Click how : {test::Click::Held, test::Click::Tap}) {
    SCOPED_TRACE(test::click_name(how));
    TearDown();
    SetUp();
    Scripts({{1, script}});
    test::RealInput input;
    input.Install();
    auto step = [&] {
      input.Update();
      Task_RunAll();
    };
    ASSERT_EQ(Sim_Start(s_, 1, kNoDim), 0);
    for (int f = 0; f < waits_on - 2; ++f) step();
    input.Button(true);
    if (how == test::Click::Held) step();
    input.Button(false);
    if (how == test::Click::Tap) step();
    ASSERT_NE(T()->state, SIM_STATE_CLICK) << "the frame before it waits";
    step();
    EXPECT_EQ(T()->click_wait, 0) << "the click is taken";
    step();
    EXPECT_NE(T()->state, SIM_STATE_CLICK) << "the second message comes";
    input.Restore();
  }
}

// The demo's own map scripts, each started as the map's phase starts one (dimming
// first): every wait for the player (a pause between two lines, the end of a message)
// takes the first click let go in the first frame it takes input, once the text has
// finished typing, and no wait comes without a change on the screen. So a script ends
// after one click for each message and each pause between lines, each given in the
// frame that wait begins; the frames are found by playing the script again up to each
// new wait.
TEST_F(SimScriptTest, TheDemosMessagesTakeTheFirstClickOnceTheyHaveFinishedTyping) {
  std::vector<uint8_t> text;
  ASSERT_TRUE(archive_pair::read_whole(TALVIN_DEMO_MAP_SCRIPTS, &text));
  const std::string source(text.begin(), text.end());
  const script_asm::Result assembled =
      script_asm::assemble({{TALVIN_DEMO_MAP_SCRIPTS, source}}, script_asm::kSimArchive);
  ASSERT_TRUE(assembled.ok);
  // The waits of each script, counted in its source: a message's end, and a pause
  // after a line that another line of the message follows.
  std::map<int, int> messages;
  int current = -1;
  bool in_message = false, paused = false;
  for (size_t at = 0; at < source.size();) {
    size_t end = source.find('\n', at);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(at, end - at);
    at = end + 1;
    line = line.substr(0, line.find(';'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (line.rfind(".script ", 0) == 0) current = std::atoi(line.c_str() + 8);
    if (current < 0 || line.empty()) continue;
    if (!in_message) {
      in_message = line == "msg";
      paused = false;
    } else if (line == "end") {
      ++messages[current];
      in_message = false;
    } else {
      if (paused) ++messages[current];
      paused = line.size() >= 2 && line.substr(line.size() - 2) == "/p";
    }
  }
  ASSERT_FALSE(messages.empty());
  for (const auto& [script, count] : messages) {
    SCOPED_TRACE("map script " + std::to_string(script));
    std::vector<int> click_frames;  // the frame of each message's first wait
    bool done = false;
    while (!done && click_frames.size() <= static_cast<size_t>(count)) {
      TearDown();
      SetUp();
      std::vector<Bytes> entries(static_cast<size_t>(assembled.scripts.rbegin()->first) + 1);
      for (const auto& [n, bytes] : assembled.scripts)
        entries[static_cast<size_t>(n)] = test::scrambled(bytes);
      test::write_archive(gfx_->dir(), 7, test::build_archive(entries));
      test::RealInput input;
      input.Install();
      ASSERT_EQ(Sim_Start(s_, static_cast<int16_t>(script), 0), 0);
      bool found = false;
      int16_t before = T()->state;
      for (int f = 0; f < 2000 && !T()->done; ++f) {
        const bool click = std::find(click_frames.begin(), click_frames.end(), f) != click_frames.end();
        if (click) {
          // A tap just before the frame: its release is seen in that frame.
          input.Button(true);
          input.Button(false);
        }
        input.Update();
        Task_RunAll();
        if (T()->state == SIM_STATE_CLICK && before != SIM_STATE_CLICK && !click) {
          ASSERT_EQ(T()->click_wait, 1);
          click_frames.push_back(f);
          found = true;
          break;
        }
        before = T()->state;
      }
      input.Restore();
      if (!found) {
        done = T()->done != 0;
        ASSERT_TRUE(done) << "the script neither waited again nor ended";
      }
    }
    EXPECT_EQ(click_frames.size(), static_cast<size_t>(count)) << "one click a wait";
  }
}

TEST_F(SimScriptTest, PortraitFadesTakeTheirFramesAndNoneTakesLessThanOne) {
  struct Case {
    int command, frames;
    bool skip;
    int waited;  // frames the script waits after the command's own frame
    int alpha;
  } cases[] = {
      {10, 0, false, 1, 255}, {10, 1, false, 1, 255}, {10, 4, false, 4, 255},
      {10, 4, true, 1, 255},  {11, -3, false, 1, 0},  {11, 4, false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " frames " << c.frames << " skip "
                                    << c.skip);
    Scripts({{1, Cat({Cmd(5, {1, 3}), Cmd(8, {1}), Cmd(c.command, {1, c.frames}), kEnd})}});
    System_SetSkipMode(c.skip ? 1 : 0);
    Sim_Start(s_, 1, kNoDim);
    Frame(2);
    EXPECT_EQ(Panel(0).combine_mode, 3);
    EXPECT_EQ(FramesIn(SIM_STATE_WAIT), c.waited);
    EXPECT_EQ(Panel(0).alpha, c.alpha);
    EXPECT_TRUE(RunToEnd(5));
    Sim_TakeDone(s_);
  }
}

// Picture changes: the new picture is loaded and copied before the old one goes; an
// expression past the list, a picture that cannot be loaded and a slot other than 1
// and 2 leave the slot as it was. Characters without a table get the empty list,
// whose pictures are blank.
TEST_F(SimScriptTest, APortraitKeepsItsPictureUnlessTheNewOneIsCopied) {
  struct Case {
    const char* what;
    std::initializer_list<int> chara, pose;  // commands 5 and 6
    bool changes;
  } cases[] = {
      {"the next pose", {1, 3}, {1, 1}, true},
      {"another character", {1, 11}, {1, 0}, true},
      {"an expression past the list", {1, 3}, {1, 99}, false},
      {"a negative expression", {1, 3}, {1, -1}, false},
      {"a character outside 0..61 (the empty list, a blank picture)", {1, 70}, {1, 0}, true},
      {"a character without a table (the empty list)", {1, 1}, {1, 0}, true},
      {"a picture that cannot be loaded", {1, 4}, {1, 0}, false},
      {"slot 3", {3, 11}, {3, 0}, false},
      {"slot 0", {0, 11}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scripts(
        {{1, Cat({Cmd(5, {1, 3}), Cmd(6, {1, 0}), Cmd(5, c.chara), Cmd(6, c.pose), Cmd(30, {100}), kEnd})}});
    Sim_Start(s_, 1, kNoDim);
    Frame(2);
    ASSERT_EQ(T()->state, SIM_STATE_WAIT);
    const SimPortraitSlot& slot = T()->slots[0];
    const TextureRecord* panel = GetTexturePointer(static_cast<int16_t>(slot.vram_texture));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->restore_source, slot.picture_texture) << "the panel restores from the slot's picture";
    const TextureRecord* picture = GetTexturePointer(slot.picture_texture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->in_use, 1);
    EXPECT_EQ(picture->file_no != 3790, c.changes) << "picture " << picture->file_no;
    EXPECT_EQ(T()->slots[1].picture_texture,
              GetTexturePointer(static_cast<int16_t>(T()->slots[1].vram_texture))->restore_source)
        << "slot B untouched";
    EXPECT_EQ(Loaded(3790), !c.changes) << "the old picture goes once the new one has taken its place";
    Click();
    EXPECT_TRUE(RunToEnd(5));
    Sim_TakeDone(s_);
  }
}

TEST_F(SimScriptTest, JumpsChooseTheirScriptAndMarkEachScriptLeft) {
  const int n1 = -1;
  struct Case {
    const char* what;
    Bytes first;
    std::set<int> flags;
    int last_script;
    std::set<int> seen;
  } cases[] = {
      {"end", kEnd, {}, 1, {1}},
      {"jump to 3", Cmd(43, {3}), {}, 3, {1, 3}},
      {"jump to -1 ends", Cmd(43, {n1}), {}, 1, {1}},
      {"jump_if set", Cmd(47, {500, 3, 4}), {500}, 3, {1, 3}},
      {"jump_if clear", Cmd(47, {500, 3, 4}), {}, 4, {1, 4}},
      {"jump_if clear to -1 ends", Cmd(47, {500, 3, n1}), {}, 1, {1}},
      {"first flag -1 takes the default",
       Cmd(102, {n1, 501, 502, 503, 504, 505, 506, 4, 4, 4, 4, 4, 4, 4, 3}),
       {501},
       3,
       {1, 3}},
      {"the first set flag wins",
       Cmd(102, {500, 501, 502, 503, 504, 505, 506, 2, 3, 4, 2, 2, 2, 2, 2}),
       {502, 501},
       3,
       {1, 3}},
      {"a -1 flag ends the search",
       Cmd(102, {500, n1, 501, 0, 0, 0, 0, 2, 4, 4, 2, 2, 2, 2, 3}),
       {501},
       3,
       {1, 3}},
      {"no flag set", Cmd(102, {500, 501, 502, 503, 504, 505, 506, 2, 2, 2, 2, 2, 2, 2, 4}), {}, 4, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int s = 0; s < 6; ++s) System_SetSimScriptSeen(static_cast<int16_t>(s), 0);
    for (int f = 500; f < 507; ++f) System_ClearFlag(f);
    for (int f : c.flags) System_SetFlag(f);
    Scripts({{1, c.first}, {2, kEnd}, {3, kEnd}, {4, kEnd}});
    ASSERT_EQ(Sim_Start(s_, 1, kNoDim), 0);
    EXPECT_TRUE(RunToEnd(10));
    EXPECT_EQ(s_->sim_script_no, c.last_script);
    std::set<int> seen;
    for (int s = 0; s < 6; ++s)
      if (System_IsSimScriptSeen(static_cast<int16_t>(s))) seen.insert(s);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(Sim_TakeDone(s_), 1);
    EXPECT_EQ(Sim_TakeDone(s_), 0);
  }
}

TEST_F(SimScriptTest, AJumpKeepsThePortraitsAndTheEndHidesThem) {
  Scripts({{1, Cat({Cmd(5, {1, 3}), Cmd(6, {1, 0}), Cmd(8, {1}), Cmd(5, {2, 11}), Cmd(6, {2, 0}), Cmd(8, {2}),
                    Cmd(43, {2})})},
           {2, Cat({Cmd(30, {3}), kEnd})}});
  Sim_Start(s_, 1, kNoDim);
  Frame(4);  // the load, script 1, the load of script 2, then its wait
  ASSERT_EQ(s_->sim_script_no, 2);
  ASSERT_EQ(T()->state, SIM_STATE_WAIT);
  EXPECT_TRUE(Panel(0).visible);
  EXPECT_TRUE(Panel(1).visible);
  EXPECT_TRUE(RunToEnd(10));
  EXPECT_FALSE(Panel(0).visible);
  EXPECT_FALSE(Panel(1).visible);
  EXPECT_EQ(T()->state, SIM_STATE_IDLE);
}

TEST_F(SimScriptTest, TheFrameCommandSlidesOnlyWhenTheFrameIsElsewhere) {
  struct Case {
    int mode;
    bool up_before;
    bool slides;  // and the script waits for it
  } cases[] = {{1, false, true}, {1, true, false}, {2, true, true}, {2, false, false}, {3, true, false}};
  const Bytes wait = Cmd(30, {50});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " up " << c.up_before);
    Map_SetMessageReady(s_, c.up_before ? 1 : 0);
    Map_SetMessageFramePos(s_, 0, c.up_before ? SIM_FRAME_UP_Y : SIM_FRAME_DOWN_Y);
    Scripts({{1, Cat({Cmd(93, {c.mode}), wait, kEnd})}});
    Sim_Start(s_, 1, kNoDim);
    Frame(2);
    EXPECT_EQ(T()->offset, c.slides ? 5 : 5 + static_cast<int>(wait.size())) << "the wait runs at once";
    Frame(SIM_SLIDE_FRAMES);
    const bool up_after = c.slides ? !c.up_before : c.up_before;
    EXPECT_EQ(s_->message_ready, up_after ? 1 : 0);
    EXPECT_EQ(s_->frame_pos_y, up_after ? SIM_FRAME_UP_Y : SIM_FRAME_DOWN_Y);
    EXPECT_EQ(T()->state, SIM_STATE_WAIT) << "the wait of 50 frames";
    Click();
    EXPECT_TRUE(RunToEnd(5));
    Sim_TakeDone(s_);
  }
}

// Kept as they are: the alpha step clears the wait of another command, and the stop
// request stays set when a script never reaches a stop point.
TEST_F(SimScriptTest, TheAlphaStepEndsAnotherWaitAndTheStopRequestWaitsForAStopPoint) {
  Scripts({{1, Cat({Cmd(75, {1, 10, 1}), Cmd(30, {100}), kEnd})}});
  Sim_Start(s_, 1, kNoDim);
  EXPECT_TRUE(RunToEnd(6)) << "the 100-frame wait ends with the one-frame alpha step";
  Sim_TakeDone(s_);

  Scripts({{1, Cat({Cmd(30, {2}), Cmd(92), Cmd(30, {100}), kEnd})}, {2, Cat({Cmd(30, {2}), kEnd})}});
  for (int script : {2, 1}) {
    SCOPED_TRACE(script);
    Map_SetStopRequest(s_, 1);
    Sim_Start(s_, static_cast<int16_t>(script), kNoDim);
    EXPECT_TRUE(RunToEnd(10));
    Sim_TakeDone(s_);
    EXPECT_EQ(Map_GetStopRequest(s_), script == 2 ? 1 : 0);
  }
}

TEST_F(SimScriptTest, ScriptsTheInterpreterCannotFollowEndCleanly) {
  const std::string line60 = Repeat("あ", 60);
  struct Case {
    const char* what;
    Bytes script;  // empty: no entry
    const char* log;
    int lines, first_line_chars;  // the message shown, -1 none
  } cases[] = {
      {"no end", Cat({Cmd(8, {1}), Cmd(9, {1})}), "no end command", -1, 0},
      {"an opcode above 131", Cat({Cmd(8, {1}), Cmd(132)}), "above 131", -1, 0},
      {"a command cut off", Bytes{SCRIPT_MARK, 5, 0, 1, 0}, "cut off", -1, 0},
      {"a mark cut off", Bytes{SCRIPT_MARK, 5}, "no end command", -1, 0},
      {"a line past the end", Cat({Cmd(0), Text("おわらない")}), "past the end", -1, 0},
      {"a message without its end code", Cat({Cmd(0), Text("あ"), Code(3)}), "without its end code", -1, 0},
      {"a line over 100 bytes", Cat({Msg({line60}), kEnd}), "is cut at 100", 1, 50},
      {"four lines", Cat({Msg({"いち", "に", "さん", "よん"}), kEnd}), "after the third", 3, 2},
      {"a failed read", Bytes{}, "", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scripts({{0, kEnd}, {1, c.script}});
    System_SetSkipMode(1);
    MsgWin_ClearText();
    boxes_.clear();
    test::LogLines log;
    ASSERT_EQ(Sim_Start(s_, 1, kNoDim), 0);
    EXPECT_TRUE(RunToEnd(60));
    EXPECT_EQ(T()->state, SIM_STATE_IDLE);
    EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    EXPECT_EQ(boxes_.count() == 0, !c.script.empty());
    EXPECT_EQ(System_IsSimScriptSeen(1), c.lines > 0) << "only a script that reached its end is marked";
    if (c.lines > 0) {
      const MessageWindowTask* w = MsgWin_GetTask();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->shown.line_count, c.lines);
      EXPECT_EQ(w->shown.lines[0].count, c.first_line_chars);
    }
    System_SetSimScriptSeen(1, 0);
    Sim_TakeDone(s_);
  }
}

}  // namespace
