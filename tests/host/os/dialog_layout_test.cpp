// The drawn message box's lines in the game's font: wrapped where full, and by the
// Japanese line-breaking rules no line starts with a closing mark nor ends with an
// opening bracket; the characters that would break them go on to the next line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/gfx/glyph.h"
#include "host/os/dialog_drawn.h"
#include "host/os/text.h"

namespace {

namespace d = host::dialog;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class DrawnBoxLines : public testing::Test {
 protected:
  void SetUp() override {
    font_ = host::gfx::GlyphFont::create(host::gfx::FontSpec{16, {}});
    ASSERT_NE(font_, nullptr) << "the game's font (fonts-ipafont-gothic) is missing";
    // Full-width characters a line holds where nothing else decides.
    full_ = static_cast<int>(Lines(Repeat("あ", 100)).at(0).size() / 3);  // 3 UTF-8 bytes each
    ASSERT_GT(full_, 10);
  }
  // The box's lines, in UTF-8.
  std::vector<std::string> Lines(const std::string& utf8) {
    d::Box box;
    box.caption = host::text::utf8_to_cp932("説明書");
    box.text = host::text::utf8_to_cp932(utf8);
    std::vector<std::string> out;
    for (const std::string& l : d::layout_drawn_box(box, *font_).lines)
      out.push_back(host::text::cp932_to_utf8(l));
    return out;
  }
  std::unique_ptr<host::gfx::GlyphFont> font_;
  int full_ = 0;
};

TEST_F(DrawnBoxLines, NoLineStartsWithAClosingMarkNorEndsWithAnOpeningBracket) {
  const int n = full_;
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"。 where the line is full", Repeat("あ", n) + "。いう", {Repeat("あ", n - 1), "あ。いう"}},
      {"、 where the line is full", Repeat("あ", n) + "、い", {Repeat("あ", n - 1), "あ、い"}},
      {"」。 after a full line", Repeat("あ", n - 1) + "」。", {Repeat("あ", n - 2), "あ」。"}},
      {"！？ and ）", Repeat("あ", n) + "！？", {Repeat("あ", n - 1), "あ！？"}},
      {"』 and ） close too", Repeat("あ", n) + "）』", {Repeat("あ", n - 1), "あ）』"}},
      {"ー leans on the one before", Repeat("あ", n) + "ー", {Repeat("あ", n - 1), "あー"}},
      {"「 at the end goes on with its text",
       Repeat("あ", n - 1) + "「いう」",
       {Repeat("あ", n - 1), "「いう」"}},
      {"『（ at the end go on together", Repeat("あ", n - 2) + "『（い", {Repeat("あ", n - 2), "『（い"}},
      {"an ordinary break is kept", Repeat("あ", n + 3), {Repeat("あ", n), "あああ"}},
      {"a closing mark inside a line is left alone",
       Repeat("あ", 3) + "。" + Repeat("い", n),
       {Repeat("あ", 3) + "。" + Repeat("い", n - 4), "いいいい"}},
      // Nothing may break the rules here: the line is cut where it is full.
      {"a line of closing marks", Repeat("。", n + 1), {Repeat("。", n), "。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> got = Lines(c.text);
    std::string shown;
    for (const std::string& l : got) shown += "[" + l + "]";
    EXPECT_EQ(got, c.lines) << shown;
  }
}

// The rules move characters to the next line, never widen one: the box of a text
// they touch is no wider than the box of a text they do not touch, and as high.
TEST_F(DrawnBoxLines, TheRulesNeverWidenTheBox) {
  d::Box plain, ruled;
  plain.caption = ruled.caption = host::text::utf8_to_cp932("説明書");
  plain.text = host::text::utf8_to_cp932(Repeat("あ", full_ + 3));
  ruled.text = host::text::utf8_to_cp932(Repeat("あ", full_) + "。いう");
  const d::DrawnLayout a = d::layout_drawn_box(plain, *font_), b = d::layout_drawn_box(ruled, *font_);
  EXPECT_LE(b.width, a.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.lines.size(), b.lines.size());
}

}  // namespace
