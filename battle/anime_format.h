// The byte format of the battle animation scripts (archive 06), shared by the
// animation player and by talvin-demo, which assembles the scripts: a count word,
// then that many commands back to back, each the fixed number of little-endian
// 16-bit words its command number calls for (command word and frame word included).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

constexpr int ANIME_COMMAND_FIRST = 1;
constexpr int ANIME_COMMAND_LAST = 52;
constexpr int ANIME_COMMAND_SLOTS = 55;  // entries of the length table
constexpr int ANIME_SLOT_MAX = 20;       // sprite slots of one player

// What the engine reads in a command's words past its command and frame words.
enum class AnimeWords : uint8_t {
  Values,            // values it takes as they stand: stage, camera, music, line and sound words
  Slot,              // word 2 picks one of the player's sprite slots (slot 0 for a number outside them)
  SlotPicture,       // a slot, and word 3 a picture, which the preload loads and replaces by its
                     // index in the player's picture table
  SlotPictures,      // a slot, and words 3 and 4 a first picture and a count, loaded alike; word 3
                     // becomes the first one's index
  SlotAndReference,  // a slot, and word 6 a second slot, whose sprite the position is taken from
  CachedSound,       // word 2 a sound effect, which the preload caches
};

// Every command a script may hold, once, in number order:
// X(number, NAME, mnemonic, words, roles). The command numbers (ANIME_CMD_*), the
// length table, the command information and the assembler's names all come from these
// rows; the engine's handler table is checked against them when it is compiled.
// Words count the command and frame words.
// clang-format off
#define ANIME_COMMAND_ROWS(X) \
  X( 1, SHOW,           "show",           3, Slot            ) \
  X( 2, HIDE,           "hide",           3, Slot            ) \
  X( 3, POSITION,       "pos",            6, Slot            ) \
  X( 4, MOVE,           "move",           7, Slot            ) \
  X( 5, PICTURE,        "picture",        4, SlotPicture     ) \
  X( 6, END,            "end",            2, Values          ) \
  X( 7, ROTATION,       "rotate",         6, Slot            ) \
  X( 8, TURN,           "turn",           7, Slot            ) \
  X( 9, SCALE,          "scale",          6, Slot            ) \
  X(10, GROW,           "grow",           7, Slot            ) \
  X(11, ALPHA,          "alpha",          4, Slot            ) \
  X(12, FADE,           "fade",           5, Slot            ) \
  X(13, BLEND,          "blend",          4, Slot            ) \
  X(14, COMBINE,        "combine",        4, Slot            ) \
  X(15, FILTER,         "filter",         4, Slot            ) \
  X(16, SCROLL_SPEED,   "scroll_speed",   4, Values          ) \
  X(17, SCROLL_ACCEL,   "scroll_accel",   4, Values          ) \
  X(18, SCROLL_STOP,    "scroll_stop",    2, Values          ) \
  X(19, SCROLL,         "scroll",         4, Values          ) \
  X(20, STAGE_SHOW,     "stage_show",     2, Values          ) \
  X(21, STAGE_HIDE,     "stage_hide",     2, Values          ) \
  X(22, BRIGHTEN,       "brighten",       3, Values          ) \
  X(23, DARKEN,         "darken",         3, Values          ) \
  X(24, BRIGHTEN_FOR,   "brighten_for",   4, Values          ) \
  X(25, DARKEN_FOR,     "darken_for",     4, Values          ) \
  X(26, BGM,            "bgm",            3, Values          ) \
  X(27, EYE,            "eye",            5, Values          ) \
  X(28, LOOK_AT,        "look_at",        5, Values          ) \
  X(29, ORBIT,          "orbit",          5, Values          ) \
  X(30, LOOK,           "look",           5, Values          ) \
  X(31, ORBIT_DISTANCE, "orbit_distance", 3, Values          ) \
  X(32, LOOK_DISTANCE,  "look_distance",  3, Values          ) \
  X(33, NOP,            "nop",            3, Values          ) \
  X(34, MESSAGE,        "message",        4, Values          ) \
  X(35, SHADOW_ON,      "shadow",         3, Slot            ) \
  X(36, SHADOW_OFF,     "unshadow",       3, Slot            ) \
  X(37, FLIP,           "flip",           6, SlotPictures    ) \
  X(38, SIGNAL,         "signal",         6, Values          ) \
  X(39, POSITION_REL,   "pos_rel",        7, SlotAndReference) \
  X(40, LOOP,           "loop",           2, Values          ) \
  X(41, PAUSE,          "pause",          2, Values          ) \
  X(42, FLIP_LOOP,      "flip_loop",      7, SlotPictures    ) \
  X(43, PIVOT,          "pivot",          5, Slot            ) \
  X(44, SHAKE,          "shake",          4, Values          ) \
  X(45, CAMERA_RESET,   "camera_reset",   2, Values          ) \
  X(46, CAMERA_TURN,    "camera_turn",    6, Values          ) \
  X(47, CAMERA_MOVE,    "camera_move",    6, Values          ) \
  X(48, SE,             "se",             3, CachedSound     ) \
  X(49, BACK,           "back",           4, Slot            ) \
  X(50, HOP,            "hop",            7, Slot            ) \
  X(51, SE_LOOP,        "se_loop",        3, CachedSound     ) \
  X(52, SE_STOP,        "se_stop",        3, Values          )
// clang-format on

enum AnimeCommandNumber : int16_t {
#define ANIME_COMMAND_ENUMERATOR(number, name, mnemonic, words, roles) ANIME_CMD_##name = number,
  ANIME_COMMAND_ROWS(ANIME_COMMAND_ENUMERATOR)
#undef ANIME_COMMAND_ENUMERATOR
};

// What the assembler checks and the readable sources name. A number that no script
// holds (0, 53, 54) has no mnemonic, no words and no roles.
struct AnimeCommandInfo {
  int16_t number;
  const char* mnemonic;  // null for the numbers no script holds
  int16_t words;         // stored words, the command and frame words included
  AnimeWords roles;
  bool sprite;         // word 2 is a sprite slot 0..19
  int reference_word;  // a second slot word (command 39's reference slot), else -1
};

constexpr AnimeCommandInfo AnimeCommandRow(int16_t number, const char* mnemonic, int16_t words,
                                           AnimeWords roles) {
  return {number,
          mnemonic,
          words,
          roles,
          roles != AnimeWords::Values && roles != AnimeWords::CachedSound,
          roles == AnimeWords::SlotAndReference ? 6 : -1};
}

// The rows, in number order: entry i is command i + 1.
inline constexpr AnimeCommandInfo ANIME_COMMANDS[] = {
#define ANIME_COMMAND_INFO(number, name, mnemonic, words, roles) \
  AnimeCommandRow(number, mnemonic, words, AnimeWords::roles),
    ANIME_COMMAND_ROWS(ANIME_COMMAND_INFO)
#undef ANIME_COMMAND_INFO
};

namespace anime_format_detail {
constexpr std::array<int16_t, ANIME_COMMAND_SLOTS> Lengths() {
  std::array<int16_t, ANIME_COMMAND_SLOTS> lengths{};
  for (const AnimeCommandInfo& row : ANIME_COMMANDS) lengths[row.number] = row.words;
  return lengths;
}
constexpr bool RowsInOrderWithDistinctNames() {
  for (int i = 0; i < static_cast<int>(std::size(ANIME_COMMANDS)); ++i) {
    const AnimeCommandInfo& row = ANIME_COMMANDS[i];
    // Two words at the least, or the parser would not advance; eight at the most, the
    // parsed record's size; a slot word needs the word.
    if (row.number != ANIME_COMMAND_FIRST + i || row.words < 2 || row.words > 8) return false;
    if (row.sprite && row.words < 3) return false;
    if (row.reference_word >= row.words) return false;
    for (int j = 0; j < i; ++j)
      if (std::string_view(row.mnemonic) == ANIME_COMMANDS[j].mnemonic) return false;
  }
  return true;
}
}  // namespace anime_format_detail
static_assert(std::size(ANIME_COMMANDS) == ANIME_COMMAND_LAST - ANIME_COMMAND_FIRST + 1,
              "one row per command");
static_assert(
    anime_format_detail::RowsInOrderWithDistinctNames(),
    "the rows run 1 to 52 in order, each with a name of its own and 2 to 8 words that hold its slots");

// Stored words per command number; 0 for the numbers no script holds.
inline constexpr std::array<int16_t, ANIME_COMMAND_SLOTS> ANIME_COMMAND_LENGTH =
    anime_format_detail::Lengths();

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

// The row of a command number; an empty row for the numbers no script holds.
const AnimeCommandInfo& Anime_CommandInfo(int cmd);
// The command number of a mnemonic, or 0.
int Anime_CommandByMnemonic(const char* mnemonic);
