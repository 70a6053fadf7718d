#pragma once
// A field being typed into on the headless desktop, kept as a line edit keeps it on the Qt
// desktop: the text, the cursor and the selection. The program hears of the text only when the
// field is left (Tab, Enter, another control), so both runs hand it the same input.
#include <cstddef>
#include <optional>
#include <string>

namespace trev {

class FieldTyping {
 public:
  // The field as it took the focus: what it shows, all selected so typing replaces it; blanks
  // a picture pads an empty value with are no text to keep.
  explicit FieldTyping(const std::string& shown);
  // A key on the field (a key code of runtime/window/Events.h, `typed` the character it types).
  // Returns false for a key a line edit leaves alone: it goes on to the program.
  bool key(int code, std::optional<char> typed);
  const std::string& text() const { return text_; }
  bool edited() const { return edited_; }

 private:
  void replaceSelection(const std::string& with);

  std::string text_;
  std::size_t cursor_ = 0, anchor_ = 0;  // the selection lies between them
  bool edited_ = false;
};

}  // namespace trev
