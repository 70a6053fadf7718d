/*
 * Builds a report definition one piece at a time: addBand appends a band, and add appends a
 * control to the band opened last, numbers it from 1 and gives it a default equate. RCtl handles
 * keep the definition and an index into its control vector, so every chained setter writes through
 * def() into that stored control. The find overloads look a control up by its number or by its
 * equate, ignoring case.
 */
#include "runtime/report/ReportDef.h"

#include <strings.h>
#include <cctype>
#include <stdexcept>

namespace trev {
namespace {

// Each byte goes through unsigned char so toupper gets a value in its defined range even for bytes
// above 127.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

RCtl::operator int() const { return r_->controls_[i_].number; }
ReportControl& RCtl::def() const { return r_->controls_[i_]; }
RCtl& RCtl::at(int x, int y) {
  def().x = x;
  def().y = y;
  return *this;
}
RCtl& RCtl::width(int w) {
  def().width = w;
  return *this;
}
RCtl& RCtl::align(char how) {
  // Stored upper case, so 'r' and 'R' both give right alignment when the control is placed.
  def().align = static_cast<char>(std::toupper(static_cast<unsigned char>(how)));
  return *this;
}
RCtl& RCtl::bold(bool on) {
  def().bold = on;
  return *this;
}
RCtl& RCtl::font(std::string_view name, double size) {
  def().font = std::string(name);
  def().fontSize = size;
  return *this;
}
RCtl& RCtl::equate(std::string_view e) {
  def().equate = std::string(e);
  return *this;
}
RCtl& RCtl::pen(int width) {
  def().penWidth = width;
  return *this;
}

ReportDef& ReportDef::setFont(std::string_view name, double size) {
  font = std::string(name);
  fontSize = size;
  return *this;
}

ReportDef& ReportDef::body(int x, int y, int width, int height) {
  bodyX = x;
  bodyY = y;
  bodyWidth = width;
  bodyHeight = height;
  return *this;
}

int ReportDef::addBand(BandKind kind, int x, int y, int width, int height) {
  ReportBand b;
  b.kind = kind;
  b.x = x;
  b.y = y;
  b.width = width;
  b.height = height;
  bands_.push_back(std::move(b));
  // The index is the band's position in bands_, which detail(), total's tallyBand and the engine
  // take as the band's identity.
  return static_cast<int>(bands_.size()) - 1;
}

int ReportDef::pageHeader(int x, int y, int width, int height) {
  return addBand(BandKind::PageHeader, x, y, width, height);
}
int ReportDef::pageFooter(int x, int y, int width, int height) {
  return addBand(BandKind::PageFooter, x, y, width, height);
}
// A height of 0 or below gives kDefaultBandHeight, 200 thousandths of an inch.
int ReportDef::detail(int height) {
  return addBand(BandKind::Detail, 0, 0, 0, height > 0 ? height : kDefaultBandHeight);
}
int ReportDef::footer(int height) {
  return addBand(BandKind::Footer, 0, 0, 0, height > 0 ? height : kDefaultBandHeight);
}

// When "?X" is taken, this tries "?X:2", "?X:3" and so on and returns the first free one. Because
// find ignores case, "?x" also counts as taken.
std::string ReportDef::uniqueEquate(const std::string& base) const {
  if (!find(base)) return base;
  for (int n = 2;; ++n) {
    std::string e = base + ":" + std::to_string(n);
    if (!find(e)) return e;
  }
}

RCtl ReportDef::add(ReportControl c) {
  // A control always joins the band opened last, so at least one band must exist first.
  if (bands_.empty()) throw std::logic_error("report definition: a control before any band");
  // The first control gets number 1, and find(int) maps a number n back to controls_[n - 1].
  c.number = static_cast<int>(controls_.size()) + 1;
  c.band = static_cast<int>(bands_.size()) - 1;
  // Fields get "?" plus the upper-cased variable name, made unique. Labels and page numbers get
  // "?STRING1", "?STRING2" and so on from one counter. Lines and boxes keep an empty equate.
  if (c.equate.empty()) {
    if (!c.varName.empty())
      c.equate = uniqueEquate("?" + upper(c.varName));
    else if (c.kind != ReportControlKind::Line && c.kind != ReportControlKind::Box)
      c.equate = "?STRING" + std::to_string(++strings_);
  }
  // The band records the control's index before the push, which is the position it lands at.
  bands_.back().controls.push_back(static_cast<int>(controls_.size()));
  controls_.push_back(std::move(c));
  return RCtl(*this, controls_.size() - 1);
}

RCtl ReportDef::label(std::string_view text) {
  ReportControl c;
  c.kind = ReportControlKind::Label;
  c.text = std::string(text);
  return add(std::move(c));
}

RCtl ReportDef::field(std::string_view varName, Var v, std::string_view picture) {
  ReportControl c;
  c.kind = ReportControlKind::Field;
  c.varName = std::string(varName);
  c.var = v;
  c.picture = std::string(picture);
  return add(std::move(c));
}

RCtl ReportDef::total(Total t, std::string_view varName, Var v, std::string_view picture, int tallyBand) {
  // The tally band must be an existing detail band; -1 skips this check and counts every detail
  // band.
  if (tallyBand >= 0 && (tallyBand >= static_cast<int>(bands_.size()) || bands_[tallyBand].kind != BandKind::Detail))
    throw std::logic_error("report definition: a total counts a band that is not a detail band");
  ReportControl c;
  c.kind = ReportControlKind::Field;
  c.varName = std::string(varName);
  c.var = v;
  c.picture = std::string(picture);
  c.total = t;
  c.tally = tallyBand;
  return add(std::move(c));
}

RCtl ReportDef::pageNumber(std::string_view picture) {
  ReportControl c;
  c.kind = ReportControlKind::PageNumber;
  c.picture = std::string(picture);
  return add(std::move(c));
}

RCtl ReportDef::line(int x, int y, int width, int height) {
  ReportControl c;
  c.kind = ReportControlKind::Line;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  return add(std::move(c));
}

RCtl ReportDef::box(int x, int y, int width, int height) {
  ReportControl c;
  c.kind = ReportControlKind::Box;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  return add(std::move(c));
}

const ReportControl* ReportDef::find(int number) const {
  return number >= 1 && number <= static_cast<int>(controls_.size()) ? &controls_[number - 1] : nullptr;
}

ReportControl* ReportDef::find(int number) {
  return number >= 1 && number <= static_cast<int>(controls_.size()) ? &controls_[number - 1] : nullptr;
}

const ReportControl* ReportDef::find(std::string_view equate) const {
  // Sizes are compared first, so strncasecmp over that length compares the whole equate. The first
  // match in definition order wins.
  for (const ReportControl& c : controls_)
    if (c.equate.size() == equate.size() && strncasecmp(c.equate.data(), equate.data(), equate.size()) == 0) return &c;
  return nullptr;
}

}  // namespace trev
