#include "core/frame/Main.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/forms/Bilingual.h"
#include "core/frame/AppFrameDef.h"
#include "core/frame/HelpFile.h"
#include "core/frame/LanguageSetup.h"
#include "core/frame/ProgramGlobals.h"
#include "core/frame/ProgramVersion.h"
#include "core/lang/Translator.h"
#include "core/model/ShippedTables.h"
#include "kits/login/LoginKit.h"
#include "runtime/data/DataSet.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/values/Ini.h"
#include "runtime/values/Locale.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Strings.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

constexpr int kAccessKey = key::F(8) + key::Ctrl;  // 631
constexpr int kMaxLanguages = 10;

const char* const kEnglishDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kAfrikaansDays[7] = {"Sondag", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrydag", "Saterdag"};

// A companion program lies in the program path; a missing one fails its run and the frame goes on.
std::string companion(const std::string& name) { return JoinPath(ProgramPath, name); }

// A locale file: in the data directory as the program names it, else the one shipped
// beside the program.
std::string localeFile(const std::string& name) {
  std::string here = resolveFileName(name);
  if (std::filesystem::exists(here)) return here;
  return ProgramFolder() + name;
}

class MainFrame : public WindowManager {
 public:
  MainFrame(Window& w, std::vector<FrameAction> actions)
      : WindowManager(w, {.procedure = "Main", .label = "AppFrame", .kind = skin::Frame}),
        actions_(std::move(actions)),
        lastFrameControl_(w.def().lastMenuField()) {
    setWeekdays(1);
  }

  int Init() override {
    FrameHooks& h = frameHooks();
    // First, so that every message of the start-up (the login's included) names the frame.
    ErrorManager::instance().TrackProcedureName("Main", true);
    tracked_ = true;
    // The program's folder is known before anything reads or writes a file in it; the backup
    // program finds its archive prefix there even when the login is cancelled below.
    ProgramPath = CurrentDirectory();
    // The reference tables the data directory lacks come from beside the program before any
    // browse or the language set-up names them; the user's own are never replaced.
    CopyShippedTables(ProgramFolder(), ProgramPath);
    PUTINI("USER", "Prog", "Trev", marov());
    // The file names of the reference tables follow the language before the login, whose
    // own windows follow it too.
    frameLanguage_ = static_cast<BYTE>(LanguageNumber & 0xFF);
    LanguageSetup();
    // Nothing opens before the login: cancelling it ends the program, the closing still runs.
    SecwinLogin = ds_LoginText(CLIP(SecwinAppName) + " | Main", "", "", 5);
    if (SecwinLogin == 0) return level::Cancel;
    // The rights are read once logged in, and refused rights end the program before the frame
    // shows. The first focus gain that follows the opening must not read them a second time.
    REQUEST = ThreadRequest;
    ReadUserRights();
    skipFocus_ = true;
    if (rights_.view().empty() || rights_.view()[0] != '1') {
      ds_SecwinMessage("AccessRestricted");
      ThreadResponse = response::Cancelled;
      return level::Cancel;
    }
    FIRSTFIELD = 1;
    VCRREQUEST = &ThreadVcrRequest;
    TOOLBAR = &toolbar;
    toolbar.Init(window);
    ThreadRequest = 0;
    ThreadResponse = 0;
    // The data version is brought up to date before the frame opens, so before any tool can
    // open a data file of the old version.
    // A restore that was interrupted is finished before anything opens a data file; one whose
    // journal was refused is told (the data files stay as they were).
    if (dataset::enterShared(ProgramPath, 0) == 0) dataset::leaveShared(ProgramPath);
    tellRefusedRestores();
    FString<6> version(GETINI("SPECS", "Version", "1", marov()));
    LanguageSetup();
    if (UPPER(CLIP(version.view())) != UPPER(CLIP(ProgramVersion()))) RUN({companion("trevconv")}, true);
    // Translated once open; the Language menu is built after it, from the language in force.
    OpenWindow();
    translator().TranslateWindow(window, "AppFrame", "Main", "Trev", lastFrameControl_, 0);
    language = h.getLanguage ? h.getLanguage() : 1;
    BuildLanguageMenu();
    // The window's own settings in the order every window takes them (fonts, saved position,
    // skin, alert keys, last the skin's paint); Ctrl+F8 joins the alert keys so that it
    // reaches the frame whatever control has the focus.
    if (h.fontOverrideOpen) h.fontOverrideOpen(*this);
    iniManager().RestoreWindow("Main", window);
    if (h.skinWindow) h.skinWindow(window, skin::Frame);
    window.setProp(0, prop::PositionRestored, 1L);
    SetAlertKeys();
    window.alert(kAccessKey);
    window.setProp(0, prop::FrameReady, 0L);
    if (h.skinRefresh) h.skinRefresh(window, skin::Frame);
    return level::Benign;
  }

  // The loop's start: a sane timer and the clock shown at once.
  void BeforeLoop() {
    int t = window.timer();
    if (t < 1 || t > 100) window.setTimer(100);
    showClock();
  }

  int TakeEvent() override {
    FrameHooks& h = frameHooks();
    const int e = window.event(), c = window.field();
    // Ctrl+F8 opens the access editor wherever the focus is; the event still goes on.
    if (e == ev::AlertKey && window.keycode() == kAccessKey) {
      ds_SetAccess(SecwinLogin, "Main", "Access" + std::string(250, '|'));
      window.setKeycode(0);
    }
    // A disabled menu item starts nothing, even when its event was queued before it was
    // disabled; toolbar buttons go on to their own handling.
    if (e == ev::Accepted && window.isDisabled(c) && window.prop(c, prop::InToolbar) != "1") return level::Notify;
    if (h.skinTakeEvent) h.skinTakeEvent(window, skin::Frame, e);
    int l = DispatchEvent();
    if (!window.isOpen()) return l;
    // After the dispatch: a language picked in this event takes effect at once.
    followLanguage();
    if (e == ev::Sized && h.skinRefresh) h.skinRefresh(window, skin::Frame);
    return l;
  }

  int OnWindowEvent(int event) override {
    int l = WindowManager::OnWindowEvent(event);
    if (event == ev::GainFocus) {
      if (skipFocus_)
        skipFocus_ = false;
      else
        ReadUserRights();
    } else if (event == ev::Timer) {
      showClock();
      // A tool's first open after a restore run from here may have met the refusal.
      tellRefusedRestores();
    }
    return l;
  }

  int OnAccepted(int control) override {
    // The menus' own items first
    if (control == window.number("?FILEBACKUPRESTORE")) {
      RUN({companion("trevback")}, true);
      window.display();  // the frame's reset after the wait
      return level::Benign;
    }
    if (control != window.number("?TOOLBAR") && window.prop(control, prop::InToolbar) != "1")
      if (startFor(control)) return level::Benign;
    // then the Language items
    if (languageItems_ > 1) {
      for (int k = 0; k < languageItems_; ++k)
        if (items_[k].control == control) return PickLanguage(k);
    }
    // then the standard actions
    int l = WindowManager::OnAccepted(control);
    if (const ControlDef* d = window.def().find(control)) {
      if (d->standardAction == "printsetup" || control == window.number("?PRINTSETUP")) printerDialog("Print Setup");
      if (d->standardAction == "help") ShowHelp(HelpCommand::Contents);
      if (d->standardAction == "helpsearch") ShowHelp(HelpCommand::Search);
      if (d->standardAction == "helpusage") ShowHelp(HelpCommand::HowToUse);
    }
    // then the toolbar
    if (window.prop(control, prop::InToolbar) == "1") startFor(control);
    return l;
  }

  int Kill() override {
    // The user is logged out and the version written before the window closes, so that both
    // happen also after a cancelled login or refused rights (the window never opened then).
    if (SecwinLogin != 0) ds_Logout(SecwinLogin);
    PUTINI("SPECS", "Version", ProgramVersion(), marov());
    const std::string here = CurrentDirectory();
    PUTINI("Specs", "Path", here, JoinPath(here, "Marov.Ini"));
    int l = WindowManager::Kill();
    if (tracked_) ErrorManager::instance().TrackProcedureName("Main", false);
    tracked_ = false;
    return l;
  }

 private:
  void tellRefusedRestores() {
    for (const dataset::RestoreNotice& n : dataset::takeRestoreNotices())
      message(std::string(n.replaced
                              ? bilingual(LanguageNumber,
                                          "Die laaste herstel kon nie voltooi word nie, en nie elke datalêer kon "
                                          "teruggesit word soos dit was nie; die volgende begin probeer weer.",
                                          "The last restore could not be completed, and not every data file could be "
                                          "put back as it was; the next start tries again.")
                              : bilingual(LanguageNumber,
                                          "Die laaste herstel het nie voltooi nie en kon nie voltooi word nie; geen "
                                          "datalêer is vervang nie.",
                                          "The last restore did not finish and could not be completed; no data file "
                                          "was replaced.")) +
                  "|" + n.why,
              {}, icon::None, button::Ok);
  }

  struct LanguageItem {
    int control = 0;
    SHORT language = 0;
    BYTE ticked = 0;
  };

  static std::string marov() { return JoinPath(ProgramPath, "Marov.Ini"); }

  void ReadUserRights() {
    rights_ = ds_UserAllowed(SecwinLogin, "Main", 0, 0, 1);
    oldAllowed_ = ds_GetOldAllowed();
  }

  bool startFor(int control) {
    for (const auto& a : actions_) {
      if (a.procedure.empty() || window.number(a.equate) != control) continue;
      if (const Procedure* p = findProcedure(a.procedure)) START(*p, 25000);
      return true;
    }
    return false;
  }

  void BuildLanguageMenu() {
    languageCaption_ = translator().TranslateText("Language", "LanguageMenu", "Main", "Trev", 0);
    languageItems_ = 0;
    languageMenu_ = 0;
    if (translator().GetTranslationMode() != 1) return;
    std::vector<std::string> lines;
    translator().FillLanguageList(lines);
    int n = static_cast<int>(lines.size());
    if (n <= 1) return;
    ControlDef menu;
    menu.kind = ControlKind::Menu;
    menu.text = CLIP(languageCaption_.view());
    menu.equate = "?LANGUAGEMENU";
    menu.parent = window.number("?MENUBAR") ? window.number("?MENUBAR") : -1;
    languageMenu_ = window.create(menu);
    if (n > kMaxLanguages) {
      message("More than " + std::to_string(kMaxLanguages) + " languages", "No Of Languages: " + std::to_string(n),
              icon::Information, button::Ok);
      n = kMaxLanguages;
    }
    const int current = translator().GetLanguage();
    for (int k = 0; k < n; ++k) {
      LanguageItem& it = items_[k];
      it.language = static_cast<SHORT>(std::atoi(lines[k].substr(0, 2).c_str()));
      it.ticked = it.language == current ? 1 : 0;
      ControlDef item;
      item.kind = ControlKind::Item;
      item.text = lines[k].size() > 3 ? CLIP(lines[k].substr(3, 77)) : "";
      item.equate = "?LANGUAGEITEM" + std::to_string(k + 1);
      item.parent = languageMenu_;
      item.checked = true;  // a tick item
      item.var = Var(it.ticked);
      it.control = window.create(item);
    }
    languageItems_ = n;
    window.display();
  }

  int PickLanguage(int k) {
    // The runtime has already toggled the tick item's flag.
    LanguageItem& it = items_[k];
    if (it.ticked) {
      for (int j = 0; j < languageItems_; ++j)
        if (j != k) items_[j].ticked = 0;
      LanguageNumber = it.language;
      translator().SetLanguage(LanguageNumber);
      PUTINI("Language", "No", std::to_string(LanguageNumber), SharedIniPath);
      for (int j = 0; j < languageItems_; ++j) window.destroy(items_[j].control);
      window.destroy(languageMenu_);
      languageItems_ = 0;
      translator().TranslateWindow(window, "AppFrame", "Main", "Trev", lastFrameControl_, LanguageNumber);
      BuildLanguageMenu();
    } else {
      it.ticked = 1;  // the language in force stays picked
    }
    window.display();
    return level::Benign;
  }

  // The frame's language-dependent settings, after every event.
  void followLanguage() {
    const bool af = LanguageNumber == 2;
    window.setCaption((af ? "Trev w" : "Trev v") + ProgramVersion());
    if (localeLanguage_ != LanguageNumber) {
      // The same file gives the same texts: read it again only when the language changed.
      LOCALE(localeFile(af ? "Afr.Env" : "Eng.Env"));
      localeLanguage_ = LanguageNumber;
    }
    setWeekdays(LanguageNumber);
    HELP(HelpFileFor(LanguageNumber));
    ds_SetLanguage(af ? "Afrik.Irf" : "Eng.Irf");
    if (LanguageNumber != frameLanguage_) {
      LanguageSetup();
      frameLanguage_ = static_cast<BYTE>(LanguageNumber & 0xFF);
    }
  }

  void setWeekdays(int lang) {
    std::string all;
    for (int d = 0; d < 7; ++d) {
      std::string name = lang == 2 ? kAfrikaansDays[d] : kEnglishDays[d];
      name.resize(9, ' ');
      all += name;
    }
    weekdays_ = all;
  }

  void showClock() {
    LONG today = TODAY();
    int wd = static_cast<int>(today % 7);
    if (wd < 0) wd += 7;
    std::string day = CLIP(weekdays_.view().substr(wd * 9, 9));
    window.setStatus(3, day + ", " + CLIP(Picture("@D4").format(Number(static_cast<long long>(today)))));
    window.setStatus(4, CLIP(Picture("@T3").format(Number(static_cast<long long>(CLOCK())))));
  }

  std::vector<FrameAction> actions_;
  // The definition's last toolbar button, before the Language menu adds its items.
  const int lastFrameControl_;
  FString<252> rights_;
  LONG oldAllowed_ = 0;
  bool skipFocus_ = false;
  bool tracked_ = false;
  BYTE frameLanguage_ = 0;
  int localeLanguage_ = -1;
  FString<63> weekdays_;
  FString<40> languageCaption_;
  int languageMenu_ = 0;
  int languageItems_ = 0;
  LanguageItem items_[kMaxLanguages];
};

}  // namespace

void Main() {
  std::vector<FrameAction> actions;
  Window window(appFrameDef(actions), "Main");
  MainFrame frame(window, std::move(actions));
  if (frame.Init() == level::Benign) {
    frame.BeforeLoop();
    while (window.accept())
      if (frame.TakeEvent() == level::Fatal) break;
  }
  frame.Kill();
  ThreadResponse = frame.RESPONSE ? frame.RESPONSE : response::Cancelled;
  // The frame's end closes every tool; wait a while for their threads before the shutdown.
  if (frame.OPENED) {
    ProgramPort::closeDown();
    for (int i = 0; i < 100 && programThreads() > 1; ++i) {
      Unlocked free;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

}  // namespace trev
