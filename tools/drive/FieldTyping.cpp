/*
 * Keeps a field's text with a cursor and an anchor, starting with the whole text selected, and
 * applies typed characters, Backspace, Delete and the cursor keys as a line edit does. Every
 * change of text goes through replaceSelection, which sets the edited flag.
 */
#include "tools/drive/FieldTyping.h"

#include <algorithm>

#include "runtime/window/Events.h"

namespace trev {

FieldTyping::FieldTyping(const std::string& shown) : text_(shown) {
  // A text of blanks only, such as "   ", starts as empty text with the cursor at 0.
  if (text_.find_first_not_of(' ') == std::string::npos) text_.clear();
  anchor_ = 0;
  cursor_ = text_.size();
}

void FieldTyping::replaceSelection(const std::string& with) {
  const std::size_t from = std::min(cursor_, anchor_), to = std::max(cursor_, anchor_);
  text_.replace(from, to - from, with);
  // The selection collapses after the inserted text: "abc" with 1..3 selected and "x" typed
  // becomes "ax", cursor 2.
  cursor_ = anchor_ = from + with.size();
  edited_ = true;
}

bool FieldTyping::key(int code, std::optional<char> typed) {
  if (typed) {
    replaceSelection(std::string(1, *typed));
    return true;
  }
  const bool shift = (code & key::Shift) != 0;
  if (code & (key::Ctrl | key::Alt)) return false;
  const int bare = shift ? code - key::Shift : code;
  const bool selected = cursor_ != anchor_;
  switch (bare) {
    case key::Backspace:
      // With no selection, Backspace first selects the character before the cursor; at position 0
      // nothing is selected, so nothing changes.
      if (!selected && cursor_ > 0) anchor_ = cursor_ - 1;
      if (cursor_ != anchor_) replaceSelection("");
      return true;
    case key::Delete:
      if (!selected && cursor_ < text_.size()) anchor_ = cursor_ + 1;
      if (cursor_ != anchor_) replaceSelection("");
      return true;
    case key::Home:
    case key::End:
    case key::Left:
    case key::Right: {
      std::size_t to = bare == key::Home ? 0 : bare == key::End ? text_.size() : cursor_;
      // Without Shift, a selection collapses to its left or right edge; otherwise the cursor moves
      // one place, held within 0 and the text's length.
      if (bare == key::Left) to = selected && !shift ? std::min(cursor_, anchor_) : cursor_ - (cursor_ > 0);
      if (bare == key::Right)
        to = selected && !shift ? std::max(cursor_, anchor_) : std::min(text_.size(), cursor_ + 1);
      cursor_ = to;
      // Shift leaves the anchor where it was, so the selection grows or shrinks.
      if (!shift) anchor_ = to;
      return true;
    }
    default: return false;
  }
}

}  // namespace trev
