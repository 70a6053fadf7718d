#include "runtime/window/Window.h"

#include "runtime/window/Thread.h"
#include "runtime/window/WindowManager.h"
#include "runtime/window/WindowState.h"

namespace trev {

namespace {

// Sends the request and waits (without the program lock) for its answer. Input for the
// thread's windows that arrives meanwhile waits in their queues.
ModalAnswer ask(ModalRequest r) {
  ThreadRec& t = runtime::requireSelf("a modal request");
  Desktop* d = desktop();
  if (!d) return {};
  r.id = runtime::newRequestId();
  r.thread = t.number;
  r.window = t.windows.empty() ? 0 : t.windows.back()->id;
  if (const auto& language = frameHooks().getLanguage) r.language = language();
  t.pending.push_back(r.id);
  runtime::routeRequest(r.id, &t);
  runtime::flushThread(t);
  d->modal(r);
  while (!t.answers.count(r.id)) runtime::waitForMail(t, std::nullopt);
  ModalAnswer a = t.answers[r.id];
  t.answers.erase(r.id);
  return a;
}

}  // namespace

int message(std::string_view text, std::string_view caption, std::string_view icn, int buttons, int defaultButton) {
  ModalRequest r;
  r.kind = ModalKind::Message;
  r.text = std::string(text);
  r.caption = std::string(caption);
  r.icon = std::string(icn);
  r.buttons = buttons ? buttons : button::Ok;
  r.defaultButton = defaultButton;
  ModalAnswer a = ask(r);
  if (a.button & r.buttons) return a.button;
  // No desktop, or an answer that is not one of the buttons: the default, else the first.
  if (defaultButton) return defaultButton;
  for (int b = 1; b <= button::Help; b <<= 1)
    if (r.buttons & b) return b;
  return button::Ok;
}

int popup(std::string_view items, int x, int y) {
  ModalRequest r;
  r.kind = ModalKind::Popup;
  r.items = std::string(items);
  r.x = x;
  r.y = y;
  return ask(r).item;
}

std::string fileDialog(const FileDialogArgs& a) {
  ModalRequest r;
  r.kind = a.kind;
  r.title = a.title;
  r.filterDescription = a.filterDescription;
  r.filterPattern = a.filterPattern;
  r.folder = a.folder;
  r.fileName = a.fileName;
  return ask(r).path;
}

namespace {
// The choice of Select Printer or Print Setup, kept for the session: a printer, or a PDF file.
// Process-wide, under the program lock.
std::string gPrinter;
std::string gPrintFile;
}  // namespace

bool printerDialog(std::string_view title) {
  ModalRequest r;
  r.kind = ModalKind::Printer;
  r.title = std::string(title);
  ModalAnswer a = ask(r);
  if (a.button != button::Ok) return false;
  if (!a.file.empty()) {
    gPrintFile = a.file;
    gPrinter.clear();
  } else if (!a.path.empty()) {
    gPrinter = a.path;
    gPrintFile.clear();
  }
  return true;
}

std::string currentPrinter() { return gPrinter; }
std::string currentPrintFile() { return gPrintFile; }

void setClipboard(std::string_view text) {
  if (Desktop* d = desktop()) d->setClipboard(std::string(text));
}

void setCursor(Cursor c) {
  if (Desktop* d = desktop()) d->setCursor(THREAD(), c);
}

}  // namespace trev
