// Malformed script bytes: each is stopped with a level-0 log line, without a read
// mark and without touching anything outside the script buffer; the game goes on.
#include <cstring>

#include "SYSTEM/system.h"
#include "adv/adv_services.h"
#include "tests/adv/adv_fixture.h"

namespace {

using test::Bytes;

// Takes a by value and appends b, so chains like Op(1) + Op(2) + kEnd build one script left to
// right.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Builds '#' (0x23), then the opcode and each operand as 16-bit little-endian values; for example,
// Op(43, {4096}) gives 23 2B 00 00 10.
Bytes Op(uint16_t op, std::initializer_list<uint16_t> operands = {}) {
  Bytes b{0x23, static_cast<uint8_t>(op), static_cast<uint8_t>(op >> 8)};
  for (uint16_t v : operands) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}
// A control code inside text or choices has the same encoding as a command with no operands.
Bytes Code(uint16_t code) { return Op(code); }
Bytes Chars(int n) {  // n times "あ" in CP932
  Bytes b;
  for (int i = 0; i < n; ++i) b.insert(b.end(), {0x82, 0xA0});
  return b;
}
// Opcode 33 closes the well-formed scripts; the NoEndCommand case leaves it out.
const Bytes kEnd = Op(33);

struct MalformedCase {
  const char* name;
  Bytes script;
  const char* log;  // part of the log line
};

class AdvMalformedTest : public AdvTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(AdvMalformedTest, StopsTheScriptWithALogLineAndNoReadMark) {
  // The snapshot is taken before Start, so the later memcmp also covers any read mark set while
  // loading.
  InstallRaw({{2, GetParam().script}});
  const SystemSave before = g_System.sys;
  Start(2);
  Adv_StartSkip();
  // Steps at most four times; a case the interpreter does not stop fails the next check.
  for (int i = 0; i < 4 && !Adv_IsScriptEnded(); ++i) Step();
  EXPECT_TRUE(Adv_IsScriptEnded());
  EXPECT_EQ(std::memcmp(&before.script_read, &g_System.sys.script_read, sizeof before.script_read), 0)
      << "no read mark";
  EXPECT_EQ(System_IsAdvSkip(), 0) << "the skip does not outlive the script";
  EXPECT_EQ(fake().Count("MsgWin_ShowMessage") + fake().Count("MsgWin_ShowChoices"), 0);
  // The case's log text only needs to appear somewhere in the log, and the whole log is printed
  // when it does not.
  EXPECT_NE(Log().find(GetParam().log), std::string::npos) << Log();
  EXPECT_EQ(boxes_.count(), 0u);
}

// Each case's name becomes its test name. In JumpToMinusOne the operand 0xFFFF is read as -1, and
// in LineOf51 the 51 two-byte characters are one more than the limit of 50.
INSTANTIATE_TEST_SUITE_P(
    Bytes, AdvMalformedTest,
    ::testing::Values(
        MalformedCase{"OpcodeAbove146", Op(1) + Op(147) + kEnd, "opcode out of range"},
        MalformedCase{"OperandsCutOff", Op(1) + Bytes{0x23, 0x04, 0x00, 0x01, 0x00}, "ends inside"},
        MalformedCase{"OpcodeCutOff", Op(1) + Bytes{0x23, 0x04}, "ends inside"},
        MalformedCase{"TextWithoutClosingMark", Op(0) + Chars(2), "ends inside"},
        MalformedCase{"LineEndCodeCutOff", Op(0) + Chars(2) + Bytes{0x23, 0x03}, "ends inside"},
        MalformedCase{"IgnoredRunAtTheEnd", Op(0) + Chars(1) + Code(2) + Code(2) + Code(1), "ends inside"},
        MalformedCase{"FourLines",
                      Op(0) + Chars(1) + Code(2) + Chars(1) + Code(2) + Chars(1) + Code(2) + Chars(1) +
                          Code(2) + Code(1) + kEnd,
                      "more than 3 lines"},
        MalformedCase{"LineOf51", Op(0) + Chars(51) + Code(2) + Code(1) + kEnd, "more than 50 characters"},
        MalformedCase{"FiveChoices",
                      Op(31) + Chars(1) + Code(2) + Chars(1) + Code(2) + Chars(1) + Code(2) + Chars(1) +
                          Code(2) + Chars(1) + Code(2) + Code(32) + kEnd,
                      "more than 4 choices"},
        MalformedCase{"ChoiceOf51", Op(31) + Chars(51) + Code(2) + Code(32) + kEnd,
                      "more than 50 characters"},
        MalformedCase{"NoChoice", Op(31) + Code(32) + kEnd, "no choice"},
        MalformedCase{"ChoicesClosedBy31", Op(31) + Chars(2) + Code(2) + Code(31) + kEnd,
                      "closed by code 31"},
        MalformedCase{"ChoicesNeverClosed", Op(31) + Chars(2) + Code(2), "ends inside"},
        MalformedCase{"StrayByteBetweenCommands", Op(1) + Bytes{0x41} + kEnd, "does not start with '#'"},
        MalformedCase{"NoEndCommand", Op(1) + Op(2), "no end command"},
        MalformedCase{"JumpTo4096", Op(43, {4096}), "jump target 4096"},
        MalformedCase{"JumpToMinusOne", Op(47, {0, 0xFFFF, 0xFFFF}), "jump target -1"},
        MalformedCase{"FirstByteNotAMark", Bytes{0x00} + kEnd, "does not start with '#'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvTest, ATextRunThatSwallowsTheEndCodeReadsOnIntoTheNextLine) {
  // '#2 #1' after a line is a run of ignored codes, not the end of the message.
  InstallRaw({{0, Op(0) + Chars(1) + Code(2) + Code(2) + Code(1) + Chars(2) + Code(3) + Code(1) + kEnd}});
  Start(0);
  Step();
  // The first line is the single character; the ignored codes lead into a second line of two
  // characters, which code 3 ends with a pause of 1.
  ASSERT_EQ(fake().lines.size(), 2u);
  EXPECT_EQ(fake().lines[1].characters, 2);
  EXPECT_EQ(fake().lines[1].pause, 1);
  EXPECT_EQ(rec().state, ADV_STATE_MESSAGE);
}

TEST_F(AdvTest, AScriptLargerThanTheBufferIsRefused) {
  Bytes big;
  while (big.size() <= SCRIPT_BUFFER_SIZE) big = big + Op(1);
  InstallRaw({{0, big + kEnd}});
  Start(0);
  // A size of 0 means none of the script was kept.
  EXPECT_EQ(rec().size, 0u);
  Step(2);
  EXPECT_TRUE(Adv_IsScriptEnded());
  EXPECT_NE(Log().find("do not fit"), std::string::npos);
}

TEST_F(AdvTest, AFailedReadShowsTheReadersBoxesAndNeverRunsTheOldScript) {
  // Script 1 is installed with no bytes, so reading it fails while script 0 is still loaded.
  InstallRaw({{0, Op(0) + Chars(1) + Code(2) + Code(1) + kEnd}, {1, {}}});
  Start(0);
  Step();
  ASSERT_EQ(fake().Count("MsgWin_ShowMessage"), 1);
  Start(1);
  EXPECT_GT(boxes_.count(), 0u);
  // The last box shown carries the reader's failure text.
  EXPECT_EQ(boxes_.text_utf8(boxes_.count() - 1), "アドヴェンチャースクリプトの取得失敗");
  Step(2);
  EXPECT_TRUE(Adv_IsScriptEnded());
  EXPECT_EQ(fake().Count("MsgWin_ShowMessage"), 1) << "the old message did not run again";
  // A failed read leaves no read mark for script 1.
  EXPECT_FALSE(System_IsScriptRead(1));
}

TEST_F(AdvTest, AScriptNumberWithoutAReadMarkIsNotLoaded) {
  Start(4096);
  // -1 as the current script shows that nothing was loaded for number 4096.
  EXPECT_EQ(rec().current_script, -1);
  Step(2);
  EXPECT_TRUE(Adv_IsScriptEnded());
  EXPECT_NE(Log().find("no such script number"), std::string::npos);
}

TEST_F(AdvTest, TheResumeScanStaysInsideTheScript) {
  // A '#' in the last two bytes and a value past the opcode table.
  InstallRaw({{0, Op(0x1234) + Op(1) + Bytes{0x23, 0x00}}});
  Start(0);
  Adv_SeekResumePoint(3);
  // The scan finds no third message, so both the offset and the resume count stay at 0.
  EXPECT_EQ(rec().offset, 0u);
  EXPECT_EQ(rec().resume, 0);
}

}  // namespace
