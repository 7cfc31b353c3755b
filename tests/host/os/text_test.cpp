#include "host/os/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::text::cp932_code_to_unicode;
using host::text::cp932_find_first;
using host::text::cp932_find_last;
using host::text::cp932_to_utf8;
using host::text::utf8_to_cp932;

struct CodeCase {
  const char* cp932;
  const char* utf8;
  char32_t code_point;  // of the glyph code form; 0 where there is none
};

// The characters where CP932 differs from other Shift_JIS tables or where byte-wise
// handling goes wrong.
const CodeCase kCodes[] = {
    {"\x81\x5C", "\u2015", 0x2015},  // "―": CP932's horizontal bar, trail byte 0x5C
    {"\x81\x40", "\u3000", 0x3000},  // ideographic space
    {"\x5C", "\\", 0x5C},            // backslash, not the yen sign
    {"\xB1", "\uFF71", 0xFF71},      // half-width katakana ｱ
    {"\x87\x40", "\u2460", 0x2460},  // NEC row 13: ①
    {"\x83\x5C", "\u30BD", 0x30BD},  // ソ, another 0x5C trail
    {"A", "A", 0x41},
};

TEST(HostText, ConvertsTheTableBothWays) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(cp932_to_utf8(c.cp932), c.utf8);
    EXPECT_EQ(utf8_to_cp932(c.utf8), c.cp932);
    std::string bytes = c.cp932;
    uint32_t code = bytes.size() == 1 ? static_cast<uint8_t>(bytes[0])
                                      : static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]);
    EXPECT_EQ(cp932_code_to_unicode(code), c.code_point);
  }
}

TEST(HostText, IsLenient) {
  // A lead byte cut off at the end (a bounded format cut the text) is dropped.
  EXPECT_EQ(cp932_to_utf8("ab\x82"), "ab");
  // Bytes that are no character, and a lead byte without a usable trail, become U+FFFD
  // without swallowing the following character.
  EXPECT_EQ(cp932_to_utf8("\x80"
                          "a"),
            "\uFFFD"
            "a");
  EXPECT_EQ(cp932_to_utf8("\x81 b"), "\uFFFD b");
  // What CP932 cannot hold becomes '?'; malformed UTF-8 too.
  EXPECT_EQ(utf8_to_cp932("a\u00E9b"), "a?b");
  EXPECT_EQ(utf8_to_cp932("a\xC3"
                          "b"),
            "a?b");
  // Glyph codes that are no character.
  EXPECT_EQ(cp932_code_to_unicode(0x81), 0u);    // a lone lead byte
  EXPECT_EQ(cp932_code_to_unicode(0x8120), 0u);  // a bad trail
  EXPECT_EQ(cp932_code_to_unicode(0x10000), 0u);
}

TEST(HostText, RoundTripsThePerUserFolderName) {
  const std::string name = "Pellam\\タルヴィン　― Nocturne Folio ―";
  EXPECT_EQ(cp932_to_utf8(utf8_to_cp932(name)), name);
}

TEST(HostText, BackslashSearchSkipsTrailBytes) {
  // "a\―" then "ソ": the only real backslash is at 1.
  const std::string s = "a\\\x81\x5C\x83\x5C";
  EXPECT_EQ(cp932_find_last(s, '\\'), 1u);
  EXPECT_EQ(cp932_find_first(s, '\\'), 1u);
  EXPECT_EQ(cp932_find_last("\x81\x5C", '\\'), std::string_view::npos);
  EXPECT_EQ(cp932_find_last("x\\y\\", '\\'), 3u);
  // A lead byte followed by something that cannot be a trail does not hide it.
  EXPECT_EQ(cp932_find_first("\x81/", '/'), 1u);
}

TEST(HostText, LiteralsAreConvertedOnceAndKept) {
  const char* a = SJ("エラー");
  EXPECT_STREQ(a, "\x83\x47\x83\x89\x81\x5B");
  EXPECT_EQ(host::text::cp932_literal("エラー"), a);
  EXPECT_EQ(SJ("エラー"), a);
}

}  // namespace
