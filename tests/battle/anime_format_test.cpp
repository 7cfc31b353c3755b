// The animation script parser on byte fixtures: what the records hold, and where a
// damaged entry stops being read.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "battle/anime_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ParseCase {
  const char* name;
  Bytes bytes;
  std::vector<AnimeCommand> expected;
};

bool Same(const AnimeCommand& a, const AnimeCommand& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Show(const AnimeCommand& c) {
  return std::to_string(c.cmd) + "@" + std::to_string(c.frame) + " " + std::to_string(c.slot) + " " +
         std::to_string(c.a1) + " " + std::to_string(c.a2) + " " + std::to_string(c.a3) + " " +
         std::to_string(c.a4) + " " + std::to_string(c.a5);
}

const std::vector<ParseCase>& Cases() {
  static const std::vector<ParseCase> cases = {
      {"two commands",
       {0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x64, 0x00, 0xCE, 0xFF, 0x00, 0x00, 0x06, 0x00, 0x1E,
        0x00},
       {{3, 0, 2, 100, -50, 0, 0, 0}, {6, 30, 0, 0, 0, 0, 0, 0}}},
      {"end at once", {0x01, 0x00, 0x06, 0x00, 0x00, 0x00}, {{6, 0}}},
      {"one hit",
       {0x02, 0x00, 0x26, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x06, 0x00, 0x0A,
        0x00},
       {{38, 5, 0, 10, 20, 0, 0, 0}, {6, 10}}},
      {"show and move",
       {0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x06, 0x00, 0x0A, 0x00},
       {{1, 0, 0}, {4, 0, 0, 2, 0, 0, 9, 0}, {6, 10}}},
      {"pause and resume",
       {0x03, 0x00, 0x29, 0x00, 0x0C, 0x00, 0x26, 0x00, 0x0D, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x06, 0x00, 0x0E, 0x00},
       {{41, 12}, {38, 13, 0, 1, 2, 3, 0, 0}, {6, 14}}},
      {"endless loop",
       {0x02, 0x00, 0x26, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x1E,
        0x00},
       {{38, 3}, {40, 30}}},
      {"end and show in one frame",
       {0x02, 0x00, 0x06, 0x00, 0x05, 0x00, 0x01, 0x00, 0x05, 0x00, 0x03, 0x00},
       {{6, 5}, {1, 5, 3}}},
      // The parser keeps the word as stored; the player reads it as slot 0.
      {"slot 25",
       {0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x19, 0x00, 0x07, 0x00, 0x08, 0x00, 0x09, 0x00, 0x06, 0x00, 0x01,
        0x00},
       {{3, 0, 25, 7, 8, 9, 0, 0}, {6, 1}}},
      {"one picture twice",
       {0x03, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88, 0x13, 0x25, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x88, 0x13, 0x03, 0x00, 0x04, 0x00, 0x06, 0x00, 0x14, 0x00},
       {{5, 0, 0, 5000}, {37, 1, 0, 5000, 3, 4, 0, 0}, {6, 20}}},
      {"count 0", {0x00, 0x00}, {}},
      // Damaged entries: what lies inside the entry is kept, nothing past it is read.
      {"count past the entry", {0x03, 0x00, 0x06, 0x00, 0x00, 0x00}, {{6, 0}}},
      {"last command cut short",
       {0x02, 0x00, 0x06, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x05},
       {{6, 1}}},
      {"odd trailing byte", {0x01, 0x00, 0x06, 0x00, 0x02, 0x00, 0x07}, {{6, 2}}},
      {"command 0 stops", {0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x06, 0x00, 0x00, 0x00}, {}},
      {"command 53 stops", {0x02, 0x00, 0x06, 0x00, 0x01, 0x00, 0x35, 0x00, 0x00, 0x00}, {{6, 1}}},
      {"negative count", {0xFF, 0xFF, 0x06, 0x00, 0x00, 0x00}, {}},
  };
  return cases;
}

TEST(AnimeParse, RecordsMatchTheBytes) {
  for (const ParseCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    auto script = Anime_ParseScript(c.bytes.data(), c.bytes.size());
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->count, static_cast<int16_t>(c.expected.size()));
    for (size_t k = 0; k < c.expected.size(); ++k) {
      EXPECT_TRUE(Same(script->commands[k], c.expected[k]))
          << "record " << k << ": " << Show(script->commands[k]) << " want " << Show(c.expected[k]);
    }
  }
}

TEST(AnimeParse, NoEntryParsesToNothing) {
  const uint8_t one = 1;
  EXPECT_EQ(Anime_ParseScript(nullptr, 10), nullptr);
  EXPECT_EQ(Anime_ParseScript(&one, 1), nullptr);
  EXPECT_EQ(Anime_ParseScript(&one, 0), nullptr);
}

// The assembler and the parser read the same rows: every command a script may hold
// has a name that leads back to it, and the numbers no script holds have none.
TEST(AnimeParse, EveryCommandHasANameThatLeadsBackToIt) {
  for (int cmd = ANIME_COMMAND_FIRST; cmd <= ANIME_COMMAND_LAST; ++cmd) {
    SCOPED_TRACE(cmd);
    const AnimeCommandInfo& info = Anime_CommandInfo(cmd);
    ASSERT_NE(info.mnemonic, nullptr);
    EXPECT_EQ(info.number, cmd);
    EXPECT_EQ(Anime_CommandByMnemonic(info.mnemonic), cmd);
  }
  for (int cmd : {-1, 0, 53, 54, 55}) EXPECT_EQ(Anime_CommandInfo(cmd).mnemonic, nullptr) << cmd;
  EXPECT_EQ(Anime_CommandByMnemonic("nonesuch"), 0);
}

// The stored words of every command number, as the format lays them down.
TEST(AnimeParse, TheLengthsAreTheFormatsTable) {
  const int16_t format[ANIME_COMMAND_SLOTS] = {
      0, 3, 3, 6, 7, 4, 2, 6, 7, 6, 7, 4, 5, 4,  // 0-13
      4, 4, 4, 4, 2, 4, 2, 2, 3, 3, 4, 4, 3, 5,  // 14-27
      5, 5, 5, 3, 3, 3, 4, 3, 3, 6, 6, 7, 2, 2,  // 28-41
      7, 5, 4, 2, 6, 6, 3, 4, 7, 3, 3, 0, 0,     // 42-54
  };
  for (int cmd = 0; cmd < ANIME_COMMAND_SLOTS; ++cmd) {
    EXPECT_EQ(ANIME_COMMAND_LENGTH[cmd], format[cmd]) << cmd;
    EXPECT_EQ(Anime_CommandInfo(cmd).words, format[cmd]) << cmd;
  }
}

// Which words the engine reads as slots, pictures and sounds: word 2 is a sprite slot
// for the sprite commands only (the stage, camera, sound and line commands take it as
// a value), 39 adds a reference slot in word 6, 5 names a picture, the flips a run of
// pictures, and the sound effects the preload caches are those of 48 and 51.
TEST(AnimeParse, TheWordRolesAreTheCommandsOperands) {
  const std::set<int> sprite = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12,
                                13, 14, 15, 35, 36, 37, 39, 42, 43, 49, 50};
  for (int cmd = ANIME_COMMAND_FIRST; cmd <= ANIME_COMMAND_LAST; ++cmd) {
    SCOPED_TRACE(cmd);
    const AnimeCommandInfo& info = Anime_CommandInfo(cmd);
    EXPECT_EQ(info.sprite, sprite.count(cmd) != 0);
    EXPECT_EQ(info.reference_word, cmd == 39 ? 6 : -1);
    const AnimeWords roles = cmd == 5                 ? AnimeWords::SlotPicture
                             : cmd == 37 || cmd == 42 ? AnimeWords::SlotPictures
                             : cmd == 39              ? AnimeWords::SlotAndReference
                             : cmd == 48 || cmd == 51 ? AnimeWords::CachedSound
                             : sprite.count(cmd)      ? AnimeWords::Slot
                                                      : AnimeWords::Values;
    EXPECT_EQ(info.roles, roles);
  }
}

}  // namespace
