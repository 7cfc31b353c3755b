// talvin-demo: builds the demo data set into an install tree.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/demo/demo_build.h"
#include "tools/demo/pictures.h"

namespace {

// Exit status for a build that reported failure; usage errors return kUsage and success returns 0.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: talvin-demo [--scripts DIR] OUT_DIR\n"
    "           builds the demo's install tree in OUT_DIR from the readable sources\n"
    "           in DIR (the project's demo/scripts by default)\n"
    "       talvin-demo --list\n"
    "           prints the pictures the demo draws: number, size, what it shows\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "talvin-demo: %s\n%s", problem.c_str(), kUsageText);
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // The default script folder is fixed when the tool is built; --scripts replaces it.
  std::string scripts = TALVIN_DEMO_SCRIPTS;
  std::string out;
  // Words are read in order: --help or --list ends the program at once and ignores anything after
  // it, but an error in an earlier word stops the program first.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsageText, stdout);
      return 0;
    }
    if (arg == "--list") {
      for (const demo::PictureSpec& p : demo::demo_pictures())
        std::printf("%5d  %4ux%-4u  %s\n", p.number, p.width, p.height, p.what.c_str());
      return 0;
    }
    if (arg == "--scripts") {
      if (++i >= argc) return usage("--scripts needs a folder");
      scripts = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (out.empty()) {
      out = arg;
    } else {
      return usage("one output folder only");
    }
  }
  if (out.empty()) return usage("no output folder");

  const demo::BuildResult r = demo::build(out, scripts);
  // The build's messages go to stderr even on success, before the archive summary on stdout.
  for (const std::string& m : r.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!r.ok) return kFailed;
  for (const demo::ArchiveSummary& a : r.archives)
    std::printf("DATA/data%02d: %zu of %zu entries, %s\n", a.archive, a.filled, a.entries, a.what.c_str());
  return 0;
}
