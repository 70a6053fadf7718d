// The preview window, its prompt and its export windows.
#include "core/preview/PremiereWindows.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>

#include <cstdlib>
#include <functional>

#include "core/forms/Bilingual.h"
#include "core/preview/Premiere.h"
#include "kits/office/DocxExport.h"
#include "kits/office/XlsxExport.h"
#include "runtime/report/ExportFileName.h"
#include "runtime/report/MapPdfPermissions.h"
#include "runtime/report/PageOutput.h"
#include "runtime/report/ReportDef.h"
#include "runtime/values/FString.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"
#include "runtime/window/WindowResizer.h"

// Declared here so that OpenOutputFile can hand the current process's environment to the viewer it
// starts through posix_spawnp.
extern char** environ;

namespace trev {

namespace {

// The language code comes from the frame's hooks. When no getLanguage hook is set it falls back to
// 1, and translateText then returns every text unchanged.
int lang() {
  FrameHooks& h = frameHooks();
  return h.getLanguage ? h.getLanguage() : 1;
}

// Each call reads the language again, so a change made through the hook shows at the next message
// without any reset.
std::string say(std::string_view afrikaans, std::string_view english) {
  return std::string(bilingual(lang(), afrikaans, english));
}

// The previewer's menu texts in the user's language.
std::string translateText(const std::string& s) {
  // Pairs of English text and its Afrikaans form. The lookup compares whole strings exactly, so "2
  // Pages" is translated but "2 pages" or "2 Pages " comes back as given.
  static const std::pair<const char*, const char*> texts[] = {
      {"1 Page (page width)", "1 Bladsy (bladsywydte)"},
      {"1 Page (full page)", "1 Bladsy (volle bladsy)"},
      {"2 Pages", "2 Bladsye"},
      {"3 Pages", "3 Bladsye"},
      {"4 Pages", "4 Bladsye"},
      {"6 Pages", "6 Bladsye"},
      {"Zoom to this page", "Zoem na hierdie bladsy"},
      {"Unselect this page", "Ontkies hierdie bladsy"},
      {"Select this page", "Kies hierdie bladsy"},
      {"Select only this page", "Kies slegs hierdie bladsy"},
      {"Print One Copy", "Druk een afskrif"},
      {"Print Multiple Copies", "Druk meer afskrifte"},
      {"Excel", "Excel"},
      {"Word", "Word"},
      {"PDF", "PDF"},
      {"Filename", "Lêernaam"},
      {"Password", "Wagwoord"},
      {"Copies", "Afskrifte"},
  };
  // Only language 2 uses the table; any other code, including the fallback 1, returns the text as
  // it came. Text missing from the table, such as "Email", is also returned unchanged.
  if (lang() != 2) return s;
  for (const auto& [en, af] : texts)
    if (s == en) return af;
  return s;
}

// One extension serves both the file dialog's mask and ExportFilePath. Pdf breaks out of the
// switch to share the final return, so a value outside the three cases also gets ".pdf".
const char* extension(SaveFormat f) {
  switch (f) {
    case SaveFormat::Excel: return ".xlsx";
    case SaveFormat::Word: return ".docx";
    case SaveFormat::Pdf: break;
  }
  return ".pdf";
}

// The file name the parameters offer for a format (Parms: PreviewParms, const or not), and the
// password it is opened with.
template <class Parms>
auto& fileNameFor(Parms& parms, SaveFormat f) {
  // Returns a reference, so save() can write the chosen path back into the parameters. The
  // template lets ExportManager read through a const PreviewParms while save() uses a mutable one.
  return f == SaveFormat::Excel ? parms.EXCELFILENAME : f == SaveFormat::Word ? parms.WORDFILENAME : parms.PDFFILENAME;
}
// For Pdf the reference is the user password, which ExportManager later copies into
// PdfSettings.userPassword. Excel and Word use their own open passwords.
std::string& openPasswordFor(PreviewParms& parms, SaveFormat f) {
  return f == SaveFormat::Excel  ? parms.EXCELOPENPASSWORD
         : f == SaveFormat::Word ? parms.WORDOPENPASSWORD
                                 : parms.PDFUSERPASSWORD;
}

}  // namespace

// ---------------------------------------------------------------- the preview window

WindowDef PreviewWindowDef() {
  // The design size is also the minimum, so the window can only grow from the layout that area()
  // measures its growth against.
  WindowDef w("Report Preview");
  w.font.name = "Segoe UI";
  w.resizable = true;
  w.modal = true;
  w.width = 642;
  w.height = 300;
  w.minWidth = 642;
  w.minHeight = 300;
  w.label("Page").equate("?STRING1").hidden().geometry(4, 6, 34, 10);
  w.button("Zoom In")
      .equate("?ZOOMIN")
      .icon("pvZoomin.ico")
      .tip("Zoom in on a page of the report (Use '+' Key)")
      .geometry(4, 4, 53, 14);
  w.button("Zoom Out")
      .equate("?ZOOMOUT")
      .icon("pvZoomout.ico")
      .tip("Zoom out on a page of the report (Use '-' Key)")
      .geometry(59, 4, 60, 14);
  w.button("Layout")
      .equate("?PAGESBUTTON")
      .icon("pvPages.ico")
      .tip("Select the number of pages to view")
      .geometry(120, 4, 50, 14);
  w.button("Select All Pages")
      .equate("?SELECTALL")
      .icon("pvselect.ico")
      .tip("Select all pages to print (Use 'CtrlA' Key)")
      .geometry(172, 4, 88, 14);
  w.button("Select No Pages")
      .equate("?SELECTNONE")
      .icon("pvcancel.ico")
      .tip("Select no pages to print (Use 'CtrlN' Key)")
      .geometry(262, 4, 92, 14);
  ControlDef search;
  search.kind = ControlKind::Entry;
  search.equate = "?PR:SEARCH";
  search.picture = "@s255";
  search.layout = GridCell{-1, -1, 1, 1, 358, 4, 96, 13};
  w.add(search);
  w.button("Search").equate("?SEARCHBUTTON").icon("pvsearch.ico").geometry(456, 4, 48, 14);
  // The page area: createViews makes every view control a child of this group, and area() starts
  // from its 616 by 250 size. w.end() closes the group so the thumb list that follows sits outside
  // it.
  w.group().equate("?IMAGESGROUP").geometry(4, 22, 616, 250);
  w.end();
  w.list("?THUMBLIST").column(ColumnDef("", 8)).geometry(624, 22, 14, 250);
  w.label("Page").equate("?STRING2").geometry(4, 280, 34, 10);
  w.box().equate("?PAGENUMBERBOX").geometry(40, 276, 32, 18);
  ControlDef number;
  number.kind = ControlKind::Entry;
  number.equate = "?PR:PAGENUMBER";
  number.picture = "@n4";
  number.layout = GridCell{-1, -1, 1, 1, 42, 278, 28, 13};
  w.add(number);
  w.label("/ 0").equate("?PR:OUTOF").geometry(76, 280, 30, 10);
  w.button("|<").equate("?FIRSTPAGE").tip("Go to the first page (Use 'Home' Key)").geometry(108, 278, 26, 14);
  w.button("<").equate("?PREVIOUSPAGE").tip("Go to the previous page (Use 'PgUp' Key)").geometry(136, 278, 26, 14);
  w.button(">").equate("?NEXTPAGE").tip("Go to the next page (Use 'PgDn' Key)").geometry(164, 278, 26, 14);
  w.button(">|").equate("?LASTPAGE").tip("Go to the last page (Use 'End' Key)").geometry(192, 278, 26, 14);
  w.button("Select Printer").equate("?SELECTPRINTER").icon("pvselectprinter.ico").geometry(222, 278, 80, 14);
  // This icon is replaced during Init by saveAsIcon, which follows the current save format. It is
  // set again on every save.
  w.button("SaveAs").equate("?SAVEASBUTTON").icon("pvexcel.ico").geometry(306, 278, 56, 14);
  w.button("").equate("?SAVEASADVANCED").icon("pvdrop.ico").geometry(362, 278, 20, 14);
  w.button("Print").equate("?PRINTBUTTON").icon("pvprint.ico").geometry(386, 278, 44, 14);
  w.button("").equate("?PRINTADVANCED").icon("pvdrop.ico").geometry(430, 278, 20, 14);
  w.button("Email").equate("?EMAILBUTTON").icon("pvemail.ico").geometry(454, 278, 44, 14);
  w.button("").equate("?EMAILADVANCED").icon("pvdrop.ico").geometry(498, 278, 20, 14);
  w.button("Cl&ose")
      .equate("?CLOSEBUTTON")
      .icon("pvclose.ico")
      .tip("Exit without printing the report")
      .geometry(578, 278, 60, 14);
  w.button("Word").equate("?SAVEASWORDBUTTON").icon("pvword.ico").geometry(506, 4, 44, 14);
  w.button("Excel").equate("?SAVEASEXCELBUTTON").icon("pvexcel.ico").geometry(552, 4, 44, 14);
  w.button("PDF").equate("?SAVEASPDFBUTTON").icon("pvpdf.ico").geometry(598, 4, 40, 14);
  return w;
}

namespace {

// The page views' controls, made at run time inside the page area.
struct ViewControls {
  // Control ids returned by window.create, one set per view. A zero id never matches in viewOf
  // because of its control check.
  int region = 0, image = 0, box = 0, check = 0;
};

// "+" and "-" on the main keys (Shift with "=", and "-"), beside the keypad's.
constexpr int kMainPlus = key::Shift + 187, kMainMinus = 189;
// Every key here is registered as an alert in Init and handled by OnAlertKey's switch. A key added
// here but not to the switch falls to the default case and zooms in.
constexpr int pageKeys[] = {key::Home,
                            key::End,
                            key::PgUp,
                            key::PgDn,
                            key::Plus,
                            kMainPlus,
                            key::Minus,
                            kMainMinus,
                            key::Ctrl + key::letter('A'),
                            key::Ctrl + key::letter('N')};

// Drives one preview window. The Premiere model p_ holds the pages, views, zoom and selection.
// Each handler changes the model and then calls show() to copy the model onto the controls.
class PremiereManager : public WindowManager {
 public:
  // The pages wait in pages_ until Init gives them to the model through SetupOutputs, once the
  // page area's size is known. The translate hook and the parameters are set before p_.Init()
  // runs.
  PremiereManager(Window& w, std::vector<std::string> pages, const PreviewParms& parms)
      : WindowManager(w, FrameInfo{"Premiere", "PreviewWindow", skin::Form}), pages_(std::move(pages)) {
    p_.translate = [](const std::string& s) { return translateText(s); };
    p_.PREVIEWPARMS = parms;
    p_.Init();
  }

  // The view controls are created before the model is laid out, so show() has ids to place. The
  // resizer is initialised before area() is called because area() reads the resizer's growth.
  int Init() override {
    // A level other than Benign from the base Init is passed back, and none of the preview is
    // built.
    if (int l = WindowManager::Init(); l != level::Benign) return l;
    // Up and Down scroll the current view by 25 units per press in OnAlertKey.
    window.alert(key::Up);
    window.alert(key::Down);
    // A page zoomed wider than its view moves sideways as well.
    window.alert(key::Left);
    window.alert(key::Right);
    // The keys the buttons' tips name: "+" and "-" from the keypad or the main keys.
    for (int k : pageKeys) window.alert(k);
    createViews();
    // The controls follow the window's size by the definition's strategy codes.
    resizer_.Init(window, 1, true);
    for (int c : {pv::ZoomIn, pv::ZoomOut, pv::Layout, pv::SelectAll, pv::SelectNone}) resizer_.SetStrategy(c, 1028, 3);
    for (int c : {pv::SearchEntry, pv::Search}) resizer_.SetStrategy(c, 1026, 3);
    resizer_.SetStrategy(pv::ImagesGroup, 1028, 12);
    resizer_.SetStrategy(pv::ThumbList, 1026, 9);
    for (int c : {pv::First, pv::Previous, pv::Next, pv::Last}) resizer_.SetStrategy(c, 516, 3);
    for (int c : {pv::Print, pv::PrintMenu, pv::Email, pv::Close, pv::Pdf}) resizer_.SetStrategy(c, 514, 3);
    for (int c : {pv::PageLabel, pv::PageNumberBox, pv::PageNumber, pv::OutOf}) resizer_.SetStrategy(c, 516, 3);
    // Email and its menu stay disabled for the window's whole life, because show() never enables
    // them.
    window.disable(pv::Email);
    window.disable(pv::EmailMenu);
    auto [w, h] = area();
    p_.SetupOutputs(pages_, w, h);
    // The views are drawn for the window as it opens: its saved size may differ from the design.
    resizeControls();
    // Sets the SaveAs icon to match p_.SAVEFORMAT as it stands after p_.Init().
    saveAsIcon();
    show();
    return level::Benign;
  }

  // On a resize the controls move first, so that area() reads the new growth. The model then lays
  // out its views again, and show() copies them out. Every other event goes to the base manager.
  int OnWindowEvent(int event) override {
    if (event == ev::Sized) {
      resizeControls();
      auto [w, h] = area();
      p_.Resize(w, h);
      show();
      return level::Benign;
    }
    return WindowManager::OnWindowEvent(event);
  }

  // Arrow keys scroll by a fixed 25 units: Up and Left give -25, Down and Right give +25. Any key
  // found in pageKeys goes through the switch, and a single show() follows it.
  int OnAlertKey(int control, int keycode) override {
    if (keycode == key::Up || keycode == key::Down) {
      p_.ScrollView1(keycode == key::Up ? -25 : 25);
      show();
      return level::Benign;
    }
    if (keycode == key::Left || keycode == key::Right) {
      p_.ScrollView1Across(keycode == key::Left ? -25 : 25);
      show();
      return level::Benign;
    }
    if (std::find(std::begin(pageKeys), std::end(pageKeys), keycode) != std::end(pageKeys)) {
      switch (keycode) {
        case key::Home: p_.First(); break;
        case key::End: p_.Last(); break;
        case key::PgUp: p_.Previous(); break;
        case key::PgDn: p_.Next(); break;
        case key::Ctrl + key::letter('A'): p_.SelectAllPages(1); break;
        case key::Ctrl + key::letter('N'): p_.SelectAllPages(0); break;
        case key::Minus:
        case kMainMinus: p_.Zoom(-1); break;
        default: p_.Zoom(1); break;  // the plus keys
      }
      show();
      return level::Benign;
    }
    // Keys not handled here, such as Tab, go on to the base manager.
    return WindowManager::OnAlertKey(control, keycode);
  }

  int OnFieldEvent(int event, int control) override {
    // viewOf returns a view number from 1 or 0, so views_ is indexed with view - 1.
    int view = viewOf(control);
    // A mouse-down on any of a view's four controls goes to pagePopup with the current keycode.
    // The keycode decides whether the page menu opens, the page is zoomed, or the view is only
    // highlighted.
    if (event == ev::MouseDown && view) {
      pagePopup(view, window.keycode());
      return level::Benign;
    }
    // A page moved by its bars or the wheel: the keys go on from where the user left it.
    if (event == ev::ScrollTrack && view && control == views_[view - 1].image) {
      p_.ScrolledTo(view, static_cast<int>(window.propNum(control, prop::VScrollPos)),
                    static_cast<int>(window.propNum(control, prop::HScrollPos)));
      return level::Benign;
    }
    if (event == ev::ScrollTrack && control == pv::ThumbList) {
      p_.ThumbScroll(static_cast<int>(window.propNum(pv::ThumbList, prop::VScrollPos)));
      show();
      return level::Benign;
    }
    return WindowManager::OnFieldEvent(event, control);
  }

  // A view's check box toggles that page's selection. An accept on any other view control is
  // treated like a click and goes to pagePopup.
  int OnAccepted(int control) override {
    int view = viewOf(control);
    if (view && control == views_[view - 1].check) {
      p_.ToggleView(view);
      show();
      return level::Benign;
    }
    if (view) {
      pagePopup(view, window.keycode());
      return level::Benign;
    }
    switch (control) {
      case pv::ZoomIn: p_.Zoom(1); break;
      case pv::ZoomOut: p_.Zoom(-1); break;
      case pv::Layout: {
        // popup gives 0 when the menu is dismissed, and the layout stays as it was.
        int choice = popup(p_.LayoutMenu());
        if (choice) p_.LayoutChoice(choice);
        break;
      }
      case pv::First: p_.First(); break;
      case pv::Previous: p_.Previous(); break;
      case pv::Next: p_.Next(); break;
      case pv::Last: p_.Last(); break;
      // std::atol reads only the leading digits, so "12abc" goes to page 12 and text with no
      // digits goes to 0. GoToPage decides what an out-of-range number does.
      case pv::PageNumber: p_.GoToPage(std::atol(window.contents(pv::PageNumber).c_str())); break;
      // Editing the search text marks the next search() as a new one. Only leaving the entry with
      // Tab runs the search at once; any other key waits for the Search button.
      case pv::SearchEntry:
        newSearch_ = true;
        if (window.keycode() == key::Tab) search();
        break;
      case pv::Search: search(); break;
      case pv::SelectAll: p_.SelectAllPages(1); break;
      case pv::SelectNone: p_.SelectAllPages(0); break;
      // The controls' contents are read back before the printer dialog opens.
      case pv::SelectPrinter:
        UpdateFromControls();
        printerDialog(say("Kies drukker", "Select Printer"));
        break;
      case pv::Print: print(); break;
      case pv::PrintMenu: copiesPopup(); break;
      case pv::SaveAs: saveAs(); break;
      // A dismissed menu returns 0, so neither the icon nor the save changes. Any choice changes
      // the icon first and then saves in that format.
      case pv::SaveAsMenu: {
        if (formatPopup()) {
          saveAsIcon();
          saveAs();
        }
        break;
      }
      case pv::Pdf: save(SaveFormat::Pdf); break;
      case pv::Excel: save(SaveFormat::Excel); break;
      case pv::Word: save(SaveFormat::Word); break;
      // Returns before the shared show() below, because the window is about to close.
      case pv::Close:
        RESPONSE = response::Completed;
        window.post(ev::CloseWindow);
        return level::Benign;
      default: return WindowManager::OnAccepted(control);
    }
    show();
    return level::Benign;
  }

 private:
  // The page area in dialog units: the group grows and shrinks with the window.
  std::pair<int, int> area() const {
    // Growth is the resizer's change from the design size. For example, a window 100 units wider
    // and 40 taller gives a page area of 716 by 290.
    auto [dw, dh] = resizer_.growth();
    return {616 + dw, 250 + dh};
  }

  void resizeControls() { resizer_.Resize(); }

  // Each view gets four numbered controls, such as ?VIEWIMAGE1 and ?VIEWCHECK1. They are hidden
  // overlay children of the page group with placeholder 10 by 10 geometry until show() places them
  // from the model.
  void createViews() {
    for (int v = 1; v <= Premiere::Views; ++v) {
      auto make = [&](ControlKind kind, const std::string& equate) {
        ControlDef d;
        d.kind = kind;
        d.equate = equate + std::to_string(v);
        d.parent = pv::ImagesGroup;
        d.overlay = true;
        d.hidden = true;
        d.layout = GridCell{-1, -1, 1, 1, 1, 1, 10, 10};
        return window.create(d);
      };
      ViewControls& c = views_[v - 1];
      c.region = make(ControlKind::Region, "?VIEWREGION");
      c.box = make(ControlKind::Box, "?VIEWBOX");
      c.image = make(ControlKind::Image, "?VIEWIMAGE");
      c.check = make(ControlKind::Check, "?VIEWCHECK");
    }
  }

  int viewOf(int control) const {
    // A linear search over all views. For example, the check box of the third view returns 3, and
    // a toolbar button returns 0.
    for (int v = 0; v < Premiere::Views; ++v) {
      const ViewControls& c = views_[v];
      if (control && (control == c.region || control == c.image || control == c.box || control == c.check))
        return v + 1;
    }
    return 0;
  }

  // Copies the model onto the controls.
  void show() {
    // Width and height are kept at least 1, so a view whose rectangle is empty becomes a 1 by 1
    // control rather than one of zero size.
    auto place = [&](int control, const ViewRect& r) {
      window.setProp(control, prop::XPos, static_cast<long>(r.x));
      window.setProp(control, prop::YPos, static_cast<long>(r.y));
      window.setProp(control, prop::Width, static_cast<long>(std::max(1, r.width)));
      window.setProp(control, prop::Height, static_cast<long>(std::max(1, r.height)));
    };
    for (int v = 0; v < Premiere::Views; ++v) {
      const PageViewState& s = p_.views[v];
      const ViewControls& c = views_[v];
      place(c.region, s.box);
      place(c.box, s.box);
      place(c.image, s.image);
      place(c.check, s.check);
      // The model's page numbers count from 1 into WMFQ, and page 0 means an empty view with no
      // file. The image is changed only when its file differs, so an unchanged page is not loaded
      // again.
      const std::string file = s.page ? p_.WMFQ[s.page - 1] : std::string();
      if (window.contents(c.image) != file) window.change(c.image, file);
      window.setProp(c.image, prop::Background, s.background);
      window.setProp(c.image, prop::NoWidth, static_cast<long>(s.pictureWidth));
      window.setProp(c.image, prop::NoHeight, static_cast<long>(s.pictureHeight));
      window.setProp(c.image, prop::VScrollPos, static_cast<long>(s.scroll));
      window.setProp(c.image, prop::HScrollPos, static_cast<long>(s.across));
      window.setProp(c.check, prop::Value, s.checked ? 1L : 0L);
      // A view's four controls are always hidden or shown together.
      for (int control : {c.region, c.box, c.image, c.check}) {
        if (s.hidden)
          window.hide(control);
        else
          window.unhide(control);
      }
    }
    auto enable = [&](int control, bool on) {
      if (on)
        window.enable(control);
      else
        window.disable(control);
    };
    enable(pv::ZoomIn, p_.zoomInEnabled);
    enable(pv::ZoomOut, p_.zoomOutEnabled);
    enable(pv::First, p_.backEnabled);
    enable(pv::Previous, p_.backEnabled);
    enable(pv::Next, p_.forwardEnabled);
    enable(pv::Last, p_.forwardEnabled);
    // The thumb list is usable only when the model allows the slider and there is more than one
    // page.
    enable(pv::ThumbList, p_.sliderEnabled && p_.pageCount() > 1);
    // With no pages the number entry is left blank instead of showing a page number.
    window.change(pv::PageNumber, p_.pageCount() ? std::to_string(p_.PAGENUMBER) : std::string());
    window.setText(pv::OutOf, "/ " + std::to_string(p_.pageCount()));
    window.setProp(pv::ThumbList, prop::VScrollPos, static_cast<long>(p_.SyncThumbList()));
  }

  // Both right-click codes open the page menu, and a left double click zooms to the page. The
  // keycode is cleared after either is used. Every click, whatever the button, highlights the view
  // and redraws.
  void pagePopup(int view, int code) {
    if (code == key::MouseRight || code == key::MouseRight2) {
      int choice = popup(p_.PageMenu(view));
      if (choice) p_.PageMenuChoice(view, choice);
      window.setKeycode(0);
    } else if (code == key::MouseLeft2) {
      p_.ZoomToPage(view);
      window.setKeycode(0);
    }
    p_.Highlight(view);
    show();
  }

  // Passes 0 on the first search after the text was edited and 1 on each later press. The flag is
  // cleared after each call, so pressing Search again continues from the last search.
  void search() {
    std::string text = window.contents(pv::SearchEntry);
    p_.Search(text, newSearch_ ? 0 : 1);
    newSearch_ = false;
  }

  // ---- output

  bool noPageSelected(const std::vector<std::string>& q) {
    if (!q.empty()) return false;
    message(say("Geen bladsy is gekies nie.", "No page is selected."), {}, icon::Exclamation);
    return true;
  }

  // A printer named in the parameters is used as given. Otherwise the current printer and its
  // print file are used. The title comes from the ReportDef when there is one, else from
  // REPORTNAME, and portrait is assumed without a report. A failed print shows the library's error
  // text.
  void print() {
    std::vector<std::string> q = p_.SelectedQueue();
    if (noPageSelected(q)) return;
    PrintJob job;
    job.printer = p_.PREVIEWPARMS.PRINTER.empty() ? currentPrinter() : p_.PREVIEWPARMS.PRINTER;
    if (p_.PREVIEWPARMS.PRINTER.empty()) job.outputFile = currentPrintFile();
    const ReportDef* r = p_.PREVIEWPARMS.REPORT;
    job.jobTitle = r ? r->name : p_.PREVIEWPARMS.REPORTNAME;
    job.orientation = r ? r->orientation : Orientation::Portrait;
    job.copies = effectiveCopies(p_.PREVIEWPARMS.COPIES);
    PrintResult result = pageOutput().print(q, job);
    if (!result.status.ok) message(result.status.error, say("Druk", "Print"), icon::Exclamation);
  }

  // The first choice sets COPIES to 1 in the parameters and keeps it there for later prints. The
  // second prompts with the current count, showing one field with no lookup. Cancel leaves the
  // count alone. A count that is not positive, for example typed "abc" giving 0, is stored but
  // nothing is printed.
  void copiesPopup() {
    int choice = popup(translateText("Print One Copy") + "|" + translateText("Print Multiple Copies"));
    if (choice == 1) {
      p_.PREVIEWPARMS.COPIES = 1;
      print();
    } else if (choice == 2) {
      std::string copies = std::to_string(p_.PREVIEWPARMS.COPIES), none;
      if (PremiereGetData(translateText("Copies"), {}, {}, copies, true, none) != 1) return;
      p_.PREVIEWPARMS.COPIES = std::atol(copies.c_str());
      if (p_.PREVIEWPARMS.COPIES > 0) print();
    }
  }

  int formatPopup() {
    // The array's order must match the popup's items, because the choice, which counts from 1,
    // indexes it. A choice outside 1 to 3, such as 0 from a dismissed menu, leaves the format
    // unchanged but is still returned.
    constexpr SaveFormat menu[] = {SaveFormat::Excel, SaveFormat::Word, SaveFormat::Pdf};  // the menu's order
    int choice = popup(translateText("Excel") + "|" + translateText("Word") + "|" + translateText("PDF"));
    if (choice >= 1 && choice <= 3) p_.SAVEFORMAT = menu[choice - 1];
    return choice;
  }

  void saveAsIcon() {
    window.setIcon(pv::SaveAs, p_.SAVEFORMAT == SaveFormat::Excel  ? "~pvexcel.ICO"
                               : p_.SAVEFORMAT == SaveFormat::Word ? "~pvword.ICO"
                                                                   : "~pvpdf.ICO");
  }

  void saveAs() { save(p_.SAVEFORMAT); }

  // The format and icon change before anything can be cancelled, so even an abandoned save leaves
  // the new format chosen. The name and password are references into the parameters, so what the
  // prompt writes lands there directly.
  void save(SaveFormat format) {
    p_.SAVEFORMAT = format;
    saveAsIcon();
    PreviewParms& parms = p_.PREVIEWPARMS;
    std::string& name = fileNameFor(parms, format);
    std::string& password = openPasswordFor(parms, format);
    std::vector<std::string> q = p_.SelectedQueue();
    if (noPageSelected(q)) return;
    const std::string mask = std::string("*") + extension(format);
    // DefaultFilePath is applied to the stored name before the prompt and again to the typed name
    // afterwards.
    std::string typed = DefaultFilePath(name);
    // Cleared before the prompt so the password field always opens empty.
    password.clear();
    // With the window hidden, name changes prevented, or automatic mode set, the stored name is
    // used without asking.
    if (!parms.HIDEWINDOW && !parms.PREVENTFILENAMECHANGE && !parms.AUTOMATIC) {
      if (PremiereGetData(translateText("Filename"), translateText("Password"), mask, typed, false, password) != 1)
        return;
    }
    std::string full = ExportFilePath(DefaultFilePath(typed), extension(format));
    // A blank name (or one naming a folder) saves nothing.
    if (full.empty()) {
      password.clear();
      return;
    }
    bool overwrite = false;
    struct stat st {};
    // A successful stat means something already exists at the path. The question defaults to No,
    // and any answer but Yes abandons the save and clears the password.
    if (::stat(full.c_str(), &st) == 0) {
      std::string q1 =
          say("Die lêer " + full + " bestaan reeds. Vervang dit?", "The file " + full + " already exists. Replace it?");
      if (message(q1, say("Stoor", "Save"), icon::Question, button::Yes | button::No, button::No) != button::Yes) {
        password.clear();
        return;
      }
      overwrite = true;
    }
    // The path is stored before the export runs because the export window reads it back through
    // fileNameFor in its Opening.
    name = full;
    std::string written = format == SaveFormat::Excel  ? PremiereCreateExcelFromQueue(q, parms, overwrite)
                          : format == SaveFormat::Word ? PremiereCreateWordFromQueue(q, parms, overwrite)
                                                       : PremiereCreatePDFFromQueue(q, parms, overwrite);
    // The export window returns its own path, which replaces the stored name unless it came back
    // empty.
    if (!written.empty()) name = written;
    // Never kept for the next save.
    password.clear();
    // Both edit passwords are cleared whatever format was saved.
    parms.EXCELEDITPASSWORD.clear();
    parms.WORDEDITPASSWORD.clear();
  }

  Premiere p_;
  std::vector<std::string> pages_;
  // One set of control ids per model view, in the same order as p_.views.
  std::array<ViewControls, Premiere::Views> views_{};
  WindowResizer resizer_;
  // Starts true, so the first search ever made is a new one.
  bool newSearch_ = true;
};

}  // namespace

// The result of manager.Run() is narrowed to a BYTE in ThreadResponse, and the function itself
// always returns 0.
long RunPremiere(const std::vector<std::string>& pages, const PreviewParms& parms) {
  WindowDef def = PreviewWindowDef();
  // Inside the frame when the caller is; a window of its own otherwise.
  Window* caller = Window::top();
  def.type = caller && caller->def().type == WindowType::MdiChild ? WindowType::MdiChild : WindowType::Window;
  Window window(std::move(def), "Premiere");
  PremiereManager manager(window, pages, parms);
  ThreadResponse = static_cast<BYTE>(manager.Run());
  return 0;
}
TREV_WINDOW_DEF(Premiere, "PreviewWindow", PreviewWindowDef);

// ---------------------------------------------------------------- the prompt

WindowDef GetDataWindowDef() {
  // GetDataManager addresses these controls by number, in the order they are added: 1 first label,
  // 2 first entry, 3 lookup, 4 second label, 5 second entry, 6 OK, 7 Cancel. Adding a control in
  // between would shift those numbers.
  WindowDef w("Get ");
  w.font.name = "Segoe UI";
  w.type = WindowType::Window;
  w.modal = true;
  w.label("").equate("?GETWHAT").at(0, 0);
  ControlDef ans;
  ans.kind = ControlKind::Entry;
  ans.equate = "?ANS";
  // Room for any path: a long name is never cut.
  ans.picture = "@s4096";
  ans.maxLength = 4096;
  ans.layout = GridCell{0, 1};
  w.add(ans);
  w.button("...").equate("?LOOKUPBUTTON").icon("lookup.ico").at(0, 2);
  w.label("").equate("?GETWHAT2").at(1, 0);
  // The second entry copies the first, keeping its picture and length, and only masks its text as
  // a password.
  ControlDef ans2 = ans;
  ans2.equate = "?ANS2";
  ans2.password = true;
  ans2.layout = GridCell{1, 1};
  w.add(ans2);
  w.button("OK").equate("?OKBUTTON").icon("Ok.ico").defaultButton().at(2, 1);
  w.button("Cancel").equate("?CANCELBUTTON").icon("cancel.ico").at(2, 2);
  return w;
}
TREV_WINDOW_DEF(PremiereGetData, "Window", GetDataWindowDef);

namespace {

// The caller's strings are held by reference and written only when OK is pressed, so Cancel leaves
// them exactly as they were.
class GetDataManager : public WindowManager {
 public:
  GetDataManager(Window& w, const std::string& p1, const std::string& p2, const std::string& mask, std::string& v1,
                 bool hide2, std::string& v2)
      : WindowManager(w, FrameInfo{"PremiereGetData", "Window", skin::Form}),
        p1_(p1),
        p2_(p2),
        mask_(mask),
        v1_(v1),
        v2_(v2),
        hide2_(hide2 || p2.empty()) {}

  bool Opening() override {
    window.setText(1, p1_);
    window.setCaption(say("Kry ", "Get ") + p1_);
    window.change(2, v1_);
    // Without a mask there is no file to look up, as when asking for copies.
    if (mask_.empty()) window.hide(3);
    if (hide2_) {
      window.hide(4);
      window.hide(5);
    } else {
      window.setText(4, p2_);
      window.change(5, v2_);
    }
    return true;
  }

  int OnAccepted(int control) override {
    // The mask, for example "*.pdf", serves as both the filter pattern and its description. A
    // cancelled dialog returns empty text and keeps the typed name.
    if (control == 3) {
      FileDialogArgs a;
      a.title = say("Kies lêer om as te stoor", "Select File to Save As");
      a.filterPattern = mask_;
      a.filterDescription = mask_;
      a.fileName = window.contents(2);
      a.kind = ModalKind::FileSave;
      std::string chosen = fileDialog(a);
      if (!chosen.empty()) window.change(2, chosen);
      return level::Benign;
    }
    if (control == 6) {
      v1_ = window.contents(2);
      if (!hide2_) v2_ = window.contents(5);
      // ok() checks for exactly this value.
      RESPONSE = 1;
      window.post(ev::CloseWindow);
      return level::Benign;
    }
    if (control == 7) {
      RESPONSE = 0;
      window.post(ev::CloseWindow);
      return level::Benign;
    }
    return WindowManager::OnAccepted(control);
  }

  int OnAlertKey(int control, int keycode) override { return WindowManager::OnAlertKey(control, keycode); }

  // True only after OK set RESPONSE to 1; Cancel sets it to 0.
  bool ok() const { return RESPONSE == 1; }

 private:
  std::string p1_, p2_, mask_;
  std::string& v1_;
  std::string& v2_;
  bool hide2_;
};

}  // namespace

// Runs the prompt modally and returns 1 for OK and 0 otherwise. Callers compare the result with 1.
int PremiereGetData(const std::string& prompt1, const std::string& prompt2, const std::string& mask,
                    std::string& value1, bool hideSecond, std::string& value2) {
  Window window(GetDataWindowDef(), "PremiereGetData");
  GetDataManager manager(window, prompt1, prompt2, mask, value1, hideSecond, value2);
  manager.Run();
  return manager.ok() ? 1 : 0;
}

// ---------------------------------------------------------------- the exports

WindowDef ExportWindowDef(SaveFormat format) {
  // ExportManager addresses these by number in order: 1 state label, 2 answer label showing the
  // path or error, 3 Start, 4 Close.
  WindowDef w(format == SaveFormat::Excel  ? "Save As Excel File"
              : format == SaveFormat::Word ? "Save As Word File"
                                           : "Save As PDF File");
  w.font.name = "Segoe UI";
  w.type = WindowType::Window;
  w.modal = true;
  w.label("").equate("?STATE").at(0, 0, 1, 2);
  w.label("").equate("?ANSWER").at(1, 0, 1, 2);
  w.button("Start").equate("?STARTBUTTON").at(2, 0);
  w.button("Close").equate("?OKBUTTON").icon("pvClose.ico").at(2, 1);
  return w;
}
TREV_WINDOW_DEF(PremiereCreatePDFFromQueue, "Window", [] { return ExportWindowDef(SaveFormat::Pdf); });
TREV_WINDOW_DEF(PremiereCreateExcelFromQueue, "Window", [] { return ExportWindowDef(SaveFormat::Excel); });
TREV_WINDOW_DEF(PremiereCreateWordFromQueue, "Window", [] { return ExportWindowDef(SaveFormat::Word); });

namespace {

// Opening posts an accept of Start, so the export begins by itself once the window runs. pages_
// and parms_ refer to the caller's objects, which runExport's caller keeps alive until Run
// returns.
class ExportManager : public WindowManager {
 public:
  ExportManager(Window& w, const char* procedure, SaveFormat format, const std::vector<std::string>& pages,
                const PreviewParms& parms, bool overwrite)
      : WindowManager(w, FrameInfo{procedure, "Window", skin::Form}),
        format_(format),
        pages_(pages),
        parms_(parms),
        overwrite_(overwrite) {}

  bool Opening() override {
    // The path is worked out again from the name that save() stored just before calling the
    // export.
    file_ = ExportFilePath(fileNameFor(parms_, format_), extension(format_));
    window.setText(2, file_);
    window.setText(1, say("Skep lêer", "Creating File"));
    // The path label stays disabled until the file has been written.
    window.disable(2);
    window.post(ev::Accepted, 3);
    return true;
  }

  int OnAccepted(int control) override {
    if (control == 3) {
      start();
      return level::Benign;
    }
    if (control == 4) {
      RESPONSE = response::Completed;
      window.post(ev::CloseWindow);
      return level::Benign;
    }
    return WindowManager::OnAccepted(control);
  }

  const std::string& file() const { return file_; }

 private:
  void start() {
    // With no pages or no path nothing is written, and the state label keeps saying the file is
    // being created.
    if (pages_.empty() || file_.empty()) return;
    ExportResult r;
    // REPORTNAME serves as the PDF's producer and subject and as the Office report name. The PDF
    // title prefers the ReportDef's name.
    const std::string procedure = parms_.REPORTNAME;
    if (format_ == SaveFormat::Pdf) {
      PdfSettings s;
      s.title = parms_.REPORT ? parms_.REPORT->name : procedure;
      s.creator = "Trev";
      s.producer = procedure;
      s.subject = procedure;
      s.userPassword = parms_.PDFUSERPASSWORD;
      s.permissions = MapPdfPermissions("Korimba", parms_.PDFPERMISSIONS);
      s.overwrite = overwrite_;
      r = pageOutput().pdf(pages_, file_, s);
    } else {
      OfficeSettings s;
      s.reportName = procedure;
      // Each format reads its own pair of passwords. save() clears them once this window has
      // closed.
      s.openPassword = format_ == SaveFormat::Excel ? parms_.EXCELOPENPASSWORD : parms_.WORDOPENPASSWORD;
      s.editPassword = format_ == SaveFormat::Excel ? parms_.EXCELEDITPASSWORD : parms_.WORDEDITPASSWORD;
      // Only Word gets a fixed font, Segoe UI at 10 points.
      if (format_ == SaveFormat::Word) {
        s.fontName = "Segoe UI";
        s.fontSize = 10;
      }
      s.overwrite = overwrite_;
      r = format_ == SaveFormat::Excel ? exportXlsx(pages_, file_, s) : exportDocx(pages_, file_, s);
    }
    // On success the path label is enabled, and the file is opened when OPENDOCUMENT is set. On
    // failure an error text, when there is one, replaces the path.
    if (r.ok) {
      window.setText(1, say("Lêer geskep", "File Created"));
      window.enable(2);
      if (parms_.OPENDOCUMENT) OpenOutputFile(file_);
    } else {
      window.setText(1, say("Fout met skep van lêer", "Error Creating File"));
      if (!r.error.empty()) window.setText(2, r.error);
    }
  }

  SaveFormat format_;
  const std::vector<std::string>& pages_;
  const PreviewParms& parms_;
  bool overwrite_;
  std::string file_;
};

// Returns the computed path whether or not the export succeeded, and save() stores it unless it is
// empty.
std::string runExport(const char* procedure, SaveFormat format, const std::vector<std::string>& pages,
                      const PreviewParms& parms, bool overwrite) {
  Window window(ExportWindowDef(format), procedure);
  ExportManager manager(window, procedure, format, pages, parms, overwrite);
  manager.Run();
  return manager.file();
}

}  // namespace

std::string PremiereCreatePDFFromQueue(const std::vector<std::string>& pages, const PreviewParms& parms,
                                       bool overwrite) {
  return runExport("PremiereCreatePDFFromQueue", SaveFormat::Pdf, pages, parms, overwrite);
}

std::string PremiereCreateExcelFromQueue(const std::vector<std::string>& pages, const PreviewParms& parms,
                                         bool overwrite) {
  return runExport("PremiereCreateExcelFromQueue", SaveFormat::Excel, pages, parms, overwrite);
}

std::string PremiereCreateWordFromQueue(const std::vector<std::string>& pages, const PreviewParms& parms,
                                        bool overwrite) {
  return runExport("PremiereCreateWordFromQueue", SaveFormat::Word, pages, parms, overwrite);
}

// ---------------------------------------------------------------- opening a file

int OpenOutputFile(const std::string& fileName, const std::string& viewer) {
  // Trailing spaces are trimmed. The name goes as a single argument with no shell, so spaces
  // inside it stay part of the name.
  std::string name = fileName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // With no viewer given, xdg-open is run.
  const std::string program = viewer.empty() ? "xdg-open" : viewer;
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH for the program. A nonzero result is the error number from the
  // spawn itself.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  int status = 0;
  // Waits for the viewer to finish and uses its exit code. A failed wait, or a child ended by a
  // signal, gives -1. For example, an exit code of 3 is reported as Errorcode=3.
  if (rc == 0) {
    if (waitpid(pid, &status, 0) < 0)
      rc = -1;
    else if (!WIFEXITED(status))
      rc = -1;
    else
      rc = WEXITSTATUS(status);
  }
  // Returns 0 on success, and 1 after the error message is shown.
  if (rc == 0) return 0;
  message(say("Die bedryfstelsel kan nie 'n program vir [", "Operating System is unable to start previewer for [") +
              name + say("] begin nie, foutkode=", "], Errorcode=") + std::to_string(rc),
          say("Fout", "Error"), icon::Exclamation);
  return 1;
}

}  // namespace trev
