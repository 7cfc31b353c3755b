// talvin-script: the readable form round-trips through the bytes for every opcode,
// the checks name file and line, and the program writes the archive pair the game
// reads.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "adv/script_format.h"
#include "tests/support/TempDir.h"
#include "tools/common/archive_pair.h"
#include "tools/script/script_asm.h"

namespace {

// One script that uses every opcode: operands are distinct numbers (negative and
// 0xFFFF included), the jumps go to the script itself, text blocks hold pauses.
std::string EveryOpcodeScript() {
  std::ostringstream s;
  s << ".script 7\n";
  // Builds the text under script number 7, so that the trailing jump lines below can target the
  // script itself and pass the jump checks.
  for (int op = 0; op < SCRIPT_OPCODE_COUNT; ++op) {
    if (op == SCRIPT_OP_MESSAGE) {
      // Message lines are indented inside a msg…end block, and /p marks a pause after the first
      // line. Three lines is the most a message may hold, according to the FourLines error case.
      s << "msg\n  「一行目」 /p\n  二行目\n  三\nend\n";
      continue;
    }
    if (op == SCRIPT_OP_CHOICE) {
      // Four choices is the most a choice block may hold, according to the FiveChoices error case.
      s << "choice\n  はい\n  いいえ\n  たぶん\n  さあ\nend\n";
      continue;
    }
    // Opcodes skipped here are written by the fixed lines after the loop instead. END is among
    // them so that the script is not closed early. The final count check needs every skipped
    // opcode to turn up there.
    if (op == SCRIPT_OP_END || op == 43 || op == 44 || op == 47 || op == 101 || op == 102) continue;
    s << script_asm::mnemonic(op);
    for (int i = 0; i < SCRIPT_ARG_COUNT[op]; ++i)
      s << " " << (i == 0 ? -1 - op : i == 1 ? 65535 : op * 10 + i);
    s << "\n";
  }
  // These lines reach the opcodes the loop skipped, with every jump going to 7. The closing "op
  // 33" writes by number the same opcode that "end" assembles to, as the byte check in the
  // named-command test shows.
  s << "jump 7\njump_choice 7 7 7 7\njump_if 3 7 7\njump_flags 1 4 5 65535 0 0 0 0 7 7\n"
       "jump_first_flag 4 65535 0 0 0 0 0 7 0 0 0 0 0 0 7\nop 33\n";
  return s.str();
}

TEST(TalvinScript, EveryOpcodeRoundTripsThroughTheBytes) {
  // assemble takes a list of named sources and an archive kind. It returns ok, the diagnostics and
  // a map from script number to bytes.
  const auto first = script_asm::assemble({{"all.txt", EveryOpcodeScript()}}, script_asm::kAdvArchive);
  // On failure the first diagnostic is printed in its file:line form; the check of empty() avoids
  // indexing an empty vector.
  ASSERT_TRUE(first.ok) << (first.diagnostics.empty() ? "" : script_asm::format(first.diagnostics[0]));
  const script_asm::Bytes& bytes = first.scripts.at(7);

  std::string error;
  const auto text = script_asm::disassemble(bytes, 7, script_asm::kAdvArchive, &error);
  ASSERT_TRUE(text) << error;
  const auto second = script_asm::assemble({script_asm::Source{"again.txt", *text}}, script_asm::kAdvArchive);
  ASSERT_TRUE(second.ok);
  // The check compares bytes rather than text, so text → bytes → text → bytes must be stable even
  // if the disassembler lays lines out differently from the hand-written source.
  EXPECT_EQ(second.scripts.at(7), bytes);

  // Every opcode is in the bytes, each where a command starts.
  std::vector<bool> seen(SCRIPT_OPCODE_COUNT);
  // Walks the assembled bytes one command at a time, using the same reader the game uses.
  ScriptCursor c(bytes.data(), static_cast<uint32_t>(bytes.size()));
  while (!c.AtEnd()) {
    uint16_t op = 0;
    const uint8_t* ops = nullptr;
    // A fault here means the assembler wrote a command that the reader cannot frame.
    ASSERT_EQ(ScriptReadCommand(c, SCRIPT_OPCODE_COUNT, &op, &ops), ScriptFault::None);
    seen[op] = true;
    ScriptMessage m;
    ScriptChoices ch;
    // Message and choice commands carry a text payload after their operands. It has to be consumed
    // here, or the next read would start inside the text.
    if (op == SCRIPT_OP_MESSAGE) {
      ASSERT_EQ(ScriptReadMessage(c, &m), ScriptFault::None);
    }
    if (op == SCRIPT_OP_CHOICE) {
      ASSERT_EQ(ScriptReadChoices(c, &ch), ScriptFault::None);
    }
  }
  // The check passes only if each opcode from 0 to SCRIPT_OPCODE_COUNT-1 began at least one
  // command.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), SCRIPT_OPCODE_COUNT);
}

TEST(TalvinScript, WritesTheDocumentedBytes) {
  const auto r = script_asm::assemble(
      {{"t.txt", ".script 0\ncrossfade 0 1 30 0 0 0 0\nmsg\n  あ /p\n  い\nend\nchoice\n  う\nend\nend\n"}},
      script_asm::kAdvArchive);
  ASSERT_TRUE(r.ok);
  // Each command is '#' followed by a little-endian opcode and operands. For example, crossfade is
  // 0x23, then 0x3B 0x00 (59), then seven operands with 30 as 0x1E 0x00. The rest is the msg,
  // choice and end commands in order.
  const script_asm::Bytes expected = {0x23, 0x3B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x23, 0x00, 0x00, 0x82, 0xA0, 0x23, 0x03,
                                      0x00, 0x82, 0xA2, 0x23, 0x02, 0x00, 0x23, 0x01, 0x00, 0x23, 0x1F, 0x00,
                                      0x82, 0xA4, 0x23, 0x02, 0x00, 0x23, 0x20, 0x00, 0x23, 0x21, 0x00};
  EXPECT_EQ(r.scripts.at(0), expected);
}

// Commands by name against the bytes the command list gives them ('#', opcode,
// operands, little-endian), read back to the same line.
TEST(TalvinScript, NamedCommandsAreTheListsOpcodesAndOperandCounts) {
  struct Case {
    const char* line;
    uint16_t op;
    std::vector<uint16_t> operands;
  };
  const Case cases[] = {
      {"cam_glide 1 30 0", 4, {1, 30, 0}},
      {"ovl_color 0 255 128 1", 25, {0, 255, 128, 1}},
      {"se 12", 22, {12}},
      {"crossfade 1 2 30 4 5 6 7", 59, {1, 2, 30, 4, 5, 6, 7}},
      {"combine 0 1", 60, {0, 1}},
      {"wipe 1 0 3 30 0 0 0 0", 87, {1, 0, 3, 30, 0, 0, 0, 0}},
      {"nop94 3 4", 94, {3, 4}},
      {"flag_param 1 0 5 1 9", 100, {1, 0, 5, 1, 9}},
      {"scripted_battle 6 1 2 3 0 4 7 1 2", 119, {6, 1, 2, 3, 0, 4, 7, 1, 2}},
      {"menu_restrict 2", 144, {2}},
      {"chara_class8 5", 146, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = std::string(c.line) + "\n";
    const auto r = script_asm::assemble({{"t.txt", ".script 7\n" + text + "end\n"}}, script_asm::kAdvArchive);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : script_asm::format(r.diagnostics[0]));
    // Builds the expected bytes from the table: '#', the opcode low byte then high byte, and then
    // each operand the same way.
    script_asm::Bytes expected = {0x23, static_cast<uint8_t>(c.op), static_cast<uint8_t>(c.op >> 8)};
    for (uint16_t v : c.operands)
      expected.insert(expected.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    // The trailing "end" line, which assembles to opcode 33 with no operands.
    expected.insert(expected.end(), {0x23, 33, 0});
    EXPECT_EQ(r.scripts.at(7), expected);
    std::string error;
    const auto back = script_asm::disassemble(expected, 7, script_asm::kAdvArchive, &error);
    ASSERT_TRUE(back) << error;
    // The disassembly holds the .script header and the end line too, so the test searches for the
    // command line rather than comparing the whole text.
    EXPECT_NE(back->find(text), std::string::npos) << *back;
  }
}

struct ErrorCase {
  const char* name;
  const char* source;
  int line;
  const char* message;
};

class TalvinScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TalvinScriptErrorTest, NamesFileAndLine) {
  const auto r = script_asm::assemble({{"bad.txt", GetParam().source}}, script_asm::kAdvArchive);
  EXPECT_FALSE(r.ok);
  std::string all;
  bool found = false;
  for (const auto& d : r.diagnostics) {
    all += script_asm::format(d) + "\n";
    // Warnings do not count. The error must name bad.txt, the expected line, and contain the
    // expected message text.
    if (!d.warning && d.file == "bad.txt" && d.line == GetParam().line &&
        d.message.find(GetParam().message) != std::string::npos)
      found = true;
  }
  // On failure, every diagnostic is listed so that a moved line or reworded message is easy to
  // spot.
  EXPECT_TRUE(found) << all;
}

// The lambda turns each case's name into the test-name suffix, so it must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Checks, TalvinScriptErrorTest,
    ::testing::Values(
        ErrorCase{"OpcodeRange", ".script 0\nop 147\nend\n", 2, "outside 0 to 146"},
        ErrorCase{"UnknownMnemonic", ".script 0\nfly 1\nend\n", 2, "unknown command"},
        ErrorCase{"OperandCount", ".script 0\nslot_pos 1 2\nend\n", 2, "takes 3 operands, not 2"},
        ErrorCase{"OperandRange", ".script 0\nbg 65536\nend\n", 2, "from -32768 to 65535"},
        ErrorCase{"FourLines", ".script 0\nmsg\n  あ\n  い\n  う\n  え\nend\nend\n", 6, "at most 3 lines"},
        ErrorCase{"LineOf51",
                  ".script 0\nmsg\n  "
                  "あああああああああああああああああああああああああああああああああああああああああああああ"
                  "ああああああ\nend\nend\n",
                  3, "at most 50"},
        ErrorCase{"FiveChoices", ".script 0\nchoice\n  あ\n  い\n  う\n  え\n  お\nend\njump 0\n", 7,
                  "at most 4 choices"},
        ErrorCase{"AsciiText", ".script 0\nmsg\n  hello\nend\nend\n", 3, "full-width"},
        ErrorCase{"JumpToMissingScript", ".script 0\njump 5\n", 2, "no script of this set"},
        ErrorCase{"JumpToMinusOne", ".script 0\njump_if 1 0 65535\n", 2, "outside 0 to 4095"},
        ErrorCase{"NoTerminatingCommand", ".script 0\nbgm 3\nreplay_end\n", 1,
                  "does not end with end or a jump"},
        ErrorCase{"BlockNotClosed", ".script 0\nend\n.script 1\nmsg\n  あ\n", 4, "not closed"},
        ErrorCase{"CommandBeforeScript", "bgm 1\n", 1, "before the first .script"},
        ErrorCase{"DuplicateScript", ".script 0\nend\n.script 0\nend\n", 3, "already defined at bad.txt:1"},
        ErrorCase{"TextCommandByNumber", ".script 0\nop 0\nend\n", 2, "msg and choice blocks"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pause on a message's last line is a second wait with nothing new shown: the
// assembler warns (and still writes it); a pause between lines is what it is for.
TEST(TalvinScript, APauseOnAMessagesLastLineIsWarnedOf) {
  const auto last =
      script_asm::assemble({{"p.txt", ".script 0\nmsg\n  あ\n  い /p\nend\nend\n"}}, script_asm::kAdvArchive);
  // A pause on the last line is only a warning, so assembly still succeeds.
  ASSERT_TRUE(last.ok);
  ASSERT_EQ(last.diagnostics.size(), 1u);
  EXPECT_TRUE(last.diagnostics[0].warning);
  EXPECT_EQ(last.diagnostics[0].line, 4);
  EXPECT_NE(last.diagnostics[0].message.find("click twice"), std::string::npos);
  const auto between =
      script_asm::assemble({{"p.txt", ".script 0\nmsg\n  あ /p\n  い\nend\nend\n"}}, script_asm::kAdvArchive);
  ASSERT_TRUE(between.ok);
  // gtest evaluates the streamed message only when the check fails, so at(0) runs only when a
  // diagnostic exists.
  EXPECT_TRUE(between.diagnostics.empty()) << script_asm::format(between.diagnostics.at(0));
}

TEST(TalvinScript, MapScriptsHaveTheirOwnLimits) {
  const auto r = script_asm::assemble({{"m.txt", ".script 0\nmap_view 3\nchara_unsquad 1\nend\n"}},
                                      script_asm::kSimArchive);
  // The map archive rejects chara_unsquad.
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics.at(0).line, 3) << script_asm::format(r.diagnostics.at(0));
}

// Map scripts: the map's names of the four commands that mean something else there,
// and jump targets checked against the set, -1 (the end) allowed.
TEST(TalvinScript, MapScriptsNameTheMapsCommandsAndCheckTheirJumps) {
  struct Case {
    const char* what;
    int archive;
    const char* text;
    // A non-empty string is a substring that the first diagnostic must contain.
    const char* error;  // empty: assembles
  } cases[] = {
      {"map names", script_asm::kSimArchive,
       ".script 1\nlook_at_point 3\nstop_point\nframe 1\ntint 0 12\njump -1\n", ""},
      {"story names on the map", script_asm::kSimArchive, ".script 1\nmap_view 3\nwindow 2\nend\n", ""},
      {"map names in a story script", script_asm::kAdvArchive, ".script 1\ntint 0 12\nend\n",
       "unknown command tint"},
      {"jump to a script of the set", script_asm::kSimArchive, ".script 1\njump 2\n.script 2\nend\n", ""},
      {"jump to a missing script", script_asm::kSimArchive, ".script 1\njump 5\n", "no script of this set"},
      {"jump_if to -1", script_asm::kSimArchive, ".script 1\njump_if 4 -1 1\n", ""},
      {"jump_if to a missing script", script_asm::kSimArchive, ".script 1\njump_if 4 1 3\n", "jump target 3"},
      {"jump_first_flag stops at the first -1 flag", script_asm::kSimArchive,
       ".script 1\njump_first_flag 7 -1 8 0 0 0 0 1 9 9 9 9 9 9 -1\n", ""},
      {"jump_first_flag checks its default", script_asm::kSimArchive,
       ".script 1\njump_first_flag -1 0 0 0 0 0 0 9 9 9 9 9 9 9 6\n", "jump target 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = script_asm::assemble({{"m.txt", c.text}}, c.archive);
    const std::string first = r.diagnostics.empty() ? "" : script_asm::format(r.diagnostics[0]);
    // Success is expected exactly when no error text is given.
    EXPECT_EQ(r.ok, *c.error == 0) << first;
    if (*c.error) {
      EXPECT_NE(first.find(c.error), std::string::npos) << first;
      continue;
    }
    // The readable form of a map script uses the map's names.
    std::string error;
    const auto text = script_asm::disassemble(r.scripts.at(1), 1, c.archive, &error);
    ASSERT_TRUE(text) << error;
    const auto again = script_asm::assemble({{"again.txt", *text}}, c.archive);
    // Re-assembling the disassembly under the same archive kind must reproduce the same bytes.
    EXPECT_EQ(again.scripts.at(1), r.scripts.at(1));
    if (std::string(c.what) == "story names on the map") {
      // map_view and window share their opcodes with the map's look_at_point and frame, so a map
      // script disassembles to the map names.
      EXPECT_NE(text->find("look_at_point 3\nframe 2"), std::string::npos) << *text;
    }
  }
}

// Runs the tool through the shell, so the arguments may carry redirections. A run killed by a
// signal gives -1 instead of an exit code.
int RunTool(const std::string& args) {
  const int status = std::system((std::string(TALVIN_SCRIPT_PATH) + " " + args).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
  // read_file returns raw bytes, which are copied into a string.
  const auto bytes = test::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(TalvinScriptProgram, AssemblesTheArchivePairAndDisassemblesItBack) {
  test::TempDir dir;
  const std::string a = ".script 2\nbgm 4\nmsg\n  こんにちは /p\nend\njump 0\n";
  dir.write("a.txt", a);
  dir.write("b.txt", std::string(".script 0\nend\n"));
  // a.txt defines script 2 and b.txt defines script 0, so the pair must hold entries 0 to 2.
  ASSERT_EQ(RunTool("asm " + dir / "a.txt" + " " + dir / "b.txt" + " -o " + dir / "out"), 0);

  std::string error;
  // Archive number 5 is the one the tool writes. The failure test checks data05.dll under the same
  // directory.
  const auto opened = archive_pair::open(*archive_pair::paths_for(dir / "out", 5), &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->count, 3u);
  // Script 1 is defined by neither source, so its entry is written empty.
  EXPECT_EQ(archive_pair::read_entry(*opened, 1, &error)->size(), 0u) << "an unused number is empty";
  auto stored = *archive_pair::read_entry(*opened, 2, &error);
  // The stored entry is scrambled, and ScriptScramble turns it back into the bytes that assemble
  // gives in process.
  ScriptScramble(stored.data(), stored.size());
  EXPECT_EQ(stored,
            script_asm::assemble({script_asm::Source{"a", a}}, script_asm::kAdvArchive).scripts.at(2));

  // Arguments are the archive base, the archive number "05" and script 2, with stdout captured to
  // a file.
  ASSERT_EQ(RunTool("disasm " + dir / "out" + " 05 2 > " + dir / "back.txt"), 0);
  // Disassembly reproduces a character for character, so the source was written in the tool's own
  // layout.
  EXPECT_EQ(ReadText(dir / "back.txt"), a);
  // An empty entry has no script to disassemble, so the tool must fail. Its stderr is discarded.
  EXPECT_NE(RunTool("disasm " + dir / "out" + " 05 1 2>/dev/null"), 0) << "an empty entry";
}

TEST(TalvinScriptProgram, ReportsEachErrorWithFileAndLineAndWritesNothing) {
  test::TempDir dir;
  dir.write("bad.txt", std::string(".script 0\nbgm\nop 200\njump 0\n"));
  EXPECT_EQ(RunTool("asm " + dir / "bad.txt" + " -o " + dir / "out 2> " + dir / "err.txt"), 1);
  const std::string err = ReadText(dir / "err.txt");
  // Both errors must be reported, so the assembler keeps going after the first one.
  EXPECT_NE(err.find("bad.txt:2: error:"), std::string::npos) << err;
  EXPECT_NE(err.find("bad.txt:3: error:"), std::string::npos) << err;
  // No archive is written when any error is reported.
  EXPECT_FALSE(test::file_exists(dir / "out/data05.dll"));
}

}  // namespace
