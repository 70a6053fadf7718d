// trevzip: the zip program the backup program runs.
//   trevzip -add NAME PATTERN...    write NAME (".Zip" added without extension)
//   trevzip -test ARCHIVE           check every entry's data and CRC, and what extraction
//                                   checks (names, links, sizes within the limits)
//   trevzip -test -own ARCHIVE      the same for an archive the backup has just written: its
//                                   integrity, no compression ratio held against it
//   trevzip -ext -over=all ARCHIVE  extract into the current directory, overwriting
// Exit code 0 only on complete success.
#include <cstdio>
#include <string>
#include <vector>

#include "kits/zip/ArchiveName.h"
#include "kits/zip/ZipCommands.h"

namespace {

int usage() {
  std::fputs(
      "usage: trevzip -add NAME PATTERN...\n"
      "       trevzip -test [-own] ARCHIVE\n"
      "       trevzip -ext -over=all ARCHIVE\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 3 && args[0] == "-add") {
      trev::zip::addFiles(trev::zip::archiveFileName(args[1]), {args.begin() + 2, args.end()});
    } else if (args.size() == 2 && args[0] == "-test") {
      const size_t n = trev::zip::testArchive(trev::zip::archiveFileName(args[1]));
      std::printf("%zu entries OK\n", n);
    } else if (args.size() == 3 && args[0] == "-test" && args[1] == "-own") {
      const size_t n =
          trev::zip::testArchive(trev::zip::archiveFileName(args[2]), trev::zip::ArchiveLimits::ownArchive());
      std::printf("%zu entries OK\n", n);
    } else if (args.size() == 3 && args[0] == "-ext" && args[1] == "-over=all") {
      trev::zip::extractArchive(trev::zip::archiveFileName(args[2]));
    } else {
      return usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trevzip: %s\n", e.what());
    return 1;
  }
  return 0;
}
