// The byte format's readers on their own: the operand table, the cursor's bounds
// and the scrambling.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "adv/script_format.h"

namespace {

TEST(ScriptFormat, OperandTableMatchesTheCommandsWithKnownLayouts) {
  // Spot checks across the table: each row is an opcode whose operands the
  // commands read by position.
  const std::pair<int, int> known[] = {{0, 0},  {4, 3},  {31, 0}, {33, 0},   {43, 1},   {44, 4},  {47, 3},
                                       {59, 7}, {87, 8}, {94, 2}, {101, 10}, {102, 15}, {119, 9}, {146, 1}};
  for (auto [op, n] : known) EXPECT_EQ(SCRIPT_ARG_COUNT[op], n) << "opcode " << op;
  int total = 0;
  for (int16_t n : SCRIPT_ARG_COUNT) total += n;
  EXPECT_EQ(total, 309);
}

// The map's rows: the opcodes that act on the map, named by the map's own words where
// their meaning there differs, by the story's everywhere else.
TEST(ScriptFormat, TheMapsRowsAreTheCommandsThatActOnTheMap) {
  const std::set<int> acting = {0,  5,  6,  8,  9,   10,  11,  17,  21,  22,  30,  33,
                                36, 43, 46, 47, 70,  71,  72,  73,  74,  75,  92,  93,
                                94, 95, 97, 99, 100, 102, 116, 117, 118, 126, 127, 131};
  const std::map<int, std::string> own = {
      {92, "stop_point"}, {93, "frame"}, {94, "tint"}, {131, "look_at_point"}};
  std::set<int> rows;
  for (const SimOpcodeInfo& row : SIM_OPCODES) {
    rows.insert(row.opcode);
    const auto it = own.find(row.opcode);
    EXPECT_EQ(row.mnemonic, it != own.end() ? it->second : std::string(SCRIPT_OPCODES[row.opcode].mnemonic))
        << "opcode " << row.opcode;
  }
  EXPECT_EQ(rows, acting);
  EXPECT_EQ(SIM_OP_STOP_POINT, 92);
  EXPECT_EQ(SIM_OP_LOOK_AT_POINT, 131);
}

TEST(ScriptFormat, CursorReadsNothingPastTheEnd) {
  const uint8_t bytes[] = {0x23, 0x05, 0x00, 0x01};
  ScriptCursor c(bytes, sizeof bytes);
  uint16_t v = 0;
  EXPECT_TRUE(c.ReadCode(&v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(c.ReadU16(&v));
  EXPECT_EQ(c.Position(), 3u);
  const uint8_t* text = nullptr;
  uint32_t n = 0;
  EXPECT_FALSE(c.ReadText(&text, &n)) << "no closing '#'";
  EXPECT_FALSE(c.Skip(2));
  EXPECT_TRUE(c.Skip(1));
  EXPECT_TRUE(c.AtEnd());
  EXPECT_FALSE(c.AtMark());
}

TEST(ScriptFormat, ScramblingChangesThreeBytesOfEveryWordAndTheWholeTail) {
  for (size_t size = 0; size <= 9; ++size) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), 0);
    const auto original = bytes;
    ScriptScramble(bytes.data(), bytes.size());
    for (size_t i = 0; i < size; ++i) {
      const bool kept = i < (size & ~size_t{3}) && i % 4 == 3;
      EXPECT_EQ(bytes[i] == original[i], kept) << "size " << size << " byte " << i;
    }
    ScriptScramble(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);
  }
}

}  // namespace
