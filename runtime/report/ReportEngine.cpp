/*
 * Runs one report: begin compiles each control's picture once, and detail and end print bands into
 * the body area through printInBody. printInBody opens a page when needed and, when a band does
 * not fit, hands the full page to the folder as SVG. Page headers are placed when a page starts
 * and page footers when it finishes, so at most one Page is in memory. Totals accumulate in
 * Compiled entries, which sit in the same order as the definition's controls, so a band's control
 * indices address controls_ directly. The first failure is kept in error_, and every later call
 * returns false.
 */
#include "runtime/report/ReportEngine.h"

#include "runtime/report/PageSvg.h"
#include "runtime/report/ReportFont.h"
#include "runtime/values/ValueError.h"

namespace trev {
namespace {

// Only spaces are removed; tabs and other blanks stay.
std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string trim(std::string s) {
  s = trimRight(std::move(s));
  std::size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

bool isText(const Var& v) { return v.type() == VarType::String || v.type() == VarType::CString; }

}  // namespace

ReportEngine::ReportEngine(const ReportDef& def, PageFolder& folder) : def_(def), folder_(folder) {}

ReportEngine::~ReportEngine() = default;

// Only the first reason is kept. Dropping the open page means a failed run writes no partial page,
// and the false result lets callers write "return fail(...)".
bool ReportEngine::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  page_.reset();
  return false;
}

bool ReportEngine::begin() {
  if (failed()) return false;
  // A second begin returns true without compiling again.
  if (begun_) return true;
  begun_ = true;
  // Pictures are read now, not when the definition is made: the report is translated in between.
  controls_.clear();
  // Each Compiled keeps a pointer into the definition's controls, which is why the definition must
  // not change during the run.
  controls_.reserve(def_.controls().size());
  for (const ReportControl& c : def_.controls()) {
    Compiled k;
    k.def = &c;
    if (c.kind == ReportControlKind::Field || c.kind == ReportControlKind::PageNumber) {
      try {
        k.picture.emplace(c.picture);
      } catch (const ValueError&) {
        // Controls without an equate are named by their number in the message.
        std::string name = c.equate.empty() ? "control " + std::to_string(c.number) : c.equate;
        return fail("The picture \"" + c.picture + "\" of " + name + " cannot be used.");
      }
    }
    controls_.push_back(std::move(k));
  }
  return true;
}

// Example: bodyY 1000 and bodyHeight 9000 end the body at 10000, so with the cursor at 9900 a band
// 200 high does not fit.
bool ReportEngine::fits(int height) const { return cursor_ + height <= def_.bodyY + def_.bodyHeight; }

void ReportEngine::startPage() {
  page_ = std::make_unique<Page>(def_.paperWidth, def_.paperHeight, def_.orientation);
  ++pageNumber_;
  cursor_ = def_.bodyY;
  bodyUsed_ = false;
  for (const ReportBand& b : def_.bands())
    if (b.kind == BandKind::PageHeader) placeBand(b, b.x, b.y);
}

bool ReportEngine::finishPage() {
  for (const ReportBand& b : def_.bands())
    if (b.kind == BandKind::PageFooter) placeBand(b, b.x, b.y);
  std::string why;
  std::string name = folder_.addPage(pageToSvg(*page_), why);
  if (name.empty()) return fail(std::move(why));
  files_.push_back(std::move(name));
  page_.reset();
  return true;
}

// A band that does not fit starts a page; one taller than the whole body still goes on a page
// of its own rather than starting pages for ever.
bool ReportEngine::printInBody(int band) {
  const ReportBand& b = def_.bands()[static_cast<std::size_t>(band)];
  if (page_ && bodyUsed_ && !fits(b.height) && !finishPage()) return false;
  if (!page_) startPage();
  // Totals are counted before the band is placed, so a total inside this detail band already
  // includes the current record.
  if (b.kind == BandKind::Detail) tally(band);
  placeBand(b, def_.bodyX, cursor_);
  cursor_ += b.height;
  bodyUsed_ = true;
  return true;
}

bool ReportEngine::detail(int band) {
  if (failed()) return false;
  // A detail before begin() or after end() fails the run.
  if (!begun_ || ended_) return fail("A detail was printed outside a run.");
  if (band < 0 || band >= static_cast<int>(def_.bands().size()) ||
      def_.bands()[static_cast<std::size_t>(band)].kind != BandKind::Detail)
    return fail("Band " + std::to_string(band) + " is not a detail band.");
  return printInBody(band);
}

bool ReportEngine::end() {
  if (failed()) return false;
  if (!begun_ || ended_) return fail("The run was ended twice or never begun.");
  ended_ = true;
  // Opening a page here means a run with no details still gets headers, footers and one page file.
  // printInBody then sees the open page and does not start another.
  if (!page_) startPage();
  for (int i = 0; i < static_cast<int>(def_.bands().size()); ++i)
    if (def_.bands()[static_cast<std::size_t>(i)].kind == BandKind::Footer && !printInBody(i)) return false;
  return finishPage();
}

void ReportEngine::tally(int band) {
  for (Compiled& c : controls_) {
    const ReportControl& d = *c.def;
    if (d.total == Total::None || (d.tally >= 0 && d.tally != band)) continue;
    ++c.count;
    // An unbound variable adds nothing to the sum but still raises the count, which matters for an
    // average.
    if (d.total != Total::Count && d.var.isBound()) c.sum += d.var.number();
  }
}

Number ReportEngine::totalOf(const Compiled& c) const {
  const ReportControl& d = *c.def;
  Number v;
  switch (d.total) {
    case Total::Count: return Number(c.count);
    case Total::Sum: v = c.sum; break;
    case Total::Average:
      // Nothing counted yet gives 0 rather than a division by zero.
      if (c.count == 0) return Number(0);
      v = c.sum / Number(c.count);
      break;
    case Total::None: return Number(0);
  }
  // A total is kept as its variable's type keeps values: an average of whole numbers is whole.
  if (d.var.isBound() && d.var.type() != VarType::Real && !isText(d.var)) v = v.cut(d.var.places());
  return v;
}

Number ReportEngine::totalValue(int control) const {
  for (const Compiled& c : controls_)
    if (c.def->number == control) return c.def->total == Total::None ? Number(0) : totalOf(c);
  return Number(0);
}

void ReportEngine::placeBand(const ReportBand& band, int x, int y) {
  for (int i : band.controls) placeControl(controls_[static_cast<std::size_t>(i)], x, y);
}

void ReportEngine::placeControl(const Compiled& c, int ox, int oy) {
  const ReportControl& d = *c.def;
  // Control positions are relative to the band's origin: bodyX and the cursor for body bands, the
  // band's own x and y for page headers and footers.
  int x = ox + d.x, y = oy + d.y;
  switch (d.kind) {
    case ReportControlKind::Line: page_->add(PageLine{x, y, x + d.width, y + d.height, d.penWidth, 0x000000}); return;
    case ReportControlKind::Box: page_->add(PageBox{x, y, d.width, d.height, d.penWidth, 0x000000}); return;
    default: break;
  }

  std::string font = d.font.empty() ? def_.font : d.font;
  double size = d.fontSize > 0 ? d.fontSize : def_.fontSize;
  std::string text;
  char align = d.align;
  int width = d.width;
  if (d.kind == ReportControlKind::Label) {
    text = trimRight(d.text);
    if (!align) align = 'L';
  } else {
    // begin filled this picture for every field and page-number control, and labels took the
    // branch above.
    const Picture& pic = *c.picture;
    bool numeric = pic.kind() == Picture::Kind::Number || pic.kind() == Picture::Kind::Exponent;
    if (d.kind == ReportControlKind::PageNumber)
      text = pic.format(Number(pageNumber_));
    else if (d.total != Total::None)
      text = pic.format(totalOf(c));
    else if (!d.var.isBound())
      text = pic.format(Number(0));
    else if (isText(d.var))
      text = pic.format(d.var.text());
    else
      text = pic.format(d.var.number());
    // A text or pattern keeps its own leading blanks; a number is placed by its alignment.
    bool keepsLead = pic.kind() == Picture::Kind::String || pic.kind() == Picture::Kind::Pattern;
    // Example: a number picture giving "   12.50" becomes "12.50" and is then placed by its
    // alignment, while a string picture keeps its leading spaces.
    text = keepsLead ? trimRight(std::move(text)) : trim(std::move(text));
    if (!align) align = numeric ? 'R' : 'L';
    // Without an explicit width, the picture's character count sets the width that right and
    // centre alignment anchor to.
    if (width <= 0) width = pictureWidth(font, size, pic.width());
  }
  // An empty text adds no run to the page.
  if (text.empty()) return;

  TextRun run;
  // The control's y is its top, and the run's y is its baseline, one font ascent lower.
  run.y = y + baselineOffset(font, size);
  run.text = std::move(text);
  run.font = font;
  run.size = size;
  run.style.bold = d.bold;
  // Right alignment anchors at the right edge, x + width, and centre alignment at x + width / 2.
  // With a width of 0 both anchor at x.
  switch (align) {
    case 'R':
      run.x = x + width;
      run.align = TextAlign::Right;
      break;
    case 'C':
      run.x = x + width / 2;
      run.align = TextAlign::Center;
      break;
    default: run.x = x; run.align = TextAlign::Left;
  }
  page_->add(std::move(run));
}

}  // namespace trev
