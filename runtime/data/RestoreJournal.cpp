/*
 * Writes and reads the restore journal: a header line, one staged-name and target line per swap
 * split by a tab, an optional UNDO line and an END line, each ending in a newline. Both directions
 * check every entry with entryFault, sharing sets that catch a staged name or a target used twice,
 * so a text written here parses back to the same entries.
 */
#include "runtime/data/RestoreJournal.h"

#include <set>

#include "runtime/values/PrintableName.h"

namespace trev::dataset {

namespace {

constexpr std::string_view kHeader = "TREV-RESTORE 1";
constexpr std::string_view kEnd = "END";
constexpr std::string_view kUndo = "UNDO";  // just before the end: the swap is being undone

// Only ASCII a-z is raised, so targets differing in those letters' case count as the same.
std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return o;
}

// The reason an entry may not stand in a journal, or "".
std::string entryFault(const SwapEntry& e, std::set<std::string>& staged, std::set<std::string>& targets) {
  if (!isStagedName(e.staged)) return "the staged file \"" + escapedText(e.staged) + "\" is not one a restore makes";
  if (!isRestoreTarget(e.target)) return "\"" + escapedText(e.target) + "\" is not a file of the set";
  if (!staged.insert(e.staged).second) return "the staged file " + e.staged + " is named twice";
  // Targets are compared upper-cased: "Data.tps" and "DATA.TPS" clash.
  if (!targets.insert(upper(e.target)).second) return e.target + " is named twice";
  return {};
}

}  // namespace

bool isRestoreTarget(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Any slash or backslash would reach into a folder.
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  return isPrintableUtf8(name) && isSetName(name);
}

bool isStagedName(std::string_view name) {
  // 'f' then 1 to 6 digits without a leading zero: "f1" and "f123456" pass; "f", "f0" and "f01" do
  // not.
  if (name.size() < 2 || name.size() > 7 || name[0] != 'f' || name[1] == '0') return false;
  for (char c : name.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

std::string stagedName(int n) { return "f" + std::to_string(n); }

// Expects a staged name: its leading 'f' becomes 'o'.
std::string keptName(std::string_view staged) { return "o" + std::string(staged.substr(1)); }

std::string restoreJournalText(const std::vector<SwapEntry>& entries, bool undo) {
  std::set<std::string> staged, targets;
  std::string text(kHeader);
  text += '\n';
  for (const SwapEntry& e : entries) {
    // One bad entry makes the whole text empty, not a journal without that entry.
    if (!entryFault(e, staged, targets).empty()) return {};
    text += e.staged + '\t' + e.target + '\n';
  }
  if (undo) {
    text += kUndo;
    text += '\n';
  }
  text += kEnd;
  text += '\n';
  return text;
}

RestoreJournalRead parseRestoreJournal(std::string_view text) {
  RestoreJournalRead r;
  // A refused read carries no entries and no undo, only why.
  auto refuse = [&](std::string why) {
    r.entries.clear();
    r.undo = false;
    r.why = std::move(why);
    return r;
  };
  std::set<std::string> staged, targets;
  std::size_t at = 0, lineNo = 0;
  bool ended = false;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    // The last line must end in a newline too, so a journal written in part is refused.
    if (nl == std::string_view::npos) return refuse("the journal ends inside a line");
    const std::string_view line = text.substr(at, nl - at);
    at = nl + 1;
    ++lineNo;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    // END must be the last line.
    if (ended) return refuse(where + "text after the end");
    if (lineNo == 1) {
      if (line != kHeader) return refuse("not a restore journal");
      continue;
    }
    if (line == kEnd) {
      ended = true;
      continue;
    }
    // After UNDO only END may follow.
    if (r.undo) return refuse(where + "text between the undo and the end");
    if (line == kUndo) {
      r.undo = true;
      continue;
    }
    const std::size_t tab = line.find('\t');
    // Exactly one tab: the staged name before it, the target after it.
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
      return refuse(where + "not a staged file and a target: \"" + escapedText(line) + "\"");
    SwapEntry e{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    if (std::string why = entryFault(e, staged, targets); !why.empty()) return refuse(where + why);
    r.entries.push_back(std::move(e));
  }
  // Empty text is refused rather than read as a journal with nothing to do.
  if (lineNo == 0) return refuse("the journal is empty");
  if (!ended) return refuse("the journal has no end: it was cut short");
  r.ok = true;
  return r;
}

}  // namespace trev::dataset
