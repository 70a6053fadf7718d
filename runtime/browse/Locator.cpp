#include "runtime/browse/Locator.h"

#include <cctype>

#include "runtime/browse/BrowseManager.h"
#include "runtime/data/TrevCollation.h"

namespace trev {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void Locator::Init(int control, std::string_view field, bool noCase, BrowseManager& browse) {
  control_ = control;
  field_ = std::string(field);
  noCase_ = noCase;
  browse_ = &browse;
}

// Puts `value` into the locator's field of a buffer whose key starts at its lowest, and moves
// the list there: the parts the value leaves (the later ones, or its own when it is empty) pass
// over nothing, where a cleared buffer's 0 would pass over every negative number.
static void locateAt(BrowseManager& b, const std::string& field, const std::string& value) {
  KeyedFile& f = b.file();
  f.clearBuffer();
  b.view().LowestKey();
  Var v = f.field(field);
  if (!v.isBound()) return;
  if (!value.empty()) v.setText(value);
  b.Locate();
}

bool EntryLocator::TakeAccepted(int control) {
  if (!control_ || control != control_ || !browse_) return false;
  Window& w = browse_->windowManager().window;
  w.update(control_);
  std::string value = w.contents(control_);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  locateAt(*browse_, field_, noCase_ ? upper(value) : value);
  return true;
}

bool EntryLocator::TakeChar(char c, bool backspace) {
  // Without an entry control each character steps: one row down, kept when it begins with
  // the character, else to the first row at or after it.
  if (control_ || backspace || !browse_ || !c) return false;
  BrowseManager& b = *browse_;
  if (b.queue().empty()) return true;
  b.ScrollDown();
  if (b.RecordAvailable()) {
    Var v = b.file().field(field_);
    std::string text = v.isBound() ? v.text() : std::string();
    if (!text.empty() && TrevCollation::compare(text.substr(0, 1), std::string(1, c)) == 0) return true;
  }
  locateAt(b, field_, noCase_ ? upper(std::string(1, c)) : std::string(1, c));
  return true;
}

bool IncrementalLocator::TakeChar(char c, bool backspace) {
  if (!browse_) return false;
  if (backspace) {
    if (text_.empty()) return true;
    text_.pop_back();
  } else {
    if (text_.size() >= MaxText) return true;
    text_ += c;
  }
  if (browse_->queue().empty()) return true;
  locateAt(*browse_, field_, noCase_ ? upper(text_) : text_);
  return true;
}

}  // namespace trev
