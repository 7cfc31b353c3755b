/*
 * Assembles readable battle-animation sources into archive-06 entries. Each source line is parsed
 * into a record of 16-bit words (command, frame, operands) and checked against anime_format's
 * command tables. A script is encoded as a little-endian record count followed by every word.
 * make_anime_scripts takes each script's number from its file name and assembles each source,
 * collecting cached sound ids into out->se. For the played scripts it then adds one copy per
 * figure set at number + script_offset, with the person's pictures swapped for the figure's.
 */
#include "tools/demo/anime_scripts.h"

#include <sstream>

#include "battle/anime_format.h"

namespace demo {

// The row words of sprite set 1, which every person of the demo uses.
const std::set<int>& anime_scripts_played() {
  // Stored in a std::set, so the check for missing sources runs in ascending script order.
  static const std::set<int> played = {3481, 942, 200, 2260, 3288, 3092, 1713, 1135, 1520, 1327, 2674, 2489};
  return played;
}
// The closing scripts of a physical attack and of a skill.
const std::set<int>& anime_scripts_hitting() {
  // Both numbers are also in the played set. Assemble rejects either one if it has no signal
  // command.
  static const std::set<int> hitting = {2489, 1520};
  return hitting;
}

namespace {

// Low byte first, so the words are little-endian whatever the host's byte order.
void Put(Bytes& b, int16_t w) {
  b.push_back(static_cast<uint8_t>(w & 0xFF));
  b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

using Commands = std::vector<std::vector<int16_t>>;

Bytes Encode(const Commands& commands) {
  Bytes bytes;
  // The head counts records, not words. A record's length follows from its command, which Assemble
  // checks against ANIME_COMMAND_LENGTH.
  Put(bytes, static_cast<int16_t>(commands.size()));
  for (const auto& c : commands)
    for (int16_t w : c) Put(bytes, w);
  return bytes;
}

bool Assemble(const AnimeSource& s, int number, Commands* commands, AnimeScripts* out, std::string* error) {
  auto fail = [&](int line, const std::string& what) {
    *error = s.name + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  std::istringstream in(s.text);
  std::string text;
  int line = 0, last_frame = -1, end_frame = -1;
  bool signal = false;
  while (std::getline(in, text)) {
    ++line;
    // Everything from '#' on is dropped, so a comment-only line becomes blank and is skipped
    // below.
    if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    long frame = 0;
    std::string mnemonic;
    // A blank or whitespace-only line is skipped. Any other line without a leading number is an
    // error.
    if (!(words >> frame)) {
      if (text.find_first_not_of(" \t\r") != std::string::npos)
        return fail(line, "a line starts with its frame");
      continue;
    }
    if (!(words >> mnemonic)) return fail(line, "no command after the frame");
    const int cmd = Anime_CommandByMnemonic(mnemonic.c_str());
    if (cmd == 0) return fail(line, "unknown command \"" + mnemonic + "\"");
    if (frame < 0 || frame > 32767) return fail(line, "frame outside 0..32767");
    std::vector<int16_t> record = {static_cast<int16_t>(cmd), static_cast<int16_t>(frame)};
    long v = 0;
    // Operands are read until extraction fails. The eof test then tells the end of the line apart
    // from a token like "12x", where 12 is read and "x" stops the loop.
    while (words >> v) {
      if (v < -32768 || v > 32767) return fail(line, "operand outside 16 bits");
      record.push_back(static_cast<int16_t>(v));
    }
    if (!words.eof()) return fail(line, "an operand is not a number");
    // The table's length includes the command and frame words, hence the -2. For example, a length
    // of 5 needs 3 operands.
    const int want = ANIME_COMMAND_LENGTH[cmd] - 2;
    if (static_cast<int>(record.size()) - 2 != want)
      return fail(line, mnemonic + " takes " + std::to_string(want) + " operands");
    const AnimeCommandInfo& info = Anime_CommandInfo(cmd);
    // For a sprite command, the first operand is the slot. reference_word is an index into the
    // whole record, command and frame included.
    if (info.sprite && (record[2] < 0 || record[2] >= ANIME_SLOT_MAX))
      return fail(line, "slot outside 0..19");
    if (info.reference_word >= 0 &&
        (record[info.reference_word] < 0 || record[info.reference_word] >= ANIME_SLOT_MAX))
      return fail(line, "reference slot outside 0..19");
    // A command whose words are CachedSound has its sound id as the first operand, so the id is
    // recorded for out->se.
    if (info.roles == AnimeWords::CachedSound) out->se.insert(record[2]);
    // Lines need not be in frame order. Only the latest END and the latest frame of any command
    // are compared at the end.
    if (cmd == ANIME_CMD_END) end_frame = std::max(end_frame, static_cast<int>(frame));
    if (cmd == ANIME_CMD_SIGNAL) signal = true;
    last_frame = std::max(last_frame, static_cast<int>(frame));
    commands->push_back(std::move(record));
  }
  // For example, END at frame 30 with another command at frame 40 fails, and so does a script with
  // no END at all.
  if (end_frame < 0 || end_frame < last_frame)
    return fail(line, "the script does not end (end at its last frame)");
  if (anime_scripts_hitting().count(number) && !signal)
    return fail(line, "an actor's closing script without a signal");
  // The records also stay in *commands, so the caller can make the figure copies from them.
  out->entries[number] = Encode(*commands);
  return true;
}

// The script with the figure's pictures where it shows a person's (a picture set by
// command 5; the flips show the skill's bursts, no figure).
Commands WithPictures(Commands commands, const FigurePictures& p) {
  for (auto& c : commands) {
    if (c[0] != ANIME_CMD_PICTURE) continue;
    // The picture is the PICTURE command's second operand, after the command, frame and first
    // operand.
    int16_t& picture = c[3];
    // Only the three person pictures are replaced; any other picture number is left as it is.
    if (picture == kPersonPictures.stand)
      picture = static_cast<int16_t>(p.stand);
    else if (picture == kPersonPictures.strike)
      picture = static_cast<int16_t>(p.strike);
    else if (picture == kPersonPictures.hit)
      picture = static_cast<int16_t>(p.hit);
  }
  // The commands were taken by value, so the caller's played script is unchanged for the next
  // figure set.
  return commands;
}

}  // namespace

bool make_anime_scripts(const std::vector<AnimeSource>& sources, AnimeScripts* out, std::string* error) {
  std::map<int, Commands> played;
  for (const AnimeSource& s : sources) {
    // The directory part is stripped at either separator.
    const size_t slash = s.name.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? s.name : s.name.substr(slash + 1);
    size_t digits = 0;
    while (digits < base.size() && base[digits] >= '0' && base[digits] <= '9') ++digits;
    // At most five digits, since a number must fit in 32767. For example, "03481-walk.txt" gives
    // 3481, because stoi accepts leading zeros.
    if (digits == 0 || digits > 5) {
      *error = s.name + ": the file name starts with the script number";
      return false;
    }
    const int number = std::stoi(base.substr(0, digits));
    // The duplicate check reads out->entries, so a number already present in out before this call
    // also counts as given twice.
    if (number > 32767 || out->entries.count(number)) {
      *error = s.name + ": script number " + std::to_string(number) + " is out of range or given twice";
      return false;
    }
    Commands commands;
    if (!Assemble(s, number, &commands, out, error)) return false;
    // Only the played scripts are kept, because only they are copied for the figure sets.
    if (anime_scripts_played().count(number)) played[number] = std::move(commands);
  }
  for (int n : anime_scripts_played()) {
    if (!played.count(n)) {
      *error = "no source for battle animation script " + std::to_string(n);
      return false;
    }
  }
  for (const FigureSet& f : kFigureSets)
    for (const auto& [n, commands] : played) {
      // A copy's number collides with a source or with an earlier set's copy. Either way it is
      // found, because every copy is added to out->entries as it is made.
      const int copy = n + f.family.script_offset;
      if (out->entries.count(copy)) {
        *error = "script " + std::to_string(copy) + " is sprite set " + std::to_string(f.family.set) +
                 "'s copy of script " + std::to_string(n) + ": no source may take its number";
        return false;
      }
      // The copies add no sound effects that the original's assembly did not already add to
      // out->se.
      out->entries[copy] = Encode(WithPictures(commands, f.pictures));
    }
  return true;
}

}  // namespace demo
