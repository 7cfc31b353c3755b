#include "host/os/dialog_drawn.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "host/gfx/glyph.h"
#include "host/os/text.h"

namespace host::dialog {

namespace {

constexpr int kMargin = 20;
constexpr int kIconSize = 32;
constexpr int kIconGap = 14;
constexpr int kButtonHeight = 26;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonGap = 10;
constexpr int kBandHeight = 48;
constexpr int kMinWidth = 260;

constexpr uint32_t kTextArea = 0xFFFFFF, kBand = 0xF0F0F0, kInk = 0x000000;
constexpr uint32_t kFace = 0xE1E1E1, kFacePressed = 0xCCE4F7, kEdge = 0xADADAD, kFocusEdge = 0x0078D7;

uint32_t code_at(std::string_view s, size_t i, size_t* length) {
  *length = text::cp932_char_length(s, i);
  const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(s[i + k])); };
  return *length == 2 ? b(0) << 8 | b(1) : b(0);
}

int advance(gfx::GlyphFont& font, uint32_t code) {
  gfx::GlyphMetrics m;
  if (font.outline(code, gfx::GlyphFormat::Gray8, &m, nullptr, 0) == gfx::kGlyphError) return 0;
  return m.cell_inc_x;
}

int text_width(gfx::GlyphFont& font, std::string_view s) {
  int w = 0;
  for (size_t i = 0, n = 0; i < s.size(); i += n) w += advance(font, code_at(s, i, &n));
  return w;
}

// Japanese line breaking: closing marks and small marks that lean on the character
// before them never start a line (、。，．・：；？！゛゜ヽヾゝゞ々ー…‥’”）〕］｝〉》」』】, the
// half-width 。」、・ and ASCII closers), opening brackets never end one
// (‘“（〔［｛〈《「『【, the half-width 「 and ASCII openers). CP932 codes.
constexpr uint32_t kNoLineStart[] = {')',    ']',    '}',    ',',    '.',    '!',    '?',    ':',    ';',
                                     0xA1,   0xA3,   0xA4,   0xA5,   0x8141, 0x8142, 0x8143, 0x8144, 0x8145,
                                     0x8146, 0x8147, 0x8148, 0x8149, 0x814A, 0x814B, 0x8152, 0x8153, 0x8154,
                                     0x8155, 0x8158, 0x815B, 0x8163, 0x8164, 0x8166, 0x8168, 0x816A, 0x816C,
                                     0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A};
constexpr uint32_t kNoLineEnd[] = {'(',    '[',    '{',    0xA2,   0x8165, 0x8167, 0x8169, 0x816B,
                                   0x816D, 0x816F, 0x8171, 0x8173, 0x8175, 0x8177, 0x8179};

bool no_line_start(uint32_t code) { return std::ranges::find(kNoLineStart, code) != std::end(kNoLineStart); }
bool no_line_end(uint32_t code) { return std::ranges::find(kNoLineEnd, code) != std::end(kNoLineEnd); }

// One paragraph cut into lines no wider than `limit`, at the last blank where the
// line has one, else between two characters where the line-breaking rules allow a
// break: the characters that would break them move on to the next line with the one
// that did not fit. A line the rules allow no break in is cut where it is full.
void wrap(gfx::GlyphFont& font, std::string_view para, int limit, std::vector<std::string>* out) {
  std::string line;
  std::vector<size_t> starts;  // where each character of `line` begins
  std::vector<uint32_t> codes;
  int width = 0;
  auto restart = [&](std::string rest) {
    line = std::move(rest);
    starts.clear();
    codes.clear();
    for (size_t k = 0, m = 0; k < line.size(); k += m) {
      starts.push_back(k);
      codes.push_back(code_at(line, k, &m));
    }
    width = text_width(font, line);
  };
  for (size_t i = 0, n = 0; i < para.size(); i += n) {
    const uint32_t code = code_at(para, i, &n);
    const int a = advance(font, code);
    if (width + a > limit && !line.empty()) {
      const size_t blank = line.rfind(' ');
      if (blank != std::string::npos && blank > 0) {
        std::string rest = line.substr(blank + 1);
        line.resize(blank);
        out->push_back(line);
        restart(std::move(rest));
      } else {
        // The break comes before character `cut` of the line (the new one at the end).
        size_t cut = codes.size();
        uint32_t next = code;
        while (cut > 1 && (no_line_start(next) || no_line_end(codes[cut - 1]))) {
          --cut;
          next = codes[cut];
        }
        if (cut == 1 && (no_line_start(next) || no_line_end(codes[0]))) cut = codes.size();
        const size_t at = cut < codes.size() ? starts[cut] : line.size();
        out->push_back(line.substr(0, at));
        restart(line.substr(at));
      }
    }
    starts.push_back(line.size());
    codes.push_back(code);
    line.append(para.substr(i, n));
    width += a;
  }
  out->push_back(line);
}

struct Label {
  int answer;
  const char* utf8;
  char key;
};

// The buttons as a Japanese desktop labels them, with their letters.
std::vector<Label> labels_of(Buttons b) {
  switch (b) {
    case Buttons::YesNo: return {{kYes, "はい(Y)", 'y'}, {kNo, "いいえ(N)", 'n'}};
    case Buttons::AbortRetryIgnore:
      return {{kAbort, "中止(A)", 'a'}, {kRetry, "再試行(R)", 'r'}, {kIgnore, "無視(I)", 'i'}};
    case Buttons::Ok: break;
  }
  return {{kOk, "OK", 0}};
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), kTextArea) {}
  uint32_t* data() { return px_.data(); }
  void fill(int x, int y, int w, int h, uint32_t rgb) {
    for (int yy = std::max(0, y); yy < std::min(h_, y + h); ++yy)
      for (int xx = std::max(0, x); xx < std::min(w_, x + w); ++xx)
        px_[static_cast<size_t>(yy) * w_ + xx] = rgb;
  }
  void frame(int x, int y, int w, int h, int thick, uint32_t rgb) {
    fill(x, y, w, thick, rgb);
    fill(x, y + h - thick, w, thick, rgb);
    fill(x, y, thick, h, rgb);
    fill(x + w - thick, y, thick, h, rgb);
  }
  void disc(int cx, int cy, int r, uint32_t rgb) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) fill(cx + x, cy + y, 1, 1, rgb);
  }
  // `s` with its baseline at y, from x; the gray-8 coverage blends ink over what is there.
  void text(gfx::GlyphFont& font, std::string_view s, int x, int baseline, uint32_t ink) {
    std::vector<uint8_t> bits;
    for (size_t i = 0, n = 0; i < s.size(); i += n) {
      const uint32_t code = code_at(s, i, &n);
      gfx::GlyphMetrics m;
      const uint32_t need = font.outline(code, gfx::GlyphFormat::Gray8, &m, nullptr, 0);
      if (need == gfx::kGlyphError) continue;
      if (need > 0) {
        bits.assign(need, 0);
        if (font.outline(code, gfx::GlyphFormat::Gray8, &m, bits.data(), bits.size()) != gfx::kGlyphError) {
          const uint32_t pitch = (m.black_box_x + 3) & ~3u;
          for (uint32_t gy = 0; gy < m.black_box_y; ++gy)
            for (uint32_t gx = 0; gx < m.black_box_x; ++gx)
              blend(x + m.origin_x + static_cast<int>(gx), baseline - m.origin_y + static_cast<int>(gy),
                    bits[gy * pitch + gx], ink);
        }
      }
      x += m.cell_inc_x;
    }
  }

 private:
  void blend(int x, int y, uint8_t cover64, uint32_t ink) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || cover64 == 0) return;
    uint32_t& p = px_[static_cast<size_t>(y) * w_ + x];
    const uint32_t a = std::min<uint32_t>(cover64, 64);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t d = (p >> shift) & 0xFF, s = (ink >> shift) & 0xFF;
      out |= ((d * (64 - a) + s * a + 32) / 64) << shift;
    }
    p = out;
  }
  int w_, h_;
  std::vector<uint32_t> px_;
};

void draw(const DrawnLayout& l, const Box& box, gfx::GlyphFont& font, size_t focused, int pressed,
          Canvas* c) {
  const int ascent = font.metrics().ascent;
  c->fill(0, 0, l.width, l.band_y, kTextArea);
  c->fill(0, l.band_y, l.width, l.height - l.band_y, kBand);
  if (l.icon_size > 0) {
    uint32_t colour = 0x1E64C8;
    const char* mark = "i";
    if (box.icon == Icon::Error) colour = 0xD83B01, mark = "x";
    if (box.icon == Icon::Warning) colour = 0xE8A200, mark = "!";
    if (box.icon == Icon::Question) mark = "?";
    const int r = l.icon_size / 2;
    c->disc(l.icon_x + r, l.icon_y + r, r, colour);
    const int mw = text_width(font, mark);
    c->text(font, mark, l.icon_x + r - mw / 2, l.icon_y + r - font.metrics().height / 2 + ascent, 0xFFFFFF);
  }
  for (size_t i = 0; i < l.lines.size(); ++i)
    c->text(font, l.lines[i], l.text_x, l.text_y + static_cast<int>(i) * l.line_height + ascent, kInk);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const DrawnButton& b = l.buttons[i];
    c->fill(b.x, b.y, b.w, b.h, static_cast<int>(i) == pressed ? kFacePressed : kFace);
    if (i == focused)
      c->frame(b.x, b.y, b.w, b.h, 2, kFocusEdge);
    else
      c->frame(b.x, b.y, b.w, b.h, 1, kEdge);
    const int tw = text_width(font, b.label);
    c->text(font, b.label, b.x + (b.w - tw) / 2, b.y + (b.h - font.metrics().height) / 2 + ascent, kInk);
  }
}

int hit(const DrawnLayout& l, int x, int y) {
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const DrawnButton& b = l.buttons[i];
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return static_cast<int>(i);
  }
  return -1;
}

// The window an input or window event is meant for; 0 for the others.
Uint32 window_of(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    default: return 0;
  }
}

}  // namespace

DrawnLayout layout_drawn_box(const Box& box, gfx::GlyphFont& font) {
  DrawnLayout l;
  const int cell = font.metrics().height;
  l.line_height = cell + 3;
  // Paragraphs at the text's line breaks ("\r\n" or "\n").
  std::string para;
  for (size_t i = 0, n = 0; i <= box.text.size(); i += n) {
    if (i == box.text.size() || box.text[i] == '\n') {
      if (!para.empty() && para.back() == '\r') para.pop_back();
      wrap(font, para, kDrawnTextWidth, &l.lines);
      para.clear();
      n = 1;
      continue;
    }
    n = text::cp932_char_length(box.text, i);
    para.append(box.text, i, n);
  }
  int text_w = 0;
  for (const std::string& line : l.lines) text_w = std::max(text_w, text_width(font, line));
  const int text_h = static_cast<int>(l.lines.size()) * l.line_height;

  if (box.icon != Icon::None) {
    l.icon_size = kIconSize;
    l.icon_x = kMargin;
    l.icon_y = kMargin;
  }
  l.text_x = kMargin + (l.icon_size > 0 ? kIconSize + kIconGap : 0);
  const int top_h = std::max(text_h, l.icon_size);
  l.text_y = kMargin + (top_h - text_h) / 2;
  l.band_y = kMargin + top_h + kMargin;

  int buttons_w = 0;
  for (const Label& lb : labels_of(box.buttons)) {
    DrawnButton b;
    b.answer = lb.answer;
    b.label = text::utf8_to_cp932(lb.utf8);
    b.key = lb.key;
    b.w = std::max(kButtonMinWidth, text_width(font, b.label) + 24);
    b.h = kButtonHeight;
    buttons_w += (buttons_w > 0 ? kButtonGap : 0) + b.w;
    l.buttons.push_back(b);
  }
  l.width = std::max({kMinWidth, l.text_x + text_w + kMargin, buttons_w + 2 * kMargin});
  l.height = l.band_y + kBandHeight;
  // The buttons at the right of the band, as the desktop this stands in for puts them.
  int x = l.width - kMargin - buttons_w;
  for (DrawnButton& b : l.buttons) {
    b.x = x;
    b.y = l.band_y + (kBandHeight - kButtonHeight) / 2;
    x += b.w + kButtonGap;
  }
  l.focused = 0;
  // Only a box with a single OK button can be dismissed without choosing.
  l.escape_answer = box.buttons == Buttons::Ok ? kOk : 0;
  return l;
}

int show_drawn_box(const Box& box, gfx::GlyphFont& font, void* owner) {
  const DrawnLayout l = layout_drawn_box(box, font);
  const std::string title = text::cp932_to_utf8(box.caption);
  // Made hidden and shown once its surface exists: SDL may put a renderer behind a
  // window's surface, and on X it makes the window anew for that, so a box shown at
  // once would appear, vanish and appear again (and a user's or a test's click on the
  // first window would go nowhere).
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, l.width,
                                   l.height, SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
  if (!w) return -1;
  if (!SDL_GetWindowSurface(w)) {
    SDL_DestroyWindow(w);
    return -1;
  }
  if (owner) SDL_SetWindowModalFor(w, static_cast<SDL_Window*>(owner));
  SDL_ShowWindow(w);
  SDL_RaiseWindow(w);
  const Uint32 id = SDL_GetWindowID(w);
  Canvas canvas(l.width, l.height);
  size_t focused = l.focused;
  int pressed = -1;
  bool dirty = true;
  int answer = 0;
  while (answer == 0) {
    if (dirty) {
      draw(l, box, font, focused, pressed, &canvas);
      SDL_Surface* screen = SDL_GetWindowSurface(w);
      SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(canvas.data(), l.width, l.height, 32,
                                                                l.width * 4, SDL_PIXELFORMAT_RGB888);
      if (!screen || !picture) {
        if (picture) SDL_FreeSurface(picture);
        answer = -1;
        break;
      }
      SDL_BlitSurface(picture, nullptr, screen, nullptr);
      SDL_FreeSurface(picture);
      SDL_UpdateWindowSurface(w);
      dirty = false;
    }
    // Looked for, not waited for: SDL's wait is woken by an event that SDL sends to
    // the box's window over a second X connection, and the server may take the box's
    // destruction on the first connection before that send. The send then fails
    // (BadWindow), and Xlib ends the process for it. A hundredth of a second between
    // looks is not felt.
    SDL_Event e;
    if (!SDL_PollEvent(&e)) {
      SDL_Delay(10);
      continue;
    }
    // The box is modal: what is meant for other windows (the game's) is dropped.
    if (window_of(e) != id) continue;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && l.escape_answer) answer = l.escape_answer;
        dirty = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pressed = hit(l, e.button.x, e.button.y), dirty = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (pressed >= 0 && hit(l, e.button.x, e.button.y) == pressed)
            answer = l.buttons[static_cast<size_t>(pressed)].answer;
          pressed = -1;
          dirty = true;
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
          answer = l.buttons[focused].answer;
        } else if (k == SDLK_ESCAPE) {
          answer = l.escape_answer;
        } else if (k == SDLK_TAB || k == SDLK_RIGHT || k == SDLK_LEFT) {
          const size_t n = l.buttons.size();
          const bool back = k == SDLK_LEFT || (k == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT));
          focused = back ? (focused + n - 1) % n : (focused + 1) % n;
          dirty = true;
        } else {
          for (const DrawnButton& b : l.buttons)
            if (b.key && k == b.key) answer = b.answer;
        }
        break;
      }
      default: break;
    }
  }
  SDL_DestroyWindow(w);
  return answer;
}

}  // namespace host::dialog
