#pragma once
// One report page: what the engine lays out and every output reads.
// Positions and sizes are in thousandths of an inch (mils) from the page's top-left corner.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace trev {

using Rgb = std::uint32_t;  // 0xRRGGBB

enum class Orientation { Portrait, Landscape };
enum class TextAlign { Left, Center, Right };

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontStyle&) const = default;
};

// x is the anchor named by align (left edge, centre or right edge); y is the baseline.
struct TextRun {
  int x = 0;
  int y = 0;
  std::string text;  // UTF-8
  std::string font = "Arial";
  double size = 10;  // points, kept to hundredths
  FontStyle style;
  Rgb colour = 0x000000;
  TextAlign align = TextAlign::Left;
  bool operator==(const TextRun&) const = default;
};

struct PageLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int width = 10;
  Rgb colour = 0x000000;
  bool operator==(const PageLine&) const = default;
};

// An outlined rectangle.
struct PageBox {
  int x = 0, y = 0, width = 0, height = 0;
  int penWidth = 10;
  Rgb colour = 0x000000;
  bool operator==(const PageBox&) const = default;
};

// A rectangle filled with one colour, no outline.
struct PageFill {
  int x = 0, y = 0, width = 0, height = 0;
  Rgb colour = 0x000000;
  bool operator==(const PageFill&) const = default;
};

// An encoded picture (PNG or JPEG bytes) stretched over its rectangle.
struct PageImage {
  int x = 0, y = 0, width = 0, height = 0;
  std::string mimeType = "image/png";
  std::string data;
  bool operator==(const PageImage&) const = default;
};

using PageItem = std::variant<TextRun, PageLine, PageBox, PageFill, PageImage>;

struct Page {
  // The page as it is drawn: a landscape page is wider than high.
  int width = 8500;
  int height = 11000;
  Orientation orientation = Orientation::Portrait;
  std::vector<PageItem> items;  // in drawing order

  Page() = default;
  // paperWidth and paperHeight as the paper stands upright; landscape turns them.
  Page(int paperWidth, int paperHeight, Orientation o);

  void add(PageItem item) { items.push_back(std::move(item)); }
  bool operator==(const Page&) const = default;
};

inline Page::Page(int paperWidth, int paperHeight, Orientation o) : orientation(o) {
  int shortSide = paperWidth < paperHeight ? paperWidth : paperHeight;
  int longSide = paperWidth < paperHeight ? paperHeight : paperWidth;
  width = o == Orientation::Landscape ? longSide : shortSide;
  height = o == Orientation::Landscape ? shortSide : longSide;
}

}  // namespace trev
