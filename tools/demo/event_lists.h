// The map's event lists of the demo (archive 09) from readable sources. A source
// names the list it fills, then gives one record a line, two conditions before the
// arrow and two actions after it, each clause `op a1 a2` (missing arguments are 0):
//
//   ; the briefing at the first player phase
//   .stage 0                                  ; the base list of stage 0: entry 0
//   25 0 0, 28 0 0 -> 11 1 1, 53 0 1
//   .optional 1                               ; optional list 1: entry 30
//   25 3 0, 0 -> 11 9 1, 53 3 1
//
// Condition ops are checked to 0..38 and action ops to 0..76; a list named twice or
// a list with more records than the map has room for is an error.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/common/archive_pair.h"

namespace demo {

struct EventListSource {
  std::string path;  // for the messages
  std::string text;
};

struct EventListResult {
  bool ok = false;
  std::vector<std::string> errors;  // "path:line: message"
  // Archive entries by number: a 4-byte head (the record count), then 48-byte records.
  std::map<int, archive_pair::Bytes> entries;
};

EventListResult assemble_event_lists(const std::vector<EventListSource>& sources);
// The `*.events` files of a folder, in file-name order; none gives no entries.
EventListResult assemble_event_list_folder(const std::string& dir);

}  // namespace demo
