// talvin-script: assembles the readable script form into the archive pair the game
// reads (DIR/data05.dll and data05.gd, or 07 for map scripts) and prints a stored
// script back in that form. The byte format, operand table and key are the game's
// own (adv/script_format.h), so what the tool accepts the interpreter runs.
//
//   talvin-script asm [--archive NN] IN.txt... -o DIR
//   talvin-script disasm DIR NN INDEX
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adv/script_format.h"
#include "host/os/dialog.h"
#include "tools/common/archive_pair.h"
#include "tools/script/script_asm.h"

namespace {

// Exit status for a command that was understood but could not finish, such as an unreadable input,
// assembler errors, or a failed archive read or write; kUsage is kept for bad command lines and 0
// for success.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Shown after every usage problem on stderr, and alone on stdout for --help.
const char kUsageText[] =
    "usage:\n"
    "  talvin-script asm [--archive NN] IN.txt... -o DIR\n"
    "      assembles the scripts of the files into DIR/dataNN.dll and DIR/dataNN.gd\n"
    "      (NN 05, story scripts, by default; 07 for map scripts). Script numbers that\n"
    "      no .script line defines become empty entries.\n"
    "  talvin-script disasm DIR NN INDEX\n"
    "      prints entry INDEX of DIR/dataNN in the readable form.\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "talvin-script: %s\n%s", problem.c_str(), kUsageText);
  return kUsage;
}

// --help or -h anywhere: the usage on stdout, and nothing else is done.
bool asks_for_help(int argc, char** argv) {
  // Scans every argument from argv[1] on, so help wins even over a bad command or option:
  // "talvin-script asm -x -h" prints the usage and exits 0.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") return true;
  return false;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "talvin-script: %s\n", message.c_str());
  return kFailed;
}

// The whole text must be a decimal number equal to 5 or 7, so "05", "5" and "007" pass (from_chars
// takes leading zeros), while "5x", "+5" and "06" give nullopt.
std::optional<int> archive_number(const std::string& text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (n != script_asm::kAdvArchive && n != script_asm::kSimArchive) return std::nullopt;
  return n;
}

int assemble(int argc, char** argv) {
  int archive = script_asm::kAdvArchive;
  std::string out_dir;
  std::vector<std::string> inputs;
  // Starts at 2 to skip the program name and "asm". Options and inputs may come in any order, and
  // a later -o or --archive replaces an earlier one.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o") {
      if (++i >= argc) return usage("-o needs a folder");
      out_dir = argv[i];
    } else if (arg == "--archive") {
      if (++i >= argc) return usage("--archive needs 05 or 07");
      const auto n = archive_number(argv[i]);
      if (!n) return usage("--archive takes 05 (story scripts) or 07 (map scripts)");
      archive = *n;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option " + arg + " for asm");
    } else {
      inputs.push_back(arg);
    }
  }
  if (inputs.empty()) return usage("asm needs at least one input file");
  if (out_dir.empty()) return usage("asm needs -o DIR");

  std::vector<script_asm::Source> sources;
  for (const std::string& path : inputs) {
    archive_pair::Bytes bytes;
    if (!archive_pair::read_whole(path, &bytes))
      return fail("cannot read " + path + ": " + std::strerror(errno));
    // The file's bytes are taken as the UTF-8 source unchanged, and its path names it in
    // diagnostics.
    sources.push_back({path, std::string(bytes.begin(), bytes.end())});
  }
  const script_asm::Result result = script_asm::assemble(sources, archive);
  // Printed before the ok check so that warnings also appear on a successful run.
  for (const auto& d : result.diagnostics) std::fprintf(stderr, "%s\n", script_asm::format(d).c_str());
  if (!result.ok) return kFailed;

  // Entries run from 0 up to the highest script number, and gaps stay empty: scripts 0, 2 and 5
  // give six entries, with 1, 3 and 4 empty.
  const int count = result.scripts.empty() ? 0 : result.scripts.rbegin()->first + 1;
  std::vector<archive_pair::Bytes> entries(static_cast<size_t>(count));
  for (const auto& [n, bytes] : result.scripts) {
    entries[n] = bytes;
    // Scrambles the copy in the entry, so result.scripts keeps its unscrambled bytes.
    ScriptScramble(entries[n].data(), entries[n].size());
  }
  const auto paths = archive_pair::paths_for(out_dir, archive);
  std::string error;
  if (!archive_pair::write(out_dir, *paths, entries, &error)) return fail(error);
  return 0;
}

int disassemble(int argc, char** argv) {
  if (argc != 5) return usage("disasm needs DIR, NN and INDEX");
  const auto archive = archive_number(argv[3]);
  if (!archive) return usage("NN must be 05 (story scripts) or 07 (map scripts)");
  const auto paths = archive_pair::paths_for(argv[2], *archive);
  std::string error;
  const auto opened = archive_pair::open(*paths, &error);
  if (!opened) return fail(error);
  uint32_t index = 0;
  const std::string index_text = argv[4];
  // Parsing into uint32_t rejects signs, such as "-1", and values past 4,294,967,295.
  const auto [end, ec] = std::from_chars(index_text.data(), index_text.data() + index_text.size(), index);
  if (ec != std::errc() || end != index_text.data() + index_text.size())
    return usage("INDEX must be a number");
  auto bytes = archive_pair::read_entry(*opened, index, &error);
  if (!bytes) return fail(error);
  // An empty entry can be one of the gaps that asm leaves for script numbers no source defines.
  if (bytes->empty()) return fail("entry " + index_text + " is empty");
  // Gives the unscrambled bytes that disassemble takes, using the same call that scrambled them
  // when the archive was written.
  ScriptScramble(bytes->data(), bytes->size());
  const auto text = script_asm::disassemble(*bytes, static_cast<int>(index), *archive, &error);
  if (!text) return fail("script " + index_text + ": " + error);
  std::fwrite(text->data(), 1, text->size(), stdout);
  // A failed flush, for example on a full disk, gives an error instead of exit 0 with partial
  // output.
  if (std::fflush(stdout) != 0) return fail("cannot write the script");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Failure boxes of the archive reader become lines on stderr.
  static host::dialog::StderrBackend stderr_boxes;
  host::dialog::set_backend(&stderr_boxes);
  if (asks_for_help(argc, argv)) {
    std::fputs(kUsageText, stdout);
    return 0;
  }
  // Checked after the help scan, so a bare "talvin-script -h" still prints the usage and exits 0.
  if (argc < 2) return usage("no command");
  const std::string command = argv[1];
  if (command == "asm") return assemble(argc, argv);
  if (command == "disasm") return disassemble(argc, argv);
  return usage("unknown command " + command);
}
