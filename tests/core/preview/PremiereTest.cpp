// The previewer's model over real page files: layouts, zoom, navigation, selection, search,
// and a report without pages.
#include <gtest/gtest.h>

#include <memory>

#include "core/preview/Premiere.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

namespace trev {
namespace {

// Pages of a report; page n says "Page n" and carries the words given for it.
class Pages {
 public:
  explicit Pages(int count, std::vector<std::pair<int, std::string>> words = {}, int height = 11000) {
    for (int n = 1; n <= count; ++n) {
      Page p;
      p.height = height;
      p.add(TextRun{1000, 1000, "Page " + std::to_string(n)});
      for (int line = 0; line < 20; ++line) p.add(TextRun{1000, 1500 + line * 200, "line " + std::to_string(line)});
      for (auto& [page, text] : words)
        if (page == n) p.add(TextRun{1000, 5500, text});
      std::string path = folder_.pagePath(n);
      EXPECT_TRUE(writePageSvg(p, path));
      files.push_back(path);
    }
  }
  PageFolder folder_;
  std::vector<std::string> files;
};

std::unique_ptr<Premiere> preview(const Pages& pages, int layout = 1) {
  auto p = std::make_unique<Premiere>();
  p->SetupOutputs(pages.files, 470, 250);
  if (layout != 1) p->LayoutChoice(layout == 2 ? 3 : layout == 3 ? 4 : layout == 4 ? 5 : 6);
  return p;
}

// The pages the visible views show, in view order.
std::vector<int> shown(const Premiere& p) {
  std::vector<int> v;
  for (const PageViewState& s : p.views)
    if (!s.hidden) v.push_back(s.page);
  return v;
}

TEST(PremiereTest, LayoutMenuOffersEntriesByPageCount) {
  struct Case {
    int pages;
    std::string menu;
  } cases[] = {
      {0, "+1 Page (page width)|1 Page (full page)|2 Pages|3 Pages|4 Pages|6 Pages"},
      {1, "+1 Page (page width)|1 Page (full page)"},
      {2, "+1 Page (page width)|1 Page (full page)|2 Pages"},
      {3, "+1 Page (page width)|1 Page (full page)|2 Pages|3 Pages"},
      {5, "+1 Page (page width)|1 Page (full page)|2 Pages|3 Pages|4 Pages|6 Pages"},
  };
  for (const Case& c : cases) {
    Pages pages(c.pages);
    EXPECT_EQ(preview(pages)->LayoutMenu(), c.menu) << c.pages << " pages";
  }
  Pages five(5);
  auto p = preview(five, 4);
  EXPECT_EQ(p->LayoutMenu(), "1 Page (page width)|1 Page (full page)|2 Pages|3 Pages|+4 Pages|6 Pages");
}

TEST(PremiereTest, ZoomRunsInQuarterStepsBetweenItsLimits) {
  Pages pages(3);
  auto p = preview(pages);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(p->zoomInEnabled) << "step " << i;
    p->Zoom(1);
  }
  EXPECT_DOUBLE_EQ(p->CURRENTZOOMFACTOR, 3.0);
  EXPECT_FALSE(p->zoomInEnabled);
  p->Zoom(1);
  EXPECT_DOUBLE_EQ(p->CURRENTZOOMFACTOR, 3.0);

  auto q = preview(pages);
  for (int i = 0; i < 3; ++i) q->Zoom(-1);
  EXPECT_DOUBLE_EQ(q->CURRENTZOOMFACTOR, 0.25);
  EXPECT_FALSE(q->zoomOutEnabled);
  EXPECT_TRUE(q->zoomInEnabled);
  // The picture follows the zoom: a quarter of the view's width, in the page's shape.
  const PageViewState& v = q->views[0];
  EXPECT_EQ(v.pictureWidth, int(0.25 * v.image.width));
  EXPECT_EQ(v.pictureHeight, int(0.25 * v.image.width / (8500.0 / 11000)));

  // More than one page to a screen never starts below 1.0.
  q->Zoom(1);
  q->LayoutChoice(3);
  EXPECT_DOUBLE_EQ(q->CURRENTZOOMFACTOR, 1.0);
  EXPECT_EQ(q->NUMBEROFPAGESLAYOUT, 2);
}

TEST(PremiereTest, NavigationKeepsTheLastScreenFull) {
  struct Case {
    const char* what;
    int pages, layout;
    void (*act)(Premiere&);
    std::vector<int> views;
  } cases[] = {
      {"Last, 7 pages by 6", 7, 6, [](Premiere& p) { p.Last(); }, {2, 3, 4, 5, 6, 7}},
      {"5 pages by 6 hide view 6", 5, 6, [](Premiere&) {}, {1, 2, 3, 4, 5}},
      {"Next then Previous",
       4,
       1,
       [](Premiere& p) {
         p.Next();
         p.Next();
         p.Previous();
       },
       {2}},
      {"page entry beyond the end", 9, 2, [](Premiere& p) { p.GoToPage(40); }, {9, 0}},
      {"page entry 0", 9, 1, [](Premiere& p) { p.GoToPage(0); }, {1}},
      {"zoom to view 2 from page 5 by 4",
       9,
       4,
       [](Premiere& p) {
         p.GoToPage(5);
         p.PageMenuChoice(2, 1);
       },
       {6}},
      {"zoom to view 2 of the last screen",
       6,
       4,
       [](Premiere& p) {
         p.Last();
         p.ZoomToPage(2);
       },
       {4}},
      {"slider at half of 10", 10, 1, [](Premiere& p) { p.ThumbScroll(50); }, {6}},
      {"slider at the end", 10, 1, [](Premiere& p) { p.ThumbScroll(100); }, {10}},
  };
  for (const Case& c : cases) {
    Pages pages(c.pages);
    auto p = preview(pages, c.layout);
    c.act(*p);
    EXPECT_EQ(shown(*p), c.views) << c.what;
  }
  Pages seven(7);
  auto p = preview(seven, 6);
  p->Last();
  EXPECT_FALSE(p->forwardEnabled);
  EXPECT_TRUE(p->backEnabled);
  EXPECT_EQ(p->SyncThumbList(), 100 / 7);
}

TEST(PremiereTest, ViewsAreArrangedInTheirCells) {
  Pages pages(6);
  auto p = preview(pages, 4);
  const int cb = p->CHECKBOXHEIGHT, H = 250 - cb, h = H / 2 - 2, w = 470 / 2 - 2;
  EXPECT_EQ(p->views[0].image, (ViewRect{1, cb, w - 2, h - 2 - cb}));
  EXPECT_EQ(p->views[1].image, (ViewRect{1 + w + 2, cb, w - 2, h - 2 - cb}));
  EXPECT_EQ(p->views[2].image, (ViewRect{1, cb + h + 2, w - 2, h - 2}));
  EXPECT_EQ(p->views[2].box, (ViewRect{0, cb + h + 1, w, h}));
  EXPECT_EQ(p->views[2].check.y, cb + h + 2 - cb);
  // The second row's check boxes stand below the first row's pages.
  EXPECT_GE(p->views[2].check.y, p->views[0].image.y + p->views[0].image.height);

  // One page fitted to the height: the factor is a real number, not cut.
  p->LayoutChoice(2);
  EXPECT_DOUBLE_EQ(p->FULLPAGEZOOMFACTOR, H * (8500.0 / 11000) / (470 - 2));
  EXPECT_DOUBLE_EQ(p->CURRENTZOOMFACTOR, 0.5);  // rounded up to a quarter
  EXPECT_EQ(p->views[0].pictureWidth, int(p->FULLPAGEZOOMFACTOR * 468));
}

TEST(PremiereTest, AspectRatioFallsBackToSquare) {
  Pages flat(2, {}, 0);
  auto p = preview(flat);
  EXPECT_DOUBLE_EQ(p->ASPECTRATIO, 1.0);
  Premiere missing;
  missing.SetupOutputs({"/nonexistent/page-000001.svg"}, 470, 250);
  EXPECT_DOUBLE_EQ(missing.ASPECTRATIO, 1.0);
  Pages normal(1);
  EXPECT_DOUBLE_EQ(preview(normal)->ASPECTRATIO, 8500.0 / 11000);
  // Too narrow an area for a page: no factor from a division by nothing.
  Premiere narrow;
  narrow.SetupOutputs(normal.files, 2, 250);
  narrow.LayoutChoice(2);
  EXPECT_DOUBLE_EQ(narrow.FULLPAGEZOOMFACTOR, 1.0);
}

TEST(PremiereTest, SelectionDecidesWhatIsPrinted) {
  Pages pages(5);
  auto p = preview(pages, 6);
  p->ToggleView(2);
  p->PageMenuChoice(4, 2);  // "Unselect this page"
  EXPECT_FALSE(p->views[1].checked);
  EXPECT_FALSE(p->views[3].checked);
  EXPECT_EQ(p->SelectedQueue(), (std::vector<std::string>{pages.files[0], pages.files[2], pages.files[4]}));
  EXPECT_EQ(p->PageMenu(2), "Zoom to this page|Select this page|Select only this page");
  EXPECT_EQ(p->PageMenu(1), "Zoom to this page|Unselect this page|Select only this page");
  // Selection lives on through layout and zoom changes.
  p->LayoutChoice(1);
  p->Zoom(1);
  EXPECT_EQ(p->SelectedQueue().size(), 3u);
  p->PageMenuChoice(1, 3);  // "Select only this page"
  EXPECT_EQ(p->SelectedQueue(), (std::vector<std::string>{pages.files[0]}));
  p->SelectAllPages(0);
  EXPECT_TRUE(p->SelectedQueue().empty());
  p->SelectAllPages(1);
  EXPECT_EQ(p->SelectedQueue().size(), 5u);
}

TEST(PremiereTest, HighlightMovesBetweenViews) {
  Pages pages(6);
  auto p = preview(pages, 6);
  EXPECT_EQ(p->PAGESELECTED, 1);
  p->Highlight(3);
  EXPECT_EQ(p->views[0].background, 0xC0C0C0);
  EXPECT_EQ(p->views[2].background, 0xFFFFFF);
  EXPECT_EQ(p->PAGESELECTED, 3);
  p->Highlight(5);
  EXPECT_EQ(p->views[2].background, 0xC0C0C0);
  EXPECT_EQ(p->views[4].background, 0xFFFFFF);
}

TEST(PremiereTest, SearchReadsPageTextWithoutRegardToCase) {
  Pages pages(6, {{2, "Kalwers op die plaas"}, {5, "KALWERS VERKOOP"}, {4, "Koöperasie Bêre"}});
  auto p = preview(pages, 4);
  EXPECT_TRUE(p->Search("kalwers", 0));
  EXPECT_EQ(shown(*p), std::vector<int>{2});
  EXPECT_EQ(p->views[0].scroll, 21 * Premiere::ScrollRange / 22);  // its line of 22
  EXPECT_TRUE(p->Search("kalwers", 1));
  EXPECT_EQ(shown(*p), std::vector<int>{5});
  EXPECT_TRUE(p->Search("kalwers", 1));  // wraps round
  EXPECT_EQ(shown(*p), std::vector<int>{2});
  EXPECT_TRUE(p->Search("KOÖPERASIE BÊRE", 1));
  EXPECT_EQ(shown(*p), std::vector<int>{4});
  // Only this page holds it: searching again comes back to it.
  EXPECT_TRUE(p->Search("bêre", 1));
  EXPECT_EQ(shown(*p), std::vector<int>{4});
  // Not found, or nothing to look for: the page stays.
  EXPECT_FALSE(p->Search("hamels", 1));
  EXPECT_FALSE(p->Search("   ", 0));
  EXPECT_EQ(shown(*p), std::vector<int>{4});
  // The markup of the files is no page text.
  EXPECT_FALSE(p->Search("svg", 0));
}

TEST(PremiereTest, NoPagesLeavesEverythingStill) {
  Pages none(0);
  auto p = preview(none);
  EXPECT_FALSE(p->zoomInEnabled);
  EXPECT_FALSE(p->zoomOutEnabled);
  EXPECT_FALSE(p->backEnabled);
  EXPECT_FALSE(p->forwardEnabled);
  for (long n : {0L, 1L, 5L}) p->GoToPage(n);
  p->ThumbScroll(50);
  p->Last();
  p->Next();
  EXPECT_FALSE(p->Search("Page", 0));
  EXPECT_FALSE(p->Search("Page", 1));
  EXPECT_EQ(p->SyncThumbList(), 0);
  EXPECT_TRUE(shown(*p).empty());
  EXPECT_TRUE(p->SelectedQueue().empty());
  for (int layout : {2, 3, 4, 6}) {
    p->LayoutChoice(layout);
    EXPECT_TRUE(shown(*p).empty());
  }
  EXPECT_DOUBLE_EQ(p->ASPECTRATIO, 1.0);
}

// View 1 scrolls across only while its page is drawn wider than the view, within 0..255; the
// page comes back to its left edge when it fits again or the layout changes.
TEST(PremiereTest, AcrossScrollsOnlyAPageWiderThanItsView) {
  Pages pages(2);
  auto p = preview(pages);
  p->ScrollView1Across(25);
  EXPECT_EQ(p->views[0].across, 0) << "at page width there is nothing to the right";
  p->Zoom(1);
  p->ScrollView1Across(25);
  EXPECT_EQ(p->views[0].across, 25);
  for (int i = 0; i < 20; ++i) p->ScrollView1Across(25);
  EXPECT_EQ(p->views[0].across, Premiere::ScrollRange);
  for (int i = 0; i < 20; ++i) p->ScrollView1Across(-25);
  EXPECT_EQ(p->views[0].across, 0);
  p->ScrollView1Across(50);
  p->Next();
  EXPECT_EQ(p->views[0].across, 50) << "the next page keeps the place across";
  p->Zoom(-1);
  EXPECT_EQ(p->views[0].across, 0) << "fits again";
  p->Zoom(1);
  p->ScrollView1Across(50);
  p->LayoutChoice(1);
  EXPECT_EQ(p->views[0].across, 0) << "a layout starts at the left edge";
}

TEST(PremiereTest, FoldCaseMatchesLatinCapitals) {
  EXPECT_EQ(foldCase("ÊËÔÀ Abc ×"), "êëôà abc ×");
  EXPECT_EQ(foldCase("ê"), foldCase("Ê"));
  EXPECT_NE(foldCase("e"), foldCase("ê"));
  // A byte that starts no character stays, and hides nothing after it.
  EXPECT_EQ(foldCase("\xC3"
                     "AB \xC9T\xC3\x89"),
            "\xC3"
            "ab \xC9t\xC3\xA9");
}

}  // namespace
}  // namespace trev
