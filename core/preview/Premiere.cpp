/*
 * Holds the report previewer's state, with no widgets. SetupOutputs takes the page files, selects
 * every page and lays out the views. ArrangePages computes each view's rectangles from the layout
 * and the area, ShowPages with LoadPageImage assigns pages to views, and SetZoom sizes each
 * picture from CURRENTZOOMFACTOR and ASPECTRATIO. Layout, zoom, navigation and search all end in
 * ShowLayout, ShowPages or Refresh, which redo the views and then the buttons. PAGESQ runs
 * parallel to WMFQ with one 0/1 flag per page, and views and pages are both 1-based in every
 * public method.
 */
#include "core/preview/Premiere.h"

#include <algorithm>
#include <cmath>

#include "runtime/report/PageSvg.h"
#include "runtime/report/PageText.h"
#include "runtime/values/Strings.h"

namespace trev {

// Delegates to LOWER. Search folds both the wanted text and each page's text, so matching ignores
// case.
std::string foldCase(const std::string& s) { return LOWER(s); }

Premiere::Premiere() { Init(); }

// Entries from `enabled` on are disabled. One page enables the two single-page entries, two pages
// add "2 Pages", three add "3 Pages", and zero or four or more pages enable all six.
void Premiere::Init() {
  static const char* texts[6] = {
      "1 Page (page width)", "1 Page (full page)", "2 Pages", "3 Pages", "4 Pages", "6 Pages"};
  static const char* icons[6] = {"pages1.ICO", "pages1.ICO", "pages2.ICO", "pages3.ICO", "pages4.ICO", "pages6.ICO"};
  int count = pageCount();
  int enabled = count == 1 ? 2 : count == 2 ? 3 : count == 3 ? 4 : 6;
  for (int i = 0; i < 6; ++i) POPUPS[i] = {tr(texts[i]), icons[i], i < enabled};
}

// The order matters: Init needs the new page count, ArrangePages needs the aspect ratio, and
// Zoom(0) ends in ShowLayout, which shows page 1 in view 1 and sets the buttons.
void Premiere::SetupOutputs(std::vector<std::string> pages, int areaWidth, int areaHeight) {
  WMFQ = std::move(pages);
  PAGESQ.assign(WMFQ.size(), 1);
  Init();
  areaWidth_ = areaWidth;
  areaHeight_ = areaHeight;
  // The pages' shape from page 1; a square when it cannot be read or has no size.
  ASPECTRATIO = 1.0;
  // Example: a page 2100 wide and 2970 high gives about 0.707.
  if (!WMFQ.empty())
    if (auto p = readPageSvg(WMFQ.front()); p && p->width > 0 && p->height > 0)
      ASPECTRATIO = static_cast<double>(p->width) / p->height;
  ArrangePages();
  PAGENUMBER = 1;
  Highlight(1);
  Zoom(0);
}

void Premiere::Resize(int areaWidth, int areaHeight) {
  areaWidth_ = areaWidth;
  areaHeight_ = areaHeight;
  ArrangePages();
  ShowPages(0);
}

// Example: a 600 by 400 area with CHECKBOXHEIGHT 10 gives H = 390. Layout 4 then gives cells of
// 298 by 193. View 3 sits at x 1, y 205, 296 by 191. Top-row views shrink to 181 high to leave
// room for the row below's check boxes. Views beyond the layout keep the cell size at the top-left
// corner.
void Premiere::ArrangePages() {
  TOPMARGIN = CHECKBOXHEIGHT;
  const int W = areaWidth_, H = areaHeight_ - CHECKBOXHEIGHT, X = 1;
  const int layout = NUMBEROFPAGESLAYOUT;
  const int h = layout == 4 || layout == 6 ? H / 2 - 2 : H;
  const int w = layout == 1 ? W : layout == 2 || layout == 4 ? W / 2 - 2 : W / 3 - 4;
  cellWidth_ = w;
  cellHeight_ = h;
  // This is the zoom whose picture fills the height. With w = 600, H = 390 and ratio 0.707 it
  // gives 0.461, so the picture is about 276 wide and 390 high.
  if (layout == 1 && FULLPAGE == 1 && w - 2 > 0) FULLPAGEZOOMFACTOR = H * ASPECTRATIO / (w - 2);
  const int perRow = layout == 4 ? 2 : layout == 6 ? 3 : layout;
  const bool twoRows = layout == 4 || layout == 6;
  for (int v = 0; v < Views; ++v) {
    ViewRect r{X, TOPMARGIN, std::max(0, w - 2), std::max(0, h - 2)};
    if (v < layout) {
      int col = v % perRow, row = v / perRow;
      r.x = X + col * (w + 2);
      if (twoRows && row == 0) r.height = std::max(0, h - 2 - CHECKBOXHEIGHT);
      if (row == 1) r.y = TOPMARGIN + h + 2;
    }
    PageViewState& s = views[v];
    s.image = r;
    s.box = {r.x - 1, r.y - 1, r.width + 2, r.height + 2};
    s.check = {r.x - 1, r.y - CHECKBOXHEIGHT, r.width + 2, CHECKBOXHEIGHT};
  }
}

// A view past the last page is hidden whatever `hide` says. Showing a view resets its background
// and both scroll positions.
void Premiere::HideView(int view, bool hide) {
  PageViewState& s = views[view - 1];
  if (view > pageCount()) hide = true;
  s.hidden = hide;
  if (!hide) {
    s.background = 0xFFFFFF;
    s.scroll = 0;
    s.across = 0;
  }
}

void Premiere::ShowLayout() {
  ArrangePages();
  PAGESVISIBLE = NUMBEROFPAGESLAYOUT;
  for (int v = 1; v <= Views; ++v) HideView(v, v > NUMBEROFPAGESLAYOUT);
  ShowPages(0);
}

// Page 0 keeps PAGENUMBER. View v gets page PAGENUMBER+v-1, and views beyond the layout get 0,
// which LoadPageImage treats as empty.
void Premiere::ShowPages(int page) {
  if (page != 0) PAGENUMBER = page;
  for (int v = 1; v <= Views; ++v) LoadPageImage(v, v <= NUMBEROFPAGESLAYOUT ? PAGENUMBER + v - 1 : 0);
  EnableNavigation();
}

void Premiere::LoadPageImage(int view, int page) {
  PageViewState& s = views[view - 1];
  if (page >= 1 && page <= pageCount()) {
    s.page = page;
    s.checked = PAGESQ[page - 1] == 1;
    SetZoom(view);
  } else {
    s.page = 0;
    s.checked = false;
    s.pictureWidth = s.pictureHeight = 0;
    s.scrollable = false;
  }
}

void Premiere::SetZoom(int view) {
  if (CURRENTZOOMFACTOR == 0) CURRENTZOOMFACTOR = MINZOOMFACTOR;
  double f = CURRENTZOOMFACTOR;
  if (FULLPAGE == 1 && NEWFULLPAGE) {
    f = FULLPAGEZOOMFACTOR;
    CURRENTZOOMFACTOR = std::ceil(f * 4) / 4;
  }
  PageViewState& s = views[view - 1];
  const int w = s.image.width;
  if (f != 0) {
    s.pictureWidth = static_cast<int>(f * w);
    s.pictureHeight = static_cast<int>(f * w / (ASPECTRATIO > 0 ? ASPECTRATIO : 1.0));
  }
  // The view is scrollable when it or its picture has no width, or when the picture exceeds the
  // view in either direction.
  s.scrollable = w == 0 || s.pictureWidth == 0 || w < s.pictureWidth || s.image.height < s.pictureHeight;
  if (s.pictureWidth <= w) s.across = 0;
}

// With no pages every button is off. Example: with 10 pages, 4 visible from page 7 shows pages 7
// to 10, so forward is off and back is on.
void Premiere::EnableNavigation() {
  const int count = pageCount();
  if (count == 1) {
    sliderEnabled = false;
    RIGHTMARGIN = 2;
  } else {
    sliderEnabled = count > 1;
  }
  zoomOutEnabled = count > 0 && MINZOOMFACTOR < CURRENTZOOMFACTOR;
  zoomInEnabled = count > 0 && MAXZOOMFACTOR > CURRENTZOOMFACTOR;
  backEnabled = count > 0 && PAGENUMBER != 1;
  forwardEnabled = count > 0 && PAGENUMBER + PAGESVISIBLE - 1 < count;
}

// Pulls PAGENUMBER back so the last screen is full. Example: 10 pages in layout 4 at page 9 give
// 10-4 = 6 < 9, so the pages show from page 7.
void Premiere::Refresh() {
  ShowLayout();
  EnableNavigation();
  const int count = pageCount();
  if (count - PAGESVISIBLE >= PAGENUMBER)
    ShowPages(0);
  else
    ShowPages(std::max(1, count - PAGESVISIBLE + 1));
}

// Steps by 0.25 within MINZOOMFACTOR..MAXZOOMFACTOR. Clearing NEWFULLPAGE makes SetZoom use
// CURRENTZOOMFACTOR again.
void Premiere::Zoom(int direction) {
  NEWFULLPAGE = false;
  if (direction == 1) CURRENTZOOMFACTOR = std::min(MAXZOOMFACTOR, CURRENTZOOMFACTOR + 0.25);
  if (direction == -1) CURRENTZOOMFACTOR = std::max(MINZOOMFACTOR, CURRENTZOOMFACTOR - 0.25);
  ShowLayout();
}

void Premiere::First() {
  if (pageCount() > 0) ShowPages(1);
}

void Premiere::Previous() {
  if (pageCount() > 0) ShowPages(std::max(1, PAGENUMBER - 1));
}

void Premiere::Next() {
  if (pageCount() > 0) ShowPages(std::min(pageCount(), PAGENUMBER + 1));
}

void Premiere::Last() {
  if (pageCount() > 0) ShowPages(std::max(1, pageCount() - PAGESVISIBLE + 1));
}

void Premiere::GoToPage(long page) {
  // Without pages there is nothing to show, whatever was typed.
  if (pageCount() == 0) return;
  // Numbers out of range go to the nearest page: 0 becomes 1, and 99 with 10 pages becomes 10.
  PAGENUMBER = static_cast<int>(std::clamp<long>(page, 1, pageCount()));
  ShowPages(0);
}

std::string Premiere::LayoutMenu() const {
  std::string menu;
  // Stopping at the first disabled entry works because Init enables only a leading run of the six.
  // Example: "1 Page (page width)|+1 Page (full page)|2 Pages".
  for (int i = 0; i < 6 && POPUPS[i].enabled; ++i) {
    bool current = (i == 0 && NUMBEROFPAGESLAYOUT == 1 && FULLPAGE == 0) ||
                   (i == 1 && NUMBEROFPAGESLAYOUT == 1 && FULLPAGE == 1) || (i == 2 && NUMBEROFPAGESLAYOUT == 2) ||
                   (i == 3 && NUMBEROFPAGESLAYOUT == 3) || (i == 4 && NUMBEROFPAGESLAYOUT == 4) ||
                   (i == 5 && NUMBEROFPAGESLAYOUT == 6);
    if (i) menu += "|";
    menu += (current ? "+" : "") + POPUPS[i].text;
  }
  return menu;
}

// Choice 2 only sets NEWFULLPAGE; the full-page factor takes effect when Refresh lays out and
// loads the views. Any other choice outside 1 to 6 changes nothing.
void Premiere::LayoutChoice(int choice) {
  switch (choice) {
    case 1:
      NUMBEROFPAGESLAYOUT = 1;
      FULLPAGE = 0;
      CURRENTZOOMFACTOR = 1.0;
      Zoom(0);
      break;
    case 2:
      NUMBEROFPAGESLAYOUT = 1;
      FULLPAGE = 1;
      NEWFULLPAGE = true;
      break;
    case 3: NUMBEROFPAGESLAYOUT = 2; break;
    case 4: NUMBEROFPAGESLAYOUT = 3; break;
    case 5: NUMBEROFPAGESLAYOUT = 4; break;
    case 6: NUMBEROFPAGESLAYOUT = 6; break;
    default: return;
  }
  // Multi-page layouts never keep a zoom below 1.0.
  if (NUMBEROFPAGESLAYOUT > 1 && CURRENTZOOMFACTOR < 1.0) {
    CURRENTZOOMFACTOR = 1.0;
    Zoom(0);
  }
  Refresh();
}

// The second entry offers Unselect only when the view shows a selected page. An empty view offers
// Select.
std::string Premiere::PageMenu(int view) const {
  int p = PAGENUMBER + view - 1;
  bool selected = p >= 1 && p <= pageCount() && PAGESQ[p - 1] == 1;
  return tr("Zoom to this page") + "|" + tr(selected ? "Unselect this page" : "Select this page") + "|" +
         tr("Select only this page");
}

// Ignores views without a page. Otherwise it switches to one page at zoom 1.0, starting at that
// page.
void Premiere::ZoomToPage(int view) {
  int p = PAGENUMBER + view - 1;
  if (p < 1 || p > pageCount()) return;
  CURRENTZOOMFACTOR = 1.0;
  NUMBEROFPAGESLAYOUT = 1;
  PAGENUMBER = p;
  Refresh();
}

void Premiere::PageMenuChoice(int view, int choice) {
  int p = PAGENUMBER + view - 1;
  if (p < 1 || p > pageCount()) return;
  // Choices 2 and 3 set the view's check box themselves because changing PAGESQ does not reload
  // the views. Choice 3 clears every flag first.
  switch (choice) {
    case 1: ZoomToPage(view); break;
    case 2:
      SetPageSelected(p, -1);
      views[view - 1].checked = PAGESQ[p - 1] == 1;
      break;
    case 3:
      SelectAllPages(0);
      SetPageSelected(p, 1);
      views[view - 1].checked = true;
      break;
    default: break;
  }
}

// The previous view, if any, gets the unselected colour before this one is marked. Views out of
// range change nothing.
void Premiere::Highlight(int view) {
  if (view < 1 || view > Views) return;
  if (PAGESELECTED >= 1 && PAGESELECTED <= Views) views[PAGESELECTED - 1].background = IMAGEUNSELECTEDCOLOR;
  PAGESELECTED = view;
  views[view - 1].background = IMAGESELECTEDCOLOR;
}

// A value of -1 toggles, so any flag other than 1 becomes 1. Other values are stored as given, and
// pages outside 1..size are ignored.
void Premiere::SetPageSelected(int page, int value) {
  if (page < 1 || page > static_cast<int>(PAGESQ.size())) return;
  int& flag = PAGESQ[page - 1];
  flag = value == -1 ? (flag == 1 ? 0 : 1) : value;
}

void Premiere::SelectAllPages(int value) {
  for (int& f : PAGESQ) f = value;
  for (PageViewState& s : views) s.checked = value == 1;
}

void Premiere::ToggleView(int view) {
  int p = PAGENUMBER + view - 1;
  if (p < 1 || p > pageCount()) return;
  SetPageSelected(p, -1);
  views[view - 1].checked = PAGESQ[p - 1] == 1;
}

// Pages past the end of PAGESQ have no flag and count as selected. The order follows WMFQ.
std::vector<std::string> Premiere::SelectedQueue() const {
  std::vector<std::string> q;
  for (std::size_t i = 0; i < WMFQ.size(); ++i)
    if (i >= PAGESQ.size() || PAGESQ[i] == 1) q.push_back(WMFQ[i]);
  return q;
}

// Trailing spaces are dropped, and blank text finds nothing. From 0 starts at the shown page, from
// 1 at the next. The loop wraps, so 5 pages starting at 4 are tried as 4, 5, 1, 2, 3.
bool Premiere::Search(const std::string& text, int from) {
  std::size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos) return false;
  const std::string wanted = foldCase(text.substr(0, end + 1));
  const int count = pageCount();
  if (count == 0) return false;
  int page = from == 0 ? PAGENUMBER : PAGENUMBER + 1;
  if (page < 1 || page > count) page = 1;
  // Each page is read once at most, one file at a time.
  for (int tried = 0; tried < count; ++tried, page = page % count + 1) {
    auto p = readPageSvg(WMFQ[page - 1]);
    if (!p) continue;
    const std::string pageTextFolded = foldCase(pageText(*p));
    std::size_t at = pageTextFolded.find(wanted);
    if (at == std::string::npos) continue;
    // lineOfHit counts the newlines before the hit. With 20 of them on a 51-line page, view 1
    // scrolls to 20*255/51 = 100.
    long lineOfHit = std::count(pageTextFolded.begin(), pageTextFolded.begin() + static_cast<long>(at), '\n');
    long lines = std::count(pageTextFolded.begin(), pageTextFolded.end(), '\n') + 1;
    // The view switches to one page per screen, then the found page shows in view 1.
    NUMBEROFPAGESLAYOUT = 1;
    Refresh();
    ShowPages(page);
    views[0].scroll = static_cast<int>(lineOfHit * ScrollRange / lines);
    return true;
  }
  return false;
}

// Page 1 gives position 0. Page 6 of 10 gives (600-100)/10 = 50.
int Premiere::SyncThumbList() const {
  const int count = pageCount();
  return count > 0 ? (PAGENUMBER * 100 - 100) / count : 0;
}

// This is the reverse of SyncThumbList. Position 50 with 10 pages gives 50*10/100+1 = 6, and 100
// would give 11, which is held at 10.
void Premiere::ThumbScroll(int position) {
  const int count = pageCount();
  if (count == 0) return;
  ShowPages(std::min(count, std::max(0, position) * count / 100 + 1));
}

// The result is kept within 0..ScrollRange.
void Premiere::ScrollView1(int delta) { views[0].scroll = std::clamp(views[0].scroll + delta, 0, ScrollRange); }

void Premiere::ScrollView1Across(int delta) {
  PageViewState& s = views[0];
  // Nothing happens when view 1 is empty or its picture fits the width.
  if (s.page == 0 || s.pictureWidth <= s.image.width) return;
  s.across = std::clamp(s.across + delta, 0, ScrollRange);
}

void Premiere::ScrolledTo(int view, int scroll, int across) {
  if (view < 1 || view > Views) return;
  PageViewState& s = views[view - 1];
  s.scroll = std::clamp(scroll, 0, ScrollRange);
  // `across` is kept only while the picture is wider than the view; otherwise it resets to 0.
  s.across = s.pictureWidth > s.image.width ? std::clamp(across, 0, ScrollRange) : 0;
}

}  // namespace trev
