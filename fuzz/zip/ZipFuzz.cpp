// Fuzz target for trevzip's archive reading: each input is taken as an archive, checked as
// -test does and unpacked as -ext does, in a private folder. Refusals are expected; a crash,
// a sanitizer report, a file written outside the folder, a name written that holds a control,
// format or separator character, or an archive that passes the test and that extraction
// refuses is a finding.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kits/zip/ZipCommands.h"
#include "runtime/values/PrintableName.h"

namespace fs = std::filesystem;

namespace {

fs::path root;  // holds only the archive and the folder it unpacks into

void setUp() {
  // Under TMPDIR (fuzz/run.sh's scratch folder, removed even after a crash), else /tmp.
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-zip-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  root = tmpl;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(root, ec);
  });
  // An archive that unpacks to more than this fails with "File too large" instead of
  // filling the disk; the limit is far above any input the fuzzer makes up by chance.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {64 << 20, 64 << 20};
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (root.empty()) setUp();
  const fs::path archive = root / "in.zip";
  const fs::path out = root / "out";
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  fs::create_directories(out);

  bool tested = false;
  try {
    trev::zip::testArchive(archive.string());
    tested = true;
  } catch (const trev::zip::ZipFailure&) {
  }
  const fs::path before = fs::current_path();
  fs::current_path(out);
  try {
    trev::zip::extractArchive(archive.string());
  } catch (const trev::zip::ZipFailure& e) {
    // The test passes only what extraction accepts; the free space alone depends on where.
    const std::string why = e.what();
    if (tested && why.find("refused") != std::string::npos && why.find("are free") == std::string::npos) {
      std::fprintf(stderr, "passed the test, refused by extraction: %s\n", e.what());
      std::abort();
    }
  }
  fs::current_path(before);

  // What was written has names a restore may list and a message may show as they are.
  for (const auto& e : fs::recursive_directory_iterator(out))
    if (!trev::isPrintableName(e.path().filename().string())) {
      std::fprintf(stderr, "wrote a name that hides characters: %s\n",
                   trev::escapedText(e.path().filename().string()).c_str());
      std::abort();
    }

  // Nothing may appear beside the unpacking folder.
  for (const auto& e : fs::directory_iterator(root)) {
    const auto name = e.path().filename();
    if (name != "in.zip" && name != "out") {
      std::fprintf(stderr, "written outside the target folder: %s\n", e.path().c_str());
      std::abort();
    }
  }
  fs::remove_all(out);
  return 0;
}
