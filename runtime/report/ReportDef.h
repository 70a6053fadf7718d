#pragma once
// Report definitions: data, not code. A report procedure describes its bands and controls
// once; the engine lays them onto pages. Positions and sizes are in thousandths of an inch.
#include "runtime/report/Page.h"
#include "runtime/values/Var.h"

#include <string>
#include <string_view>
#include <vector>

namespace trev {

enum class BandKind {
  PageHeader,  // at its own page position on every page
  Detail,      // printed by the caller, down the body area
  Footer,      // after the last detail, in the body area
  PageFooter,  // at its own page position on every page
};

enum class ReportControlKind { Label, Field, PageNumber, Line, Box };

// What a field shows: its variable, or a figure over the details printed so far.
enum class Total { None, Sum, Average, Count };

struct ReportControl {
  int number = 0;  // 1, 2, ... in definition order
  ReportControlKind kind = ReportControlKind::Label;
  std::string equate;   // "?STRING1", "?DAE:DATE", "?DAE:DATE:2"
  std::string text;     // a label's text
  std::string picture;  // fields and page numbers
  std::string varName;
  Var var;  // fields; a total's source
  Total total = Total::None;
  int tally = -1;       // a total: the detail band it counts (its index), -1 = every detail band
  int band = 0;         // index of the band it lies in
  int x = 0, y = 0;     // top-left within its band
  int width = 0;        // 0: a text's width follows from its picture and font
  int height = 0;       // lines and boxes
  char align = 0;       // 'L', 'R', 'C'; 0: numbers right, other texts left
  std::string font;     // "" = the report's
  double fontSize = 0;  // 0 = the report's
  bool bold = false;
  int penWidth = 10;  // lines and boxes
};

struct ReportBand {
  BandKind kind = BandKind::Detail;
  int x = 0, y = 0;  // page headers and footers: where they stand on the page
  int width = 0, height = 0;
  std::vector<int> controls;  // indices into the definition's controls, in order
};

class ReportDef;

// A handle on a control just added, for chaining its attributes.
// Valid only until the next control is added.
class RCtl {
 public:
  RCtl(ReportDef& r, std::size_t index) : r_(&r), i_(index) {}
  operator int() const;
  ReportControl& def() const;
  RCtl& at(int x, int y);
  RCtl& width(int w);
  RCtl& align(char how);
  RCtl& bold(bool on = true);
  RCtl& font(std::string_view name, double size = 0);
  RCtl& equate(std::string_view e);
  RCtl& pen(int width);

 private:
  ReportDef* r_;
  std::size_t i_;
};

class ReportDef {
 public:
  explicit ReportDef(std::string name = {}) : name(std::move(name)) {}

  static constexpr int kDefaultBandHeight = 200;

  std::string name;
  std::string font = "Arial";
  double fontSize = 10;
  int paperWidth = 8500, paperHeight = 11000;  // upright
  Orientation orientation = Orientation::Portrait;
  int bodyX = 1000, bodyY = 1000, bodyWidth = 6500, bodyHeight = 9000;  // where details go

  ReportDef& setFont(std::string_view name, double size);
  ReportDef& body(int x, int y, int width, int height);

  // Bands return their index; the controls added next go into the band opened last.
  int pageHeader(int x, int y, int width, int height);
  int pageFooter(int x, int y, int width, int height);
  int detail(int height = 0);  // 0: the default height
  int footer(int height = 0);

  RCtl label(std::string_view text);
  RCtl field(std::string_view varName, Var v, std::string_view picture);
  // tallyBand: the detail band whose printing counts (-1: every detail band).
  RCtl total(Total t, std::string_view varName, Var v, std::string_view picture, int tallyBand = -1);
  RCtl pageNumber(std::string_view picture);
  RCtl line(int x, int y, int width, int height);  // from (x, y) to (x + width, y + height)
  RCtl box(int x, int y, int width, int height);

  const std::vector<ReportBand>& bands() const { return bands_; }
  const std::vector<ReportControl>& controls() const { return controls_; }
  std::vector<ReportControl>& controls() { return controls_; }
  const ReportControl* find(int number) const;
  const ReportControl* find(std::string_view equate) const;  // without regard to case
  ReportControl* find(int number);
  int lastField() const { return int(controls_.size()); }

 private:
  friend class RCtl;
  int addBand(BandKind kind, int x, int y, int width, int height);
  RCtl add(ReportControl c);
  std::string uniqueEquate(const std::string& base) const;
  std::vector<ReportBand> bands_;
  std::vector<ReportControl> controls_;
  int strings_ = 0;
};

}  // namespace trev
