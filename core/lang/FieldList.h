#pragma once
// The in-memory form of a window's texts: one entry per control number.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/Integers.h"

namespace trev {

class ReflectedQueue;

struct FieldEntry {
  LONG NO = 0;       // control number (0 the window itself, menus negative)
  LONG TIPE = 0;     // control type (0 where no control has that number)
  std::string TEKS;  // text; list-type controls: followed by their column headings "~A~B~"
  std::string BDS;   // status-bar message
  std::string TIP;   // tool tip
  bool operator==(const FieldEntry&) const = default;
};
using FieldList = std::vector<FieldEntry>;

// Longest texts an entry holds in memory.
constexpr std::size_t MaxText = 1024, MaxMessage = 128, MaxTip = 1024;

// One row of the control-type table (ControlTypeQ).
struct ControlType {
  LONG number = 0;
  std::string name;
  bool text = false, message = false, tip = false;  // which of them are translated
};

// How the translator and the queue tools talk to the user. Tests and tools replace these; by
// default they are the runtime's message box, the queue viewer and the end of the program.
struct TranslatorUi {
  std::function<int(std::string_view text, std::string_view caption, std::string_view icon, int buttons)> message;
  std::function<void(const ReflectedQueue&, std::string_view title)> viewQueue;
  std::function<void()> halt;
};
TranslatorUi& translatorUi();

// Text without trailing blanks; the cut at `max` bytes never splits a UTF-8 character.
std::string clipText(std::string_view s);
std::string_view cutBytes(std::string_view s, std::size_t max);

}  // namespace trev
