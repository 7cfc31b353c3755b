/*
 * Turns text event lists into binary entries, one per list, keyed by entry number. Each source is
 * read line by line, with text after ';' dropped. A `.stage N` or `.optional K` line picks the
 * entry that the records after it fill, and each record has the form `condition, condition ->
 * action, action`. Errors are collected as path:line messages across all sources, and any error
 * leaves the result with no entries. The folder form reads every `.events` file in path order and
 * passes the texts in together.
 */
#include "tools/demo/event_lists.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "sim/map_event_format.h"

namespace demo {
namespace {

constexpr int kStageLists = 30;

// Returns an empty string when the text is all blanks; for example, "  7 3 \r" becomes "7 3".
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(trim(part));
  // getline yields no field after a final separator, so one is added here: "1,2," gives three
  // parts, and a record with a trailing comma then fails the two-and-two count.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

bool parse_int(const std::string& word, int32_t* out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // The end pointer must reach the terminator, so "12x" is rejected; errno catches values too
  // large for a long, and the range test covers a long wider than 32 bits.
  if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// One clause: 1 to 3 integers, the missing arguments 0.
bool parse_clause(const std::string& text, MapEventClause* out, std::string* error) {
  std::istringstream in(text);
  std::vector<int32_t> values;
  std::string word;
  while (in >> word) {
    int32_t v = 0;
    if (!parse_int(word, &v)) {
      *error = "'" + word + "' is not a number";
      return false;
    }
    values.push_back(v);
  }
  if (values.empty() || values.size() > 3) {
    *error = "a clause is `op a1 a2`, got '" + text + "'";
    return false;
  }
  // A short clause is padded with zeros, so "5 2" becomes op 5, a1 2, a2 0.
  values.resize(3, 0);
  *out = {values[0], values[1], values[2]};
  return true;
}

bool parse_record(const std::string& line, MapEventRecord* out, std::string* error) {
  const size_t arrow = line.find("->");
  // There must be exactly one arrow; a second "->" anywhere on the line rejects the record.
  if (arrow == std::string::npos || line.find("->", arrow + 2) != std::string::npos) {
    *error = "a record is `condition, condition -> action, action`";
    return false;
  }
  const std::vector<std::string> conditions = split(line.substr(0, arrow), ',');
  const std::vector<std::string> actions = split(line.substr(arrow + 2), ',');
  if (conditions.size() != 2 || actions.size() != 2) {
    *error = "a record has two conditions and two actions";
    return false;
  }
  const std::string* texts[4] = {&conditions[0], &conditions[1], &actions[0], &actions[1]};
  for (int c = 0; c < 4; ++c) {
    if (!parse_clause(*texts[c], &out->clause[c], error)) return false;
    const bool action = c >= 2;
    // The first two clauses are checked against the condition op count and the last two against
    // the action op count.
    const int32_t op = out->clause[c].op, count = action ? MAP_EVENT_ACTIONS : MAP_EVENT_CONDITIONS;
    if (op < 0 || op >= count) {
      *error = std::string(action ? "action" : "condition") + " op " + std::to_string(op) +
               " is outside 0.." + std::to_string(count - 1);
      return false;
    }
  }
  return true;
}

void put32(archive_pair::Bytes* out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Little-endian, low byte first; -1 is written as four 0xff bytes.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The entry a `.stage N` or `.optional K` line names, -1 with an error.
int list_entry(const std::string& directive, const std::string& argument, std::string* error) {
  int32_t n = -1;
  if (!parse_int(argument, &n)) {
    *error = directive + " needs a number";
    return -1;
  }
  if (directive == ".stage") {
    if (n >= 0 && n < kStageLists) return n;
    *error = ".stage " + argument + " is outside 0.." + std::to_string(kStageLists - 1);
    return -1;
  }
  // Optional lists count from 1, so `.optional 1` is entry MAP_EVENT_OPTIONAL_ENTRY0 + 1.
  if (n >= 1 && n <= MAP_EVENT_OPTIONAL_LISTS) return MAP_EVENT_OPTIONAL_ENTRY0 + n;
  *error = ".optional " + argument + " is outside 1.." + std::to_string(MAP_EVENT_OPTIONAL_LISTS);
  return -1;
}

}  // namespace

EventListResult assemble_event_lists(const std::vector<EventListSource>& sources) {
  EventListResult result;
  std::map<int, std::vector<MapEventRecord>> lists;
  for (const EventListSource& source : sources) {
    std::istringstream in(source.text);
    std::string raw;
    int line_no = 0;
    // Reset for each source, so every file must name its own entry before its first record.
    int entry = -1;
    auto fail = [&](const std::string& message) {
      result.errors.push_back(source.path + ":" + std::to_string(line_no) + ": " + message);
    };
    while (std::getline(in, raw)) {
      ++line_no;
      const std::string line = trim(raw.substr(0, raw.find(';')));
      if (line.empty()) continue;
      std::string error;
      if (line[0] == '.') {
        std::istringstream words(line);
        std::string directive, argument, rest;
        words >> directive >> argument >> rest;
        if ((directive != ".stage" && directive != ".optional") || !rest.empty()) {
          fail("unknown line '" + line + "': a list starts with .stage N or .optional K");
          // After a bad directive, each following record reports an error until a valid directive
          // comes.
          entry = -1;
          continue;
        }
        entry = list_entry(directive, argument, &error);
        if (entry < 0) {
          fail(error);
        } else if (lists.count(entry)) {
          fail("entry " + std::to_string(entry) + " is given twice");
          // Because lists is shared across sources, an entry named in two files is also reported
          // here.
          entry = -1;
        } else {
          // Creates the entry even if no records follow, so it is written with a count of 0.
          lists[entry];
        }
        continue;
      }
      if (entry < 0) {
        fail("a record before any .stage or .optional line");
        continue;
      }
      MapEventRecord record{};
      if (!parse_record(line, &record, &error)) {
        fail(error);
        continue;
      }
      std::vector<MapEventRecord>& list = lists[entry];
      // Every record past the limit reports an error of its own; the list keeps its first
      // MAP_EVENT_RECORD_MAX records.
      if (list.size() == MAP_EVENT_RECORD_MAX) {
        fail("more than " + std::to_string(MAP_EVENT_RECORD_MAX) + " records in entry " +
             std::to_string(entry));
        continue;
      }
      list.push_back(record);
    }
  }
  if (!result.errors.empty()) return result;
  for (const auto& [entry, records] : lists) {
    archive_pair::Bytes bytes;
    // Layout: a record count, then each record's four clauses as op, a1, a2, which gives 4 + 48 ×
    // n bytes.
    put32(&bytes, static_cast<int32_t>(records.size()));
    for (const MapEventRecord& r : records)
      for (const MapEventClause& c : r.clause) {
        put32(&bytes, c.op);
        put32(&bytes, c.a1);
        put32(&bytes, c.a2);
      }
    result.entries[entry] = std::move(bytes);
  }
  result.ok = true;
  return result;
}

EventListResult assemble_event_list_folder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code set, a missing or unreadable folder yields no files, and then a successful
  // result with no entries.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".events") files.push_back(e.path());
  // Sorting keeps the order of error messages and of duplicate reports the same on every run.
  std::sort(files.begin(), files.end());
  std::vector<EventListSource> sources;
  for (const fs::path& f : files) {
    archive_pair::Bytes text;
    if (!archive_pair::read_whole(f.string(), &text)) {
      EventListResult failed;
      failed.errors.push_back("cannot read " + f.string());
      return failed;
    }
    sources.push_back({f.string(), std::string(text.begin(), text.end())});
  }
  return assemble_event_lists(sources);
}

}  // namespace demo
