#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace trev {

// Levels that operations of the managers return.
enum Level : int { LevelBenign = 0, LevelUser = 1, LevelProgram = 2, LevelFatal = 3, LevelCancel = 4, LevelNotify = 5 };

// Buttons of a message box (may be or-ed).
enum MessageButton : int { ButtonOk = 1, ButtonYes = 2, ButtonNo = 4, ButtonCancel = 8 };
enum class MessageIcon { Information, Exclamation, Question, Hand };

// Numbers of the default message table.
namespace Msg {
enum : int {
  CreateFailed = 2,
  OpenFailed = 3,
  DuplicateKey = 4,
  ReadFailed = 5,
  AddFailed = 6,
  PutFailed = 7,
  DeleteFailed = 8,
  RetrySave = 9,
  ConfirmDelete = 10,
  SaveRecord = 11,
  LogoutFailed = 12,
  FieldNotInFile = 18,
  FieldOutOfRange = 20,
};
}

// One entry of the message table. A question's answer becomes the level: Yes 0, No 4
// (with Yes/No/Cancel: No 5, Cancel 4); a message with only OK returns its level.
struct MessageEntry {
  std::string title;
  std::string text;  // with %Field, %Message, %File, %Error, %ErrorCode, %Procedure
  MessageIcon icon = MessageIcon::Exclamation;
  int buttons = ButtonOk;
  int defaultButton = ButtonOk;
  int level = LevelNotify;  // for OK-only messages
};

// A message as shown (or, headless, recorded).
struct ShownMessage {
  int id = 0;
  std::string title, text;
  MessageIcon icon = MessageIcon::Exclamation;
  int buttons = ButtonOk, defaultButton = ButtonOk;
  int threadTag = 0;
  std::string procedure;
  int answer = 0;  // the button pressed
};

struct ProcedureEntry {
  int threadTag = 0;
  std::string name;
};

// The process-wide error manager: numbered messages with placeholders, the procedure-name
// list of all threads, and a display hook that the window runtime replaces to show a
// message box. Placeholder values are the calling thread's own.
class ErrorManager {
 public:
  using DisplayHook = std::function<int(const ShownMessage&)>;  // returns the button pressed

  static ErrorManager& instance();

  void SetThreadInstance() {}  // placeholders are per thread already

  void setField(std::string_view v);
  void setFile(std::string_view v);
  void setMessage(std::string_view v);
  // %ErrorCode, and %Error as the runtime's text of that code: what the user reads. The
  // text given (a file's path, SQLite's words) goes to standard error when a message that
  // shows %Error is thrown.
  void setError(int code, std::string_view detail);
  void setErrorFromLast();  // from ERRORCODE(), ERROR() and ERRORFILE()

  int throwMessage(int id);                            // the level of the answer
  int throwMessage(int id, std::string_view message);  // sets %Message first
  int throwFile(int id, std::string_view file);        // sets %File and %Error from the last error
  std::string messageText(int id) const;               // the text with placeholders filled

  void TrackProcedureName(std::string_view name, bool enter);
  std::vector<ProcedureEntry> procedureNames() const;
  std::string currentProcedure() const;  // this thread's innermost
  static int threadTag();                // small number of the calling thread

  void setDisplayHook(DisplayHook hook);  // empty: the headless default (record, default button)
  // The messages in the user's language: given a message's text or caption and its name
  // ("Message10", "Message10Caption"), the text to show; empty: the table's English.
  using TextHook = std::function<std::string(std::string_view name, std::string_view english)>;
  void setTextHook(TextHook hook);
  std::vector<ShownMessage> recorded() const;
  void clearRecorded();

  MessageEntry entry(int id) const;
  // The entry as the user reads it: its caption and text through the text hook.
  MessageEntry shownEntry(int id) const;

 private:
  ErrorManager();
  mutable std::mutex mutex_;
  std::map<int, MessageEntry> table_;
  std::vector<ProcedureEntry> procedures_;
  DisplayHook hook_;
  TextHook textHook_;
  std::vector<ShownMessage> recorded_;
};

}  // namespace trev
