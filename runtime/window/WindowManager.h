#pragma once
// The class library's window manager: the frame every window procedure runs in.
//
//   Run():  Init() -> (when 0) the event loop -> Kill(), in every case;
//           the result is RESPONSE, or cancelled (2) when RESPONSE is 0.
//
// A procedure derives from it and overrides the steps it adds to (calling the base where
// the base does something): Opening() for its own opening routine, OnAccepted() for its
// buttons, OnWindowEvent(), OpenFiles()/CloseFiles() for its data files, BeginUpdate() and
// SaveRecord() for forms with a record request.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/RelationManager.h"
#include "runtime/values/Integers.h"
#include "runtime/window/AnyFont.h"
#include "runtime/window/ToolbarManager.h"
#include "runtime/window/Window.h"

namespace trev {

class WindowManager;

// A part of a window with its own handling (a browse's list): it takes each event before the
// procedure's dispatch and is reset with the window.
class WindowComponent {
 public:
  virtual ~WindowComponent() = default;
  // Notify (5): the event is finished; Benign: the procedure's dispatch follows.
  virtual int TakeEvent() { return 0; }
  virtual void Reset(bool force) {}
};

// Skin kinds
namespace skin {
constexpr int Browse = 1, Form = 2, Frame = 3;
}

// Services the frame calls at fixed points that later parts of the program fill in: the
// translator, the font override and the skin. Until a hook is set, its step does nothing.
// Set them once at start-up, before the first window opens.
struct FrameHooks {
  // Once the window is open: translate its texts; lastField is the window's highest control number.
  std::function<void(Window&, std::string_view label, std::string_view procedure, int lastField)> translateWindow;
  std::function<int()> getLanguage;      // the current language number (1 when unset)
  std::function<void(int)> setLanguage;  // as the Language menu does (the driver's `language N`)
  // After the procedure's opening routine, and when the window closes.
  std::function<void(WindowManager&)> fontOverrideOpen;
  std::function<void(WindowManager&)> fontOverrideClose;
  // Skin: window kind skin::Browse/Form/Frame.
  std::function<void(Window&, int kind)> skinWindow;
  std::function<void(Window&, int kind, int event)> skinTakeEvent;
  std::function<void(Window&, int kind)> skinRefresh;
};
FrameHooks& frameHooks();

// Makes the error manager show its messages as message boxes (done by every window manager;
// the program's start-up may call it earlier).
void installErrorDisplay();

// What differs between procedures of the same frame.
struct FrameInfo {
  std::string procedure = {};  // error manager and INI section ("Loans")
  std::string label = {};      // translator's window label ("FormWindow")
  int kind = skin::Form;       // skin kind; also selects the form and browse steps
  int okControl = 0;           // forms: the OK (or Calculate) button
  int cancelControl = 0;       // forms: Cancel (or Exit): closes with response cancelled
  int closeControl = 0;        // browses: Close
  int firstField = 0;          // 0: the first control that can take the focus
  // The primary file's relation manager on this thread (forms): opened with the window's
  // files and closed with them; a form with a record request works on it.
  std::function<RelationManager&()> primary = {};
  // False for a window that keeps its designed font whatever the user's font override says (a
  // report's progress window: only its preview takes the override).
  bool fontOverride = true;
};

// The frame of a form: its OK (or Calculate) and Cancel (or Exit) controls and its primary file.
FrameInfo formFrame(std::string procedure, int ok, int cancel, std::function<RelationManager&()> primary);
// The frame of a browse window: its Close control, its primary file and, when given, the
// control that takes the focus first (its list) and the translator's label of a window that is
// not the plain browse.
FrameInfo browseFrame(std::string procedure, int closeControl, std::function<RelationManager&()> primary,
                      int firstField = 0, std::string label = "BrowseWindow");
// A form that shows its file as a list (a calculator over an editable table): the form's OK
// and the browse's Close, skinned and translated as a browse.
FrameInfo listFormFrame(std::string procedure, int ok, int closeControl, std::function<RelationManager&()> primary);

class WindowManager {
 public:
  WindowManager(Window& w, FrameInfo info);
  virtual ~WindowManager();

  int Run();

  // --- the frame's steps, in their order ---
  virtual int Init();  // the opening steps; 0 goes on to the event loop
  virtual int Kill();  // the closing steps
  virtual int OpenWindow();

  // Event handling: skin, then dispatch, then skin refresh on a resized window.
  virtual int TakeEvent();
  virtual int OnEvent();  // dispatch by event
  // OnEvent(), with a value error (a value too large for its variable, a division by zero)
  // told to the user instead of ending the procedure: the level is then Notify.
  int DispatchEvent();
  virtual int OnWindowEvent(int event);
  virtual int OnAccepted(int control);
  virtual int OnNewSelection(int control);
  virtual int OnSelected(int control);
  virtual int OnAlertKey(int control, int keycode);
  virtual int OnCompleted();
  virtual int OnFieldEvent(int event, int control);  // any other field event

  // Hooks of the procedure (base: nothing to do)
  virtual bool Opening() { return true; }  // its own opening routine; false: stop here
  virtual int OpenFiles();                 // the primary file, when FrameInfo names one
  virtual int CloseFiles();
  virtual int BeginUpdate() { return level::Benign; }  // prime the record for REQUEST
  virtual int SaveRecord() { return level::Benign; }   // Completed under insert/change/delete
  virtual void BrowseSetup() {}
  virtual void SetAlertKeys();  // the history key; derived classes add theirs

  // The OK pass: every control's text is taken through its picture and required controls
  // must not be blank; stops with the focus on the first that fails. True when all passed.
  bool AcceptAll();
  void UpdateFromControls() { window.update(); }
  void AddButtonAction(int control, int response) { buttonActions_[control] = response; }
  void AddFormToolbarTarget() {}  // forms are navigated only through ThreadVcrRequest
  void PostCompleted() { window.post(ev::Completed); }
  virtual void Reset(bool force = false);  // browses refill here; nothing for plain windows
  void AddItem(WindowComponent& c) { items_.push_back(&c); }
  // A browse's update form: called with the request, returns its response (base: cancelled).
  virtual int RunUpdateProcedure(int number, int request) { return 2; }

  // --- fields of the class library ---
  Window& window;
  FrameInfo info;
  BYTE REQUEST = 0;
  BYTE RESPONSE = 0;
  LONG FIRSTFIELD = 0;
  LONG* VCRREQUEST = nullptr;
  ToolbarManager* TOOLBAR = nullptr;
  LONG HISTORYKEY = 0;
  BYTE FILESOPENED = 0;
  RelationManager* PRIMARY = nullptr;
  LONG OKCONTROL = 0;
  BYTE INSERTACTION = 0, CHANGEACTION = 0, DELETEACTION = 0, CANCELACTION = 0;
  BYTE OPENED = 0;
  bool BATCH = false;        // batch mode (no form window shown)
  bool ACCEPTALL = true;     // prop 31898: the OK pass on or off
  bool inAcceptAll = false;  // "is the pass running?"
  int language = 1;          // GetLanguage after translation
  ToolbarManager toolbar;
  AnyFont fontOverride;  // the window's font override, for the life of its window

 private:
  std::map<int, int> buttonActions_;
  Window* formerTarget_ = nullptr;
  std::vector<WindowComponent*> items_;
  bool tracked_ = false;
};

}  // namespace trev
