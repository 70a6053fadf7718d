#pragma once
// The report previewer as a model: up to six page views over a report's page files, zoom,
// layouts, navigation, the page slider, text search and the selection of pages to print.
// No widgets: the preview window copies what the model says onto its controls.
//
// Geometry is in dialog units inside the page area (the `?IMAGESGROUP` group), whose size
// the window gives with SetupOutputs() and Resize(); positions are relative to the group's
// top-left corner.
#include <array>
#include <string>
#include <vector>

#include "core/preview/PreviewParms.h"

namespace trev {

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// One of the six page views.
struct PageViewState {
  ViewRect image, box, check;  // the page, its frame (1 unit around), its check box
  bool hidden = true;
  int page = 0;          // shown page (1-based), 0: none
  bool checked = false;  // the check box: the page's selection flag
  long background = 0xFFFFFF;
  int pictureWidth = 0, pictureHeight = 0;  // the page drawn at the zoom
  bool scrollable = false;
  int scroll = 0;  // vertical scroll position, 0..255
  int across = 0;  // horizontal scroll position, 0..255, while the picture is wider than the view
};

struct LayoutEntry {
  std::string text, icon;
  bool enabled = false;
};

class Premiere {
 public:
  static constexpr int Views = 6;
  static constexpr int ScrollRange = 255;

  Premiere();

  // --- settings (the preview window's) ---
  long IMAGESELECTEDCOLOR = 0xFFFFFF, IMAGEUNSELECTEDCOLOR = 0xC0C0C0;
  int RIGHTMARGIN = 2, TOPMARGIN = 28;
  double CURRENTZOOMFACTOR = 1.0, FULLPAGEZOOMFACTOR = 1.0, MINZOOMFACTOR = 0.25, MAXZOOMFACTOR = 3.0;
  double ASPECTRATIO = 0.0;
  int CHECKBOXHEIGHT = 10;
  SaveFormat SAVEFORMAT = SaveFormat::Pdf;  // the Save-as button's
  PreviewParms PREVIEWPARMS;

  // --- state ---
  std::vector<std::string> WMFQ;  // page files, in page order
  std::vector<int> PAGESQ;        // selection flags, one per page
  std::array<LayoutEntry, 6> POPUPS;
  std::array<PageViewState, Views> views;
  int NUMBEROFPAGESLAYOUT = 1, FULLPAGE = 0, PAGESVISIBLE = 1, PAGENUMBER = 0, PAGESELECTED = 0;
  bool NEWFULLPAGE = false;
  // Buttons the navigation enables
  bool zoomInEnabled = false, zoomOutEnabled = false, backEnabled = false, forwardEnabled = false, sliderEnabled = true;

  // Translates the texts of the layout and page menus (set before Init).
  std::string (*translate)(const std::string&) = nullptr;

  // The layout menu's entries by the page count.
  void Init();
  // Takes the page files and the page area; every page selected, page 1 in view 1.
  void SetupOutputs(std::vector<std::string> pages, int areaWidth, int areaHeight);
  int pageCount() const { return int(WMFQ.size()); }

  // The page area changed size (the window was resized).
  void Resize(int areaWidth, int areaHeight);
  void ArrangePages();
  void ShowLayout();
  void ShowPages(int page);
  void Refresh();
  void EnableNavigation();
  void Zoom(int direction);  // 1 in, -1 out, 0 re-apply

  // Navigation buttons and the page-number entry.
  void First();
  void Previous();
  void Next();
  void Last();
  void GoToPage(long page);

  // The layout menu ("|" separated, the current entry ticked) and a choice from it (1-6).
  std::string LayoutMenu() const;
  void LayoutChoice(int choice);

  // A page view was clicked: its menu ("Zoom to this page" ...) and a choice from it.
  std::string PageMenu(int view) const;
  void PageMenuChoice(int view, int choice);
  void ZoomToPage(int view);
  void Highlight(int view);

  // Selection
  void SetPageSelected(int page, int value);  // 1, 0, or -1 to toggle
  void SelectAllPages(int value);
  void ToggleView(int view);  // the view's check box was clicked
  std::vector<std::string> SelectedQueue() const;

  // Search: from 0 a new text from the page shown, from 1 again from the next page. True at a hit.
  bool Search(const std::string& text, int from);

  // Page slider, position 0..100.
  int SyncThumbList() const;
  void ThumbScroll(int position);

  // Up and Down keys: view 1 scrolls by 25.
  void ScrollView1(int delta);
  // Left and Right keys: view 1 scrolls across by 25 while its page is wider than the view.
  void ScrollView1Across(int delta);
  // The user moved a view's page with its bars or the wheel to `scroll` down and `across`.
  void ScrolledTo(int view, int scroll, int across);

 private:
  std::string tr(const std::string& s) const { return translate ? translate(s) : s; }
  void HideView(int view, bool hide);
  void LoadPageImage(int view, int page);
  void SetZoom(int view);
  int cellWidth_ = 0, cellHeight_ = 0;
  int areaWidth_ = 0, areaHeight_ = 0;
};

// UTF-8 text lower-cased in ASCII and Latin-1 letters (Ê and ê compare equal), for searching.
std::string foldCase(const std::string& s);

}  // namespace trev
