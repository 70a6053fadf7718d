// The queue viewer's exports: CSV (RFC 4180 quoting) and XML (UTF-8, as the texts are).
#include <sys/stat.h>

#include <cctype>

#include "core/lang/QueueViewer.h"
#include "runtime/data/WholeFile.h"
#include "runtime/window/Events.h"

namespace trev {

namespace {

// Shows the text only when the translator's UI has a message handler set; with none the message is
// dropped and the caller carries on.
void say(const std::string& text, const std::string& caption = {}, const char* icon = icon::None) {
  if (auto& m = translatorUi().message) m(text, caption, icon, button::Ok);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name without its prefix, lower-cased, as exports write it.
std::string exportName(const std::string& who) {
  std::string n = lower(who);
  // Drops everything up to and including the first colon, so "FQ:Name" becomes "name"; a name with
  // no colon is kept whole.
  if (auto colon = n.find(':'); colon != std::string::npos) n.erase(0, colon + 1);
  return clipText(n);
}

// Doubles each double quote and wraps the result in quotes: a"b becomes "a""b".
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Asks who() for positions 1, 2, … and stops at the first empty name, so the count is the
// positions before that name.
int fieldPositions(const ReflectedQueue& q) {
  int n = 0;
  while (!q.who(n + 1).empty()) ++n;
  return n;
}

}  // namespace

int WriteLinesToFile(const std::vector<std::string>& lines, const std::string& file, bool clip) {
  // Written whole beside the chosen name, then renamed over it: a link or a folder there is
  // never written through or replaced, and a failed export leaves the old file.
  const std::string folder = wholefile::folderOf(file);
  wholefile::NewFile temp;
  // The mask can only be read by setting it, so it is set to 0 and restored at once; it then trims
  // the 0644 mode of the temporary file, e.g. a mask of 022 leaves 0644 and 077 leaves 0600.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (!wholefile::replaceable(file).empty() ||
      !temp.createUnique(folder + "/.trev-export-XXXXXX", 0644 & ~mask).empty()) {
    say("Error Open");
    return 0;
  }
  std::string buffer;
  for (const std::string& l : lines) {
    buffer += clip ? clipText(l) : l;
    // Every line, the last one too, ends with CR LF.
    buffer += "\r\n";
  }
  if (!temp.write(buffer).empty() || !temp.finish().empty() || !wholefile::replace(temp.path(), file).empty()) {
    wholefile::remove(temp.path());
    say("Error WriteFile");
    return 0;
  }
  return 1;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : clipText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

int ExportQueueCsv(const ReflectedQueue& q, const std::string& file, std::string_view title, bool header) {
  constexpr int MaxFields = 1024;
  std::vector<std::string> lines;
  // The title line goes out unquoted, and only when a header is asked for and the title is not
  // blank.
  if (header && !clipText(title).empty()) lines.emplace_back(title);
  int count = fieldPositions(q);
  // Positions past the cap are left out of both the header and the rows, after one message.
  if (count > MaxFields) {
    say(std::to_string(count) + " more than max " + std::to_string(MaxFields), "Too many fields", icon::Information);
    count = MaxFields;
  }
  std::vector<int> shown;
  // Positions isGroup reports are skipped in the header and in every row, so both stay aligned.
  for (int p = 1; p <= count; ++p)
    if (!q.isGroup(p)) shown.push_back(p);
  if (header) {
    std::string line;
    for (std::size_t i = 0; i < shown.size(); ++i) line += (i ? "," : "") + quoted(exportName(q.who(shown[i])));
    lines.push_back(line);
  }
  // A column stays unquoted only when every record's clipped value passes isNumericText; one
  // failing value quotes the whole column. An empty value fails the test, so a column with any
  // blank is quoted.
  std::vector<bool> numeric(shown.size(), true);
  for (int e = 1; e <= q.records(); ++e)
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (numeric[i] && !isNumericText(clipText(q.what(e, shown[i])))) numeric[i] = false;
  for (int e = 1; e <= q.records(); ++e) {
    std::string line;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      std::string v = clipText(q.what(e, shown[i]));
      line += (i ? "," : "") + (numeric[i] ? v : quoted(v));
    }
    lines.push_back(line);
  }
  return WriteLinesToFile(lines, file, true);
}

int ExportQueueXml(const ReflectedQueue& q, const std::string& file, std::string_view root, std::string_view entry) {
  std::string rootName = clipText(root);
  // A blank entry name becomes "Entry"; the root name is used as given, even when blank.
  std::string entryName = clipText(entry).empty() ? "Entry" : clipText(entry);
  std::vector<std::string> lines;
  lines.push_back(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
  lines.push_back("<" + rootName + ">");
  // Unlike the CSV, every position is written, group positions included, and no field cap applies.
  int count = fieldPositions(q);
  for (int e = 1; e <= q.records(); ++e) {
    lines.push_back("<" + entryName + ">");
    for (int p = 1; p <= count; ++p) {
      std::string name = exportName(q.who(p));
      std::string value = clipText(q.what(e, p));
      // An empty value writes no element at all for that field in that entry.
      if (!value.empty()) lines.push_back("<" + name + ">" + XmlEscape(value) + "</" + name + ">");
    }
    lines.push_back("</" + entryName + ">");
  }
  lines.push_back("</" + rootName + ">");
  return WriteLinesToFile(lines, file, true);
}

}  // namespace trev
