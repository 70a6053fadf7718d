/*
 * Keeps a file dialog's title, single filter, start folder and last chosen name between calls; Ask
 * hands them to fileDialog and stores the answer as the new name.
 */
#include "runtime/window/FileSelector.h"

#include "runtime/window/Window.h"

namespace trev {

void FileSelector::Init(std::string_view title) {
  *this = FileSelector{};
  SetTitle(title);
}

void FileSelector::SetMask(std::string_view description, std::string_view pattern) {
  description_ = std::string(description);
  pattern_ = std::string(pattern);
}

void FileSelector::SetTitle(std::string_view title) { title_ = std::string(title.substr(0, 80)); }

void FileSelector::SetFolder(std::string_view folder) { folder_ = std::string(folder); }

std::string FileSelector::Ask(bool save) {
  FileDialogArgs a;
  a.kind = save ? ModalKind::FileSave : ModalKind::FileOpen;
  a.title = title_;
  a.filterDescription = description_;
  a.filterPattern = pattern_;
  a.folder = folder_;
  a.fileName = name_;
  std::string chosen = fileDialog(a);
  // A cancel (an empty answer) keeps the previous name unless EmptyOnCancel is on.
  if (!chosen.empty() || emptyOnCancel_) name_ = chosen;
  return name_;
}

}  // namespace trev
