// The demo's event-list sources: records in the game's file form, each list at its
// entry, and sources with faults refused with the line that holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/map_events.h"
#include "tools/demo/event_lists.h"

namespace {

// The records of an entry as the game decodes them; the head holds the count.
std::vector<MapEventRecord> Decode(const archive_pair::Bytes& entry) {
  // Each entry starts with a 4-byte count, followed by the encoded records.
  EXPECT_GE(entry.size(), 4u);
  // The buffer is sized for the most records an entry may hold, so the decoder can write any count
  // it finds.
  std::vector<MapEventRecord> out(MAP_EVENT_RECORD_MAX);
  const int16_t n = MapEvent_DecodeList(entry.data() + 4, entry.size() - 4, out.data());
  uint32_t head = 0;
  // memcpy reads the head without an aligned load, and the head is compared in host byte order.
  std::memcpy(&head, entry.data(), 4);
  EXPECT_EQ(head, static_cast<uint32_t>(n));
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(DemoEventLists, RecordsGoToTheEntryTheirListNames) {
  // Each record holds two conditions, "->", then two actions, and each clause is op a1 a2. Text
  // after ";" is a comment. .stage n names entry n, and .optional n names entry 29 + n, so
  // ".optional 2" lands in entry 31.
  const demo::EventListResult r = demo::assemble_event_lists({{"a.events",
                                                               "; comment\n"
                                                               ".stage 3\n"
                                                               "25 0 0, 28 0 0 -> 11 1 1, 53 0 1 ; a record\n"
                                                               "\n"
                                                               "0, 0 -> 74 41 -1, 0\n"
                                                               ".optional 2\n"
                                                               "1 301 1, 0 -> 64 60, 0\n"}});
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  ASSERT_EQ(r.entries.size(), 2u);
  const std::vector<MapEventRecord> stage = Decode(r.entries.at(3));
  ASSERT_EQ(stage.size(), 2u);
  const MapEventClause want0[4] = {{25, 0, 0}, {28, 0, 0}, {11, 1, 1}, {53, 0, 1}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(stage[0].clause[c].op, want0[c].op);
    EXPECT_EQ(stage[0].clause[c].a1, want0[c].a1);
    EXPECT_EQ(stage[0].clause[c].a2, want0[c].a2);
  }
  // The "74 41 -1" action shows that a negative argument is kept as it is.
  EXPECT_EQ(stage[1].clause[2].a2, -1);
  const std::vector<MapEventRecord> optional = Decode(r.entries.at(31));
  ASSERT_EQ(optional.size(), 1u);
  EXPECT_EQ(optional[0].clause[2].op, 64);
  EXPECT_EQ(optional[0].clause[2].a2, 0) << "a missing argument is 0";
}

TEST(DemoEventLists, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Every message must begin with "file:line:", which the rfind at position 0 checks. Condition
  // ops run 0..38, action ops 0..76, stages 0..29 and optionals 1..15. ".optional 1" is entry 30,
  // so a second one clashes there.
  const Case cases[] = {
      {"condition op 39", ".stage 0\n39 0 0, 0 -> 0, 0\n", "a:2: condition op 39 is outside 0..38"},
      {"action op 77", ".stage 0\n0, 0 -> 0, 77\n", "a:2: action op 77 is outside 0..76"},
      {"negative op", ".stage 0\n0, -1 -> 0, 0\n", "a:2: condition op -1"},
      {"three conditions", ".stage 0\n0, 0, 0 -> 0, 0\n", "a:2: a record has two conditions and two actions"},
      {"no arrow", ".stage 0\n0, 0, 0, 0\n", "a:2: a record is"},
      {"four numbers in a clause", ".stage 0\n0 1 2 3, 0 -> 0, 0\n", "a:2: a clause is"},
      {"not a number", ".stage 0\n0 x, 0 -> 0, 0\n", "a:2: 'x' is not a number"},
      {"a record before a list", "0, 0 -> 0, 0\n", "a:1: a record before any"},
      {"stage 30", ".stage 30\n", "a:1: .stage 30 is outside 0..29"},
      {"optional 16", ".optional 16\n", "a:1: .optional 16 is outside 1..15"},
      {"an entry twice", ".stage 1\n.optional 1\n.stage 1\n", "a:3: entry 1 is given twice"},
      {"optional 1 twice", ".optional 1\n.optional 1\n", "a:2: entry 30 is given twice"},
      {"unknown line", ".list 1\n", "a:1: unknown line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const demo::EventListResult r = demo::assemble_event_lists({{"a", c.text}});
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].rfind(c.error, 0), 0u) << r.errors[0];
  }
  std::string full = ".stage 0\n";
  for (int i = 0; i <= MAP_EVENT_RECORD_MAX; ++i) full += "0, 0 -> 0, 0\n";
  const demo::EventListResult r = demo::assemble_event_lists({{"a", full}});
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors[0], "a:1026: more than 1024 records in entry 0");
}

TEST(DemoEventLists, TheDemoCampaignAssembles) {
  // TALVIN_DEMO_SCRIPTS is the demo's script folder, supplied to the build as a macro.
  const demo::EventListResult r = demo::assemble_event_list_folder(TALVIN_DEMO_SCRIPTS);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // The campaign must fill stage 0 and entry 30, the first optional list.
  ASSERT_TRUE(r.entries.count(0) && r.entries.count(30));
  // The opening caption, the main line (with the marks taken off before the result),
  // the dialog, the list, the first mana, the marks, the joining.
  EXPECT_EQ(Decode(r.entries.at(0)).size(), 16u);
  EXPECT_EQ(Decode(r.entries.at(30)).size(), 1u);
}

}  // namespace
