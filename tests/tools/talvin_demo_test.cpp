// talvin-demo as built: the install tree it writes is read back through the game's
// own readers (archives, scripts, pictures, Ogg sounds), and two runs give the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "adv/adv_layers.h"
#include "adv/ending/ending_parts.h"
#include "adv/script_format.h"
#include "battle/anime_format.h"
#include "battle/battle_scene.h"
#include "host/av/movie.h"
#include "host/os/sync.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "host/snd/mixer.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"
#include "platform/LibFileSystemTexture.h"
#include "platform/OggSound.h"
#include "screens/class_names/class_names.h"
#include "screens/extras/music_room_art.h"
#include "screens/skill/skill_widgets.h"
#include "screens/squad/squad_edit.h"
#include "screens/squad/status.h"
#include "sim/map_events.h"
#include "sim/map_roads.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tools/common/archive_pair.h"
#include "tools/demo/anime_scripts.h"
#include "tools/demo/battle_lines.h"
#include "tools/demo/cast.h"
#include "tools/demo/demo_build.h"
#include "tools/demo/pictures.h"
#include "tools/demo/tables.h"
#include "tools/script/script_asm.h"

namespace fs = std::filesystem;

namespace {

// The archives the data set holds and what each must have.
constexpr int kArchives[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The battle lines an attack or a skill says at its second step, after its opening
// line: the second of each pair in 19-22, 25-28, 199-202 and 205-208.
const std::set<int>& second_lines() {
  static const std::set<int> lines = {20, 22, 26, 28, 200, 202, 206, 208};
  return lines;
}

int run_demo(const std::string& out) {
  const std::string command = std::string("'") + TALVIN_DEMO_PATH + "' '" + out + "' >/dev/null";
  return std::system(command.c_str());
}

// The tree talvin-demo built once for the whole CTest run (the DemoRunTree fixture of
// tests/main), or null when the tests run by hand. Each test runs in a process of its
// own, and a build is minutes in a sanitizer build.
const char* prebuilt_tree() {
  const char* tree = std::getenv("TALVIN_TEST_DEMO_TREE");
  return tree && *tree ? tree : nullptr;
}

// One build shared by the tests that only read it: a copy of the prebuilt tree where
// there is one.
class DemoTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    if (const char* prebuilt = prebuilt_tree()) {
      std::error_code error;
      fs::copy(prebuilt, dir_->path(), fs::copy_options::recursive, error);
      status_ = !error && fs::exists(fs::path(dir_->path()) / "DATA") ? 0 : -1;
      return;
    }
    status_ = run_demo(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0) << "talvin-demo failed or its tree did not copy"; }

  static std::string root() { return dir_->path(); }
  static archive_pair::Opened open(int archive) {
    std::string error;
    const auto paths = archive_pair::paths_for(root() + "/DATA", archive);
    auto opened = archive_pair::open(*paths, &error);
    EXPECT_TRUE(opened) << error;
    return opened ? *opened : archive_pair::Opened{};
  }
  // Entry numbers with data.
  static std::vector<int> filled(int archive) {
    const archive_pair::Opened a = open(archive);
    std::vector<int> out;
    for (uint32_t n = 0; n < a.count; ++n) {
      std::string error;
      const auto e = archive_pair::entry_of(a, n, &error);
      if (e && e->size > 0) out.push_back(static_cast<int>(n));
    }
    return out;
  }

  static test::TempDir* dir_;
  static int status_;
};
test::TempDir* DemoTree::dir_ = nullptr;
int DemoTree::status_ = -1;

TEST_F(DemoTree, EveryArchiveEntryReadsThroughTheGameReader) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  for (int archive : kArchives) {
    char index[32], data[32];
    std::snprintf(index, sizeof index, "DATA\\data%02d.dll", archive);
    std::snprintf(data, sizeof data, "DATA\\data%02d.gd", archive);
    const std::vector<int> entries = filled(archive);
    EXPECT_FALSE(entries.empty()) << "archive " << archive;
    for (int n : entries) {
      LibFileSystem::Block block;
      EXPECT_GT(LibFileSystem::ReadEntry(data, index, n, &block), 0u)
          << "archive " << archive << " entry " << n;
    }
  }
  EXPECT_TRUE(boxes->boxes().empty());
  // The voice archive is what the start-up looks for to find the install folder.
  EXPECT_TRUE(fs::is_regular_file(root() + "/DATA/data04.gd"));
  EXPECT_TRUE(fs::is_directory(root() + "/DATA"));
}

// The opcodes of one script and the scripts it can jump to.
struct ScriptWalk {
  std::vector<uint16_t> opcodes;
  std::vector<std::vector<uint16_t>> operands;
  std::set<int> targets;
  std::vector<bool> narration;  // by command: a message whose first line opens with no 「
  ScriptFault fault = ScriptFault::None;
};

ScriptWalk walk(const uint8_t* bytes, uint32_t size, int opcode_count = SCRIPT_OPCODE_COUNT) {
  ScriptWalk w;
  ScriptCursor cursor(bytes, size);
  while (!cursor.AtEnd()) {
    uint16_t op = 0;
    const uint8_t* operands = nullptr;
    w.fault = ScriptReadCommand(cursor, opcode_count, &op, &operands);
    if (w.fault != ScriptFault::None) return w;
    std::vector<uint16_t> values;
    for (int i = 0; i < SCRIPT_ARG_COUNT[op]; ++i) values.push_back(ScriptOperandU16(operands, i));
    bool narration = false;
    if (op == SCRIPT_OP_MESSAGE) {
      ScriptMessage m;
      w.fault = ScriptReadMessage(cursor, &m);
      // 「 in CP932.
      narration = w.fault == ScriptFault::None && !(m.count > 0 && m.lines[0].bytes >= 2 &&
                                                    m.lines[0].text[0] == 0x81 && m.lines[0].text[1] == 0x75);
    } else if (op == SCRIPT_OP_CHOICE) {
      ScriptChoices c;
      w.fault = ScriptReadChoices(cursor, &c);
      values.push_back(static_cast<uint16_t>(c.count));
    }
    if (w.fault != ScriptFault::None) return w;
    if (op == 43) w.targets.insert(values[0]);
    if (op == 44) w.targets.insert(values.begin(), values.end());
    if (op == 47) w.targets.insert({values[1], values[2]});
    w.opcodes.push_back(op);
    w.operands.push_back(values);
    w.narration.push_back(narration);
  }
  return w;
}

TEST_F(DemoTree, OpeningScenarioParsesAndReachesEveryFeature) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  // Every script reachable from script 1 loads and parses to its end.
  std::map<int, ScriptWalk> scripts;
  std::vector<int> queue = {1};
  while (!queue.empty()) {
    const int n = queue.back();
    queue.pop_back();
    if (scripts.count(n)) continue;
    LibFileSystem::Block block;
    const uint32_t size = LibFileSystem::ReadAdvScript(n, &block);
    ASSERT_GT(size, 0u) << "script " << n;
    ScriptWalk w = walk(block.get(), size);
    ASSERT_EQ(w.fault, ScriptFault::None) << "script " << n << ": " << ScriptFaultText(w.fault);
    ASSERT_FALSE(w.opcodes.empty());
    const uint16_t last = w.opcodes.back();
    EXPECT_TRUE(last == SCRIPT_OP_END || last == 43 || last == 44 || last == 47) << "script " << n;
    for (int t : w.targets) queue.push_back(t);
    scripts.emplace(n, std::move(w));
  }
  EXPECT_TRUE(boxes->boxes().empty());

  const ScriptWalk& opening = scripts.at(1);
  // A voice right before a message, and a two-way choice followed by a jump by choice
  // to two different scripts.
  bool voiced = false;
  for (size_t i = 0; i + 1 < opening.opcodes.size(); ++i)
    voiced |= opening.opcodes[i] == 72 && opening.opcodes[i + 1] == SCRIPT_OP_MESSAGE;
  EXPECT_TRUE(voiced);
  size_t choice = 0;
  while (choice < opening.opcodes.size() && opening.opcodes[choice] != SCRIPT_OP_CHOICE) ++choice;
  ASSERT_LT(choice + 1, opening.opcodes.size());
  EXPECT_EQ(opening.operands[choice][0], 2);
  ASSERT_EQ(opening.opcodes[choice + 1], 44);
  const int branch_a = opening.operands[choice + 1][0], branch_b = opening.operands[choice + 1][1];
  ASSERT_NE(branch_a, branch_b);

  // Each branch sets a flag of its own and both go to one common script, which
  // tests a branch's flag.
  auto set_flags = [&](int n) {
    std::set<int> flags;
    const ScriptWalk& w = scripts.at(n);
    for (size_t i = 0; i < w.opcodes.size(); ++i)
      if (w.opcodes[i] == 46 && w.operands[i][1] != 0) flags.insert(w.operands[i][0]);
    return flags;
  };
  const std::set<int> flags_a = set_flags(branch_a), flags_b = set_flags(branch_b);
  ASSERT_EQ(flags_a.size(), 1u);
  ASSERT_EQ(flags_b.size(), 1u);
  EXPECT_NE(*flags_a.begin(), *flags_b.begin());
  ASSERT_EQ(scripts.at(branch_a).targets, scripts.at(branch_b).targets);
  const int common = *scripts.at(branch_a).targets.begin();
  const ScriptWalk& c = scripts.at(common);
  ASSERT_EQ(c.opcodes.back(), 47);
  const auto& test = c.operands.back();
  EXPECT_TRUE(test[0] == *flags_a.begin() || test[0] == *flags_b.begin());
  EXPECT_NE(test[1], test[2]);
  // The two outcomes show different messages.
  EXPECT_NE(
      std::count(scripts.at(test[1]).opcodes.begin(), scripts.at(test[1]).opcodes.end(), SCRIPT_OP_MESSAGE),
      0);
  EXPECT_NE(
      std::count(scripts.at(test[2]).opcodes.begin(), scripts.at(test[2]).opcodes.end(), SCRIPT_OP_MESSAGE),
      0);

  // Over the whole scenario: two different music pieces, a wait and the end.
  std::set<int> music;
  int waits = 0, ends = 0, messages = 0;
  for (const auto& [n, w] : scripts)
    for (size_t i = 0; i < w.opcodes.size(); ++i) {
      if (w.opcodes[i] == 21) music.insert(w.operands[i][0]);
      waits += w.opcodes[i] == 30;
      ends += w.opcodes[i] == SCRIPT_OP_END;
      messages += w.opcodes[i] == SCRIPT_OP_MESSAGE;
    }
  EXPECT_EQ(music.size(), 2u);
  EXPECT_GE(waits, 1);
  EXPECT_GE(ends, 1);
  EXPECT_GE(messages, 6);
}

// A narrator's line stands under no name: every story script hides the name plate
// (command 16) before a message that is no one's speech, wherever a plate may still
// show, from the script's start (a jump may come from a scene with a speaker) or from
// a plate shown (command 15).
TEST_F(DemoTree, NarrationStandsUnderNoNamePlate) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  int narrations = 0;
  for (int n : filled(5)) {
    LibFileSystem::Block block;
    const uint32_t size = LibFileSystem::ReadAdvScript(n, &block);
    ASSERT_GT(size, 0u) << "script " << n;
    const ScriptWalk w = walk(block.get(), size);
    ASSERT_EQ(w.fault, ScriptFault::None) << "script " << n;
    bool plate = true;
    for (size_t i = 0; i < w.opcodes.size(); ++i) {
      if (w.opcodes[i] == 15) plate = true;
      if (w.opcodes[i] == 16) plate = false;
      if (!w.narration[i]) continue;
      ++narrations;
      EXPECT_FALSE(plate) << "script " << n << ", command " << i << ": a narration under a name plate";
    }
  }
  EXPECT_GE(narrations, 10);
  EXPECT_TRUE(boxes->boxes().empty());
}

// The map scripts of stage 0: each reads, runs to its end command, and plays only
// sounds the archives hold; the briefing brings both portraits and opens the first
// lines of building and training. Any of the 100 voices a map message may pick exists.
TEST_F(DemoTree, TheMapScriptsOfStageZeroReadAndEndAndTheirSoundsExist) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  const std::vector<int> se_entries = filled(3);
  for (int n : {1, 2, 3, 5, 6, 8, 9}) {
    SCOPED_TRACE(n);
    LibFileSystem::Block block;
    const uint32_t size = LibFileSystem::ReadSimScript(n, &block);
    ASSERT_GT(size, 0u);
    const ScriptWalk w = walk(block.get(), size, SIM_OPCODE_COUNT);
    ASSERT_EQ(w.fault, ScriptFault::None) << ScriptFaultText(w.fault);
    ASSERT_FALSE(w.opcodes.empty());
    EXPECT_EQ(w.opcodes.back(), SCRIPT_OP_END);
    EXPECT_NE(std::find(w.opcodes.begin(), w.opcodes.end(), SCRIPT_OP_MESSAGE), w.opcodes.end());
    for (size_t i = 0; i < w.opcodes.size(); ++i)
      if (w.opcodes[i] == 22) {
        EXPECT_NE(std::find(se_entries.begin(), se_entries.end(), SE_TABLE[w.operands[i][0]]),
                  se_entries.end())
            << "sound effect " << w.operands[i][0];
      }
    if (n != 1) continue;
    std::set<int> charas, facilities, training;
    for (size_t i = 0; i < w.opcodes.size(); ++i) {
      if (w.opcodes[i] == 5) charas.insert(w.operands[i][1]);
      if (w.opcodes[i] == 126) facilities.insert(w.operands[i][0]);
      if (w.opcodes[i] == 127) training.insert(w.operands[i][0]);
    }
    EXPECT_EQ(charas, (std::set<int>{3, 11})) << "Erin and Gard, by their cast numbers";
    EXPECT_EQ(facilities, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(training, (std::set<int>{1, 2}));
  }
  const std::vector<int> voices = filled(4);
  for (int v = 0; v < 100; ++v)
    EXPECT_NE(std::find(voices.begin(), voices.end(), v), voices.end()) << "voice " << v;
  EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(DemoTree, PicturesDecodeAtTheSizesTheirCallersUse) {
  test::GfxRig rig;
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  // The scene start copies the system pictures into textures of fixed sizes; a
  // picture of another size shows the copy failure.
  test::RestartGraphics();
  EXPECT_TRUE(boxes->boxes().empty());

  // Sizes the game's callers assume, independent of the tool's own table.
  struct Expect {
    int first, last;
    uint16_t width, height;
  };
  const Expect expected[] = {
      {18, 18, 1024, 1024},     {20, 20, 1024, 1024},     {23, 23, 1024, 1024},   {262, 262, 1024, 1024},
      {3790, 3791, 512, 512},   {6188, 6188, 32, 32},     {24599, 24599, 64, 64}, {184, 184, 256, 256},
      {25006, 25006, 128, 128}, {25012, 25012, 32, 32},   {24597, 24597, 32, 32}, {315, 315, 64, 48},
      {25042, 25042, 64, 64},   {25041, 25041, 256, 256}, {8776, 8776, 256, 64},  {8924, 8940, 32, 32},
  };
  // The map's tiles are copied into 256 x 240 textures; its sheets and sprites.
  const Expect map_pictures[] = {
      {9571, 9642, 256, 240}, {9643, 9643, 256, 256}, {6063, 6063, 256, 256}, {9645, 9647, 32, 32},
      {9698, 9706, 32, 32},   {10351, 10351, 64, 64}, {24596, 24596, 32, 64}, {6189, 6196, 32, 32},
  };
  std::vector<Expect> sizes(std::begin(expected), std::end(expected));
  sizes.insert(sizes.end(), std::begin(map_pictures), std::end(map_pictures));
  for (const Expect& e : sizes)
    for (int n = e.first; n <= e.last; ++n) {
      const int16_t t = Texture_LoadFile(static_cast<int16_t>(n), -1);
      ASSERT_GE(t, 0) << "picture " << n;
      EXPECT_EQ(Texture_GetWidth(t), e.width) << "picture " << n;
      EXPECT_EQ(Texture_GetHeight(t), e.height) << "picture " << n;
      Texture_Release(t);
    }
  // Item textures get square VRAM copies of the picture's width, so the pictures
  // windows take as item textures must be square: the choice frame and the dialog's
  // questions, which the dialog hands to one slot, so they also share 221's size.
  const int16_t frame = Texture_LoadFile(25013, -1);
  ASSERT_GE(frame, 0);
  EXPECT_EQ(Texture_GetWidth(frame), Texture_GetHeight(frame));
  EXPECT_GE(Texture_GetWidth(frame), 204);
  Texture_Release(frame);
  const int16_t first = Texture_LoadFile(221, -1);
  ASSERT_GE(first, 0);
  EXPECT_EQ(Texture_GetWidth(first), Texture_GetHeight(first));
  EXPECT_GE(Texture_GetWidth(first), 256);
  for (int n : {222, 223, 224, 225, 226, 216, 217, 228, 230, 231, 229, 232}) {
    const int16_t t = Texture_LoadFile(static_cast<int16_t>(n), -1);
    ASSERT_GE(t, 0) << "picture " << n;
    EXPECT_EQ(Texture_GetWidth(t), Texture_GetWidth(first)) << "picture " << n;
    EXPECT_EQ(Texture_GetHeight(t), Texture_GetHeight(first)) << "picture " << n;
    Texture_Release(t);
  }
  // And every picture of the tool's table is in the archive at its listed size.
  for (const demo::PictureSpec& p : demo::demo_pictures()) {
    host::gfx::ImageInfo info;
    host::gfx::Texture* t = LibFileSystem::LoadTexture(p.number, &info, host::gfx::Pool::SystemMem,
                                                       static_cast<host::gfx::Format>(21));
    ASSERT_NE(t, nullptr) << "picture " << p.number;
    EXPECT_EQ(info.width, p.width) << "picture " << p.number;
    EXPECT_EQ(info.height, p.height) << "picture " << p.number;
    t->release();
  }
  EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(DemoTree, SoundsOpenThroughTheGameOggReader) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  for (int archive : {2, 3, 4, 10}) {
    char index[32], data[32];
    std::snprintf(index, sizeof index, "DATA\\data%02d.dll", archive);
    std::snprintf(data, sizeof data, "DATA\\data%02d.gd", archive);
    for (int n : filled(archive)) {
      LibFileSystem::ArchiveIndexEntry e;
      ASSERT_EQ(LibFileSystem::GetFileOffset(&e, index, n), 0);
      COggReader reader;
      host::snd::WaveFormat format{};
      ASSERT_EQ(reader.OpenRange(data, e.offset, e.size, &format), 0)
          << "archive " << archive << " entry " << n;
      EXPECT_TRUE(format.channels == 1 || format.channels == 2);
      EXPECT_EQ(format.samples_per_sec, 44100u);
      const uint32_t frames = reader.DecodedSize() / (2u * format.channels);
      EXPECT_GT(frames, 0u);
      if (archive == 2) {
        // A looping piece goes back to its loop start: that sample must lie inside it,
        // with a body of at least a second after it.
        ASSERT_LT(n, BGM_LOOP_TABLE_MAX);
        EXPECT_GT(frames, BGM_LOOP_TABLE[n] + 44100u) << "music " << n;
        EXPECT_EQ(reader.SeekPcm(BGM_LOOP_TABLE[n]), 0);
      }
      // Decodes to its end without a decoder error.
      std::vector<char> buffer(4096);
      long got = 0, total = 0;
      while ((got = reader.Read(buffer.data(), static_cast<int>(buffer.size()))) > 0) total += got;
      EXPECT_EQ(got, 0);
      EXPECT_GT(total, 0);
      reader.Close();
    }
  }
  // The sound effects the interface plays are where the game's table looks for them.
  const std::vector<int> effects = filled(3);
  for (int se : {236, 237, 238, 254, 255})
    EXPECT_NE(std::find(effects.begin(), effects.end(), SE_TABLE[se]), effects.end()) << "SE " << se;
  EXPECT_TRUE(boxes->boxes().empty());
}

// A music piece decoded whole as a mono line (the channels averaged), or empty.
std::vector<float> decode_music(int bgm, uint32_t* rate) {
  LibFileSystem::ArchiveIndexEntry e;
  if (LibFileSystem::GetFileOffset(&e, "DATA\\data02.dll", bgm) != 0) return {};
  COggReader reader;
  host::snd::WaveFormat format{};
  if (reader.OpenRange("DATA\\data02.gd", e.offset, e.size, &format) != 0) return {};
  *rate = format.samples_per_sec;
  const int channels = format.channels;
  std::vector<float> out;
  std::vector<int16_t> buffer(8192);
  long got = 0;
  while ((got = reader.Read(buffer.data(), static_cast<int>(buffer.size() * 2))) > 0)
    for (long i = 0; i + channels <= got / 2; i += channels) {
      float v = 0;
      for (int c = 0; c < channels; ++c) v += buffer[i + c];
      out.push_back(v / channels);
    }
  return got == 0 ? out : std::vector<float>{};
}

// How alike two stretches are: their normalised correlation, 1 for the same sound.
double likeness(const std::vector<float>& a, size_t from_a, const std::vector<float>& b, size_t from_b,
                size_t frames) {
  frames = std::min({frames, a.size() - from_a, b.size() - from_b});
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double x = a[from_a + i], y = b[from_b + i];
    ab += x * y, aa += x * x, bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

// The music room plays a piece from its start: every music number sounds from its first
// second, through its intro and into its loop, with no second that falls silent; and
// each is a tune of its own, in its opening seconds and in its loop alike.
TEST_F(DemoTree, EveryMusicNumberSoundsFromItsFirstSecondAndIsATuneOfItsOwn) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  const std::vector<int> stored = filled(2);
  for (int16_t bgm : MUSIC_TRACK_TABLE)
    EXPECT_NE(std::find(stored.begin(), stored.end(), bgm), stored.end()) << "the room lists music " << bgm;
  // A level well under any bar of the pieces (their quietest second, early in an
  // intro, is above 2,500) and well over one plucked note's tail or the decoder's
  // noise (full scale is 32,767).
  constexpr double kFloor = 1000;
  // The same tune gives a likeness near 1, also under another intro; two tunes that
  // share a key and a chord stay near a half.
  constexpr double kAlike = 0.7;
  constexpr uint32_t kCompared = 3;  // seconds of each piece held against the others
  struct Piece {
    int bgm;
    std::vector<float> pcm;
  };
  std::vector<Piece> pieces;
  for (int bgm : stored) {
    if (bgm == ENDING_BGM) continue;  // played once over the ending; a test of its own
    uint32_t rate = 0;
    Piece p{bgm, decode_music(bgm, &rate)};
    ASSERT_FALSE(p.pcm.empty()) << "music " << bgm;
    ASSERT_EQ(rate, 44100u);
    const uint32_t loop = BGM_LOOP_TABLE[bgm];
    ASSERT_GT(p.pcm.size(), loop + rate) << "music " << bgm;
    for (size_t s = 0; (s + 1) * rate <= p.pcm.size(); ++s) {
      double sum = 0;
      for (size_t i = s * rate; i < (s + 1) * rate; ++i) sum += static_cast<double>(p.pcm[i]) * p.pcm[i];
      EXPECT_GT(std::sqrt(sum / rate), kFloor)
          << "music " << bgm << ", second " << s << (s * rate < loop ? " (intro)" : " (loop)");
    }
    pieces.push_back(std::move(p));
  }
  const size_t frames = size_t{kCompared} * 44100;
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece &a = pieces[i], &b = pieces[j];
      EXPECT_LT(likeness(a.pcm, 0, b.pcm, 0, frames), kAlike) << "music " << a.bgm << " and " << b.bgm;
      EXPECT_LT(likeness(a.pcm, BGM_LOOP_TABLE[a.bgm], b.pcm, BGM_LOOP_TABLE[b.bgm], frames), kAlike)
          << "the loops of music " << a.bgm << " and " << b.bgm;
    }
  EXPECT_TRUE(boxes->boxes().empty());
}

// The opening movie plays through the game's path: the size of the movie texture, one
// frame per game frame, a few seconds with sound, and a picture that moves.
// The ending plays music 21 once over its whole timeline: the piece must last as long
// as the sequence, sound all through it, and close as the sequence hands back.
TEST_F(DemoTree, TheEndingsMusicLastsTheEndingAndClosesWithIt) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  LibFileSystem::ArchiveIndexEntry e;
  ASSERT_EQ(LibFileSystem::GetFileOffset(&e, "DATA\\data02.dll", ENDING_BGM), 0);
  COggReader reader;
  host::snd::WaveFormat format{};
  ASSERT_EQ(reader.OpenRange("DATA\\data02.gd", e.offset, e.size, &format), 0);
  EXPECT_EQ(BGM_LOOP_TABLE[ENDING_BGM], 0u);
  const uint32_t rate = format.samples_per_sec, channels = format.channels;
  // The sequence ends where its last row (the exit) starts: 334 s.
  const uint64_t ending_frames = uint64_t{334} * rate;
  std::vector<double> window_sums;  // the squares of each ten seconds
  std::vector<int16_t> tail;        // the last half second
  std::vector<int16_t> buffer(8192);
  uint64_t frame = 0;
  long got = 0;
  while ((got = reader.Read(buffer.data(), static_cast<int>(buffer.size() * 2))) > 0) {
    for (long i = 0; i < got / 2; ++i) {
      const uint64_t f = frame + static_cast<uint64_t>(i) / channels;
      const size_t w = static_cast<size_t>(f / (10 * rate));
      if (w >= window_sums.size()) window_sums.resize(w + 1, 0.0);
      window_sums[w] += static_cast<double>(buffer[i]) * buffer[i];
      if (f + rate / 2 >= ending_frames) tail.push_back(buffer[i]);
    }
    frame += static_cast<uint64_t>(got) / 2 / channels;
  }
  EXPECT_EQ(got, 0);
  reader.Close();
  // Within a tenth of a second of the ending's length.
  EXPECT_NEAR(static_cast<double>(frame), static_cast<double>(ending_frames), rate / 10.0);
  // No silent stretch: every whole ten seconds has a level of its own.
  for (size_t w = 0; w + 1 < window_sums.size(); ++w)
    EXPECT_GT(std::sqrt(window_sums[w] / (10.0 * rate * channels)), 800.0) << "seconds " << w * 10;
  // The close: its last half second fades to silence.
  ASSERT_FALSE(tail.empty());
  double tail_sum = 0;
  for (int16_t v : tail) tail_sum += static_cast<double>(v) * v;
  EXPECT_LT(std::sqrt(tail_sum / tail.size()), 600.0);
  EXPECT_LT(std::abs(tail.back()), 200);
  EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(DemoTree, TheOpeningMovieOpensWhereTheGameLooksAndMoves) {
  test::ScopedCwd cwd(root());
  host::time::FakeClock clock(0);
  host::time::set_clock(&clock);
  host::av::OpenOptions options;
  host::snd::Mixer mixer;
  options.mixer = &mixer;
  host::av::OpenResult result = host::av::OpenResult::Unreadable;
  auto movie = host::av::MovieStream::open_file("data\\talvin_op.mpg", options, &result);
  ASSERT_EQ(result, host::av::OpenResult::Ok);
  EXPECT_EQ(movie->width(), 640u);
  EXPECT_EQ(movie->height(), 480u);
  EXPECT_TRUE(movie->has_audio());
  EXPECT_NEAR(static_cast<double>(movie->duration()) / host::av::kUnitsPerSecond, 6.0, 0.1);
  movie->set_running(true);
  std::vector<std::vector<uint8_t>> frames;
  for (int second = 0; second < 3; ++second) {
    std::vector<int16_t> sound(44100 * 2);
    if (second > 0) mixer.mix(sound.data(), 44100);
    host::sync::Event done(host::sync::Event::Reset::Manual);
    ASSERT_EQ(movie->request_frame(&done), host::av::Request::Pending);
    ASSERT_TRUE(done.wait(5000));
    host::av::FrameLock f;
    ASSERT_TRUE(movie->lock_frame(&f));
    frames.emplace_back(f.bits, f.bits + static_cast<size_t>(f.pitch) * f.height);
    movie->unlock_frame();
    if (second > 0) {
      EXPECT_TRUE(frames[second] != frames[second - 1]) << "second " << second;
    }
  }
  host::time::set_clock(nullptr);
}

std::vector<std::string> g_level0;
void RecordLevel0(int level, const char* text) {
  if (level == 0) g_level0.emplace_back(text);
}

// The tables load as the start-up loads them, and every difficulty's new-game build
// of the characters, the map points of every variant and the enemy squads of the
// templates read whole records that name only what the tables hold.
TEST_F(DemoTree, TheTablesLoadAndBuildTheDemoCharactersAtEveryDifficulty) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  g_level0.clear();
  CAppLog::SetObserver(RecordLevel0);
  SeityouTableDataFile_Init();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) EXPECT_EQ(System_OpenDataFile(slot), 0) << slot;
  Chara_LoadSkillTable();
  Chara_LoadSkillLists();
  for (int t = 1; t <= GROWTH_TABLE_MAX; ++t) EXPECT_GE(System_GetGrowthRowCount(t), GROWTH_CLASS_ROWS) << t;
  for (int16_t d = 0; d < DIFFICULTY_MAX; ++d) {
    SCOPED_TRACE(d);
    g_System.saved.difficulty = d;
    Chara_ResetAll();
    World_LoadStageTable();
    World_LoadFacilityTypes();
    World_LoadTrainingLines();
    for (int16_t v = 0; v < MAP_VARIANT_MAX; ++v) {
      g_System.saved.map_variant = v;
      World_LoadPointRecords(v);
      EXPECT_NE(g_PointRecords[1].x, 0) << "variant " << v;
    }
    for (int16_t c : {1, 2, 3, 4, 27, 28, 29}) {
      EXPECT_GT(Chara_GetLevel(c), 0) << c;
      EXPECT_GT(Chara_GetMaxHp(c), 0) << c;
      EXPECT_GE(Chara_GetActiveSkill(c, 0), 1) << c;
      EXPECT_GT(Chara_GetActiveSkillUses(c, 0), 0) << c;
    }
    EXPECT_EQ(Chara_GetSlotSkill(1, 0, 0), 1) << "the hero's first skill";
    EXPECT_EQ(Chara_IsBoss(29), 1);
    const int16_t squad = Squad_CreateEnemy(2);
    EXPECT_EQ(squad, PLAYER_SQUAD_MAX);
    EXPECT_EQ(Squad_CountMembers(squad), 3);
    EXPECT_GT(Squad_GetTemplateWorth(2), 0);
    EXPECT_EQ(Squad_IsOutOfAttacks(squad), 0);
  }
  Chara_ReadAllBaseRecords();
  CAppLog::SetObserver(nullptr);
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_CloseDataFile(slot);
  SeityouTableDataFile_Release();
  EXPECT_TRUE(boxes->boxes().empty());
  EXPECT_TRUE(g_level0.empty()) << g_level0.front();
}

// The characters the demo's data brings on: those its story and map scripts (as
// stored, through the game's script readers) and its event lists enlist, put into
// squads or battles, and show; and the members of the enemy squads they bring on.
struct DemoCast {
  std::set<int16_t> party, enemies, shown;
};

void CastOfTheData(const std::function<archive_pair::Opened(int)>& open_archive, DemoCast& cast) {
  const auto op = [](const char* name) { return *script_asm::opcode_of(name); };
  const int join = op("chara_join"), member = op("squad_member"), unit = op("battle_unit");
  const int slot_chara = op("slot_chara"), status = op("to_status"), battle = op("scripted_battle");
  std::set<int16_t> templates;
  for (const auto& [archive, opcodes] : {std::pair{5, SCRIPT_OPCODE_COUNT}, std::pair{7, SIM_OPCODE_COUNT}}) {
    const archive_pair::Opened a = open_archive(archive);
    for (uint32_t n = 0; n < a.count; ++n) {
      std::string error;
      auto bytes = archive_pair::read_entry(a, n, &error);
      if (!bytes || bytes->empty()) continue;
      ScriptScramble(bytes->data(), bytes->size());
      ScriptCursor cursor(bytes->data(), static_cast<uint32_t>(bytes->size()));
      while (!cursor.AtEnd()) {
        uint16_t code = 0;
        const uint8_t* ops = nullptr;
        ASSERT_EQ(ScriptReadCommand(cursor, opcodes, &code, &ops), ScriptFault::None)
            << "archive " << archive << " script " << n;
        if (code == SCRIPT_OP_MESSAGE) {
          ScriptMessage m;
          ASSERT_EQ(ScriptReadMessage(cursor, &m), ScriptFault::None) << n;
        } else if (code == SCRIPT_OP_CHOICE) {
          ScriptChoices c;
          ASSERT_EQ(ScriptReadChoices(cursor, &c), ScriptFault::None) << n;
        } else if (code == join || code == status) {
          cast.party.insert(ScriptOperandS16(ops, 0));
        } else if (code == member) {
          cast.party.insert(ScriptOperandS16(ops, 2));
        } else if (code == unit) {
          (ScriptOperandS16(ops, 0) < 3 ? cast.party : cast.enemies).insert(ScriptOperandS16(ops, 1));
        } else if (code == battle) {
          templates.insert(ScriptOperandS16(ops, 1));
        } else if (code == slot_chara) {
          cast.shown.insert(ScriptOperandS16(ops, 1));
        }
      }
    }
  }
  // The event lists: an enlisted character (action 7) and a squad of a template that
  // comes into view (action 2).
  const archive_pair::Opened events = open_archive(9);
  for (uint32_t n = 0; n < events.count; ++n) {
    std::string error;
    const auto bytes = archive_pair::read_entry(events, n, &error);
    if (!bytes || bytes->size() < 4) continue;
    std::vector<MapEventRecord> records(MAP_EVENT_RECORD_MAX);
    const int16_t count = MapEvent_DecodeList(bytes->data() + 4, bytes->size() - 4, records.data());
    for (int16_t r = 0; r < count; ++r)
      for (int k = 2; k < 4; ++k) {
        const MapEventClause& c = records[static_cast<size_t>(r)].clause[k];
        if (c.op == 7) cast.party.insert(static_cast<int16_t>(c.a1));
        if (c.op == 2) templates.insert(static_cast<int16_t>(c.a1));
      }
  }
  for (int16_t t : templates) {
    SquadTemplate squad{};
    Squad_ReadTemplate(t, &squad);
    for (int16_t m : squad.member)
      if (m > 0) cast.enemies.insert(m);
  }
  for (int16_t c : {int16_t{0}, int16_t{-1}}) cast.party.erase(c), cast.shown.erase(c);
}

// Every character the data brings on has its rows in every table the game reads for
// it, at every difficulty: its class record (skill list, growth table), its base
// record (level, skills and their uses, HUD face), its skill list's entries, its
// plate on the battle HUD's sheet, its battle lines, its battle sprite set's
// animation row, a place in the cast (the pictures of every screen, checked above);
// a character a story scene shows has its portraits and name plate.
TEST_F(DemoTree, EveryCharacterTheScriptsAndEventListsBringOnHasItsRows) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  SeityouTableDataFile_Init();
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) ASSERT_EQ(System_OpenDataFile(slot), 0) << slot;
  Chara_LoadSkillTable();
  Chara_LoadSkillLists();
  Battle_FillAnimRows();
  DemoCast cast;
  CastOfTheData([](int archive) { return open(archive); }, cast);
  ASSERT_FALSE(HasFatalFailure());
  // The story's party, the character who joins on stage 0 and the squad that marches
  // on the first base are among them.
  for (int16_t c : {3, 5, 7, 14}) EXPECT_EQ(cast.party.count(c), 1u) << c;
  for (int16_t c : {100, 101, 200, 205}) EXPECT_EQ(cast.enemies.count(c), 1u) << c;
  EXPECT_EQ(cast.shown.count(11), 1u);
  const std::vector<int16_t> plates = demo::demo_characters();
  // The pictures each animation script of archive 06 sets on a sprite.
  std::map<int16_t, std::set<int>> shown_by_script;
  const archive_pair::Opened anime = open(6);
  for (uint32_t n = 0; n < anime.count; ++n) {
    std::string error;
    const auto bytes = archive_pair::read_entry(anime, n, &error);
    if (!bytes || bytes->empty()) continue;
    const std::unique_ptr<AnimeScript> script = Anime_ParseScript(bytes->data(), bytes->size());
    ASSERT_NE(script, nullptr) << n;
    std::set<int>& shown = shown_by_script[static_cast<int16_t>(n)];
    for (int k = 0; k < script->count; ++k)
      if (script->commands[k].cmd == ANIME_CMD_PICTURE) shown.insert(script->commands[k].a1);
  }
  std::map<int16_t, std::set<demo::CastLook>> callings;
  std::set<int16_t> party_cells;
  for (int16_t d = 0; d < DIFFICULTY_MAX; ++d) {
    SCOPED_TRACE(d);
    g_System.saved.difficulty = d;
    Chara_ResetAll();
    for (const std::set<int16_t>* group : {&cast.party, &cast.enemies})
      for (int16_t c : *group) {
        SCOPED_TRACE(c);
        EXPECT_GT(Chara_GetLevel(c), 0);
        EXPECT_GT(Chara_GetMaxHp(c), 0) << "a growth row";
        EXPECT_GE(Chara_GetActiveSkill(c, 0), 1) << "a first skill from the skill list";
        EXPECT_GT(Chara_GetActiveSkillUses(c, 0), 0);
        const int16_t face = Chara_GetHudFace(c);
        ASSERT_GE(face, 1) << "a plate on the HUD";
        ASSERT_LE(static_cast<size_t>(face), plates.size());
        EXPECT_EQ(plates[static_cast<size_t>(face - 1)], c) << "the plate names the character";
        LibFileSystem::BattleMessage line;
        ASSERT_EQ(LibFileSystem::ReadBattleMessage(Chara_GetBattleLines(c), 0, line), 0);
        EXPECT_NE(line[0][0], '\0') << "an opening line";
        const demo::CastMember* m = demo::cast_member(c);
        ASSERT_NE(m, nullptr);
        // Every character's sprite set has the program's animation row, whose scripts
        // archive 06 holds, and they show the character's own kind of figure.
        const int16_t sprite = Chara_GetBattleSprite(c);
        ASSERT_TRUE(sprite >= 0 && sprite < BATTLE_SPRITE_SETS) << sprite;
        const demo::FigurePictures& looks = m->look == demo::CastLook::Wolf    ? demo::kWolfSprites.pictures
                                            : m->look == demo::CastLook::Golem ? demo::kGolemSprites.pictures
                                                                               : demo::kPersonPictures;
        for (int word : {1, 2, 3, 11, 12, 14, 15, 18}) {
          SCOPED_TRACE(word);
          const int16_t script = g_BattleAnimRows[sprite][word];
          ASSERT_GE(script, 0) << "an animation";
          ASSERT_EQ(shown_by_script.count(script), 1u) << script << " in archive 06";
          for (int picture : shown_by_script[script])
            EXPECT_TRUE(picture == looks.stand || picture == looks.strike || picture == looks.hit ||
                        (picture >= 31503 && picture <= 31505))
                << picture;
          EXPECT_EQ(shown_by_script[script].count(looks.stand) + shown_by_script[script].count(looks.hit), 1u)
              << "the figure";
        }
        // Its class is its calling: the party's four each their own, and no monster's
        // that of a person.
        const int16_t cell = ClassName_Cell(Chara_GetClassType(c), Chara_GetClass(c));
        ASSERT_GE(cell, 1);
        callings[cell].insert(m->look);
        if (group == &cast.party) party_cells.insert(cell);
        EXPECT_EQ(m->role, group == &cast.party ? demo::CastRole::Party : demo::CastRole::Enemy);
      }
  }
  EXPECT_EQ(party_cells.size(), cast.party.size()) << "a class of each party member's own";
  for (const auto& [cell, looks] : callings) EXPECT_EQ(looks.size(), 1u) << "class cell " << cell;
  for (int16_t c : cast.shown) {
    SCOPED_TRACE(c);
    ASSERT_NE(demo::cast_member(c), nullptr);
    EXPECT_GT(Adv_NamePlatePicture(c), 0);
    EXPECT_GT(Adv_GetPoseList(c).count, 0);
    EXPECT_TRUE(std::any_of(std::begin(demo::kCharacters), std::end(demo::kCharacters),
                            [c](const demo::CharacterMap& k) { return k.chara_no == c; }))
        << "its pictures are drawn";
  }
  for (int16_t slot = 0; slot < TABLE_FILE_COUNT; ++slot) System_CloseDataFile(slot);
  SeityouTableDataFile_Release();
  EXPECT_TRUE(boxes->boxes().empty());
}

// Every line number playback asks for has a text in each demo character's set, the
// rest of the 460 are empty, the line after the last one reads as empty, and every
// voice a line names is in archive 10.
TEST_F(DemoTree, TheBattleLinesReadThroughTheBattleReaders) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  std::set<int> said = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16};
  for (int first : {19, 25, 199, 205})
    for (int k = 0; k < 4; ++k) said.insert(first + k);
  const std::vector<int> voices = filled(10);
  int voiced = 0;
  for (int16_t set : demo::demo_characters()) {
    SCOPED_TRACE(set);
    for (int n = 1; n <= demo::kBattleLineRecords + 1; ++n) {
      LibFileSystem::BattleMessage m;
      ASSERT_EQ(LibFileSystem::ReadBattleMessage(set, static_cast<int16_t>(n - 1), m), 0) << n;
      EXPECT_EQ(m[0][0] != '\0', said.count(n) == 1) << n;
      const uint16_t voice = LibFileSystem::ReadVoiceIndex(set, static_cast<int16_t>(n - 1));
      if (voice == 0xFFFF) continue;
      ++voiced;
      // The target's reaction at the first hit would cut a second line's voice short.
      EXPECT_EQ(second_lines().count(n), 0u) << n << " is a second line";
      EXPECT_TRUE(std::binary_search(voices.begin(), voices.end(), voice)) << voice;
    }
  }
  EXPECT_GT(voiced, 0);
  EXPECT_TRUE(boxes->boxes().empty());
}

// Every voiced battle line of every demo character: its voice lasts long enough to
// read the line by, 0.12 s a character and at least 1.5 s, since the battle holds an
// opening line and a reaction only while their voice plays. Every line but a second
// one has a voice.
TEST_F(DemoTree, EveryBattleVoiceLastsLongEnoughToReadItsLine) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  int checked = 0;
  for (int16_t set : demo::demo_characters()) {
    for (int n = 1; n <= demo::kBattleLineRecords; ++n) {
      LibFileSystem::BattleMessage m;
      ASSERT_EQ(LibFileSystem::ReadBattleMessage(set, static_cast<int16_t>(n - 1), m), 0);
      if (m[0][0] == '\0') continue;
      int chars = 0;
      for (const auto& text : m) {
        if (text[0] == '\0') break;  // the lines to show end here
        for (size_t i = 0; i < sizeof text && text[i] != '\0'; ++i, ++chars) {
          const auto lead = static_cast<uint8_t>(text[i]);
          if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ++i;
        }
      }
      const uint16_t voice = LibFileSystem::ReadVoiceIndex(set, static_cast<int16_t>(n - 1));
      SCOPED_TRACE("set " + std::to_string(set) + " line " + std::to_string(n) + ", " +
                   std::to_string(chars) + " characters, voice " + std::to_string(voice));
      if (second_lines().count(n)) continue;
      ASSERT_NE(voice, 0xFFFF);
      LibFileSystem::ArchiveIndexEntry e;
      ASSERT_EQ(LibFileSystem::GetFileOffset(&e, "DATA\\data10.dll", voice), 0);
      COggReader reader;
      host::snd::WaveFormat format{};
      ASSERT_EQ(reader.OpenRange("DATA\\data10.gd", e.offset, e.size, &format), 0);
      const double seconds =
          static_cast<double>(reader.DecodedSize() / (2u * format.channels)) / format.samples_per_sec;
      reader.Close();
      EXPECT_GE(seconds, std::max(1.5, 0.12 * chars));
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
  EXPECT_TRUE(boxes->boxes().empty());
}

// The wolves and the rock figures say lines of their own: none of theirs is the one a
// party member says (character 1 has no line of its own).
TEST_F(DemoTree, BeastsSayLinesOfTheirOwn) {
  test::ScopedCwd cwd(root());
  test::ScopedBoxes boxes;
  int beasts = 0;
  for (const demo::CastMember& c : demo::demo_cast()) {
    if (c.look == demo::CastLook::Human) continue;
    ++beasts;
    for (int n = 1; n <= demo::kBattleLineRecords; ++n) {
      LibFileSystem::BattleMessage own, party;
      ASSERT_EQ(LibFileSystem::ReadBattleMessage(c.chara, static_cast<int16_t>(n - 1), own), 0);
      ASSERT_EQ(LibFileSystem::ReadBattleMessage(1, static_cast<int16_t>(n - 1), party), 0);
      if (own[0][0] == '\0') continue;
      EXPECT_NE(std::string(own[0]), std::string(party[0])) << c.chara << " line " << n;
    }
  }
  EXPECT_EQ(beasts, 6);
  EXPECT_TRUE(boxes->boxes().empty());
}

// The tool draws each picture under the number the game looks it up by: its tables
// must agree with the game's own.
TEST_F(DemoTree, OwnStoryScriptsTakeTheStorysPlaceAndASoundTheTreeLacksWritesNothing) {
  struct Case {
    const char* what;
    const char* script;
    bool ok;
  };
  const Case cases[] = {
      {"a voice and music the tree holds", ".script 1\nbgm 18\nvoice 1\nmsg\n  「声がする。」\nend\nend\n",
       true},
      {"a voice the tree lacks", ".script 1\nvoice 900\nmsg\n  「声がない。」\nend\nend\n", false},
      {"music the tree lacks", ".script 1\nbgm 90\nmsg\n  「曲がない。」\nend\nend\n", false},
  };
  const auto story = [](const std::string& tree) {
    return std::make_pair(test::read_file(tree + "/DATA/data05.dll"),
                          test::read_file(tree + "/DATA/data05.gd"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write("scripts/01.txt", std::string_view(c.script));
    const std::string tree = dir / "tree";
    fs::copy(root(), tree, fs::copy_options::recursive);
    const demo::BuildResult result = demo::replace_story_scripts(tree, dir / "scripts");
    ASSERT_EQ(result.ok, c.ok) << (result.messages.empty() ? "" : result.messages.front());
    if (!c.ok) {
      ASSERT_FALSE(result.messages.empty());
      EXPECT_NE(result.messages.back().find("is not in the tree"), std::string::npos)
          << result.messages.back();
      EXPECT_TRUE(story(tree) == story(root()));
      continue;
    }
    // Only the story's archive changed, and it holds script 1 alone.
    EXPECT_FALSE(story(tree) == story(root()));
    EXPECT_TRUE(test::read_file(tree + "/DATA/data01.gd") == test::read_file(root() + "/DATA/data01.gd"));
    std::string error;
    const auto opened = archive_pair::open(*archive_pair::paths_for(tree + "/DATA", 5), &error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->count, 2u);
    const auto first = archive_pair::entry_of(*opened, 1, &error);
    ASSERT_TRUE(first);
    EXPECT_GT(first->size, 0u);
  }
}

TEST(TalvinDemo, PictureNumbersAreThoseOfTheGameTables) {
  for (const demo::SceneMap& m : demo::kBackgrounds)
    EXPECT_EQ(Adv_BgPicture(static_cast<int16_t>(m.index)), m.picture) << "background " << m.index;
  for (const demo::SceneMap& m : demo::kEventPictures)
    EXPECT_EQ(Adv_EventPicture(static_cast<int16_t>(m.index)), m.picture) << "event picture " << m.index;
  for (const demo::CharacterMap& c : demo::kCharacters) {
    const int16_t chara = static_cast<int16_t>(c.chara_no);
    EXPECT_EQ(Adv_NamePlatePicture(chara), c.name_plate) << "character " << c.chara_no;
    const AdvPoseList list = Adv_GetPoseList(chara);
    ASSERT_GE(list.count, static_cast<int16_t>(c.poses.size())) << "character " << c.chara_no;
    for (size_t p = 0; p < c.poses.size(); ++p)
      EXPECT_EQ(list.pictures[p], c.poses[p]) << "character " << c.chara_no << " pose " << p;
  }
}

// One cast: every character of the tables and every speaker of the story is a member
// of the cast, and every screen finds each member's pictures under the numbers it
// looks them up by (the portrait and face numbers are the character numbers).
TEST(TalvinDemo, EveryScreenFindsTheCastsPictures) {
  std::set<int> pictures;
  for (const demo::PictureSpec& p : demo::demo_pictures())
    EXPECT_TRUE(pictures.insert(p.number).second) << p.number;
  const auto has = [&](int n) { return pictures.count(n) == 1; };
  for (int16_t chara : demo::demo_characters()) {
    const demo::CastMember* m = demo::cast_member(chara);
    ASSERT_NE(m, nullptr) << "character " << chara;
    EXPECT_NE(m->role, demo::CastRole::Story) << "character " << chara;
  }
  for (const demo::CharacterMap& c : demo::kCharacters) {
    const demo::CastMember* m = demo::cast_member(c.chara_no);
    ASSERT_NE(m, nullptr) << "story character " << c.chara_no;
  }
  // The roster loads the names and pictures of characters 1..26, 23..26 in reverse.
  for (int c = 1; c <= 22; ++c) {
    EXPECT_TRUE(has(3225 + c)) << c;
    EXPECT_TRUE(has(24599 + c)) << c;
  }
  for (int n : {3249, 3250, 3251, 3252, 24622, 24623, 24624, 24625}) EXPECT_TRUE(has(n)) << n;
  constexpr int kTopScorer[23] = {-1,    23672, 14755, 10547, 13824, 20061, 14292, 14449,
                                  13994, 23440, 14666, 19633, 19553, 23298, 13153, 12936,
                                  13153, 22843, 22722, 17265, 17156, 19374, 19451};
  for (const demo::CastMember& m : demo::demo_cast()) {
    SCOPED_TRACE(m.chara);
    if (m.role == demo::CastRole::Story) continue;
    EXPECT_TRUE(has(2838 + m.chara)) << "battle portrait";
    if (m.chara <= 127) {
      EXPECT_TRUE(has(SkillChara_PortraitPicture(m.chara))) << "skill screen portrait";
    }
    if (m.chara < 200) {
      EXPECT_TRUE(has(3093 + m.chara)) << "squad window name plate";
      EXPECT_TRUE(has(3252 + m.chara)) << "squad window face plate";
    }
    if (m.role != demo::CastRole::Party) continue;
    EXPECT_TRUE(has(SquadEdit_PortraitPicture(m.chara))) << "squad screen portrait strip";
    EXPECT_TRUE(has(SquadEdit_FacePicture(m.chara))) << "squad screen face";
    EXPECT_TRUE(has(Status_BigPortraitPicture(m.chara))) << "status portrait";
    EXPECT_TRUE(has(Status_NamePicture(m.chara))) << "status and skill screen name";
    EXPECT_TRUE(has(Status_ProfilePicture(m.chara))) << "status profile";
    if (m.chara <= 22) {
      EXPECT_TRUE(has(kTopScorer[m.chara])) << "result portrait";
    }
  }
}

// Both forms of a pair stand in the squad screen's pool at once: a second form is named
// as its first form with the mark after it, and its first form has no mark.
TEST(TalvinDemo, SecondFormsAreTheirFirstFormsNameWithTheMark) {
  for (int second = 2; second <= 10; second += 2) {
    const demo::CastMember* m = demo::cast_member(second);
    const demo::CastMember* first = demo::cast_member(second - 1);
    if (!m && !first) continue;
    ASSERT_TRUE(m && first) << second;
    EXPECT_TRUE(demo::is_second_form(second));
    EXPECT_FALSE(demo::is_second_form(second - 1));
    EXPECT_EQ(std::string(m->name), std::string(first->name) + demo::kSecondFormMark) << second;
  }
}

// A digit string sets its glyphs an advance apart, less than the font's cell: each
// glyph's ink (its shadow with it) keeps at least two pixels clear of the next one's,
// so numbers such as "190710" read digit by digit.
TEST(TalvinDemo, DigitGlyphsFitTheirFontsAdvance) {
  const demo::Fonts fonts;
  struct Font {
    int16_t font;
    int first;
  };
  for (const Font f : {Font{0, 8958}, Font{1, 8941}, Font{2, 8924}}) {
    const float advance = Digit_Advance(f.font), cell = Digit_CellSize(f.font);
    for (int code = 0; code < 17; ++code) {
      SCOPED_TRACE(testing::Message() << "font " << f.font << " code " << code);
      const auto p = std::find_if(demo::demo_pictures().begin(), demo::demo_pictures().end(),
                                  [&](const demo::PictureSpec& s) { return s.number == f.first + code; });
      ASSERT_NE(p, demo::demo_pictures().end());
      demo::Canvas c(p->width, p->height);
      p->draw(c, fonts);
      int x0 = static_cast<int>(c.width()), x1 = -1;
      for (uint32_t y = 0; y < c.height(); ++y)
        for (uint32_t x = 0; x < c.width(); ++x)
          if (c.pixel(x, y) >> 24) {
            x0 = std::min(x0, static_cast<int>(x));
            x1 = std::max(x1, static_cast<int>(x));
            EXPECT_LT(std::max(x, y), cell) << "ink outside the cell the string shows";
          }
      ASSERT_GE(x1, x0) << "no ink";
      EXPECT_LE(x1 - x0 + 1, advance - 2);
    }
  }
}

// The dialog shows 256 x 96 of its question picture 16 pixels in from the window's
// corner, inside a 260-pixel-wide frame with 16-pixel margins, and puts its buttons
// 80 pixels below the corner (112 in the tall type 9). A question that runs on past
// the frame or down into the buttons is cut or covered on screen.
TEST(TalvinDemo, DialogQuestionsStayClearOfTheFrameAndTheButtons) {
  constexpr int kPictures[13] = {221, 222, 223, 224, 225, 226, 216, 217, 228, 230, 231, 229, 232};
  constexpr int kTallType = 9, kMargin = 16, kInnerRight = 260 - 2 * kMargin;
  const demo::Fonts fonts;
  if (!fonts.medium) GTEST_SKIP() << "no font to draw the questions with";
  for (int type = 0; type < 13; ++type) {
    const auto& table = demo::demo_pictures();
    const auto spec = std::find_if(table.begin(), table.end(),
                                   [&](const demo::PictureSpec& p) { return p.number == kPictures[type]; });
    ASSERT_NE(spec, table.end()) << "type " << type;
    demo::Canvas c(spec->width, spec->height);
    spec->draw(c, fonts);
    int right = -1, bottom = -1;
    for (uint32_t y = 0; y < c.height(); ++y)
      for (uint32_t x = 0; x < c.width(); ++x)
        if (c.pixel(x, y) >> 24 != 0) {
          right = std::max(right, static_cast<int>(x));
          bottom = std::max(bottom, static_cast<int>(y));
        }
    EXPECT_GE(right, 0) << "type " << type << " asks nothing";
    EXPECT_LT(right, kInnerRight) << "type " << type;
    EXPECT_LT(bottom, (type == kTallType ? 112 : 80) - kMargin) << "type " << type;
  }
}

// Draws picture `number` of the demo's table.
demo::Canvas DrawPicture(int number) {
  const demo::Fonts fonts;
  const auto& table = demo::demo_pictures();
  const auto spec = std::find_if(table.begin(), table.end(),
                                 [&](const demo::PictureSpec& p) { return p.number == number; });
  EXPECT_NE(spec, table.end()) << "picture " << number;
  if (spec == table.end()) return demo::Canvas(1, 1);
  demo::Canvas c(spec->width, spec->height);
  spec->draw(c, fonts);
  return c;
}

// The hit flash (the 65 x 18 cell at (128, 0) of picture 316) stands where the hit's
// numbers rise: its middle is clear, its light is at the ends.
TEST(TalvinDemo, TheHitFlashLeavesItsMiddleToTheNumbers) {
  const demo::Canvas c = DrawPicture(316);
  int lit = 0;
  for (uint32_t y = 0; y < 18; ++y)
    for (uint32_t x = 128; x < 193; ++x) {
      const uint32_t alpha = c.pixel(x, y) >> 24;
      if (x >= 128 + 14 && x < 193 - 14)
        EXPECT_EQ(alpha, 0u) << x << ", " << y;
      else
        lit += alpha != 0 ? 1 : 0;
    }
  EXPECT_GT(lit, 0) << "the ends are lit";
}

// The map's edge-scroll arrow for direction d (1 left, 2 right, 3 up, 4 up-left,
// 5 up-right, 6 down, 7 down-left, 8 down-right) is picture 6192, 6191, 6189, 6196,
// 6193, 6190, 6195, 6194: each picture's ink leans the way its direction points.
TEST(TalvinDemo, EachEdgeScrollArrowPointsItsDirection) {
  const struct {
    int picture, dx, dy;
  } arrows[8] = {{6192, -1, 0}, {6191, 1, 0}, {6189, 0, -1}, {6196, -1, -1},
                 {6193, 1, -1}, {6190, 0, 1}, {6195, -1, 1}, {6194, 1, 1}};
  for (const auto& a : arrows) {
    const demo::Canvas c = DrawPicture(a.picture);
    // The ink's centre of mass lies off the picture's centre towards the tip.
    double sx = 0, sy = 0, sum = 0;
    for (uint32_t y = 0; y < c.height(); ++y)
      for (uint32_t x = 0; x < c.width(); ++x) {
        const double w = (c.pixel(x, y) >> 24) / 255.0;
        sx += w * (x + 0.5 - c.width() / 2.0);
        sy += w * (y + 0.5 - c.height() / 2.0);
        sum += w;
      }
    ASSERT_GT(sum, 0) << a.picture;
    const double mx = sx / sum, my = sy / sum;
    const auto sign = [](double v) { return v > 0.5 ? 1 : v < -0.5 ? -1 : 0; };
    EXPECT_EQ(sign(mx), a.dx) << a.picture << " leans " << mx << ", " << my;
    EXPECT_EQ(sign(my), a.dy) << a.picture << " leans " << mx << ", " << my;
  }
}

// The tile pictures of the campaign map have a border column and row before the map:
// picture (c, r) covers map pixels from (256 (c - 1), 240 (r - 1)). The town plate of
// point 9's base (at map pixel (400, 480)) lies in tile (2, 3); 10 pixels below the
// point, under the roofs, the tile shows the plate.
TEST(TalvinDemo, MapTilesCoverTheMapFromTheirBorderColumnAndRow) {
  table_files::Image image = demo::demo_tables();
  const PointRecord& p = image.point(0, 9);
  ASSERT_EQ(std::make_pair(p.x, p.y), std::make_pair(int16_t{400}, int16_t{480}));
  ASSERT_GE(p.value[0], 20) << "a base";
  const demo::Canvas tile = DrawPicture(9571 + 8 * 3 + 2);
  EXPECT_EQ(tile.pixel(400 - 256, 490 - 480), demo::rgb(170, 160, 146));
}

// Every filled row of the campaign map's roads runs from the lower-numbered point of
// its road in the demo's points to the higher-numbered one; every demo road has its
// row.
TEST(TalvinDemo, RoadRowsEndOnTheirRoadsPoints) {
  table_files::Image image = demo::demo_tables();
  std::map<int16_t, std::pair<int16_t, int16_t>> ends;  // road -> its lower and higher point
  for (int16_t p = 1; p < POINT_MAX; ++p)
    for (int k = 0; k < 5; ++k) {
      const PointRecord& r = image.point(0, p);
      if (r.neighbour[k] == 0 || r.road[k] == 0) continue;
      ends[r.road[k]] = {std::min(p, r.neighbour[k]), std::max(p, r.neighbour[k])};
    }
  ASSERT_EQ(ends.size(), 12u);
  int16_t rows = 0;
  const RoadRow* table = Road_GetTable(0, &rows);
  ASSERT_EQ(rows, ROAD_ROWS_VARIANT0);
  int filled = 0;
  for (int16_t road = 0; road < rows; ++road) {
    const RoadRow& row = table[road];
    EXPECT_EQ(row.road, road);
    const int16_t n = Road_CountWaypoints(&row);
    if (n == 0) continue;
    ++filled;
    SCOPED_TRACE(testing::Message() << "road " << road);
    ASSERT_TRUE(ends.count(road)) << "a filled row of no road";
    EXPECT_EQ(n, ROAD_WAYPOINTS_MAX);
    const PointRecord& a = image.point(0, ends[road].first);
    const PointRecord& b = image.point(0, ends[road].second);
    EXPECT_EQ((std::vector<int32_t>{row.point[0][0], row.point[0][1]}), (std::vector<int32_t>{a.x, a.y}));
    EXPECT_EQ((std::vector<int32_t>{row.point[n - 1][0], row.point[n - 1][1]}),
              (std::vector<int32_t>{b.x, b.y}));
  }
  EXPECT_EQ(filled, 12);
  for (int16_t v : {1, 2}) {
    const RoadRow* other = Road_GetTable(v, &rows);
    for (int16_t road = 0; road < rows; ++road) EXPECT_EQ(Road_CountWaypoints(&other[road]), 0);
  }
  EXPECT_EQ(Road_CountWaypoints(Road_GetRow(0, 0)), 0) << "row 0 is empty";
}

// A set "a-b" gives the line to each of a to b, and a later line of one of them takes
// its place; a set that is no number or range, or a range backwards, is refused.
TEST(TalvinDemo, BattleLineSetsTakeRanges) {
  const std::vector<int16_t> sets = {1, 200, 201, 202};
  demo::BattleLines lines;
  std::string error;
  ASSERT_TRUE(demo::make_battle_lines("*       1 10 いくぞ！\n200-202 1 20 グルル……\n201 1 - ガウッ！\n",
                                      sets, &lines, &error))
      << error;
  auto first = [&](int16_t set) {
    const test::Bytes& e = lines.messages.at(set);
    const uint32_t at = e[0] | e[1] << 8 | e[2] << 16 | static_cast<uint32_t>(e[3]) << 24;
    return std::string(reinterpret_cast<const char*>(e.data() + at));
  };
  auto voice = [&](int16_t set) {
    return lines.voice_tables.at(set)[0] | lines.voice_tables.at(set)[1] << 8;
  };
  EXPECT_EQ(first(1), host::text::utf8_to_cp932("いくぞ！"));
  EXPECT_EQ(first(200), host::text::utf8_to_cp932("グルル……"));
  EXPECT_EQ(first(202), first(200));
  EXPECT_EQ(first(201), host::text::utf8_to_cp932("ガウッ！"));
  EXPECT_EQ((std::vector<int>{voice(1), voice(200), voice(201), voice(202)}),
            (std::vector<int>{10, 20, 0xFFFF, 20}));
  for (const char* bad : {"202-200 1 - ガウッ！\n", "200- 1 - ガウッ！\n", "-200 1 - ガウッ！\n",
                          "a-b 1 - ガウッ！\n", "200-203 1 - ガウッ！\n"}) {
    SCOPED_TRACE(bad);
    demo::BattleLines refused;
    EXPECT_FALSE(demo::make_battle_lines(bad, sets, &refused, &error));
  }
}

TEST(TalvinDemo, TwoRunsGiveTheSameBytes) {
  // The first run is the prebuilt tree's where there is one, in a folder of another name.
  test::TempDir own_a, b;
  const char* prebuilt = prebuilt_tree();
  const std::string a = prebuilt ? std::string(prebuilt) : own_a.path();
  if (!prebuilt) {
    ASSERT_EQ(run_demo(a), 0);
  }
  ASSERT_EQ(run_demo(b.path()), 0);
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(a))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), a).string());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    EXPECT_TRUE(test::file_exists(b / name)) << name;
    EXPECT_TRUE(test::read_file(a + "/" + name) == test::read_file(b / name)) << name;
  }
}

TEST(TalvinDemo, ScriptsWithoutSoundsStillGiveEveryArchive) {
  // The start-up finds its install folder by the voice archive, so it must exist
  // even when no script plays a voice.
  test::TempDir src, out;
  src.write("quiet.txt", std::string_view(".script 1\nmsg\n  しずかな夜。\nend\nend\n"));
  const std::string command = std::string("'") + TALVIN_DEMO_PATH + "' --scripts '" + src.path() + "' '" +
                              out.path() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int archive : kArchives)
    for (const char* ext : {"dll", "gd"}) {
      char name[32];
      std::snprintf(name, sizeof name, "DATA/data%02d.%s", archive, ext);
      EXPECT_TRUE(test::file_exists(out / name)) << name;
    }
}

TEST(TalvinDemo, RefusesBadScriptsAndWritesNothing) {
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"half-width text", ".script 1\nmsg\n  ascii text\nend\nend\n"},
      {"no opening script", ".script 2\nmsg\n  こんにちは。\nend\nend\n"},
      {"a jump to a missing script", ".script 1\njump 9\n"},
  };
  for (const Case& c : cases) {
    test::TempDir src, out;
    src.write("bad.txt", std::string_view(c.script));
    const std::string command = std::string("'") + TALVIN_DEMO_PATH + "' --scripts '" + src.path() + "' '" +
                                out.path() + "/tree' 2>/dev/null >/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0) << c.what;
    EXPECT_FALSE(fs::exists(out.path() + "/tree")) << c.what;
  }
}

}  // namespace
