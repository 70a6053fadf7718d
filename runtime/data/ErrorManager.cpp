/*
 * Fills numbered message templates with the calling thread's placeholder values, shows them
 * through a replaceable display hook and turns the answer into a level. Placeholders and thread
 * tags are per thread. The table, procedure list, hooks and recorded messages are shared under one
 * mutex. Hooks are copied under it but called outside it, so one that blocks on the user or reads
 * a language file holds no lock. With no display hook the default button is taken as the answer
 * and the message is recorded.
 */
#include "runtime/data/ErrorManager.h"

#include <atomic>
#include <iostream>

#include "runtime/data/FileError.h"

namespace trev {

namespace {
// One set per thread, so a thread's setField or setError never changes what another thread's
// message shows.
struct Placeholders {
  std::string field, file, message, error, detail;
  int code = 0;
};
thread_local Placeholders ph;
// Starts at 1 because a thread's myTag of 0 means no tag has been assigned yet.
std::atomic<int> nextTag{1};
thread_local int myTag = 0;

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // expanded again.
  for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
    s.replace(at, what.size(), with);
}
}  // namespace

ErrorManager& ErrorManager::instance() {
  static ErrorManager m;
  return m;
}

ErrorManager::ErrorManager() {
  auto fatal = [](std::string t, std::string x) {
    return MessageEntry{std::move(t), std::move(x), MessageIcon::Hand, ButtonOk, ButtonOk, LevelFatal};
  };
  auto notify = [](std::string t, std::string x) {
    return MessageEntry{std::move(t), std::move(x), MessageIcon::Exclamation, ButtonOk, ButtonOk, LevelNotify};
  };
  table_[Msg::CreateFailed] =
      fatal("Error Creating File", "The file %File could not be created.|Error: %Error (%ErrorCode).");
  table_[Msg::OpenFailed] =
      fatal("Error Opening File", "The file %File could not be opened.|Error: %Error (%ErrorCode).");
  table_[Msg::DuplicateKey] =
      notify("Duplicate Key Error", "Adding this record creates a duplicate entry for the key: %Message");
  table_[Msg::ReadFailed] =
      notify("Error Reading File", "An error was encountered reading %File.|Error: %Error (%ErrorCode).");
  table_[Msg::AddFailed] =
      notify("Error Adding Record", "An error was encountered adding a record to %File.|Error: %Error (%ErrorCode).");
  table_[Msg::PutFailed] = notify("Error Changing Record",
                                  "An error was encountered changing a record of %File.|Error: %Error (%ErrorCode).");
  table_[Msg::DeleteFailed] = notify(
      "Error Deleting Record", "An error was encountered deleting a record of %File.|Error: %Error (%ErrorCode).");
  table_[Msg::RetrySave] = MessageEntry{"Record Not Saved",
                                        "An error was encountered writing the record to %File.|Error: %Error "
                                        "(%ErrorCode).|Do you want to try to save again?",
                                        MessageIcon::Question,
                                        ButtonYes | ButtonNo,
                                        ButtonYes,
                                        LevelCancel};
  table_[Msg::ConfirmDelete] = MessageEntry{"Confirm Delete",
                                            "Are you sure you want to delete the highlighted record?",
                                            MessageIcon::Question,
                                            ButtonYes | ButtonNo,
                                            ButtonNo,
                                            LevelCancel};
  table_[Msg::SaveRecord] = MessageEntry{"Save Changes",
                                         "Do you want to save the changes to this record?",
                                         MessageIcon::Question,
                                         ButtonYes | ButtonNo | ButtonCancel,
                                         ButtonYes,
                                         LevelCancel};
  table_[Msg::LogoutFailed] =
      notify("Transaction Error",
             "The changes to %File could not be saved together and were undone.|Error: %Error (%ErrorCode).");
  table_[Msg::FieldNotInFile] =
      notify("Field contents error", "The value of %Field must be found in the %Message file.");
  table_[Msg::FieldOutOfRange] = notify("Range Error", "The value of %Field must be in range %Message.");
}

void ErrorManager::setField(std::string_view v) { ph.field = v; }
void ErrorManager::setFile(std::string_view v) { ph.file = v; }
void ErrorManager::setMessage(std::string_view v) { ph.message = v; }
// With a nonzero code, %Error is that code's short text and the given detail is kept for standard
// error; with code 0 the detail itself is %Error. For example, setError(5, "/d/db.tps: locked")
// gives "Access Denied", code 5 and that detail; a detail equal to %Error is dropped.
void ErrorManager::setError(int code, std::string_view detail) {
  ph.code = code;
  ph.error = code ? std::string(fileErrorText(code)) : std::string(detail);
  ph.detail = detail == ph.error ? std::string() : std::string(detail);
}
void ErrorManager::setErrorFromLast() {
  std::string detail = ERROR();
  std::string file = ERRORFILE();
  // The file goes before the detail only when the detail says more than the code's short text and
  // does not already name the file: "disk I/O error" with file "/d/db.tps" becomes "/d/db.tps:
  // disk I/O error".
  if (detail != fileErrorText(ERRORCODE()) && !file.empty() && detail.find(file) == std::string::npos)
    detail = file + ": " + detail;
  setError(ERRORCODE(), detail);
}

int ErrorManager::threadTag() {
  if (!myTag) myTag = nextTag++;
  return myTag;
}

std::string ErrorManager::messageText(int id) const {
  MessageEntry e = shownEntry(id);
  std::string s = e.text;
  replaceAll(s, "%Field", ph.field);
  replaceAll(s, "%Message", ph.message);
  replaceAll(s, "%File", ph.file);
  // %ErrorCode must be replaced before %Error: the other way round, %Error would match the start
  // of %ErrorCode and leave "Code" in the text.
  replaceAll(s, "%ErrorCode", std::to_string(ph.code));
  replaceAll(s, "%Error", ph.error);
  replaceAll(s, "%Procedure", currentProcedure());
  return s;
}

int ErrorManager::throwMessage(int id) {
  MessageEntry e = shownEntry(id);
  ShownMessage m;
  m.id = id;
  m.title = e.title;
  m.text = messageText(id);
  m.icon = e.icon;
  m.buttons = e.buttons;
  m.defaultButton = e.defaultButton;
  m.threadTag = threadTag();
  m.procedure = currentProcedure();
  // The technical detail behind %Error is for whoever looks into a fault, not for the box.
  if (e.text.find("%Error") != std::string::npos && !ph.detail.empty())
    std::cerr << (m.procedure.empty() ? std::string() : m.procedure + ": ") << m.title << ": " << ph.detail << "\n";
  DisplayHook hook;
  {
    std::lock_guard lock(mutex_);
    hook = hook_;
  }
  // The hook may block on the user; no lock is held meanwhile.
  m.answer = hook ? hook(m) : m.defaultButton;
  if (!hook) {
    std::lock_guard lock(mutex_);
    recorded_.push_back(m);
  }
  // OK-only messages return the table's level. Otherwise Yes or OK is LevelBenign. No is
  // LevelNotify when Cancel is also offered (SaveRecord answered No gives 5) and LevelCancel when
  // it is not (ConfirmDelete headless takes its default No and gives 4). Cancel or any other
  // answer is LevelCancel.
  if (e.buttons == ButtonOk) return e.level;
  switch (m.answer) {
    case ButtonYes:
    case ButtonOk: return LevelBenign;
    case ButtonNo: return (e.buttons & ButtonCancel) ? LevelNotify : LevelCancel;
    default: return LevelCancel;
  }
}

int ErrorManager::throwMessage(int id, std::string_view message) {
  setMessage(message);
  return throwMessage(id);
}

int ErrorManager::throwFile(int id, std::string_view file) {
  setFile(file);
  setErrorFromLast();
  return throwMessage(id);
}

void ErrorManager::TrackProcedureName(std::string_view name, bool enter) {
  std::lock_guard lock(mutex_);
  int tag = threadTag();
  if (enter) {
    procedures_.push_back({tag, std::string(name)});
    return;
  }
  // Leaving removes this thread's innermost entry of that name, found by searching from the end; a
  // name never entered removes nothing. std::next(it).base() is the forward iterator to the
  // element it points at.
  for (auto it = procedures_.rbegin(); it != procedures_.rend(); ++it)
    if (it->threadTag == tag && it->name == name) {
      procedures_.erase(std::next(it).base());
      return;
    }
}

std::vector<ProcedureEntry> ErrorManager::procedureNames() const {
  std::lock_guard lock(mutex_);
  return procedures_;
}

std::string ErrorManager::currentProcedure() const {
  std::lock_guard lock(mutex_);
  int tag = threadTag();
  for (auto it = procedures_.rbegin(); it != procedures_.rend(); ++it)
    if (it->threadTag == tag) return it->name;
  return {};
}

void ErrorManager::setTextHook(TextHook hook) {
  std::lock_guard lock(mutex_);
  textHook_ = std::move(hook);
}

MessageEntry ErrorManager::shownEntry(int id) const {
  MessageEntry e = entry(id);
  TextHook hook;
  {
    std::lock_guard lock(mutex_);
    hook = textHook_;
  }
  // Outside the lock: the hook reads the language file.
  if (hook) {
    // Entry 10 is looked up as "Message10" for its text and "Message10Caption" for its title.
    const std::string name = "Message" + std::to_string(id);
    e.title = hook(name + "Caption", e.title);
    e.text = hook(name, e.text);
  }
  return e;
}

void ErrorManager::setDisplayHook(DisplayHook hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

std::vector<ShownMessage> ErrorManager::recorded() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

void ErrorManager::clearRecorded() {
  std::lock_guard lock(mutex_);
  recorded_.clear();
}

MessageEntry ErrorManager::entry(int id) const {
  std::lock_guard lock(mutex_);
  auto it = table_.find(id);
  if (it != table_.end()) return it->second;
  // An unknown id still shows, as a fatal OK box: id 99 reads "Error 99. " followed by the
  // %Message set.
  return MessageEntry{"Error",   "Error " + std::to_string(id) + ". %Message", MessageIcon::Hand, ButtonOk, ButtonOk,
                      LevelFatal};
}

}  // namespace trev
