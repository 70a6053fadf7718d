#pragma once
// The class library's file selector: one file dialog per window with a single filter, a
// title and the switch that makes a cancelled dialog give an empty name. Like every dialog
// of the runtime it never changes the current directory (the data directory).
#include <string>
#include <string_view>

namespace trev {

class FileSelector {
 public:
  void Init(std::string_view title = {});  // clears mask, name and switches
  // The dialog's only filter: "All Files" listing "*.xls".
  void SetMask(std::string_view description, std::string_view pattern);
  void SetTitle(std::string_view title);    // at most 80 characters are kept
  void SetFolder(std::string_view folder);  // where the dialog starts ("" = the current directory)
  // Cancel gives "" when on; otherwise the name chosen before (so a cancelled dialog changes nothing).
  void EmptyOnCancel(bool on) { emptyOnCancel_ = on; }
  // Shows the dialog (for saving when `save`) and returns the chosen full path.
  std::string Ask(bool save = false);
  const std::string& fileName() const { return name_; }
  const std::string& title() const { return title_; }

 private:
  std::string title_, description_, pattern_, folder_, name_;
  bool emptyOnCancel_ = false;
};

}  // namespace trev
