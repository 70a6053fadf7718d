#pragma once
// Locators move a browse's list to a key value the user gives: an EntryLocator takes the
// value typed into an entry control (without a control, each typed character steps through
// the rows that begin with it); an IncrementalLocator builds a search text as the user types
// in the list.
#include <string>
#include <string_view>

namespace trev {

class BrowseManager;

class Locator {
 public:
  virtual ~Locator() = default;
  // control: the entry control (0 none); field: the key field it positions on ("POS:PostOffice");
  // noCase: compare without regard to case (the text is upper-cased).
  void Init(int control, std::string_view field, bool noCase, BrowseManager& browse);
  // A character typed while the list has the focus (0 for Backspace); true when it was taken.
  virtual bool TakeChar(char c, bool backspace) { return false; }
  // The entry control was accepted; true when the list moved.
  virtual bool TakeAccepted(int control) { return false; }
  virtual void Reset() {}  // the order was chosen again: nothing to keep by default

  int control() const { return control_; }
  const std::string& field() const { return field_; }

 protected:
  int control_ = 0;
  std::string field_;
  bool noCase_ = true;
  BrowseManager* browse_ = nullptr;
};

class EntryLocator : public Locator {
 public:
  bool TakeChar(char c, bool backspace) override;
  bool TakeAccepted(int control) override;
};

class IncrementalLocator : public Locator {
 public:
  static constexpr std::size_t MaxText = 39;
  bool TakeChar(char c, bool backspace) override;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace trev
