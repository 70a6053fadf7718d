// trev-tables OUTDIR SOURCEDIR: builds the eighteen shipped reference tables (TabbroE.tps,
// TabbroA.tps, ...) through the data model's own file managers, so their layouts, keys and
// descriptions are exactly those the program opens.
//
// SOURCEDIR holds one UTF-8 text file per table and language, <Label>.en.tsv for the copy
// ending in "E" and <Label>.af.tsv for the one ending in "A" (TabBro.en.tsv, ...):
//
//   # comment lines (the source of the facts) and blank lines are skipped
//   Animal<TAB>BroodTime          the first other line: every field of the layout, in order
//   Chicken<TAB>21 days           then one record per line, stored in this order
//
// A text must fit its field without being cut, a number its field without losing a digit
// (plain digits with an optional sign and point), and the first field (the key) must not
// be blank; a duplicate key is refused by the file itself. Any fault fails the build and
// leaves OUTDIR as it was.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/model/DataModel.h"
#include "core/model/ShippedTables.h"
#include "runtime/values/Utf8.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

int errors = 0;

void error(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  ++errors;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t tab = line.find('\t', from);
    out.push_back(line.substr(from, tab - from));
    if (tab == std::string::npos) return out;
    from = tab + 1;
  }
}

// Plain decimal text: an optional minus, digits, and an optional point with digits.
bool plainNumber(std::string_view s) {
  std::size_t i = s.starts_with('-') ? 1 : 0;
  std::size_t digits = 0;
  bool point = false, digitAfterPoint = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point && digits) {
      point = true;
    } else if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
      digitAfterPoint = point;
    } else {
      return false;
    }
  }
  return digits && (!point || digitAfterPoint);
}

// One value into its field of the record buffer; the fault, or "" when it is stored exactly.
std::string store(const FieldDesc& f, void* rec, const std::string& text) {
  if (f.type == FieldType::String) {
    if (!utf8::isValid(text)) return "not UTF-8";  // overlong forms and surrogates too, as an import
    if (text != fstring_detail::clip(text) || text.starts_with(' ')) return "leading or trailing blanks";
    std::size_t chars = fstring_detail::charCount(text);
    if (chars > static_cast<std::size_t>(f.size))
      return "\"" + text + "\" has " + std::to_string(chars) + " characters, the field " + std::to_string(f.size);
    f.setText(rec, text);
    return "";
  }
  if (!plainNumber(text)) return "\"" + text + "\" is not a plain number";
  Number n = Number::parse(text);
  if (n.cut(f.places) != n) return text + " has more than " + std::to_string(f.places) + " decimal places";
  auto scaled = n.scaledCut(f.places);
  if (f.type == FieldType::Decimal) {
    try {
      f.setScaled(rec, *scaled);
    } catch (const DecimalOverflow&) {
      return text + " does not fit " + std::to_string(f.digits) + " digits";
    }
    return "";
  }
  if (!isIntegral(f.type) || !scaled || *scaled < INT64_MIN || *scaled > INT64_MAX ||
      !fitsInteger(f.type, static_cast<std::int64_t>(*scaled)))
    return text + " does not fit a " + std::string(fieldTypeName(f.type));
  f.setInt(rec, static_cast<std::int64_t>(*scaled));
  return "";
}

// One copy of one table from its source file into `physical` (a name without ".tps").
void build(const ReferenceTable& t, const fs::path& source, const std::string& physical) {
  const std::string where0 = source.string();
  std::ifstream in(source, std::ios::binary);
  if (!in) return error(where0, "cannot be read");
  *t.nameVariable = physical;
  FileManager& m = t.access();
  if (m.Open() != 0) return error(where0, "the table cannot be made: " + m.file().errorText());
  KeyedFile& file = m.file();
  if (file.stream() != 0) return error(where0, "the table cannot be written: " + file.errorText());  // one commit
  const std::vector<FieldDesc>& fields = file.decl().layout.fields;
  bool header = false;
  int number = 0, rows = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.starts_with('#')) continue;
    const std::string where = where0 + ":" + std::to_string(number);
    std::vector<std::string> cells = splitTabs(line);
    if (!header) {
      header = true;
      std::string want;
      for (const FieldDesc& f : fields) want += (want.empty() ? "" : "\t") + std::string(f.name);
      if (line != want) error(where, "the first line must name the fields: " + want);
      continue;
    }
    if (cells.size() != fields.size()) {
      error(where, std::to_string(cells.size()) + " columns, the table has " + std::to_string(fields.size()));
      continue;
    }
    file.clearBuffer();
    bool ok = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string fault = store(fields[i], file.record(), cells[i]);
      if (!fault.empty()) {
        error(where, file.fieldName(static_cast<int>(i) + 1) + ": " + fault);
        ok = false;
      }
    }
    if (ok && fields[0].isBlank(file.record())) {
      error(where, "the key " + file.fieldName(1) + " is blank");
      ok = false;
    }
    if (!ok) continue;
    ErrorManager::instance().clearRecorded();
    if (m.Insert() != 0) {
      auto shown = ErrorManager::instance().recorded();
      error(where, shown.empty() ? file.errorText() : shown.back().text);
      continue;
    }
    ++rows;
  }
  if (!header) error(where0, "has no line naming the fields");
  if (file.flush() != 0) error(where0, "the table cannot be written: " + file.errorText());
  if (m.Close() != 0) error(where0, "the table cannot be closed: " + file.errorText());
  std::cout << "trev-tables: " << fs::path(physical).filename().string() << " " << rows << " rows\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: trev-tables OUTDIR SOURCEDIR\n";
    return 2;
  }
  const fs::path output = fs::absolute(argv[1]);
  const fs::path sources = fs::absolute(argv[2]);
  std::string work = (fs::temp_directory_path() / "trev-tables-XXXXXX").string();
  if (!mkdtemp(work.data())) return 2;
  fs::current_path(work);  // nothing the data layer makes may land elsewhere

  RegisterDataFiles();
  DictionaryInit();
  for (const ReferenceTable& t : ReferenceTables()) {
    for (const auto& [letter, language] : {std::pair{"E", "en"}, std::pair{"A", "af"}}) {
      fs::path source = sources / (std::string(t.label) + "." + language + ".tsv");
      build(t, source, (fs::path(work) / (std::string(t.stem) + letter)).string());
    }
  }
  DictionaryKill();

  // All eighteen beside their places first, then each renamed in: a failure keeps the old ones.
  std::error_code ec;
  std::vector<std::string> made;
  if (!errors) fs::create_directories(output, ec);
  for (const std::string& name : ShippedTableFiles()) {
    if (errors) break;
    fs::path temp = output / (name + ".new");
    fs::copy_file(fs::path(work) / name, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) made.push_back(name);
    if (!ec)
      fs::permissions(
          temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
    if (ec) error(output.string(), "cannot write " + name + ": " + ec.message());
  }
  for (const std::string& name : made) {
    if (!errors) fs::rename(output / (name + ".new"), output / name, ec);
    if (ec) error(output.string(), "cannot write " + name + ": " + ec.message());
    if (errors) fs::remove(output / (name + ".new"), ec);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work, ec);
  if (errors) std::cerr << "trev-tables: " << errors << " errors; nothing written\n";
  return errors ? 1 : 0;
}
