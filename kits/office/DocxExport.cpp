/*
 * Exports report pages as a DOCX package: the text runs of each page become a fixed-layout table
 * whose columns come from GridColumns, and a page break separates the pages. exportDocx reads the
 * pages three times, holding one page at a time: first to count fonts and gather columns, then to
 * widen the column lefts to the text measured in them, then to stream word/document.xml into the
 * work directory. The other parts are built in memory, and writePackage zips them together with
 * that file. The font used by most of the text becomes the default in styles.xml, and run() writes
 * a font or size only where a run differs from it.
 */
#include "kits/office/DocxExport.h"

#include "kits/office/EditProtection.h"
#include "kits/office/OfficeExport.h"
#include "kits/office/ReportGrid.h"
#include "runtime/report/PageSvg.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace trev {
namespace {

// Word measures in twips (1440 per inch) and page positions here are in mils (1000 per inch), so
// one mil is 1.44 twips; twips(1000) gives 1440.
constexpr double kTwipsPerMil = 1.44;

int twips(int mils) { return static_cast<int>(std::lround(mils * kTwipsPerMil)); }

// Only bytes below 0x20 other than tab are dropped, since XML 1.0 cannot hold them; bytes from
// 0x80 up pass through, so UTF-8 text stays whole.
std::string escaped(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;  // XML has no other control characters
    }
  }
  return out;
}

// The default font of the document: its name and its point size.
struct Font {
  std::string name;
  double size = 10;
};

using FontUses = std::map<std::pair<std::string, double>, size_t>;

// Each font and size is weighted by the byte length of its text, so a letter in multi-byte UTF-8
// weighs more than an ASCII one.
void countFonts(const Page& page, FontUses& uses) {
  for (const PageItem& item : page.items)
    if (const TextRun* t = std::get_if<TextRun>(&item)) uses[{t->font, t->size}] += t->text.size();
}

// The font most of the text uses, unless the caller named one.
Font documentFont(const FontUses& uses, const OfficeSettings& settings) {
  // Arial at 10 points stands when the pages hold no text at all.
  Font f{"Arial", 10};
  size_t best = 0;
  // Only a strictly larger count replaces the choice, so among equal counts the first in map order
  // (by name, then size) wins.
  for (const auto& [font, count] : uses)
    if (count > best) best = count, f = {font.first, font.second};
  // The settings override the name and the size separately; a size of 0 or less keeps the counted
  // one.
  if (!settings.fontName.empty()) f.name = settings.fontName;
  if (settings.fontSize > 0) f.size = settings.fontSize;
  return f;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but one
// character.
int charCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xc0) != 0x80) ++n;
  return n;
}

// Word gives font sizes in half-points: 10.5 points becomes 21. Comparing half-points keeps two
// sizes that round alike from writing a needless size.
int halfPoints(double size) { return static_cast<int>(std::lround(size * 2)); }

// Column edges in mils: each column starts where its leftmost text starts (widths estimated
// from the text), at least a tenth of an inch after the one before. lefts starts as the columns'
// positions and takes each page's rows in turn.
void widenLefts(const std::vector<GridRow>& rows, std::vector<int>& lefts) {
  // Example: 10 characters at 10 points estimate 10 × 10 × 1000/72 × 0.65 ≈ 902 mils, plus 50
  // gives 952. Right-aligned at x = 5000, that text starts at 4048, and a column whose position
  // was 4500 moves left to 4048. The lefts only ever move left.
  for (const GridRow& row : rows)
    for (size_t c = 0; c < lefts.size(); ++c)
      if (const TextRun* r = row[c].run) {
        // Generous: a column too narrow wraps its text, one too wide costs nothing.
        int width = static_cast<int>(charCount(row[c].text) * r->size * 1000.0 / 72.0 * 0.65) + 50;
        int left = r->align == TextAlign::Right    ? r->x - width
                   : r->align == TextAlign::Center ? r->x - width / 2
                                                   : r->x;
        lefts[c] = std::min(lefts[c], left);
      }
}

// edges has one entry more than lefts: edges[c] is the left of column c, and edges[n] is the right
// of the table.
std::vector<int> columnEdges(const std::vector<int>& lefts, int pageWidth) {
  size_t n = lefts.size();
  std::vector<int> edges(n + 1);
  // Each left is pushed to at least 100 mils past the one before, and the first left to no less
  // than 0. For example, lefts {500, 550, 3000} give edges 500, 600 and 3000.
  for (size_t c = 0; c < n; ++c) edges[c] = std::max(c ? edges[c - 1] + 100 : 0, lefts[c]);
  // The right edge sits 250 mils inside the page width unless that would leave the last column
  // narrower than 100 mils; on an 8500-mil page the example ends at 8250. With no columns, the
  // single edge becomes max(pageWidth - 250, 100).
  edges[n] = std::max(pageWidth - 250, edges[n ? n - 1 : 0] + 100);
  return edges;
}

// A cell of the table as written: columns [begin, end), the text it holds (or none).
struct Span {
  // begin and end index into the column edges; cell is null for a filler span that holds no text.
  size_t begin, end;
  const GridCell* cell;
};

// Right-aligned and centred text takes the empty columns before it, left-aligned and centred
// text the empty columns after it, so a title or a long label never wraps in a narrow column.
std::vector<Span> rowSpans(const GridRow& row) {
  // The spans cover the columns 0..n in order, with no gap or overlap. Each span starts no earlier
  // than the previous one ended and stops before the next column that holds a run, so the gridSpan
  // values written from them add up to the column count of the table.
  std::vector<Span> spans;
  size_t n = row.size(), free = 0;
  for (size_t c = 0; c < n; ++c) {
    if (!row[c].run) continue;
    TextAlign align = row[c].run->align;
    // Example with 4 columns, left text in column 1 and right text in column 3: the spans are
    // {0,1} empty, {1,3} for column 1 (it takes the empty column 2), then {3,4} for column 3.
    size_t begin = align == TextAlign::Left ? c : free;
    if (begin > free) spans.push_back({free, begin, nullptr});
    size_t end = c + 1;
    if (align != TextAlign::Right)
      while (end < n && !row[end].run) ++end;
    spans.push_back({begin, end, &row[c]});
    free = end;
  }
  if (free < n) spans.push_back({free, n, nullptr});
  return spans;
}

// Gathers WordprocessingML in xml against the default font; writeDocumentXml writes xml to the
// file and clears it after each page.
struct DocumentWriter {
  Font font;
  std::string xml;

  // Writes one run. It gives properties only where the run differs from the default set in
  // styles.xml, so most runs carry none.
  void run(const std::string& text, const TextRun& r) {
    xml += "<w:r>";
    std::string props;
    if (r.font != font.name)
      props += "<w:rFonts w:ascii=\"" + escaped(r.font) + "\" w:hAnsi=\"" + escaped(r.font) + "\" w:cs=\"" +
               escaped(r.font) + "\"/>";
    if (r.style.bold) props += "<w:b/>";
    if (r.style.italic) props += "<w:i/>";
    // A colour of 0 writes no colour element and keeps the default; any other value writes its low
    // 24 bits as six hex digits.
    if (r.colour != 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%06X", (r.colour & 0xffffff));
      props += std::string("<w:color w:val=\"") + hex + "\"/>";
    }
    if (halfPoints(r.size) != halfPoints(font.size))
      props += "<w:sz w:val=\"" + std::to_string(halfPoints(r.size)) + "\"/>";
    if (r.style.underline) props += "<w:u w:val=\"single\"/>";
    if (!props.empty()) xml += "<w:rPr>" + props + "</w:rPr>";
    xml += "<w:t xml:space=\"preserve\">" + escaped(text) + "</w:t></w:r>";
  }

  // The fixed layout and the zero left and right cell margins make widths and indents exact
  // offsets from the edges, so text lands at the position the page gives it.
  void table(const std::vector<GridRow>& rows, const std::vector<int>& edges) {
    size_t n = edges.size() - 1;
    xml += "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(twips(edges[n] - edges[0])) +
           "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/>"
           "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
    for (size_t c = 0; c < n; ++c) xml += "<w:gridCol w:w=\"" + std::to_string(twips(edges[c + 1] - edges[c])) + "\"/>";
    xml += "</w:tblGrid>";
    for (const GridRow& row : rows) {
      xml += "<w:tr>";
      for (const Span& span : rowSpans(row)) {
        // left is the edge of the first column in the span and right the edge after its last, so a
        // span over several columns measures from outer edge to outer edge.
        int left = edges[span.begin], right = edges[span.end];
        xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(twips(right - left)) + "\" w:type=\"dxa\"/>";
        if (span.end - span.begin > 1) xml += "<w:gridSpan w:val=\"" + std::to_string(span.end - span.begin) + "\"/>";
        xml += "</w:tcPr><w:p>";
        if (const GridCell* cell = span.cell) {
          // Indents put the text where the page has it: left edge or right edge at its position.
          const TextRun& r = *cell->run;
          std::string props;
          // A run gets a left indent or a right indent, never both; centred text gets none and is
          // centred across its span. Example: left-aligned text at x = 1200 in a span starting at
          // 1000 gets a 200-mil (288-twip) left indent.
          if (r.align == TextAlign::Left && r.x > left)
            props = "<w:ind w:left=\"" + std::to_string(twips(r.x - left)) + "\"/>";
          if (r.align == TextAlign::Right && right > r.x)
            props = "<w:ind w:right=\"" + std::to_string(twips(right - r.x)) + "\"/>";
          if (r.align != TextAlign::Left)
            props += std::string("<w:jc w:val=\"") + (r.align == TextAlign::Right ? "right" : "center") + "\"/>";
          if (!props.empty()) xml += "<w:pPr>" + props + "</w:pPr>";
          run(cell->text, r);
        }
        // Every cell holds a paragraph, even an empty filler span, because a table cell needs one.
        xml += "</w:p></w:tc>";
      }
      xml += "</w:tr>";
    }
    xml += "</w:tbl>";
  }
};

// Writes word/document.xml to path, each page's table written out as it is made; why it failed, or "".
std::string writeDocumentXml(const ExportPages& pages, const GridColumns& columns, const std::vector<int>& edges,
                             const Font& font, const std::string& path) {
  // Binary mode writes the CRLF in the declaration unchanged.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "Cannot write " + path;
  bool written = true;
  DocumentWriter w{font, {}};
  // Once a write fails, written stays false; later flushes still clear the buffer, so the memory
  // does not grow.
  auto flush = [&] {
    written = written && std::fwrite(w.xml.data(), 1, w.xml.size(), file) == w.xml.size();
    w.xml.clear();
  };
  w.xml +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  bool later = false;
  // An error from reading the pages is kept and returned ahead of any write failure.
  std::string why = pages.each([&](const Page& page) {
    if (later)  // tables need a paragraph between them; this one carries the break and is tiny
      w.xml += "<w:p><w:pPr><w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    later = true;
    // Without column positions no table is written, only the page breaks.
    if (!columns.positions().empty()) w.table(columns.rows(page), edges);
    flush();
  });
  // The size and orientation of the first page stand for the whole document, through the one
  // sectPr at the end of the body.
  const Page& first = pages.first();
  bool landscape = first.orientation == Orientation::Landscape;
  // Margins follow the table; pages without text keep a quarter inch.
  const bool noText = columns.positions().empty();
  // The left margin is the first edge, so the table starts where the leftmost column of the page
  // started. The right margin is whatever page width lies past the last edge, never below 0.
  int left = noText ? 250 : edges.front();
  int right = noText ? 250 : std::max(0, first.width - edges.back());
  // The empty paragraph keeps the body from ending on a table before the section properties. The
  // top and bottom margins are fixed at 360 twips.
  w.xml += "<w:p/><w:sectPr><w:pgSz w:w=\"" + std::to_string(twips(first.width)) + "\" w:h=\"" +
           std::to_string(twips(first.height)) + "\"" + (landscape ? " w:orient=\"landscape\"" : "") +
           "/><w:pgMar w:top=\"360\" w:right=\"" + std::to_string(twips(right)) + "\" w:bottom=\"360\" w:left=\"" +
           std::to_string(twips(left)) +
           "\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  flush();
  // fclose runs even after a failed write, and its own failure also counts.
  written = std::fclose(file) == 0 && written;
  if (!why.empty()) return why;
  return written ? std::string() : "Cannot write " + path;
}

// Sets the default font and size for every run, with no spacing before or after a paragraph and
// single line spacing.
std::string stylesXml(const Font& f) {
  std::string name = escaped(f.name);
  std::string size = std::to_string(halfPoints(f.size));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"" +
         name + "\" w:hAnsi=\"" + name + "\" w:cs=\"" + name + "\" w:eastAsia=\"" + name + "\"/><w:sz w:val=\"" + size +
         "\"/><w:szCs w:val=\"" + size +
         "\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
         "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
         "</w:styles>";
}

// The core properties carry only a title, taken from the report name.
std::string coreXml(const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
         escaped(title) + "</dc:title></cp:coreProperties>";
}

// writeProtection comes first among the settings; without a password the settings are empty.
std::string settingsXml(const std::string& editPassword) {
  // editProtectionAttributes draws a new salt on each call, so two exports with the same password
  // produce different settings.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  if (!editPassword.empty()) xml += "<w:writeProtection" + editProtectionAttributes(editPassword, "w:") + "/>";
  return xml + "</w:settings>";
}

// Any part added to the list in exportDocx needs its override here, and for a word/ part also a
// relationship in kDocumentRels.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "</Types>";

// The package root points to the document and the core properties; the styles and settings are
// reached through the document's relationships below.
const char* const kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/></Relationships>";

const char* const kDocumentRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
    "Target=\"settings.xml\"/></Relationships>";

// A part of the package: its bytes, or the file that holds them.
struct Part {
  // When file is non-empty, the part is read from that file and data is ignored.
  std::string name;
  std::string data;
  std::string file;
};

// libzip reads the sources only at zip_close, so every data buffer and file must still exist until
// then; buffers are neither copied nor freed (freep 0). ZIP_TRUNCATE replaces an existing file at
// path.
std::string writePackage(const std::string& path, const std::vector<Part>& parts) {
  int err = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip) return "Cannot write " + path;
  for (const Part& part : parts) {
    // A file part is read to its end (-1) when the package is written.
    zip_source_t* src = part.file.empty() ? zip_source_buffer(zip, part.data.data(), part.data.size(), 0)
                                          : zip_source_file(zip, part.file.c_str(), 0, -1);
    zip_int64_t index = src ? zip_file_add(zip, part.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    // A source that could not be added is still owned here and is freed; zip_discard drops the
    // archive without writing it.
    if (index < 0) {
      if (src) zip_source_free(src);
      zip_discard(zip);
      return "Cannot write " + path;
    }
    // Deflate at level 1 favours speed.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);  // fast: the text is plain XML
  }
  // A failed zip_close leaves the handle open, so it is discarded.
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return "Cannot write " + path;
  }
  return {};
}

}  // namespace

ExportResult exportDocx(const std::vector<std::string>& pageFiles, const std::string& target,
                        const OfficeSettings& settings) {
  // The lambda returns "" on success or the reason it failed. It writes the package to plain and
  // uses work for the scratch document.xml.
  return exportOfficeFile(
      pageFiles, target, settings, [&](const ExportPages& pages, const std::string& plain, const std::string& work) {
        // Three readings of the pages, one page held at a time: the font and the
        // columns, then the columns' edges, then the document written out.
        FontUses uses;
        GridColumns columns;
        // First reading: font counts and column positions from every page.
        if (std::string why = pages.each([&](const Page& page) {
              countFonts(page, uses);
              columns.add(page);
            });
            !why.empty())
          return why;
        // finish() runs after every page has been added and before positions() and rows() are
        // read.
        columns.finish();
        std::vector<int> lefts = columns.positions();
        // Second reading: the lefts move out to fit the text measured in each column on every
        // page.
        if (std::string why = pages.each([&](const Page& page) { widenLefts(columns.rows(page), lefts); });
            !why.empty())
          return why;
        // The right edge comes from the width of the first page only.
        const std::vector<int> edges = columnEdges(lefts, pages.first().width);
        const Font font = documentFont(uses, settings);
        // document.xml stays in the work directory and is zipped from there, so it must exist
        // until writePackage returns.
        const std::string document = work + "/document.xml";
        if (std::string why = writeDocumentXml(pages, columns, edges, font, document); !why.empty()) return why;
        std::vector<Part> parts = {
            {"[Content_Types].xml", kContentTypes, {}},
            {"_rels/.rels", kRootRels, {}},
            {"word/_rels/document.xml.rels", kDocumentRels, {}},
            {"word/document.xml", {}, document},
            {"word/styles.xml", stylesXml(font), {}},
            // edit protection inside any encryption
            {"word/settings.xml", settingsXml(settings.editPassword), {}},
            {"docProps/core.xml", coreXml(settings.reportName), {}},
        };
        return writePackage(plain, parts);
      });
}

}  // namespace trev
