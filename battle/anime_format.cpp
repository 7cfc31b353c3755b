/*
 * Turns a raw script entry into parsed command records and looks up the format's rows by number or
 * mnemonic. Parsing takes the count from word 0, then copies each command's fixed number of words
 * into a zero-padded eight-word record.
 */
#include "battle/anime_format.h"

#include <cstring>

namespace {

// index counts words, and the low byte comes first: the bytes 0x34 0x12 give 0x1234.
int16_t Word(const uint8_t* bytes, size_t index) {
  return static_cast<int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

}  // namespace

const AnimeCommandInfo& Anime_CommandInfo(int cmd) {
  // A single shared empty row with number 0, a null mnemonic and no words.
  static constexpr AnimeCommandInfo kNone = {0, nullptr, 0, AnimeWords::Values, false, -1};
  if (cmd < ANIME_COMMAND_FIRST || cmd > ANIME_COMMAND_LAST) return kNone;
  return ANIME_COMMANDS[cmd - ANIME_COMMAND_FIRST];
}

int Anime_CommandByMnemonic(const char* mnemonic) {
  // A null mnemonic gives 0, the same as no match.
  if (mnemonic == nullptr) return 0;
  for (const AnimeCommandInfo& row : ANIME_COMMANDS)
    if (std::strcmp(row.mnemonic, mnemonic) == 0) return row.number;
  return 0;
}

std::unique_ptr<AnimeScript> Anime_ParseScript(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 2) return nullptr;
  const size_t words = size / 2;
  const int count = Word(bytes, 0) < 0 ? 0 : Word(bytes, 0);
  auto script = std::make_unique<AnimeScript>();
  // At least one element is allocated, so a count of 0 still leaves a valid array.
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
