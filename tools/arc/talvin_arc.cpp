// talvin-arc: writes, lists and unpacks the game's archive pairs (dataNN.dll index,
// dataNN.gd data). Reading goes through the game's own archive reader and the
// script key is the game's, so what the tool accepts the game reads the same way.
//
//   talvin-arc pack [--scramble] [--head4] [--manifest M] DIR NN FILE...
//   talvin-arc list DIR NN
//   talvin-arc extract [--descramble] DIR NN INDEX OUT
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/os/dialog.h"
#include "host/os/path.h"
#include "platform/LibFileSystem.h"
#include "platform/ScriptKey.h"
#include "tools/common/archive_pair.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Far above the largest archive (pictures reach about 25,000 entries), low enough
// that a mistyped manifest number cannot ask for a gigabyte index.
constexpr uint32_t kMaxEntries = 1'000'000;

// Status 1 marks an operation that failed on its input or files. Status 2 marks a command line the
// tool could not make sense of, and only usage() returns it.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage:\n"
    "  talvin-arc pack [--scramble] [--head4] [--manifest M] DIR NN FILE...\n"
    "      writes DIR/dataNN.dll and DIR/dataNN.gd with the files as entries 0, 1, ...;\n"
    "      '-' is an empty entry. --manifest M takes lines 'INDEX PATH' instead (paths\n"
    "      relative to M's folder, '#' starts a comment); unlisted entries are empty.\n"
    "      --scramble scrambles each entry with the script key, --head4 puts a 4-byte\n"
    "      head (the body's size) before each non-empty entry.\n"
    "  talvin-arc list DIR NN\n"
    "      prints 'index offset size' per entry.\n"
    "  talvin-arc extract [--descramble] DIR NN INDEX OUT\n"
    "      writes entry INDEX's bytes to OUT, unscrambled with --descramble.\n";

const char kBadNumber[] = "NN must be an archive number from 00 to 99";

// Prints the problem and then the full usage text to stderr. Returning kUsage lets callers write
// return usage(...).
int usage(const char* problem) {
  std::fprintf(stderr, "talvin-arc: %s\n%s", problem, kUsageText);
  return kUsage;
}

// --help or -h before a "--": the usage on stdout, and nothing else is done.
bool asks_for_help(int argc, char** argv) {
  // The scan starts at argv[1], so both 'talvin-arc --help' and 'talvin-arc pack DIR -h' are
  // caught before any command is checked. An argument after '--' is never taken as a help request.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "talvin-arc: %s\n", message.c_str());
  return kFailed;
}

// The whole text must be a number, so '', ' 7', '7x' and '0x10' give nullopt. An unsigned T also
// rejects '-1' and any value past its range.
template <typename T>
std::optional<T> parse_number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

using archive_pair::Paths;

std::optional<Paths> pair_paths(const std::string& dir, std::string_view nn) {
  return archive_pair::paths_for(dir, nn);
}

// ---- pack ------------------------------------------------------------------

struct PackOptions {
  bool scramble = false;
  bool head4 = false;
  std::optional<std::string> manifest;
};

// Entry number -> file path ("-" for an empty entry), in entry order.
using EntryList = std::map<uint32_t, std::string>;

// Each kept line is 'INDEX PATH', separated by spaces or tabs. Blank lines, and lines whose first
// non-blank character is '#', are skipped. On failure *error gets 'MANIFEST:LINE: reason' and
// nothing is returned.
std::optional<EntryList> read_manifest(const std::string& manifest, std::string* error) {
  std::ifstream in(manifest);
  if (!in) {
    *error = "cannot open manifest " + manifest + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const fs::path base = fs::path(manifest).parent_path();
  EntryList entries;
  std::string line;
  // line_no also counts skipped lines, so reported line numbers match the file as an editor shows
  // it.
  for (int line_no = 1; std::getline(in, line); ++line_no) {
    // Drops the CR of a CRLF line ending so it does not end up in the path.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // A line holding only a number leaves number_end at npos, so path_start is npos too and the
    // line is rejected below.
    const size_t number_end = line.find_first_of(" \t", first);
    const size_t path_start =
        number_end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", number_end);
    const std::string where = manifest + ":" + std::to_string(line_no) + ": ";
    if (path_start == std::string::npos) {
      *error = where + "expected 'INDEX PATH'";
      return std::nullopt;
    }
    const auto index = parse_number<uint32_t>(std::string_view(line).substr(first, number_end - first));
    // The highest index sets the entry count in pack, so one index of 999999 alone would already
    // make a million-entry index.
    if (!index || *index >= kMaxEntries) {
      *error = where + "bad entry number (0 to " + std::to_string(kMaxEntries - 1) + ")";
      return std::nullopt;
    }
    std::string path = line.substr(path_start);
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    // Relative paths are taken from the manifest's folder, not from the working directory. '-' and
    // absolute paths are kept as written.
    if (path != "-" && fs::path(path).is_relative()) path = (base / path).string();
    // emplace returns false when the index is already present, which is how a repeated index is
    // caught.
    if (!entries.emplace(*index, path).second) {
      *error = where + "entry " + std::to_string(*index) + " listed twice";
      return std::nullopt;
    }
  }
  return entries;
}

int pack(const PackOptions& options, const std::vector<std::string>& args) {
  // args[0] is DIR and args[1] is NN; the rest are entry files in order.
  if (args.size() < 2) return usage("pack needs DIR and NN");
  const auto pair = pair_paths(args[0], args[1]);
  if (!pair) return usage(kBadNumber);

  EntryList entries;
  if (options.manifest) {
    if (args.size() > 2) return usage("pack takes either --manifest or FILE arguments, not both");
    std::string error;
    auto listed = read_manifest(*options.manifest, &error);
    if (!listed) return fail(error);
    entries = std::move(*listed);
  } else {
    // This cannot underflow, because args.size() is at least 2 here.
    if (args.size() - 2 > kMaxEntries) return fail("too many entries");
    for (size_t i = 2; i < args.size(); ++i) entries.emplace(static_cast<uint32_t>(i - 2), args[i]);
  }
  // The count is the highest listed index plus one, so gaps become empty entries. A manifest
  // naming only 0 and 5 gives six entries with 1 to 4 empty, and an empty manifest gives none.
  const uint32_t count = entries.empty() ? 0 : entries.rbegin()->first + 1;

  // Entries not filled below, '-' among them, stay as empty byte vectors and get size 0 in the
  // index.
  std::vector<Bytes> contents(count);
  for (const auto& [n, path] : entries) {
    if (path == "-") continue;
    Bytes bytes;
    if (!archive_pair::read_whole(path, &bytes))
      return fail("cannot read " + path + ": " + std::strerror(errno));
    // Scrambling runs before the head is added, so a --head4 head stays unscrambled and counts the
    // scrambled body's bytes.
    if (options.scramble) LibFileSystem::Descramble(bytes.data(), bytes.size(), kScriptKey);
    Bytes& entry = contents[n];
    // An empty file gets no head and stays a zero-size entry. The head is the body size in
    // little-endian order, so a 300-byte body gets 2C 01 00 00.
    if (options.head4 && !bytes.empty()) {
      // This keeps head plus body within a 32-bit entry size.
      if (bytes.size() > UINT32_MAX - 4) return fail(path + " is too large for an archive entry");
      for (int i = 0; i < 4; ++i) entry.push_back(static_cast<uint8_t>(bytes.size() >> (8 * i)));
    }
    entry.insert(entry.end(), bytes.begin(), bytes.end());
  }

  std::string error;
  // write builds both files and creates DIR if needed. It fails if the total data would pass what
  // 32-bit offsets can address.
  if (!archive_pair::write(args[0], *pair, contents, &error)) return fail(error);
  return 0;
}

// ---- list and extract --------------------------------------------------------

using OpenedArchive = archive_pair::Opened;
using archive_pair::entry_of;

std::optional<OpenedArchive> open_archive(const Paths& pair, std::string* error) {
  return archive_pair::open(pair, error);
}

int list(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage("list needs DIR and NN");
  const auto pair = pair_paths(args[0], args[1]);
  if (!pair) return usage(kBadNumber);
  std::string error;
  const auto archive = open_archive(*pair, &error);
  if (!archive) return fail(error);
  int result = 0;
  // entry_of checks every record against the data file's size. A bad record is reported on stderr
  // while the rest are still printed, and the status becomes 1.
  for (uint32_t n = 0; n < archive->count; ++n) {
    const auto entry = entry_of(*archive, n, &error);
    if (!entry) {
      // Keep listing: the whole list helps to see what went wrong.
      result = fail(error);
      continue;
    }
    std::printf("%u %u %u\n", n, entry->offset, entry->size);
  }
  // Flushing brings out errors in writing to stdout, such as a full disk, which the printf calls
  // above leave unchecked.
  if (std::fflush(stdout) != 0) return fail("cannot write the list");
  return result;
}

int extract(bool descramble, const std::vector<std::string>& args) {
  if (args.size() != 4) return usage("extract needs DIR, NN, INDEX and OUT");
  const auto pair = pair_paths(args[0], args[1]);
  if (!pair) return usage(kBadNumber);
  std::string error;
  const auto archive = open_archive(*pair, &error);
  if (!archive) return fail(error);
  // The index is parsed as a signed 64-bit number, so '-1' or a number past 32 bits gets the 'no
  // entry' message instead of wrapping to another index.
  const auto n = parse_number<int64_t>(args[2]);
  if (!n || *n < 0 || *n >= archive->count)
    return fail("no entry " + args[2] + " in " + archive->paths.index + " (it has " +
                std::to_string(archive->count) + " entries)");
  auto bytes = archive_pair::read_entry(*archive, static_cast<uint32_t>(*n), &error);
  if (!bytes) return fail(error);
  // The whole entry, exactly as stored, is unscrambled after it is read.
  if (descramble) LibFileSystem::Descramble(bytes->data(), bytes->size(), kScriptKey);
  if (!archive_pair::write_whole(args[3], *bytes)) return fail("cannot write " + args[3]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Failure boxes of the archive reader become lines on stderr; the tool never
  // waits for a click.
  static host::dialog::StderrBackend stderr_boxes;
  // The backend is installed before any command runs, so a failure inside the archive reader
  // during list or extract is printed rather than shown as a box.
  host::dialog::set_backend(&stderr_boxes);

  if (asks_for_help(argc, argv)) {
    std::fputs(kUsageText, stdout);
    return 0;
  }
  // After the help check, a lone program name is a usage error.
  if (argc < 2) return usage("no command");
  const std::string command = argv[1];
  PackOptions pack_options;
  bool descramble = false;
  std::vector<std::string> args;
  bool options_end = false;
  // Options can stand anywhere after the command, mixed with positional arguments. Only arguments
  // starting with '--' are options, so '-' for an empty entry passes as a file, and everything
  // after '--' is positional.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (options_end || arg.compare(0, 2, "--") != 0) {
      args.push_back(arg);
    } else if (command == "pack" && arg == "--scramble") {
      pack_options.scramble = true;
    } else if (command == "pack" && arg == "--head4") {
      pack_options.head4 = true;
    } else if (command == "pack" && arg == "--manifest") {
      // The next argument is taken as the manifest path whatever it looks like, even if it starts
      // with '--'.
      if (++i >= argc) return usage("--manifest needs a file");
      pack_options.manifest = argv[i];
    } else if (command == "extract" && arg == "--descramble") {
      descramble = true;
    } else {
      // An option is accepted only for its own command, so 'list --scramble' or 'extract --head4'
      // ends here with status 2.
      return usage(("unknown option " + arg + " for " + command).c_str());
    }
  }
  if (command == "pack") return pack(pack_options, args);
  if (command == "list") return list(args);
  if (command == "extract") return extract(descramble, args);
  // This is reached only after all options are parsed, so an unknown command given with an option
  // gets the unknown-option message first.
  return usage(("unknown command " + command).c_str());
}
