// The byte format of the battle animation scripts (archive 06), shared by the
// animation player and by talvin-demo, which assembles the scripts: a count word,
// then that many commands back to back, each the fixed number of little-endian
// 16-bit words its command number calls for (command word and frame word included).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

constexpr int ANIME_COMMAND_FIRST = 1;
constexpr int ANIME_COMMAND_LAST = 52;
constexpr int ANIME_COMMAND_SLOTS = 55;  // entries of the length table
constexpr int ANIME_SLOT_MAX = 20;       // sprite slots of one player

// Stored words per command number; 0 for the numbers no script holds.
extern const int16_t ANIME_COMMAND_LENGTH[ANIME_COMMAND_SLOTS];

// One parsed command: the stored words in order, every word past the command's
// length 0.
struct AnimeCommand {
  int16_t cmd = 0;
  int16_t frame = 0;
  int16_t slot = 0;
  int16_t a1 = 0;
  int16_t a2 = 0;
  int16_t a3 = 0;
  int16_t a4 = 0;
  int16_t a5 = 0;
};
static_assert(sizeof(AnimeCommand) == 16);

// A parsed script; the player owns it from its start until it is cleared.
struct AnimeScript {
  int16_t count = 0;
  std::unique_ptr<AnimeCommand[]> commands;
};

// Parses a raw entry. Only whole commands inside `size` are taken, the first
// command number outside 1..52 ends the script there and a negative count reads as
// none, so `count` is what was parsed. Null for no bytes or fewer than a count word.
std::unique_ptr<AnimeScript> Anime_ParseScript(const uint8_t* bytes, size_t size);

// What the assembler checks and the readable sources name.
struct AnimeCommandInfo {
  const char* mnemonic;  // null for the numbers no script holds
  bool sprite;           // word 2 is a sprite slot 0..19
  int reference_word;    // a second slot word (command 39's reference slot), else -1
};
const AnimeCommandInfo& Anime_CommandInfo(int cmd);
// The command number of a mnemonic, or 0.
int Anime_CommandByMnemonic(const char* mnemonic);

// Named command numbers the player and the assembler's checks single out.
constexpr int ANIME_CMD_PICTURE = 5;
constexpr int ANIME_CMD_END = 6;
constexpr int ANIME_CMD_SHADOW_ON = 35;
constexpr int ANIME_CMD_SHADOW_OFF = 36;
constexpr int ANIME_CMD_FLIP = 37;
constexpr int ANIME_CMD_SIGNAL = 38;
constexpr int ANIME_CMD_POSITION_REL = 39;
constexpr int ANIME_CMD_LOOP = 40;
constexpr int ANIME_CMD_PAUSE = 41;
constexpr int ANIME_CMD_FLIP_LOOP = 42;
constexpr int ANIME_CMD_SE = 48;
constexpr int ANIME_CMD_SE_LOOP = 51;
