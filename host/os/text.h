// Text conversion at the edge of the program: game text is CP932 bytes, the
// operating system (paths, window title, message boxes) speaks UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::text {

// CP932 -> UTF-8. Lenient: an invalid sequence becomes U+FFFD, a lead byte cut
// off at the end of the text (a bounded format cut it) is dropped.
std::string cp932_to_utf8(std::string_view cp932);

// UTF-8 -> CP932. Lenient: a character CP932 cannot hold becomes '?'.
std::string utf8_to_cp932(std::string_view utf8);

// UTF-8 -> CP932 only when converting back gives the same UTF-8: nothing when a
// character has no CP932 form ("é", an emoji, invalid UTF-8) or shares its CP932
// form with another character (U+301C and U+FF5E both become 81 60, "¥" becomes
// 5C). Where the text names something, a lossy form would name something else.
std::optional<std::string> utf8_to_cp932_exact(std::string_view utf8);

// A glyph code as the font takes it: a single byte (< 0x100) or lead << 8 | trail.
// Returns 0 when the code is no CP932 character.
char32_t cp932_code_to_unicode(uint32_t code);

// True for the first byte of a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool cp932_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Bytes of the character starting at s[i]: 2 for a lead byte followed by a byte that
// can be a trail byte, else 1. Every walk over CP932 text steps with it.
size_t cp932_char_length(std::string_view s, size_t i);

// Equality ignoring the case of ASCII letters (file and registry names).
bool ascii_iequal(std::string_view a, std::string_view b);

// Position of the last byte equal to c that is not the trail byte of a two-byte
// character, or std::string_view::npos. Use it for every backslash search.
size_t cp932_find_last(std::string_view s, char c);

// Same, for the first such byte.
size_t cp932_find_first(std::string_view s, char c);

// A UTF-8 literal as CP932, converted once and kept for the run. The program's own
// texts are written in UTF-8 source and handed around in CP932, as the data are.
const char* cp932_literal(const char* utf8);

}  // namespace host::text

// The program's own texts: SJ("エラー") is the caption in CP932.
#define SJ(utf8_literal)                                                            \
  ([]() -> const char* {                                                            \
    static const char* const converted = ::host::text::cp932_literal(utf8_literal); \
    return converted;                                                               \
  }())
