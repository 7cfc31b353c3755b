/*
 * Parses lines.txt into maps of lines, then lays out one message entry and one voice table for
 * each requested set. Lines with set "*" are common to every set. A set's own lines replace common
 * ones with the same line number. Texts are converted from UTF-8 to CP932 before their lengths are
 * checked. For each voice, voice_chars keeps the largest character count of any line that uses it,
 * across all sets.
 */
#include "tools/demo/battle_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "host/os/text.h"

namespace demo {
namespace {

// The limits are on CP932 bytes per text and on texts per line.
constexpr size_t kMaxText = 99;
constexpr size_t kMaxTexts = 3;
// This value in a voice table means the line has no voice, which is why voices stop at 65534.
constexpr uint32_t kNoVoice = 0xFFFF;

struct Line {
  std::vector<std::string> texts;  // CP932
  uint32_t voice = kNoVoice;
  // Half the CP932 bytes of all texts, summed. For example, ten two-byte characters count as 10.
  int chars = 0;
};

void put32(Bytes& b, size_t at, uint32_t v) {
  // Writes little-endian.
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The result is never empty. "" gives one empty text, and "a||b" gives "a", "" and "b".
std::vector<std::string> split_texts(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t bar = s.find('|', start);
    out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

// One set: the table of {offset, size} records, then the bodies; a line with nothing to
// say is a body of three zero bytes.
Bytes layout(const std::map<int, Line>& lines) {
  // The table comes first, 8 bytes per record, and offsets are measured from the start of the
  // entry. The first body starts at 8 x 460 = 3680.
  Bytes entry(8 * kBattleLineRecords, 0);
  for (int n = 1; n <= kBattleLineRecords; ++n) {
    Bytes body;
    if (auto it = lines.find(n); it != lines.end()) {
      for (const std::string& t : it->second.texts) {
        body.insert(body.end(), t.begin(), t.end());
        // Each text is NUL-terminated. For example, one 4-byte text makes a 5-byte body, and only
        // a body shorter than three bytes is padded.
        body.push_back(0);
      }
      while (body.size() < kMaxTexts) body.push_back(0);
    } else {
      body.assign(kMaxTexts, 0);
    }
    // The entry's size before the body is appended is exactly where the body begins.
    put32(entry, 8 * static_cast<size_t>(n - 1), static_cast<uint32_t>(entry.size()));
    put32(entry, 8 * static_cast<size_t>(n - 1) + 4, static_cast<uint32_t>(body.size()));
    entry.insert(entry.end(), body.begin(), body.end());
  }
  return entry;
}

Bytes voice_table(const std::map<int, Line>& lines) {
  // 4 bytes per line number. Line numbers with no source line get kNoVoice.
  Bytes table(4 * kBattleLineRecords, 0);
  for (int n = 1; n <= kBattleLineRecords; ++n) {
    const auto it = lines.find(n);
    put32(table, 4 * static_cast<size_t>(n - 1), it != lines.end() ? it->second.voice : kNoVoice);
  }
  return table;
}

}  // namespace

bool make_battle_lines(const std::string& source, const std::vector<int16_t>& sets, BattleLines* out,
                       std::string* error) {
  std::map<int, Line> common;
  std::map<int, std::map<int, Line>> own;
  std::istringstream in(source);
  std::string raw;
  // number counts every source line, skipped ones too, so errors name the line of the file.
  for (int number = 1; std::getline(in, raw); ++number) {
    auto fail = [&](const std::string& why) {
      *error = "lines.txt:" + std::to_string(number) + ": " + why;
      return false;
    };
    // Skips empty lines, lines starting with ';', and lines of only whitespace.
    if (raw.empty() || raw[0] == ';' || raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream words(raw);
    std::string set, voice;
    int line = 0;
    // The voice is read as a word, so that "-" can mean no voice.
    if (!(words >> set >> line >> voice)) return fail("want <set> <line> <voice> <text>");
    std::string text;
    // The rest of the line after the leading whitespace is the text. Trailing CRs and spaces are
    // trimmed below.
    std::getline(words >> std::ws, text);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (line < 1 || line > kBattleLineRecords)
      return fail("line number outside 1.." + std::to_string(kBattleLineRecords));
    Line l;
    const std::vector<std::string> texts = split_texts(text);
    if (texts.size() > kMaxTexts) return fail("more than three texts");
    for (const std::string& t : texts) {
      std::string cp = host::text::utf8_to_cp932(t);
      if (cp.size() > kMaxText) return fail("a text over 99 bytes");
      l.chars += static_cast<int>(cp.size() / 2);
      l.texts.push_back(std::move(cp));
    }
    // The first text must have bytes; later texts may be empty.
    if (l.texts.empty() || l.texts[0].empty()) return fail("no text");
    if (voice != "-") {
      char* end = nullptr;
      const long v = std::strtol(voice.c_str(), &end, 10);
      // The end check rejects trailing characters, such as in "12x".
      if (*end != '\0' || v < 0 || v >= static_cast<long>(kNoVoice)) return fail("voice outside 0..65534");
      l.voice = static_cast<uint32_t>(v);
    }
    if (set == "*") {
      common[line] = std::move(l);
    } else {
      // A number, or a range "a-b" of them.
      char* end = nullptr;
      const long first = std::strtol(set.c_str(), &end, 10);
      long last = first;
      // For "3-7", first is 3 and last is 7. "-5" parses as a single number and fails on first <
      // 0. "3-" leaves nothing after the dash, so last becomes -1 and fails on last < first.
      if (*end == '-' && end != set.c_str()) {
        const char* from = end + 1;
        last = std::strtol(from, &end, 10);
        if (end == from) last = -1;
      }
      if (*end != '\0' || first < 0 || last < first || last > INT16_MAX)
        return fail("set is neither *, a number nor a range of numbers");
      // Each set in the range gets its own copy of the line. A later source line for the same set
      // and line number replaces it.
      for (long s = first; s <= last; ++s) own[static_cast<int>(s)][line] = l;
    }
  }
  // Sets are checked only after the whole source is read, so this error names no line.
  for (const auto& [s, lines] : own)
    if (std::find(sets.begin(), sets.end(), s) == sets.end()) {
      *error = "lines.txt: set " + std::to_string(s) + " is no demo character's";
      return false;
    }
  for (int16_t s : sets) {
    // Common lines first, then the set's own lines override them by line number.
    std::map<int, Line> lines = common;
    for (auto& [n, l] : own[s]) lines[n] = l;
    for (const auto& [n, l] : lines)
      if (l.voice != kNoVoice) {
        // A voice seen for the first time starts at 0, so its entry becomes this line's count.
        int& chars = out->voice_chars[static_cast<int>(l.voice)];
        chars = std::max(chars, l.chars);
      }
    out->messages[s] = layout(lines);
    out->voice_tables[s] = voice_table(lines);
  }
  return true;
}

}  // namespace demo
