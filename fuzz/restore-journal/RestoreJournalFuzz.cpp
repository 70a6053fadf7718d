// Fuzz target for the restore's journal: each input is taken as the text of "Trev.rst". Read
// alone, it either gives lines that each name a staged file of the restore and a file of the set
// (none twice, and written back the same), or it is refused with a reason. Then it is planted in
// a private data directory beside staged files and the finishing runs: a refused journal
// replaces no file and is kept aside; an accepted one moves staged files onto names of the set
// only, all of them or none (a swap that cannot finish, or an undo journal, puts every file back
// and leaves nothing of the restore). Nothing may appear outside the folder. A crash, a
// sanitizer report or a broken rule is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "runtime/data/DataSet.h"
#include "runtime/data/RestoreJournal.h"
#include "runtime/values/PrintableName.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

fs::path root;  // the scratch folder: "data" in it is the data directory

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void setUp() {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-restore-journal-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  root = tmpl;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(root, ec);
  });
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void checkReading(const std::string& text, const dataset::RestoreJournalRead& r) {
  if (!r.ok) {
    if (r.why.empty() || !r.entries.empty()) finding("a refused journal without a reason, or with entries");
    if (!isPrintableUtf8(r.why)) finding("a reason that is not printable: " + escapedText(r.why));
    return;
  }
  std::map<std::string, int> targets;
  for (const dataset::SwapEntry& e : r.entries) {
    if (!dataset::isStagedName(e.staged)) finding("accepted a staged name: " + escapedText(e.staged));
    if (!dataset::isSetName(e.target) || e.target.find('/') != std::string::npos || !isPrintableUtf8(e.target))
      finding("accepted a target outside the set: " + escapedText(e.target));
    std::string up = e.target;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (++targets[up] > 1) finding("accepted a target twice: " + escapedText(e.target));
  }
  // An accepted journal is exactly what the restore writes for its lines.
  if (dataset::restoreJournalText(r.entries, r.undo) != text) finding("an accepted journal that is not written so");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (root.empty()) setUp();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dataset::RestoreJournalRead r = dataset::parseRestoreJournal(text);
  checkReading(text, r);

  // The same text met by the next start.
  const fs::path dir = root / "data", work = dir / dataset::kRestoreWork;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(work);
  for (const char* name : {"DBBIRTH.tps", "Marov.ini", "notes.txt"}) std::ofstream(dir / name) << "old " << name;
  for (const char* staged : {"f1", "f2", "f3"}) std::ofstream(work / staged) << "staged " << staged;
  std::ofstream(dir / dataset::kRestoreJournal, std::ios::binary) << text;
  std::string why;
  bool replaced = false;
  const bool done = dataset::finishInterruptedRestore(dir.string(), &why, &replaced);
  if (done && (!r.ok || r.undo)) finding("finished a journal that is refused or undone: " + why);
  if (replaced) finding("files left that could not be put back: " + why);
  std::map<std::string, std::string> left;
  for (const auto& e : fs::directory_iterator(dir))
    left[e.path().filename().string()] = e.is_regular_file() ? bytesOf(e.path()) : "";
  if (!done) {
    for (const char* name : {"DBBIRTH.tps", "Marov.ini", "notes.txt"})
      if (left[name] != std::string("old ") + name) finding(std::string("a restore not done replaced ") + name);
    const bool kept = left.count(std::string(dataset::kRestoreJournal) + ".refused");
    if (kept == r.ok) finding(r.ok ? "an undone swap was kept as refused" : "a refused journal was not kept");
    if (r.ok && (left.count(dataset::kRestoreJournal) || left.count(dataset::kRestoreWork)))
      finding("an undone swap left its journal or work folder: " + why);
    for (const auto& [name, bytes] : left)
      if (dataset::isSetName(name) && name != "DBBIRTH.tps" && name != "Marov.ini")
        finding("a restore not done made " + escapedText(name));
  } else {
    if (left.count(dataset::kRestoreJournal) || left.count(dataset::kRestoreWork)) finding("a journal left behind");
    for (const auto& [name, bytes] : left)
      if (!dataset::isSetName(name) && name != "notes.txt" && name != dataset::kLockFile)
        finding("the finishing made " + escapedText(name));
    if (left["notes.txt"] != "old notes.txt") finding("a file outside the set was replaced");
  }
  for (const auto& e : fs::directory_iterator(root))
    if (e.path().filename() != "data") finding("written outside the data directory: " + e.path().string());
  return 0;
}
