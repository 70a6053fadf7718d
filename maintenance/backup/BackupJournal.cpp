/*
 * Writes, reads and vets the backup's journal. backupJournalText renders its fields as fixed
 * lines. parseBackupJournal reads exactly that shape back and gives a journal with valid unset and
 * a reason in why for any other text. backupJournalFault then decides whether a parsed journal may
 * be obeyed, by matching its paths against the program's prefix and the permitted folders.
 */
#include "maintenance/backup/BackupJournal.h"

#include <filesystem>
#include <sstream>

#include "runtime/values/PrintableName.h"

namespace fs = std::filesystem;

namespace trev::backup {

namespace {

// Purely textual: "/a/./b/../c" becomes "/a/c" without looking at the disk.
std::string normal(const std::string& p) { return fs::path(p).lexically_normal().string(); }

// A folder's normal form without a trailing separator ("/" stays).
std::string folderForm(const std::string& p) {
  std::string n = normal(p);
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  return n;
}

}  // namespace

std::string backupJournalText(const BackupJournal& j) {
  std::ostringstream o;
  o << "TREVBACK 1\n" << (j.decided ? "commit" : "prepare") << "\n";
  o << "P\t" << j.prefix << "\nC\t" << j.copy << "\nT\t" << j.copyTemp << "\n";
  // Generations 1 to 3 as digits (had[0] is not written), e.g. "H\t101" when the first and third
  // existed.
  o << "H\t" << j.had[1] << j.had[2] << j.had[3] << "\nEND\n";
  return o.str();
}

BackupJournal parseBackupJournal(std::string_view text) {
  BackupJournal j;
  // A fresh journal, so nothing parsed before the refusal survives in it and valid stays false.
  auto refuse = [&](std::string why) {
    BackupJournal r;
    r.why = std::move(why);
    return r;
  };
  std::size_t at = 0;
  int lineNo = 0;
  bool seen[4] = {false, false, false, false};  // P, C, T, H
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    // Every line, "END" included, must end in a newline.
    if (nl == std::string_view::npos) return refuse("it ends inside a line");
    const std::string_view line = text.substr(at, nl - at);
    at = nl + 1;
    ++lineNo;
    if (lineNo == 1) {
      if (line != "TREVBACK 1") return refuse("not a backup journal");
      continue;
    }
    if (lineNo == 2) {
      if (line != "commit" && line != "prepare") return refuse("no decision on its second line");
      j.decided = line == "commit";
      continue;
    }
    if (line == "END") {
      if (at != text.size()) return refuse("text after its end");
      if (!(seen[0] && seen[1] && seen[2] && seen[3])) return refuse("a line is missing");
      j.valid = true;
      return j;
    }
    const std::size_t tab = line.find('\t');
    // Exactly one key character, then the tab; the value is everything after.
    if (tab != 1) return refuse("line " + std::to_string(lineNo) + " is not a key and a value");
    const char key = line[0];
    const std::string value(line.substr(2));
    if (!isPrintableUtf8(value)) return refuse("line " + std::to_string(lineNo) + " holds control characters");
    const std::string keys = "PCTH";
    const std::size_t k = keys.find(key);
    // A key's position in "PCTH" is its slot in seen, so a repeated key is refused.
    if (k == std::string::npos || seen[k]) return refuse("line " + std::to_string(lineNo) + " is unknown or twice");
    seen[k] = true;
    if (key == 'P') {
      j.prefix = value;
    } else if (key == 'C') {
      j.copy = value;
    } else if (key == 'T') {
      j.copyTemp = value;
    } else {
      if (value.size() != 3 || value.find_first_not_of("01") != std::string::npos)
        return refuse("the generations line is not three of 0 and 1");
      for (int g = 1; g <= 3; ++g) j.had[g] = value[g - 1] == '1';
    }
  }
  // The text ran out before any "END" line.
  return refuse(lineNo == 0 ? "it is empty" : "it has no end: it was cut short");
}

std::string backupJournalFault(const BackupJournal& j, const std::string& drive, const std::string& prefix,
                               const std::vector<std::string>& locations) {
  // Every refusal sets why, so an empty one means a journal that was never parsed.
  if (!j.valid) return j.why.empty() ? "it cannot be read" : j.why;
  if (j.prefix != prefix) return "its prefix \"" + escapedText(j.prefix) + "\" is not the program's " + prefix;
  const fs::path copy(j.copy);
  if (!copy.is_absolute()) return "its copy \"" + escapedText(j.copy) + "\" is not a full path";
  // Spelled other than its normal form, such as "/a/../b/P.Zip", is refused.
  if (normal(j.copy) != j.copy) return "its copy \"" + escapedText(j.copy) + "\" is not a plain path";
  if (copy.filename().string() != prefix + ".Zip")
    return "its copy \"" + escapedText(j.copy) + "\" is not named " + prefix + ".Zip";
  if (j.copyTemp != j.copy + ".new")
    return "its temporary \"" + escapedText(j.copyTemp) + "\" is not its copy with \".new\"";
  const std::string folder = folderForm(copy.parent_path().string());
  bool allowed = folder == folderForm(drive);
  // Empty locations match nothing, so an unset remembered location permits no folder.
  for (const std::string& l : locations) allowed = allowed || (!l.empty() && folder == folderForm(l));
  if (!allowed) return "its copy \"" + escapedText(j.copy) + "\" is neither in the archives' folder nor the location";
  return {};
}

}  // namespace trev::backup
