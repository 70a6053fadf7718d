/*
 * Turns a Page into SVG text and back. pageToSvg writes the document by hand through SvgOut, with
 * one element per item chosen by the item's type. It works in mils and puts the page's namespace
 * marker and orientation on the root. pageFromSvg parses with pugixml, refuses a document without
 * that marker and rebuilds items from the same attributes, so an item type's attribute names must
 * match on both sides. The file helpers go through readPageBytes, so a page may be a stored page's
 * name or a plain file.
 */
#include "runtime/report/PageSvg.h"

#include "runtime/report/PageStore.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace trev {
namespace {

const char* const kPageNs = "urn:trevalo:page";
// One point is 1000/72 ≈ 13.889 mils; font sizes are written in mils because the viewBox makes one
// user unit one mil.
constexpr double kMilsPerPoint = 1000.0 / 72.0;

std::string colourText(Rgb c) {
  char buf[8];
  // Only the low 24 bits are written, as lowercase #rrggbb: 0x12ab00 gives #12ab00. The buffer
  // holds the seven characters plus a NUL.
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(c & 0xffffff));
  return buf;
}

std::optional<Rgb> parseColour(const char* s) {
  // Exactly '#' and six characters, all of which strtoul must take as hex: #12ab0g is refused
  // because end stops at the g.
  if (!s || s[0] != '#' || std::strlen(s) != 7) return std::nullopt;
  char* end = nullptr;
  unsigned long v = std::strtoul(s + 1, &end, 16);
  if (*end) return std::nullopt;
  return static_cast<Rgb>(v);
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& in) {
  std::string out;
  // Four characters for each started group of three bytes: 5 bytes reserve 8.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                 static_cast<unsigned char>(in[i + 2]);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  // Two leftover bytes give three characters and one '='; one leftover byte gives two characters
  // and "==".
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> unbase64(const char* s) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (; *s; ++s) {
    char c = *s;
    // Padding and whitespace are skipped wherever they appear, not only at the end.
    if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    const char* p = std::strchr(kB64, c);
    if (!p || !c) return std::nullopt;
    // Each character adds six bits, and a byte is emitted whenever eight are waiting. Older bits
    // shift out of v, since only the low bits+8 are read; fewer than eight bits left at the end
    // are dropped.
    v = v << 6 | static_cast<unsigned>(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xff);
    }
  }
  return out;
}

const char* alignText(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return "middle";
    case TextAlign::Right: return "end";
    default: return "start";
  }
}

std::string sizeText(double points) {
  char buf[32];
  // A 10-point size is written as 138.8889.
  std::snprintf(buf, sizeof buf, "%.4f", points * kMilsPerPoint);
  return buf;
}

// The page written straight into a string, as pugixml writes the same document raw (the
// reader and any SVG renderer take it alike); a DOM per page cost more than the layout.
class SvgOut {
 public:
  std::string out;

  void raw(std::string_view s) { out.append(s); }
  // Text as XML writes it: "&", "<" and control characters escaped, and ">" in text, the quote
  // in an attribute (tab, line feed and return are kept in text only).
  void escaped(std::string_view s, bool attribute) {
    for (char c : s) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>':
          if (attribute)
            out += c;
          else
            out += "&gt;";
          break;
        case '"':
          if (attribute)
            out += "&quot;";
          else
            out += c;
          break;
        default: {
          unsigned char u = static_cast<unsigned char>(c);
          // In attributes, tab, line feed and return are escaped too, because an XML parser turns
          // them into spaces there. Other control characters are escaped everywhere as two-digit
          // decimal references: 7 becomes &#07;.
          if (u < 32 && (attribute || (c != '\t' && c != '\n' && c != '\r'))) {
            char code[] = {'&', '#', static_cast<char>('0' + u / 10), static_cast<char>('0' + u % 10), ';'};
            out.append(code, sizeof code);
          } else {
            out += c;
          }
        }
      }
    }
  }
  void open(const char* name) {
    out += '<';
    out += name;
  }
  void attr(const char* name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    escaped(value, true);
    out += '"';
  }
  void attr(const char* name, int value) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out += ' ';
    out += name;
    out += "=\"";
    out.append(buf, r.ptr);
    out += '"';
  }
  void rect(int x, int y, int w, int h) {
    attr("x", x);
    attr("y", y);
    attr("width", w);
    attr("height", h);
  }
  void closeEmpty() { out += "/>"; }
};

struct ItemWriter {
  SvgOut& svg;
  // A report's runs share a few sizes and colours: their texts are made once.
  double lastSize = -1;
  std::string lastSizeText;
  Rgb lastColour = 0x1000000;
  std::string lastColourText;

  const std::string& colour(Rgb c) {
    if (c != lastColour) {
      lastColour = c;
      lastColourText = colourText(c);
    }
    return lastColourText;
  }

  void operator()(const TextRun& t) {
    svg.open("text");
    svg.attr("x", t.x);
    svg.attr("y", t.y);
    svg.attr("font-family", std::string_view(t.font.c_str()));
    if (t.size != lastSize) {
      lastSize = t.size;
      lastSizeText = sizeText(t.size);
    }
    svg.attr("font-size", lastSizeText);
    if (t.style.bold) svg.attr("font-weight", "bold");
    if (t.style.italic) svg.attr("font-style", "italic");
    if (t.style.underline) svg.attr("text-decoration", "underline");
    svg.attr("fill", colour(t.colour));
    // SVG's default anchor is start, so Left writes nothing, and the reader takes a missing anchor
    // as Left.
    if (t.align != TextAlign::Left) svg.attr("text-anchor", alignText(t.align));
    // Keeps leading, trailing and repeated spaces of the text as they were given.
    svg.attr("xml:space", "preserve");
    svg.raw(">");
    // Text ends at its first NUL, as a C string would.
    svg.escaped(std::string_view(t.text.c_str()), false);
    svg.raw("</text>");
  }
  void operator()(const PageLine& l) {
    svg.open("line");
    svg.attr("x1", l.x1);
    svg.attr("y1", l.y1);
    svg.attr("x2", l.x2);
    svg.attr("y2", l.y2);
    svg.attr("stroke", colour(l.colour));
    svg.attr("stroke-width", l.width);
    svg.closeEmpty();
  }
  void operator()(const PageBox& b) {
    svg.open("rect");
    svg.rect(b.x, b.y, b.width, b.height);
    svg.attr("fill", "none");
    svg.attr("stroke", colour(b.colour));
    svg.attr("stroke-width", b.penWidth);
    svg.closeEmpty();
  }
  void operator()(const PageFill& f) {
    svg.open("rect");
    svg.rect(f.x, f.y, f.width, f.height);
    svg.attr("fill", colour(f.colour));
    svg.attr("stroke", "none");
    svg.closeEmpty();
  }
  void operator()(const PageImage& i) {
    svg.open("image");
    svg.rect(i.x, i.y, i.width, i.height);
    svg.attr("preserveAspectRatio", "none");
    std::string href = "data:" + i.mimeType + ";base64," + base64(i.data);
    // The image's bytes go into a base64 data URI, and the reader takes the mime type back from
    // it.
    svg.attr("xlink:href", std::string_view(href.c_str()));
    svg.closeEmpty();
  }
};

struct Reader {
  bool ok = true;
  // A missing attribute clears ok, and pageFromSvg then rejects the whole page after its loop; the
  // 0 returned meanwhile ends up only in a page that is discarded.
  int integer(pugi::xml_node n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) {
      ok = false;
      return 0;
    }
    return a.as_int();
  }
  Rgb colour(pugi::xml_node n, const char* name) {
    auto c = parseColour(n.attribute(name).value());
    if (!c) ok = false;
    return c.value_or(0);
  }
};

std::string unquote(std::string s) {
  // Accepts a family wrapped in matching single or double quotes: 'Serif' gives Serif.
  if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

std::string pageToSvg(const Page& page) {
  SvgOut svg;
  // A guess of 160 bytes per item avoids most regrowth of the string.
  svg.out.reserve(256 + page.items.size() * 160);
  svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  svg.open("svg");
  svg.attr("xmlns", "http://www.w3.org/2000/svg");
  svg.attr("xmlns:xlink", "http://www.w3.org/1999/xlink");
  svg.attr("xmlns:trev", kPageNs);
  svg.attr("version", "1.1");
  // Inches outside, mils inside: the viewBox maps one user unit to one mil.
  char inches[32];
  // Page sizes are in mils: a width of 8500 gives 8.500in, and with a height of 11000 the viewBox
  // is "0 0 8500 11000".
  std::snprintf(inches, sizeof inches, "%.3fin", page.width / 1000.0);
  svg.attr("width", inches);
  std::snprintf(inches, sizeof inches, "%.3fin", page.height / 1000.0);
  svg.attr("height", inches);
  svg.attr("viewBox", "0 0 " + std::to_string(page.width) + " " + std::to_string(page.height));
  svg.attr("trev:orientation", page.orientation == Orientation::Landscape ? "landscape" : "portrait");
  // A page without items closes the root at once as an empty element.
  if (page.items.empty()) {
    svg.closeEmpty();
    return std::move(svg.out);
  }
  svg.raw(">");
  ItemWriter w{svg};
  for (const PageItem& item : page.items) std::visit(w, item);
  svg.raw("</svg>");
  return std::move(svg.out);
}

std::optional<Page> pageFromSvg(const std::string& svgText) {
  pugi::xml_document doc;
  // parse_ws_pcdata keeps text that is only whitespace, so a run of spaces reads back as itself
  // rather than as empty.
  if (!doc.load_buffer(svgText.data(), svgText.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return std::nullopt;
  pugi::xml_node svg = doc.child("svg");
  if (!svg || std::strcmp(svg.attribute("xmlns:trev").value(), kPageNs) != 0) return std::nullopt;
  Page page;
  std::string orientation = svg.attribute("trev:orientation").value();
  page.orientation = orientation == "landscape" ? Orientation::Landscape : Orientation::Portrait;
  int x0 = 0, y0 = 0;
  // Width and height come from the viewBox; its origin is read but not used.
  if (std::sscanf(svg.attribute("viewBox").value(), "%d %d %d %d", &x0, &y0, &page.width, &page.height) != 4)
    return std::nullopt;
  Reader r;
  // Nodes that are not elements, and elements of other names, are skipped; the order of the
  // elements becomes the order of the items.
  for (pugi::xml_node n : svg.children()) {
    if (n.type() != pugi::node_element) continue;
    std::string name = n.name();
    if (name == "text") {
      TextRun t;
      t.x = r.integer(n, "x");
      t.y = r.integer(n, "y");
      t.text = n.text().get();
      t.font = unquote(n.attribute("font-family").value());
      // Mils go back to points, rounded to hundredths: 138.8889 gives 10.00.
      t.size = std::round(n.attribute("font-size").as_double() / kMilsPerPoint * 100.0) / 100.0;
      t.style.bold = std::strcmp(n.attribute("font-weight").value(), "bold") == 0;
      t.style.italic = std::strcmp(n.attribute("font-style").value(), "italic") == 0;
      t.style.underline = std::strcmp(n.attribute("text-decoration").value(), "underline") == 0;
      t.colour = r.colour(n, "fill");
      std::string anchor = n.attribute("text-anchor").value();
      t.align = anchor == "middle" ? TextAlign::Center : anchor == "end" ? TextAlign::Right : TextAlign::Left;
      page.add(std::move(t));
    } else if (name == "line") {
      PageLine l{r.integer(n, "x1"), r.integer(n, "y1"),           r.integer(n, "x2"),
                 r.integer(n, "y2"), r.integer(n, "stroke-width"), r.colour(n, "stroke")};
      page.add(l);
    } else if (name == "rect") {
      int x = r.integer(n, "x"), y = r.integer(n, "y"), w = r.integer(n, "width"), h = r.integer(n, "height");
      // A rect with fill none is an outline box; a rect with any other fill is a filled area.
      if (std::strcmp(n.attribute("fill").value(), "none") == 0)
        page.add(PageBox{x, y, w, h, r.integer(n, "stroke-width"), r.colour(n, "stroke")});
      else
        page.add(PageFill{x, y, w, h, r.colour(n, "fill")});
    } else if (name == "image") {
      PageImage i;
      i.x = r.integer(n, "x");
      i.y = r.integer(n, "y");
      i.width = r.integer(n, "width");
      i.height = r.integer(n, "height");
      std::string href = n.attribute("xlink:href").value();
      size_t comma = href.find(',');
      const std::string marker = ";base64";
      // The href must start with "data:" and have ";base64" right before its first comma.
      if (href.rfind("data:", 0) != 0 || comma == std::string::npos || comma < marker.size() ||
          href.compare(comma - marker.size(), marker.size(), marker) != 0)
        return std::nullopt;
      // For data:image/png;base64,... the comma is at 21, so the type is the 9 characters from
      // position 5: image/png.
      i.mimeType = href.substr(5, comma - marker.size() - 5);
      auto bytes = unbase64(href.c_str() + comma + 1);
      if (!bytes) return std::nullopt;
      i.data = std::move(*bytes);
      page.add(std::move(i));
    }
  }
  // A missing number or an unreadable colour anywhere above rejects the page here.
  if (!r.ok) return std::nullopt;
  return page;
}

bool writePageSvg(const Page& page, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::string svg = pageToSvg(page);
  out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
  // Closing flushes the file, so checking the stream afterwards catches a failed write or flush.
  out.close();
  return bool(out);
}

std::optional<Page> readPageSvg(const std::string& path) {
  std::optional<std::string> bytes = readPageBytes(path);
  if (!bytes) return std::nullopt;
  return pageFromSvg(*bytes);
}

bool readPageFiles(const std::vector<std::string>& files, std::vector<Page>& pages, std::string& error) {
  // pages is cleared first; on failure it keeps the pages read before the bad file.
  pages.clear();
  pages.reserve(files.size());
  for (const std::string& f : files) {
    auto page = readPageSvg(f);
    if (!page) {
      error = "Cannot read the page file " + f;
      return false;
    }
    pages.push_back(std::move(*page));
  }
  return true;
}

bool readPagesInTurn(const std::vector<std::string>& files, const std::function<bool(const Page&)>& use,
                     std::string& error) {
  for (const std::string& f : files) {
    auto page = readPageSvg(f);
    if (!page) {
      error = "Cannot read the page file " + f;
      return false;
    }
    if (!use(*page)) return false;
  }
  return true;
}

}  // namespace trev
