#include "host/os/text.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace host::text {
namespace {

constexpr const char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// One iconv descriptor per direction and thread: a descriptor carries state and is
// not safe to share between threads, and opening one per call is needlessly slow.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  enum class Stop { Done, Invalid, Incomplete };

  // Converts as much of [*in, *in + *left) as possible, appending to out. Stops at the
  // first sequence iconv refuses; *in and *left then point at it.
  Stop run(const char** in, size_t* left, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
    char buffer[1024];
    while (*left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t r = iconv(cd_, const_cast<char**>(in), left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      return errno == EINVAL ? Stop::Incomplete : Stop::Invalid;
    }
    return Stop::Done;
  }

 private:
  iconv_t cd_;
};

Converter& to_utf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& from_utf8() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

constexpr bool is_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Bytes of the UTF-8 sequence led by b (1 for a stray continuation or invalid byte).
size_t utf8_length(uint8_t b) {
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC2) return 2;
  return 1;
}

}  // namespace

// The conversion and the searches share it, so both agree on where characters begin.
size_t cp932_char_length(std::string_view s, size_t i) {
  if (cp932_is_lead(static_cast<uint8_t>(s[i])) && i + 1 < s.size() &&
      is_trail(static_cast<uint8_t>(s[i + 1])))
    return 2;
  return 1;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string cp932_to_utf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  Converter& c = to_utf8();
  const char* in = cp932.data();
  size_t left = cp932.size();
  while (left > 0) {
    if (!c.ok()) {  // no converter: keep ASCII, mark the rest
      for (; left > 0; ++in, --left)
        out += static_cast<uint8_t>(*in) < 0x80 ? std::string(1, *in) : std::string(kReplacementUtf8);
      break;
    }
    Converter::Stop stop = c.run(&in, &left, out);
    if (stop == Converter::Stop::Done) break;
    size_t at = static_cast<size_t>(in - cp932.data());
    if (stop == Converter::Stop::Incomplete ||
        (at + 1 == cp932.size() && cp932_is_lead(static_cast<uint8_t>(cp932[at])))) {
      break;  // a lead byte cut off by a bounded format: dropped
    }
    out += kReplacementUtf8;
    size_t n = cp932_char_length(cp932, at);
    in += n;
    left -= n;
  }
  return out;
}

std::string utf8_to_cp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Converter& c = from_utf8();
  const char* in = utf8.data();
  size_t left = utf8.size();
  while (left > 0) {
    if (!c.ok()) {
      for (; left > 0; ++in, --left) out += static_cast<uint8_t>(*in) < 0x80 ? *in : '?';
      break;
    }
    if (c.run(&in, &left, out) == Converter::Stop::Done) break;
    out += '?';
    size_t n = utf8_length(static_cast<uint8_t>(*in));
    if (n > left) n = left;
    // A malformed sequence shorter than its lead byte promises is skipped only up to
    // the first byte that is not a continuation byte.
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(in[k]) & 0xC0) != 0x80) {
        n = k;
        break;
      }
    }
    in += n;
    left -= n;
  }
  return out;
}

std::optional<std::string> utf8_to_cp932_exact(std::string_view utf8) {
  std::string cp932 = utf8_to_cp932(utf8);
  if (cp932_to_utf8(cp932) != utf8) return std::nullopt;
  return cp932;
}

char32_t cp932_code_to_unicode(uint32_t code) {
  char bytes[2];
  size_t n;
  if (code < 0x100) {
    if (cp932_is_lead(static_cast<uint8_t>(code))) return 0;
    bytes[0] = static_cast<char>(code);
    n = 1;
  } else if (code <= 0xFFFF) {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    if (!cp932_is_lead(static_cast<uint8_t>(bytes[0])) || !is_trail(static_cast<uint8_t>(bytes[1]))) return 0;
    n = 2;
  } else {
    return 0;
  }
  Converter& c = to_utf8();
  if (!c.ok()) return code < 0x80 ? code : 0;
  std::string utf8;
  const char* in = bytes;
  size_t left = n;
  if (c.run(&in, &left, utf8) != Converter::Stop::Done || utf8.empty()) return 0;
  // Decode the single code point.
  const auto* u = reinterpret_cast<const uint8_t*>(utf8.data());
  size_t len = utf8_length(u[0]);
  if (len != utf8.size()) return 0;
  char32_t cp = len == 1 ? u[0] : len == 2 ? (u[0] & 0x1F) : len == 3 ? (u[0] & 0x0F) : (u[0] & 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (u[k] & 0x3F);
  return cp;
}

size_t cp932_find_last(std::string_view s, char c) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size(); i += cp932_char_length(s, i))
    if (s[i] == c) found = i;
  return found;
}

size_t cp932_find_first(std::string_view s, char c) {
  for (size_t i = 0; i < s.size(); i += cp932_char_length(s, i))
    if (s[i] == c) return i;
  return std::string_view::npos;
}

const char* cp932_literal(const char* utf8) {
  // Kept for the whole run: callers hold the pointers in statics. Keyed by content,
  // so equal texts share one conversion. Nodes never move, so c_str() stays valid.
  static std::mutex mutex;
  static auto* cache = new std::unordered_map<std::string, std::string>();
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, inserted] = cache->try_emplace(utf8);
  if (inserted) it->second = utf8_to_cp932(it->first);
  return it->second.c_str();
}

}  // namespace host::text
