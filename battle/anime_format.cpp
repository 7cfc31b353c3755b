#include "battle/anime_format.h"

#include <cstring>

const int16_t ANIME_COMMAND_LENGTH[ANIME_COMMAND_SLOTS] = {
    0, 3, 3, 6, 7, 4, 2, 6, 7, 6, 7, 4, 5, 4,  // 0-13
    4, 4, 4, 4, 2, 4, 2, 2, 3, 3, 4, 4, 3, 5,  // 14-27
    5, 5, 5, 3, 3, 3, 4, 3, 3, 6, 6, 7, 2, 2,  // 28-41
    7, 5, 4, 2, 6, 6, 3, 4, 7, 3, 3, 0, 0,     // 42-54
};

namespace {

const AnimeCommandInfo kInfo[ANIME_COMMAND_SLOTS] = {
    {nullptr, false, -1},           // 0
    {"show", true, -1},             // 1
    {"hide", true, -1},             // 2
    {"pos", true, -1},              // 3
    {"move", true, -1},             // 4
    {"picture", true, -1},          // 5
    {"end", false, -1},             // 6
    {"rotate", true, -1},           // 7
    {"turn", true, -1},             // 8
    {"scale", true, -1},            // 9
    {"grow", true, -1},             // 10
    {"alpha", true, -1},            // 11
    {"fade", true, -1},             // 12
    {"blend", true, -1},            // 13
    {"combine", true, -1},          // 14
    {"filter", true, -1},           // 15
    {"scroll_speed", false, -1},    // 16
    {"scroll_accel", false, -1},    // 17
    {"scroll_stop", false, -1},     // 18
    {"scroll", false, -1},          // 19
    {"stage_show", false, -1},      // 20
    {"stage_hide", false, -1},      // 21
    {"brighten", false, -1},        // 22
    {"darken", false, -1},          // 23
    {"brighten_for", false, -1},    // 24
    {"darken_for", false, -1},      // 25
    {"bgm", false, -1},             // 26
    {"eye", false, -1},             // 27
    {"look_at", false, -1},         // 28
    {"orbit", false, -1},           // 29
    {"look", false, -1},            // 30
    {"orbit_distance", false, -1},  // 31
    {"look_distance", false, -1},   // 32
    {"nop", false, -1},             // 33
    {"message", false, -1},         // 34
    {"shadow", true, -1},           // 35
    {"unshadow", true, -1},         // 36
    {"flip", true, -1},             // 37
    {"signal", false, -1},          // 38
    {"pos_rel", true, 6},           // 39
    {"loop", false, -1},            // 40
    {"pause", false, -1},           // 41
    {"flip_loop", true, -1},        // 42
    {"pivot", true, -1},            // 43
    {"shake", false, -1},           // 44
    {"camera_reset", false, -1},    // 45
    {"camera_turn", false, -1},     // 46
    {"camera_move", false, -1},     // 47
    {"se", false, -1},              // 48
    {"back", true, -1},             // 49
    {"hop", true, -1},              // 50
    {"se_loop", false, -1},         // 51
    {"se_stop", false, -1},         // 52
    {nullptr, false, -1},           // 53
    {nullptr, false, -1},           // 54
};

int16_t Word(const uint8_t* bytes, size_t index) {
  return static_cast<int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

}  // namespace

const AnimeCommandInfo& Anime_CommandInfo(int cmd) {
  if (cmd < 0 || cmd >= ANIME_COMMAND_SLOTS) return kInfo[0];
  return kInfo[cmd];
}

int Anime_CommandByMnemonic(const char* mnemonic) {
  if (mnemonic == nullptr) return 0;
  for (int cmd = ANIME_COMMAND_FIRST; cmd <= ANIME_COMMAND_LAST; ++cmd) {
    if (std::strcmp(kInfo[cmd].mnemonic, mnemonic) == 0) return cmd;
  }
  return 0;
}

std::unique_ptr<AnimeScript> Anime_ParseScript(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 2) return nullptr;
  const size_t words = size / 2;
  const int count = Word(bytes, 0) < 0 ? 0 : Word(bytes, 0);
  auto script = std::make_unique<AnimeScript>();
  script->commands = std::make_unique<AnimeCommand[]>(count > 0 ? count : 1);
  size_t at = 1;
  int parsed = 0;
  // A stored entry of whatever size may claim more commands than it holds, and a
  // number without a length would never advance: both end the script where they are.
  while (parsed < count && at < words) {
    const int16_t cmd = Word(bytes, at);
    if (cmd < ANIME_COMMAND_FIRST || cmd > ANIME_COMMAND_LAST) break;
    const size_t length = static_cast<size_t>(ANIME_COMMAND_LENGTH[cmd]);
    if (at + length > words) break;
    int16_t record[8] = {};
    for (size_t k = 0; k < length; ++k) record[k] = Word(bytes, at + k);
    script->commands[parsed] = {record[0], record[1], record[2], record[3],
                                record[4], record[5], record[6], record[7]};
    ++parsed;
    at += length;
  }
  script->count = static_cast<int16_t>(parsed);
  return script;
}
