/*
 * Turns report pages into an XLSX workbook in two passes over the pages. The first lets
 * GridColumns learn every column position. The second writes each page's rows in order through
 * libxlsxwriter's constant-memory mode, with amounts stored as numbers in their print format.
 * Formats shares one lxw_format among cells that look alike. With an edit password,
 * protectWorkbook then reopens the finished package with libzip and inserts a fileSharing element
 * into xl/workbook.xml.
 */
#include "kits/office/XlsxExport.h"

#include "kits/office/EditProtection.h"
#include "kits/office/OfficeExport.h"
#include "kits/office/ReportGrid.h"
#include "kits/office/ReportNumber.h"
#include "runtime/report/PageSvg.h"

#include <pwd.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace trev {
namespace {

// Worksheet names may not hold []:*?/\, begin or end with an apostrophe or a space, or exceed 31
// bytes. The trailing trim comes after the cut because the cut can leave a space at the end. "Q1:
// sales?" becomes "Q1_ sales_", and a name left empty becomes "Report".
std::string sheetName(const std::string& reportName) {
  std::string name;
  for (char c : reportName) name += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
  while (!name.empty() && (name.front() == '\'' || name.front() == ' ')) name.erase(0, 1);
  if (name.size() > 31) name.resize(31);
  while (!name.empty() && (name.back() == '\'' || name.back() == ' ')) name.pop_back();
  return name.empty() ? "Report" : name;
}

// Formats are shared by every cell that looks the same.
class Formats {
 public:
  explicit Formats(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* get(const TextRun& run, const std::string& numberFormat) {
    // The key joins every property the format sets, separated by \x1f. A run with "#,##0.00" and
    // the same run as text get two formats, while any number of identical cells share one.
    std::string key = run.font + '\x1f' + std::to_string(run.size) + '\x1f' + std::to_string(run.colour) + '\x1f' +
                      static_cast<char>('0' + run.style.bold) + static_cast<char>('0' + run.style.italic) +
                      static_cast<char>('0' + run.style.underline) +
                      static_cast<char>('0' + static_cast<int>(run.align)) + numberFormat;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    format_set_font_name(f, run.font.c_str());
    format_set_font_size(f, run.size);
    if (run.colour != 0) format_set_font_color(f, static_cast<lxw_color_t>(run.colour));
    if (run.style.bold) format_set_bold(f);
    if (run.style.italic) format_set_italic(f);
    if (run.style.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (run.align == TextAlign::Right) format_set_align(f, LXW_ALIGN_RIGHT);
    if (run.align == TextAlign::Center) format_set_align(f, LXW_ALIGN_CENTER);
    if (!numberFormat.empty()) format_set_num_format(f, numberFormat.c_str());
    cache_.emplace(key, f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<std::string, lxw_format*> cache_;
};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "é" counts once and column
// widths follow what is shown.
int charCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xc0) != 0x80) ++n;
  return n;
}

// Writes the workbook to path, the pages' rows into the columns, each page read in turn and each
// row written out as it is done; returns why it failed, or "".
std::string writeWorkbook(const ExportPages& pages, const GridColumns& columns, const std::string& path,
                          const std::string& reportName, const std::string& tmpdir) {
  lxw_workbook_options options{};
  options.tmpdir = const_cast<char*>(tmpdir.c_str());
  options.constant_memory = LXW_TRUE;  // rows go to the file in order, not held until the end
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (!wb) return "Cannot create the workbook";
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(reportName).c_str());
  Formats formats(wb);
  // Each column starts two characters wide and grows to its longest text; the width that is set
  // adds two more.
  std::vector<int> widths(columns.positions().size(), 2);
  lxw_row_t row = 0;
  std::vector<lxw_row_t> pageBreaks;
  std::string why = pages.each([&](const Page& page) {
    // Every page after the first starts at a horizontal page break: three pages of 40 rows put
    // breaks at rows 40 and 80, zero-based.
    if (row > 0) pageBreaks.push_back(row);
    for (const GridRow& cells : columns.rows(page)) {
      for (size_t c = 0; c < cells.size(); ++c) {
        const GridCell& cell = cells[c];
        if (!cell.run) continue;
        widths[c] = std::max(widths[c], charCount(cell.text));
        // Text that reads as a report amount becomes a number with a format that prints it the
        // same way. Anything else, codes like "0001" included, stays a string.
        if (auto n = parseReportNumber(cell.text))
          worksheet_write_number(ws, row, static_cast<lxw_col_t>(c), n->value, formats.get(*cell.run, n->format));
        else
          worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), cell.text.c_str(), formats.get(*cell.run, {}));
      }
      ++row;
    }
  });
  // On a page error the workbook is still closed to release its handle, and that error is returned
  // instead of the close result.
  if (!why.empty()) {
    workbook_close(wb);
    return why;
  }
  for (size_t c = 0; c < widths.size(); ++c)
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c] + 2.0, nullptr);
  // The report's pages stay pages when the sheet is printed.
  if (!pageBreaks.empty() && pageBreaks.size() < 1023) {
    pageBreaks.push_back(0);
    worksheet_set_h_pagebreaks(ws, pageBreaks.data());
  }
  lxw_error err = workbook_close(wb);
  return err == LXW_NO_ERROR ? std::string() : std::string("Cannot write the workbook: ") + lxw_strerror(err);
}

// XML-escapes an attribute value and drops every byte below 0x20, tab and newline included.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

// Who reserved the file, as the edit-password prompt names them: the account that exported it.
std::string accountName() {
  // Looks up the effective user with the reentrant call and a 4096-byte buffer. No entry or a
  // failed lookup gives "", and the userName attribute is then left out.
  struct passwd pw, *found = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name) return found->pw_name;
  return {};
}

// workbook.xml with <fileSharing> where the schema wants it: after <fileVersion>, before
// <workbookPr> and everything else; "" when the XML has no such place.
std::string withFileSharing(const std::string& xml, const std::string& element) {
  // After a self-closing fileVersion tag the element goes right behind it; otherwise it goes after
  // "</fileVersion>", which is 14 characters long. Without fileVersion it goes after the workbook
  // start tag, unless that tag closes itself.
  size_t at = std::string::npos;
  if (size_t v = xml.find("<fileVersion"); v != std::string::npos) {
    size_t end = xml.find('>', v);
    if (end != std::string::npos && xml[end - 1] == '/')
      at = end + 1;
    else if (size_t close = xml.find("</fileVersion>", v); close != std::string::npos)
      at = close + 14;
  } else if (size_t w = xml.find("<workbook "); w != std::string::npos) {
    if (size_t end = xml.find('>', w); end != std::string::npos && xml[end - 1] != '/') at = end + 1;
  }
  if (at == std::string::npos) return {};
  return xml.substr(0, at) + element + xml.substr(at);
}

// Adds the edit password to the written package, in place.
std::string protectWorkbook(const std::string& path, const std::string& password) {
  const char* part = "xl/workbook.xml";
  int err = 0;
  zip_t* zip = zip_open(path.c_str(), 0, &err);
  if (!zip) return "Cannot reopen the workbook";
  std::string xml;
  zip_stat_t st;
  zip_int64_t index = zip_name_locate(zip, part, 0);
  zip_file_t* f =
      index >= 0 && zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
          ? zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0)
          : nullptr;
  if (f) {
    // The part is read whole by its stat size. A short read clears it, so it counts as unreadable,
    // as an empty part does.
    xml.resize(st.size);
    if (zip_fread(f, xml.data(), st.size) != static_cast<zip_int64_t>(st.size)) xml.clear();
    zip_fclose(f);
  }
  if (xml.empty()) {
    zip_discard(zip);
    return "Cannot read the workbook's part";
  }
  std::string user = accountName();
  std::string element = "<fileSharing" + (user.empty() ? std::string() : " userName=\"" + escaped(user) + "\"") +
                        editProtectionAttributes(password, "") + "/>";
  std::string edited = withFileSharing(xml, element);
  zip_source_t* src =
      edited.empty() ? nullptr : zip_source_buffer(zip, edited.data(), edited.size(), 0);  // read at zip_close
  // libzip does not own edited (last argument 0), so edited must live until zip_close, which runs
  // in this function. A source the replace did not take is freed here.
  if (!src || zip_file_replace(zip, static_cast<zip_uint64_t>(index), src, ZIP_FL_ENC_UTF_8) != 0) {
    if (src) zip_source_free(src);
    zip_discard(zip);
    return "Cannot write the workbook's part";
  }
  zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return "Cannot write the workbook";
  }
  return {};
}

}  // namespace

ExportResult exportXlsx(const std::vector<std::string>& pageFiles, const std::string& target,
                        const OfficeSettings& settings) {
  return exportOfficeFile(
      pageFiles, target, settings, [&](const ExportPages& pages, const std::string& plain, const std::string& work) {
        GridColumns columns;
        // The first pass only feeds pages to columns, because no row can be placed until finish()
        // has seen every page; writeWorkbook then reads the pages a second time.
        if (std::string why = pages.each([&](const Page& page) { columns.add(page); }); !why.empty()) return why;
        columns.finish();
        if (std::string why = writeWorkbook(pages, columns, plain, settings.reportName, work); !why.empty()) return why;
        // Edit protection belongs to the workbook itself, so it goes in before any encryption.
        if (settings.editPassword.empty()) return std::string();
        return protectWorkbook(plain, settings.editPassword);
      });
}

}  // namespace trev
