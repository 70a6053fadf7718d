// Fuzz target for the backup's journal: each input is taken as the text of "TrevBack.jnl" in
// the archives' folder /d, with /media/s/ as the chosen location and "Trev" as the prefix. A
// journal is either refused with a reason, or it reads back as written and, when it may be
// obeyed, names only the copy Trev.Zip in /d or /media/s and that copy with ".new"; checked
// here path by path, apart from the reader. A crash, a sanitizer report or a broken rule is a
// finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "maintenance/backup/BackupJournal.h"
#include "runtime/values/PrintableName.h"

using namespace trev;

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The copy as a backup writes it: "/d/Trev.Zip" or "/media/s/Trev.Zip", nothing else.
bool aCopyABackupWrites(const std::string& copy) { return copy == "/d/Trev.Zip" || copy == "/media/s/Trev.Zip"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const backup::BackupJournal j = backup::parseBackupJournal(text);
  const std::string fault = backup::backupJournalFault(j, "/d", "Trev", {"/media/s/"});
  if (!j.valid) {
    if (j.why.empty() || fault.empty()) finding("a journal refused without a reason, or obeyed");
    return 0;
  }
  for (const std::string* v : {&j.prefix, &j.copy, &j.copyTemp})
    if (!isPrintableUtf8(*v)) finding("a value with control characters: " + escapedText(*v));
  const backup::BackupJournal again = backup::parseBackupJournal(backup::backupJournalText(j));
  if (!again.valid || again.prefix != j.prefix || again.copy != j.copy || again.copyTemp != j.copyTemp ||
      again.decided != j.decided || again.had[1] != j.had[1] || again.had[2] != j.had[2] || again.had[3] != j.had[3])
    finding("a journal that does not read back as written");
  if (fault.empty()) {
    if (j.prefix != "Trev") finding("obeyed another prefix: " + escapedText(j.prefix));
    if (!aCopyABackupWrites(j.copy)) finding("obeyed a copy a backup never writes: " + escapedText(j.copy));
    if (j.copyTemp != j.copy + ".new") finding("obeyed a temporary that is not the copy's: " + escapedText(j.copyTemp));
  } else if (!isPrintableUtf8(fault)) {
    finding("a reason that is not printable: " + escapedText(fault));
  }
  return 0;
}
